// The refinement cycle of SOLAG sets: the once-per-set initial computation
// (ratios, levels and lengths a refinement may reach, the run's largest
// ratio and thickness and with them the default domains), its stop on an
// unknown thickness, and the dispatcher's refinement task with the loop of
// one set where no pass is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "cont4/cont4_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "solag/refinement18.h"
#include "solag/refinementcycle18.h"
#include "solag_blank_fixture.h"
#include "solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;
using mautorefinement::autorefinement;

namespace {

constexpr double unset = std::numeric_limits<double>::max();

// Plates of one hexahedron each, the bottom face lx by ly and t thick, in
// the working folder of the deck with the refinement on.
class SolagRefinementCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(deck.dir().path());
    autorefinement.activate();
  }
  void TearDown() override {
    fs::current_path(home);
    tk::reset_all();
  }
  // Sets named after names, plate k lx by ly by t with its nodes 8 k - 7 to
  // 8 k; each set has the thickness given.
  static void plates(const std::vector<std::string>& names, double lx, double ly, double t) {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (std::size_t k = 0; k < names.size(); ++k)
      for (const auto& p : tk::solag_box({20.0 * double(k), 0, 0}, {lx, 0, 0}, {0, ly, 0}, {0, 0, t})) {
        labels.push_back(int(labels.size()) + 1);
        pts.push_back(p);
      }
    tk::solag_current_nodes(labels, pts);
    npo_db::reflengthcurrent = rvec(ctrl_db::npoin);
    npo_db::reflevel = ivec(ctrl_db::npoin);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const int b = 8 * int(k);
      ele18_set& s = tk::solag_hex_set(names[k], {{b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8}});
      s.initialminthickness = t;
      s.iscomputedinitialminthickness = true;
    }
    esets_db::nelms(18) = int(names.size());
    esets_db::elsets();
  }

  tk::card_deck deck{""};
  fs::path home = fs::current_path();
};

TEST_F(SolagRefinementCycle, AThinLongSetRaisesTheRatioAndGetsTwoDomains) {
  plates({"PLATE"}, 10.0, 10.0, 0.5);
  autorefinement.maxinitialthickness = 0.25;  // from a parameter file: a lower bound
  elemnt("AUTOREFINEMENT_INITIAL_COMPUTATION");
  ele18_set& s = *tk::solag_set("PLATE");
  EXPECT_TRUE(s.iscomputedinitialcomputation);
  EXPECT_EQ(s.maxelementlength, 10.0);
  EXPECT_EQ(s.initialmaxlengththicknessratio, 20.0);
  // MEDIUM [1.25, 1.75]: 20 -> 10 -> 5 -> 2.5 in three halvings; a fourth
  // would reach the band's lower bound.
  EXPECT_EQ(s.maxrefinementlevel, 3);
  EXPECT_EQ(s.minlenghtthicknessratioallowed, 1.75);
  EXPECT_EQ(s.minelementlengthallowed, 0.875);
  EXPECT_TRUE(s.head->isabletobesplit);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(npo_db::reflengthcurrent(n), 10.0);
    EXPECT_EQ(npo_db::reflevel(n), 0);
  }
  double r = 0.0, t = 0.0;
  autorefinement.getvalue(r, "maxLengthThicknessRatio");
  autorefinement.getvalue(t, "maxInitialThickness");
  EXPECT_EQ(r, 20.0);
  EXPECT_EQ(t, 0.5);
  autorefinement.initialize();
  ASSERT_EQ(autorefinement.domainnumbers, 2);
  EXPECT_EQ(autorefinement.domains[0].name, "REF_0");
  EXPECT_EQ(autorefinement.domains[1].name, "REF_1");
  EXPECT_EQ(autorefinement.domains[0].hexahedralsize, (std::array<double, 3>{1.0, 1.0, 1.0}));
  EXPECT_EQ(autorefinement.domains[1].hexahedralsize, (std::array<double, 3>{2.0, 2.0, 2.0}));
  EXPECT_TRUE(fs::exists("autoRefinementParametersUsed.txt"));

  // Once per set: a later stage's input leaves the set as it was.
  s.initialminthickness = 0.1;
  elemnt("AUTOREFINEMENT_INITIAL_COMPUTATION");
  EXPECT_EQ(s.initialmaxlengththicknessratio, 20.0);
  autorefinement.getvalue(t, "maxInitialThickness");
  EXPECT_EQ(t, 0.5);
}

TEST_F(SolagRefinementCycle, ASetInItsBandTakesNoLevelAndSplitsNothing) {
  // 0.75 / 0.5 = 1.5 lies in MEDIUM's band: no halving, the ratio and the
  // length stay unset, and no element may be split.
  plates({"PLATE", "THICK"}, 0.75, 0.5, 0.5);
  tk::solag_set("THICK")->initialminthickness = 0.6;
  elemnt("AUTOREFINEMENT_INITIAL_COMPUTATION");
  const ele18_set& s = *tk::solag_set("PLATE");
  EXPECT_EQ(s.maxrefinementlevel, 0);
  EXPECT_EQ(s.minlenghtthicknessratioallowed, unset);
  EXPECT_EQ(s.minelementlengthallowed, unset);
  EXPECT_FALSE(s.head->isabletobesplit);
  // The run's values are the larger of the two sets'.
  EXPECT_EQ(autorefinement.maxinitialthickness, 0.6);
  EXPECT_EQ(autorefinement.maxlengththicknessratio, 1.5);
  autorefinement.initialize();
  EXPECT_EQ(autorefinement.domainnumbers, 1);  // below 10: REF_0 alone
}

TEST_F(SolagRefinementCycle, AnUnknownThicknessStopsTheInitialComputation) {
  for (double t : {unset, 0.0}) {
    tk::card_deck fresh("");
    autorefinement.activate();
    plates({"PLATE"}, 10.0, 10.0, 0.5);
    tk::solag_set("PLATE")->initialminthickness = t;
    const tk::stop_info s = tk::catch_stop([] { elemnt("AUTOREFINEMENT_INITIAL_COMPUTATION"); });
    ASSERT_TRUE(s.stopped) << t;
    EXPECT_EQ(s.message, "INITIALCOMPUTATION18: THE INITIAL MINIMUM THICKNESS OF SOLAG SET PLATE IS NOT KNOWN: IT "
                         "CANNOT BE REFINED");
  }
}

TEST_F(SolagRefinementCycle, OnlyMarkedSetsAreRefinedAndALimitOfNoPassStillWritesTheMesh) {
  plates({"PLATE", "OTHER"}, 10.0, 10.0, 0.5);
  ele18_set& p = *tk::solag_set("PLATE");
  ele18_set& o = *tk::solag_set("OTHER");
  p.gauss = o.gauss = true;
  p.refine = true;
  autorefinement.maxnumberofrefinementinloop = 0;
  autorefinement.debugautorefinement = true;
  ctrl_db::istep = 7;
  bool answer = false;
  elemnt(etask::AUTOREFINEMENT_REFINE, {.flag1 = &answer});
  EXPECT_TRUE(answer);
  EXPECT_FALSE(p.gauss);  // computed again for the children
  EXPECT_TRUE(o.gauss);   // not asked for
  EXPECT_TRUE(p.refine);  // no pass was made
  EXPECT_TRUE(p.meshconform);
  EXPECT_EQ(p.nelem, 1);
  EXPECT_TRUE(fs::exists("meshNuqTalveron_step7_PLATE.msh"));
  EXPECT_FALSE(fs::exists("meshNuqTalveron_step7_OTHER.msh"));
  for (const auto& f : fs::directory_iterator(fs::current_path()))
    EXPECT_NE(f.path().filename().string().rfind("elemsToSplit_", 0), 0u) << f.path();

  // With passes allowed but no blank surface of the set's name, the marking
  // finds nothing: the loop ends at once, and without debugging no file.
  fs::remove("meshNuqTalveron_step7_PLATE.msh");
  autorefinement.maxnumberofrefinementinloop = 10;
  autorefinement.debugautorefinement = false;
  autorefinement18(p);
  EXPECT_FALSE(p.refine);
  EXPECT_EQ(p.nelem, 1);
  EXPECT_FALSE(fs::exists("meshNuqTalveron_step7_PLATE.msh"));
}

// A 3 x 3 x 2 block of unit cubes named BLANK with its blank surface of the
// top nodes; the top node over (1, 1) is marked with a target of 0.5, so the
// four stacks around it are split in one pass. No tool asks for more.
TEST_F(SolagRefinementCycle, OnePassSplitsTheStacksUnderAMarkedNodeAndRebuildsTheBlank) {
  const tk::split_block block(3, 3, 2);
  npo_db::coorc = npo_db::coora;
  npo_db::coors = npo_db::coora;
  npo_db::velnp = rmat(3, ctrl_db::npoin);
  npo_db::isabletocontact = lvec(ctrl_db::npoin);
  npo_db::reflengthcurrent = rvec(ctrl_db::npoin);
  npo_db::reflevel = ivec(ctrl_db::npoin);
  ele18_set& s = *block.set;
  s.minelementlengthallowed = 0.1;
  s.maxrefinementlevel = 2;
  s.refine = true;
  esets_db::nelms(18) = 1;
  esets_db::elsets();
  block.mark(1, 1, 0.5);
  cont4_db::nsurf = 1;

  autorefinement.debugautorefinement = true;
  ctrl_db::istep = 40;
  autorefinement18(s);

  // Four stacks of two: 8 parents, 32 children. In each of the three node
  // planes the 2 x 2 patch of cells gets the 25 points of a 4 x 4 grid, 16
  // of them new; the 4 new points on the patch's edges that face unsplit
  // cells hang, the 4 on the block's border do not.
  EXPECT_EQ(s.nelem, 18 + 32);
  int active = 0;
  for (int p = 1; p <= s.nelem; ++p) active += s.pelems(p).p->active ? 1 : 0;
  EXPECT_EQ(active, 18 - 8 + 32);
  EXPECT_EQ(ctrl_db::npoin, 48 + 3 * 16);
  EXPECT_EQ(kinc_db::naris, 3 * 4);
  EXPECT_FALSE(s.meshconform);
  EXPECT_TRUE(fs::exists("elemsToSplit_step_40_iref_1_BLANK.msh"));
  EXPECT_FALSE(fs::exists("elemsToSplit_step_40_iref_2_BLANK.msh"));
  EXPECT_TRUE(fs::exists("meshNuqTalveron_step40_BLANK.msh"));
  // The blank surface was rebuilt from the refined set: the new node in the
  // middle of the top of the first child is one of its nodes.
  surf3_db* anter = nullptr;
  surf3_db* blank = nullptr;
  bool found = false;
  cont4_db::srch3_srf(cont4_db::shead, anter, blank, "BLANK", found);
  ASSERT_TRUE(found);
  EXPECT_FALSE(blank->update);
  int mid = 0;
  for (int k = 1; k <= ctrl_db::npoin; ++k)
    if (npo_db::coora(1, k) == 0.5 && npo_db::coora(2, k) == 0.5 && npo_db::coora(3, k) == 2.0) mid = k;
  ASSERT_GT(mid, 48);
  bool listed = false;
  for (int q = 1; q <= blank->ncnod; ++q) listed = listed || blank->lcnod(q) == mid;
  EXPECT_TRUE(listed);
}

}  // namespace
