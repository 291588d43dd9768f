// The refinement domains of the tool surfaces: which surfaces get which
// domains, the cells marked along a tool's curved edge, the rebuild of a
// domain its tool has left, the debug plots, and the surface updates through
// the surface dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/mdomain.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "mainp/surface.h"
#include "surface/surface_db.h"
#include "testkit/cards.h"
#include "cont4/surface_fixture.h"
#include "mainp/restart_section.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautorefinement::autorefinement;
using a3 = std::array<double, 3>;

namespace {

class RefinementDomains : public ::testing::Test {
 protected:
  // PUNCH (nodes 1-8): a strip flat at z = 0 from x = 0 to 2, bent down
  // through 45 degrees to x = 3 at the edge x = 2 (its one curved edge).
  // BLANK (9-12): flat at z = -3. DIE (13-16): flat at z = -5, type blank.
  // Cell sizes from the thickness 0.25: 0.5 for REF_0, 1.0 for REF_1.
  void SetUp() override {
    tk::surface_nodes({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, -1}, {3, 1, -1},
                       {0, 0, -3}, {4, 0, -3}, {4, 2, -3}, {0, 2, -3},
                       {0, 0, -5}, {1, 0, -5}, {1, 1, -5}, {0, 1, -5}});
    npo_db::coorc = npo_db::coora;
    autorefinement.activate();
    autorefinement.maxinitialthickness = 0.25;
    // The used-parameters file of initialize goes to the working folder.
    std::filesystem::current_path(deck.dir().path());
  }
  void TearDown() override { std::filesystem::current_path(home); }

  // The surfaces in list order; the punch's name and type as given.
  void surfaces(const std::string& punch = "PUNCH", const std::string& type = "TOOL") {
    std::vector<tk::tri3> strip;
    for (int c = 0; c < 3; ++c) {
      const int p0 = 1 + 2 * c, p1 = p0 + 1, q0 = p0 + 2, q1 = p0 + 3;
      strip.push_back({p0, q0, q1});
      strip.push_back({p0, q1, p1});
    }
    add(punch, type, strip);
    add("BLANK", "BLANK", {{9, 10, 11}, {9, 11, 12}});
    add("DIE", "", {{13, 14, 15}, {13, 15, 16}});
  }
  void add(const std::string& name, const std::string& type, const std::vector<tk::tri3>& tris) {
    auto s = tk::surface_of(name, tris);
    s->surfacetype = type;
    cont4_db::setupsurface_surf3_db(*s, {});
    cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  }
  static surf3_db& surf(const std::string& name) {
    surf3_db* s = nullptr;
    cont4_db::getpointertosurface_surf3_db(name, s);
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  static std::vector<std::string> names(const surf3_db& s) {
    std::vector<std::string> v;
    for (const domain_* d = s.domainhead.get(); d; d = d->next.get()) v.push_back(d->name);
    return v;
  }
  static bool curved_at(const domain_& d, const a3& p) {
    const int c = d.locatepointindomain(p);
    return c > 0 && d.ishexacurved(c);
  }
  // Every node of the punch moves by t over one step.
  static void move_punch(const a3& t) {
    npo_db::coorc = npo_db::coora;
    for (int n = 1; n <= 8; ++n)
      for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) += t[std::size_t(k - 1)];
  }

  tk::card_deck deck{""};
  std::filesystem::path home = std::filesystem::current_path();
};

TEST_F(RefinementDomains, ToolsGetOneDomainPerDefinitionAndTheBlankNone) {
  autorefinement.maxlengththicknessratio = 10.0;  // two definitions
  autorefinement.initialize();
  surfaces();
  surface("CREATE_DOMAINS_AUTOREFINEMENT", 0, false, "TOOLS");
  surface_db::createdomainsautorefinement(" TOOLS ");  // twice: each name once
  EXPECT_EQ(names(surf("PUNCH")), (std::vector<std::string>{"PUNCH_REF_0", "PUNCH_REF_1"}));
  EXPECT_TRUE(names(surf("BLANK")).empty());
  EXPECT_EQ(names(surf("DIE")), (std::vector<std::string>{"DIE_REF_0", "DIE_REF_1"}));

  // Cells of 0.5 over the punch's box [0,3] x [0,1] x [-1,0] with three
  // cells added on each side: x from 1.5 - 7 * 0.5, 14 cells; y and z 10.
  const domain_& d = *surf("PUNCH").domainhead;
  EXPECT_EQ(d.getsides(), (a3{0.5, 0.5, 0.5}));
  EXPECT_EQ(d.ndiv, (std::array<int, 3>{14, 10, 10}));
  EXPECT_EQ(d.pmin, (a3{-2.0, -2.0, -3.0}));
  EXPECT_EQ(surf("PUNCH").domaintail->getsides(), (a3{1.0, 1.0, 1.0}));

  // The bend is marked, the flat far end is not; the flat die has no
  // curved edge and no marks.
  EXPECT_TRUE(curved_at(d, {2.0, 0.5, 0.0}));
  EXPECT_TRUE(curved_at(d, {2.1, 0.1, -0.1}));
  EXPECT_FALSE(curved_at(d, {0.1, 0.5, 0.0}));
  EXPECT_EQ(surf("DIE").domainhead->info.nhexa, 0);

  // "BLANKS" and any other word.
  cont4_db::reset();
  surfaces();
  surface_db::createdomainsautorefinement("BLANKS");
  EXPECT_TRUE(names(surf("PUNCH")).empty());
  EXPECT_EQ(names(surf("BLANK")), (std::vector<std::string>{"BLANK_REF_0", "BLANK_REF_1"}));
  surface_db::createdomainsautorefinement("EVERY");
  EXPECT_EQ(names(surf("PUNCH")).size(), 2u);
  EXPECT_EQ(names(surf("DIE")).size(), 2u);
}

TEST_F(RefinementDomains, TheToolsDomainsComeBackWholeFromTheRestartRecords) {
  ctrl_db::isactiveautorefinement = true;
  autorefinement.maxlengththicknessratio = 10.0;  // two definitions
  autorefinement.initialize();
  surfaces();
  surf3_db& p = surf("PUNCH");
  p.setmovement("TRANSLATION");
  surface_db::createdomainsautorefinement("TOOLS");
  // The punch moves by a third of a cell: its domains shift with it.
  move_punch({1.0 / 6.0, 0.0, 0.0});
  surface_db::updatedomainsautorefinement();
  cont4_db::nsurf = 3;
  const std::string f1 = deck.dir().file("a.rst"), f2 = deck.dir().file("b.rst");
  tk::write_section(f1, [] { cont4_db::cdump4(ctrl_db::npoin); });
  domain_ before_copy;
  before_copy.assign_domain_(*p.domainhead);
  const a3 shifted_min = p.domainhead->pmin;

  cont4_db::reset();
  tk::read_section(f1, [] { cont4_db::crest4(ctrl_db::npoin); });
  tk::write_section(f2, [] { cont4_db::cdump4(ctrl_db::npoin); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
  // Not made again over the punch's present box: the shifted domain, its
  // marks and its cached factors as they were.
  surf3_db& q = surf("PUNCH");
  EXPECT_EQ(names(q), (std::vector<std::string>{"PUNCH_REF_0", "PUNCH_REF_1"}));
  const domain_& d = *q.domainhead;
  EXPECT_EQ(d.pmin, shifted_min);
  EXPECT_EQ(d.pmin[0], -2.0 + 1.0 / 6.0);
  EXPECT_EQ(d.refdefinition, 1);
  EXPECT_EQ(q.domaintail->refdefinition, 2);
  EXPECT_EQ(d.info.nhexa, before_copy.info.nhexa);
  EXPECT_GT(d.info.nhexa, 0);
  EXPECT_TRUE(curved_at(d, {2.0 + 1.0 / 6.0, 0.5, 0.0}));
  EXPECT_FALSE(curved_at(d, {0.3, 0.5, 0.0}));
  for (int c = 1; c <= d.nhexa; ++c) EXPECT_EQ(d.hashexainfo(c), before_copy.hashexainfo(c)) << c;
  EXPECT_EQ(d.raux5, 2.0);  // cells of 0.5: two per unit length
  EXPECT_TRUE(names(surf("BLANK")).empty());
  ctrl_db::isactiveautorefinement = false;
}

TEST_F(RefinementDomains, LongSurfaceNamesKeepTheWholeDefinitionName) {
  autorefinement.initialize();  // "REF_0" only
  const std::string punch(30, 'P');
  surfaces(punch);
  surface_db::createdomainsautorefinement("TOOLS");
  EXPECT_EQ(names(surf(punch)), (std::vector<std::string>{punch + "_REF_0"}));
}

TEST_F(RefinementDomains, DomainsLeftByTheirToolAreRebuiltAndMarkedAgain) {
  struct row {
    bool deformable;
    bool markedatbend;  // after the move, from recomputed edges
  } rows[] = {{false, false}, {true, true}};
  for (const row& r : rows) {
    tk::card_deck fresh("");
    SetUp();
    autorefinement.initialize();  // "REF_0": cells of 0.5
    surfaces();
    surf3_db& p = surf("PUNCH");
    p.setmovement("ROTATION");
    p.setdeformable(r.deformable);
    surface_db::createdomainsautorefinement("TOOLS");

    // The edge data now name the flat end x = 0 (nodes 1 and 2), so that a
    // marking from the kept edges and one from recomputed edges differ.
    p.edgescurved.allocate(2, 1);
    p.edgescurved(1, 1) = 1, p.edgescurved(2, 1) = 2;

    // The first step chooses the reference node (and rebuilds the domain
    // of a deformable tool); 0.375 is less than a cell.
    surface("UPDATE_DOMAINS_AUTOREFINEMENT", 0);
    move_punch({0.375, 0.0, 0.0});
    surface_db::updatedomainsautorefinement();
    if (!r.deformable) {
      const domain_& d = *p.domainhead;
      EXPECT_EQ(d.pmin, (a3{-2.0, -2.0, -3.0}));
      EXPECT_TRUE(curved_at(d, {2.0, 0.5, 0.0}));  // the marks made at creation stand
    }
    // 0.375 + 0.25 passes the cell side: rebuilt over [0.625,3.625] x [0,1]
    // x [-1,0] with two cells on each side: x from 2.125 - 6 * 0.5, 12 cells.
    move_punch({0.25, 0.0, 0.0});
    surface_db::updatedomainsautorefinement();
    const domain_& d = *p.domainhead;
    EXPECT_EQ(d.getname(), "PUNCH_REF_0");
    EXPECT_EQ(d.ndiv, (std::array<int, 3>{12, 8, 8}));
    EXPECT_EQ(d.pmin[0], -0.875);
    EXPECT_EQ(d.pmin[1], -1.5);
    EXPECT_EQ(d.pmin[2], -2.5);
    EXPECT_EQ(curved_at(d, {2.6, 0.5, -0.05}), r.markedatbend) << r.deformable;
    EXPECT_EQ(curved_at(d, {0.65, 0.5, 0.0}), !r.markedatbend) << r.deformable;
    // The blank and the die never moved: their domains stay.
    EXPECT_EQ(surf("DIE").domainhead->getsides(), (a3{0.5, 0.5, 0.5}));
  }
}

TEST_F(RefinementDomains, OtherDomainsAreAskedButNeverRebuilt) {
  autorefinement.initialize();
  surfaces();
  surf3_db& p = surf("PUNCH");
  p.setmovement("ROTATION");
  // [0,3] with one cell added on each side: 1.5 - 5 * 0.5, 10 cells.
  p.createdomain("AUTOCLOSING", "PUNCH_CLO", {0.5, 0.5, 0.5}, 1);
  surface_db::updatedomainsautorefinement();
  move_punch({0.25, 0.0, 0.0});
  surface_db::updatedomainsautorefinement();
  EXPECT_EQ(p.dist, 0.25);  // asked: the travel adds up
  move_punch({0.5, 0.0, 0.0});
  surface_db::updatedomainsautorefinement();
  EXPECT_EQ(p.dist, 0.0);  // the check asked for a rebuild and started afresh
  EXPECT_EQ(p.domainhead->ndiv[0], 10);
  EXPECT_EQ(p.domainhead->pmin[0], -1.0);
}

TEST_F(RefinementDomains, DebuggingWritesTheDomainPlotAndThePropertyPlot) {
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(deck.dir().path());
  autorefinement.initialize();
  autorefinement.debugautorefinement = true;
  ctrl_db::istep = 0;
  surfaces();
  tk::spit("refinementDomains__step_0_DIE.msh", std::string(4000, 'x'));
  surface_db::createdomainsautorefinement("TOOLS");
  const std::vector<std::string> die = tk::lines_of("refinementDomains__step_0_DIE.msh");
  std::filesystem::current_path(here);
  ASSERT_FALSE(die.empty());
  EXPECT_EQ(die.front(), " MESH \"DIE\" dimension 3 ElemType Triangle Nnode 3");
  EXPECT_NE(std::find(die.begin(), die.end(), " MESH \"DIE_REF_0\" dimension 3 ElemType Hexahedra Nnode 8"),
            die.end());
  for (const char* f : {"refinementDomains__step_0_PUNCH.msh", "DIE_0.msh", "PUNCH_0.msh"})
    EXPECT_TRUE(std::filesystem::exists(deck.dir().path() / f)) << f;
  EXPECT_FALSE(std::filesystem::exists(deck.dir().path() / "refinementDomains__step_0_BLANK.msh"));
}

TEST_F(RefinementDomains, ASurfaceNameThatLeavesTheFolderStopsTheDebugPlot) {
  autorefinement.initialize();
  autorefinement.debugautorefinement = true;
  surfaces("../PUNCH");
  const auto out = tk::catch_stop([] { surface_db::createdomainsautorefinement("TOOLS"); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(deck.run_log().find("../PUNCH CANNOT BE PART OF A FILE NAME"), std::string::npos) << deck.run_log();
}

TEST_F(RefinementDomains, BlankSurfacesArePreparedForTheNodeMarking) {
  surfaces();
  surf3_db& b = surf("BLANK");
  b.reflengthtarget.allocate(1);
  b.minelementlengthallowed = 0.0;
  surface_db::initializesurfacesforrefinement("ALL");
  ASSERT_EQ(b.reflengthtarget.size(), 4);
  EXPECT_EQ(b.reflengthtarget(4), std::numeric_limits<double>::max());
  EXPECT_EQ(b.auxbag.size(), 4);
  EXPECT_FALSE(b.ismarkedtoberefined(1));
  // Node lengths: the longest edge at each node of the 4 x 2 rectangle
  // split along (9, 11): the diagonal sqrt(20) at 9 and 11, 4 at 10 and 12.
  EXPECT_DOUBLE_EQ(b.reflengthcurrent(1), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(b.reflengthcurrent(2), 4.0);
  EXPECT_EQ(b.ncnodabletoberefined, 4);  // every length above 0
  EXPECT_FALSE(surf("PUNCH").reflengthtarget.allocated());

  // The update of the current lengths: by name, or all flagged surfaces.
  npo_db::reflengthcurrent.allocate(ctrl_db::npoin);
  npo_db::reflengthcurrent.fill(0.5);
  surface_db::updatessurfacereflengthcurrent(false, " BLANK");
  EXPECT_EQ(b.reflengthcurrent(1), 0.5);
  EXPECT_FALSE(surf("DIE").reflengthcurrent.allocated());
  surf("DIE").update = true;
  surface_db::updatessurfacereflengthcurrent(true);
  EXPECT_EQ(surf("DIE").reflengthcurrent(3), 0.5);
  EXPECT_FALSE(surf("DIE").update);
  EXPECT_FALSE(surf("PUNCH").reflengthcurrent.allocated());
}

}  // namespace

namespace {

// Element sets answering "SURFAC" with one triangle of their name's nodes.
const std::vector<std::pair<std::string, std::array<int, 4>>> surfdbt_sets = {{"BLANK1", {1, 2, 3, 3}},
                                                                             {"DIE", {5, 6, 7, 7}}};

TEST(SurfaceUpdates, ANamedUpdateRebuildsOnlyThatSurface) {
  tk::card_deck deck(
      "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\n"
      "NPENAL = 1, TPENAL = 1, STATIC = 0.1, CUTOFF = 0.002\nEND_PAIR_INFO\n"
      "ISURF = BLANK1\nNCNOD = 0, NSEGM = 1\nELEMENTS\n 10 20 30\n 10 30 40\nEND_ELEMENTS\nEND_SURFACE\n"
      "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
  bool top = false, bottom = false;
  cont4_db::cinpu4(1000, 0, ctrl_db::npoin, npo_db::coord, top, bottom);
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
    if (t != etask::SURFAC) return;
    for (const auto& [name, face] : surfdbt_sets) {
      if (trim(a.name) != name) continue;
      cont_srf& s = *surf_db::surfa;
      surf_db::delete_seg(s.head, s.tail);
      auto g = surf_db::new_seg();
      for (int k = 1; k <= 4; ++k) g->nodes(k) = face[std::size_t(k - 1)];
      surf_db::add_seg(std::move(g), s.head, s.tail);
      s.nelem = 1;
      if (a.flag2) *a.flag2 = true;
    }
  };
  surf3_db* blank = nullptr;
  surf3_db* die = nullptr;
  cont4_db::getpointertosurface_surf3_db("BLANK1", blank);
  cont4_db::getpointertosurface_surf3_db("DIE", die);
  ASSERT_TRUE(blank && die);
  blank->update = die->update = true;

  surface("UPDATE_SURFACES", 0, true, "BLANK1");
  EXPECT_EQ(blank->ncnod, 3);  // the nodes of its one face
  EXPECT_FALSE(blank->update);
  EXPECT_EQ(die->nsegm, 2);
  EXPECT_TRUE(die->update);

  // A blank name with the update switch: every flagged surface.
  surface_db::updatesurfaces(true);
  EXPECT_EQ(die->nsegm, 1);
  EXPECT_FALSE(die->update);
}

}  // namespace
