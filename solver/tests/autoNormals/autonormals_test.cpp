// The orientation of the tool surfaces: the split into sub-surfaces, the
// distance by expansion, the distances pair by pair, and whole launches on a
// punch of three pieces over a shell blank (t = 1, so probes at 0.001, then
// 0.1 further each pass; cells of 0.3).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "autoClosing/closing_fixture.h"
#include "autoNormals/mautonormals.h"
#include "cont4/cont4_db.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautonormals::surfaceforswap_;

namespace {

// Element sets by name, answering only the set search.
std::map<std::string, int> an_sets;

template <int type>
void an_set(etask task, const elemnt_args& a) {
  if (task != etask::SEARCH || !a.flag2) return;
  const auto it = an_sets.find(std::string(trim(a.name)));
  if (it != an_sets.end() && it->second == type) *a.flag2 = true;
}

void an_register(const std::string& name, int type) {
  an_sets[name] = type;
  esets_db::nelms(type) = 1;
  esets_db::elsets();
  elemnt_table::elem(type) = type == 14 ? &an_set<14> : type == 18 ? &an_set<18> : &an_set<5>;
}

surfaceforswap_ an_split(const std::string& name) {
  surfaceforswap_ r;
  r.surface = &tk::closing_model::surface(name);
  r.computesubsurfaces();
  return r;
}

std::vector<int> an_nodes(const surfaceforswap_& r, int j) {
  std::vector<int> n;
  const int ncnod = r.surface->ncnod;
  for (int k = 1; k <= r.subsurfacenodes(j, ncnod + 1); ++k) n.push_back(r.subsurfacenodes(j, k));
  return n;
}

std::vector<int> an_segments(const surfaceforswap_& r) {
  return std::vector<int>(r.subsurfacesegments.begin(), r.subsurfacesegments.end());
}

// The orientation domain of a surface, as auto-normals builds it.
void an_domain(const std::string& name) {
  surf3_db& s = tk::closing_model::surface(name);
  s.createdomain("AUTONORMALS", mautonormals::orientationdomainname(s), {0.3, 0.3, 0.3}, 1);
  s.markdomain("SWP", "ALL");
}

// The magnitude is 0.001 + k 0.1 for a whole k.
void an_expect_probe(double offset) {
  const double k = (std::abs(offset) - 0.001) / 0.1;
  EXPECT_NEAR(k, std::round(k), 1e-9) << offset;
  EXPECT_GE(k, -1e-9) << offset;
}

class AutoNormals : public ::testing::Test {
 protected:
  void TearDown() override {
    an_sets.clear();
    tk::reset_all();
  }
};

}  // namespace

TEST_F(AutoNormals, TheFloodFillSplitsASurfaceIntoItsConnectedPieces) {
  const std::vector<tk::point3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0},
                                       {1, 2, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
  tk::closing_model m(pts, {// two cells sharing a side: one piece
                            {"ONE", {{1, 2, 3}, {1, 3, 4}, {2, 5, 3}}},
                            // a piece of the higher nodes listed first: numbered second
                            {"TWO", {{8, 9, 10}, {8, 10, 11}, {1, 2, 3}, {1, 3, 4}}},
                            // two pieces that share node 3 only: one sub-surface
                            {"CORNER", {{1, 2, 3}, {1, 3, 4}, {3, 5, 6}, {3, 6, 7}}},
                            // a lone triangle: three one-node sub-surfaces, the triangle in none
                            {"LONE", {{1, 2, 3}}}});
  const surfaceforswap_ one = an_split("ONE");
  ASSERT_EQ(one.nsubsurface, 1);
  EXPECT_EQ(an_nodes(one, 1).size(), 5u);
  EXPECT_EQ(an_nodes(one, 1)[0], 1);
  EXPECT_EQ(an_segments(one), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(one.subsurfacesminoffset(1), std::numeric_limits<double>::max());

  const surfaceforswap_ two = an_split("TWO");
  ASSERT_EQ(two.nsubsurface, 2);
  EXPECT_EQ(an_segments(two), (std::vector<int>{2, 2, 1, 1}));
  // Local nodes 1..4 are nodes 1..4, 5..8 nodes 8..11; each piece starts at
  // its lowest local node.
  EXPECT_EQ(an_nodes(two, 1).size(), 4u);
  EXPECT_EQ(an_nodes(two, 1)[0], 1);
  EXPECT_EQ(an_nodes(two, 2).size(), 4u);
  EXPECT_EQ(an_nodes(two, 2)[0], 5);
  EXPECT_EQ(two.subsurfacenodes(1, two.surface->ncnod), 0);  // unused entries stay 0

  const surfaceforswap_ corner = an_split("CORNER");
  ASSERT_EQ(corner.nsubsurface, 1);
  EXPECT_EQ(an_nodes(corner, 1).size(), 7u);
  EXPECT_EQ(an_segments(corner), (std::vector<int>{1, 1, 1, 1}));

  const surfaceforswap_ lone = an_split("LONE");
  ASSERT_EQ(lone.nsubsurface, 3);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(an_nodes(lone, j), std::vector<int>{j});
  EXPECT_EQ(an_segments(lone), std::vector<int>{0});
}

TEST_F(AutoNormals, SurfacesOfElementSetsAreBlanksAndUnknownTypesAreLeftAlone) {
  tk::closing_model m({{"TOOL", 1, 1, 0.0, 0.0, 1.0, 1.0, 1.0, true},
                       {"SHELL", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true},
                       {"SOLID", 1, 1, 0.0, 0.0, 1.0, 1.0, -1.0, true},
                       {"ODD", 1, 1, 0.0, 0.0, 1.0, 1.0, -2.0, true},
                       {"LATE", 1, 1, 0.0, 0.0, 1.0, 1.0, -3.0, true}});
  an_register("SHELL", 14);
  an_register("SOLID", 18);
  an_register("ODD", 5);
  mautonormals::autonormals_ an;
  an.surfaceforswap.allocate(5);
  an.surfacetocheck.allocate(5);
  an.surfacetocheck.fill(true);
  an.initialize();
  const struct {
    bool associated, shell, blank;
    int pieces;
  } want[] = {{true, false, false, 1}, {true, true, true, 1}, {true, false, true, 0}, {false, false, false, 0},
              {true, false, false, 1}};
  for (int i = 1; i <= 5; ++i) {
    const surfaceforswap_& r = an.surfaceforswap(i);
    EXPECT_EQ(r.isassociated, want[i - 1].associated) << i;
    EXPECT_EQ(r.isshell, want[i - 1].shell) << i;
    EXPECT_EQ(r.isblank, want[i - 1].blank) << i;
    EXPECT_EQ(r.nsubsurface, want[i - 1].pieces) << i;
  }
  EXPECT_NE(m.deck.run_log().find(" WARNING: AUTONORMALS: SURFACE ODD IS THE SURFACE OF AN ELEMENT SET OF TYPE 5"),
            std::string::npos);
}

TEST_F(AutoNormals, TheExpansionProbesAlongTheNormalsOfAPiece) {
  // A piece facing up at 0; targets 0.45 above, 0.45 below, on both sides,
  // far sideways.
  tk::closing_model m({{"PIECE", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true},
                       {"ABOVE", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.45, true},
                       {"BELOW", 1, 1, 0.0, 0.0, 1.0, 1.0, -0.45, true},
                       {"UP", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.45, true},
                       {"FAR", 1, 1, 50.0, 0.0, 1.0, 1.0, 0.0, true}});
  // "BOTH": the sheets of UP and of BELOW in one surface.
  {
    std::vector<tk::tri3> t = tk::triangles_of(tk::closing_model::surface("UP"));
    for (const tk::tri3& b : tk::triangles_of(tk::closing_model::surface("BELOW"))) t.push_back(b);
    std::unique_ptr<surf3_db> both = tk::surface_of("BOTH", t);
    cont4_db::setupsurface_surf3_db(*both, {});
    cont4_db::add3_srf(std::move(both), cont4_db::shead, cont4_db::stail);
    ++cont4_db::nsurf;
  }
  for (const char* d : {"ABOVE", "BELOW", "BOTH", "FAR"}) an_domain(d);
  const surfaceforswap_ piece = an_split("PIECE");
  const auto gap = [&](const char* target) {
    double offset = 7.0;
    mautonormals::gapbetweensurfaces(piece, 1, &tk::closing_model::surface(target), offset);
    return offset;
  };
  const double above = gap("ABOVE"), below = gap("BELOW");
  EXPECT_GT(above, 0.0);
  EXPECT_LT(below, 0.0);
  for (double o : {above, below}) {
    an_expect_probe(o);
    EXPECT_LE(std::abs(o), 0.45 + 0.3 + 1e-12);  // within a cell of the sheet
    EXPECT_GE(std::abs(o), 0.45 - 0.3 - 1e-12);
  }
  // Hits on both sides at one distance decide nothing, and a search that
  // finds nothing: the positive distance of the last pass, 0.001 + 99998 x 0.1.
  EXPECT_NEAR(gap("BOTH"), 0.001 + 99998 * 0.1, 1e-6);
  EXPECT_NEAR(gap("FAR"), 0.001 + 99998 * 0.1, 1e-6);
  // A target without an orientation domain leaves the offset alone.
  EXPECT_EQ(gap("UP"), 7.0);
}

TEST_F(AutoNormals, EachPieceKeepsTheDistanceOfSmallestSize) {
  // A tool piece facing up at 0 with one target behind and one in front;
  // the nearer one decides.
  struct row {
    double behind, front;
    bool reversed;
  } rows[] = {{-0.95, 0.45, false}, {-0.45, 0.95, true}};
  for (const row& w : rows) {
    SCOPED_TRACE(w.behind);
    tk::closing_model m({{"TOOL", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true},
                         {"A", 1, 1, 0.0, 0.0, 1.0, 1.0, w.behind, true},
                         {"B", 1, 1, 0.0, 0.0, 1.0, 1.0, w.front, true},
                         {"SHEET", 1, 1, 0.0, 0.0, 1.0, 1.0, 3.0, true}});
    m.pair("PA", "A", "TOOL");
    m.pair("PB", "B", "TOOL");
    // A pair with a blank as master turns nothing: the sheet above faces
    // away from the tool, but it is the pair's master.
    an_register("SHEET", 14);
    m.pair("PS", "TOOL", "SHEET");
    const std::vector<tk::tri3> before = tk::triangles_of(tk::closing_model::surface("TOOL"));
    std::map<std::string, std::vector<tk::tri3>> targets;
    for (const char* other : {"A", "B", "SHEET"}) targets[other] = tk::triangles_of(tk::closing_model::surface(other));
    mautonormals::autonormals_ an;
    an.surfacetocheck.allocate(4);
    an.surfacetocheck.fill(true);
    an.computeautonormals();
    const double kept = an.surfaceforswap(1).subsurfacesminoffset(1);
    an_expect_probe(kept);
    EXPECT_EQ(kept < 0.0, w.reversed);
    EXPECT_LT(std::abs(kept), 0.95 - 0.3);
    const std::vector<tk::tri3> after = tk::triangles_of(tk::closing_model::surface("TOOL"));
    for (std::size_t k = 0; k < before.size(); ++k) {
      const tk::tri3 turned{before[k][0], before[k][2], before[k][1]};
      EXPECT_EQ(after[k], w.reversed ? turned : before[k]) << k;
    }
    // The targets (slaves only) and the sheet are never turned; the domains
    // are gone.
    for (const char* other : {"A", "B", "SHEET"})
      EXPECT_EQ(tk::triangles_of(tk::closing_model::surface(other)), targets.at(other)) << other;
    for (const surf3_db* s = cont4_db::shead.get(); s; s = s->next.get()) {
      domain_* anter = nullptr;
      domain_* d = nullptr;
      EXPECT_FALSE(mdomain::srch_domain_(s->domainhead, anter, d, mautonormals::orientationdomainname(*s)));
    }
  }
}

namespace {

// A punch of three pieces at 2 over a shell blank [0, 10] x [0, 2] (10 x 4
// cells) at 0: piece 1 ([0.5, 2.5] x [0.5, 1.5]) faces down, towards the blank;
// piece 2 ([4, 6] x [0.5, 1.5]) faces up, away; piece 3 is a lone triangle
// facing up. The punch closes down (0 at 0.25, 1 from 1 to 9, 0 at 10).
tk::closing_model an_punch(bool blankup) {
  std::vector<tk::point3> pts;
  const int b = tk::grid_points(pts, 10, 4, 0.0, 0.0, 1.0, 0.5, [](double, double) { return 0.0; });
  const int p1 = tk::grid_points(pts, 1, 1, 0.5, 0.5, 2.0, 1.0, [](double, double) { return 2.0; });
  const int p2 = tk::grid_points(pts, 1, 1, 4.0, 0.5, 2.0, 1.0, [](double, double) { return 2.0; });
  const int p3 = int(pts.size()) + 1;
  for (const tk::point3& q : {tk::point3{8, 0.5, 2}, tk::point3{9, 0.5, 2}, tk::point3{8.5, 1.5, 2}}) pts.push_back(q);
  std::vector<tk::tri3> blank, punch;
  tk::grid_triangles(blank, b, 10, 4, blankup);
  tk::grid_triangles(punch, p1, 1, 1, false);
  tk::grid_triangles(punch, p2, 1, 1, true);
  punch.push_back({p3, p3 + 1, p3 + 2});
  return tk::closing_model(pts, {{"PUNCH", punch, "TOOL", "TRANSLATION"}, {"BLANK", blank, "BLANK", "FREE"}});
}

}  // namespace

TEST_F(AutoNormals, ALaunchTurnsThePieceFacingAwayAndPutsEverythingBack) {
  struct row {
    bool blankup, sheets;  // the blank faces the punch; the model keeps top and bottom surfaces
    int side;              // the blank's side code after
  } rows[] = {{true, true, 2}, {false, true, -2}, {false, false, -1}};
  for (const row& w : rows) {
    SCOPED_TRACE(std::to_string(w.side));
    tk::closing_model m = an_punch(w.blankup);
    an_register("BLANK", 14);
    pair3_db& pair = m.pair("P", "BLANK", "PUNCH");
    tk::closing_model::curve("PUNCH", 0.25, 1.0, 9.0, 10.0, 1.0, {0.0, 0.0, -1.0});
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::coorc(1, n) += 1e-3;  // previous coordinates of their own
    if (w.sheets) {
      npo_db::coort = npo_db::coora;
      npo_db::coorb = npo_db::coora;
      for (int n = 1; n <= ctrl_db::npoin; ++n) {
        npo_db::coort(3, n) += 0.5;
        npo_db::coorb(3, n) -= 0.5;
      }
    }
    const rmat a0 = npo_db::coora, c0 = npo_db::coorc, t0 = npo_db::coort, b0 = npo_db::coorb;
    ctrl_db::ttime = 0.5;
    surf3_db& punch = tk::closing_model::surface("PUNCH");
    const std::vector<tk::tri3> before = tk::triangles_of(punch);

    mautonormals::autonormals_ an;
    an.launch();

    // Only piece 2 (triangles 3 and 4) is turned; the lone triangle never.
    const std::vector<tk::tri3> after = tk::triangles_of(punch);
    for (std::size_t k = 0; k < before.size(); ++k) {
      const tk::tri3 turned{before[k][0], before[k][2], before[k][1]};
      EXPECT_EQ(after[k], k == 2 || k == 3 ? turned : before[k]) << k;
    }
    // The neighbour tables are those a neighbour search finds on the turned
    // triangles.
    auto fresh = tk::surface_of("FRESH", after);
    fresh->nhseg.allocate(3, fresh->nsegm);
    fresh->nhsegside.allocate(3, fresh->nsegm);
    cont4_db::mastd4(*fresh);
    for (int s = 1; s <= punch.nsegm; ++s)
      for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(punch.nhseg(k, s), fresh->nhseg(k, s)) << s << " " << k;
        EXPECT_EQ(punch.nhsegside(k, s), fresh->nhsegside(k, s)) << s << " " << k;
      }
    // The geometry is that of the turned triangles.
    for (int s = 1; s <= 4; ++s) EXPECT_LT(punch.normalatsegments.value(s)[2], 0.0) << s;
    EXPECT_GT(punch.normalatsegments.value(5)[2], 0.0);
    // The shell blank faces the punch with its top, or its bottom; without
    // the sheet surfaces, with its mid-surface from that side.
    EXPECT_EQ(pair.slsur, w.side);
    // Nodes and time back where they were: the trial closing's start time.
    for (const auto& [now, then] : {std::pair<const rmat*, const rmat*>{&npo_db::coora, &a0}, {&npo_db::coorc, &c0},
                                    {&npo_db::coort, &t0}, {&npo_db::coorb, &b0}}) {
      ASSERT_EQ(now->allocated(), then->allocated());
      if (!now->allocated()) continue;
      for (int n = 1; n <= ctrl_db::npoin; ++n)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ((*now)(k, n), (*then)(k, n));
    }
    EXPECT_EQ(ctrl_db::ttime, 0.25);
  }
}

TEST_F(AutoNormals, WithoutAClosingToolNothingIsTurnedAndTheTimeStays) {
  tk::closing_model m = an_punch(true);
  an_register("BLANK", 14);
  pair3_db& pair = m.pair("P", "BLANK", "PUNCH");
  pair.slsur = 1;
  ctrl_db::ttime = 0.7;
  surf3_db& punch = tk::closing_model::surface("PUNCH");
  const std::vector<tk::tri3> before = tk::triangles_of(punch);
  mautonormals::autonormals_ an;
  an.launch();
  EXPECT_EQ(tk::triangles_of(punch), before);
  EXPECT_EQ(pair.slsur, 1);
  EXPECT_EQ(ctrl_db::ttime, 0.7);
  for (int i = 1; i <= 2; ++i) EXPECT_FALSE(an.surfacetocheck(i));
}
