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
#include "mainp/npo_db.h"
#include "solag/refinementcycle18.h"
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

}  // namespace
