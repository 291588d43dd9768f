// Set-up of a contact-4 surface from its cards: the order of the
// derivations, what the record holds afterwards, the aspect-ratio check of
// a data-check run, and the surface mass added on "LUMASS".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/conta4.h"
#include "cont4/cont4_db.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

std::vector<std::string> c4s_trace;
void c4s_record(std::string_view step) { c4s_trace.emplace_back(step); }

// Nodes labelled 10..60: a unit square (10..40) and two spare nodes.
void c4s_model() { tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}); }

const char* const c4s_cards = "ELEMENTS\n 10 20 30 40\n 20 50 60 30\nEND_ELEMENTS\nEND_SURFACE\n";

}  // namespace

TEST(SurfaceSetup, OperationsRunInTheSetUpOrder) {
  const std::vector<std::string> head = {"csdata",
                                         "computenormalatsegments",
                                         "mastd4",
                                         "computeinverseconnectivitymatrix",
                                         "orient",
                                         "mastd4",
                                         "computeneighboringnodes"};
  const std::vector<std::string> geometry = {"computenormalatsegments", "computenormalatnodes", "computeangleatnodes",
                                             "computebordernodes"};
  const std::vector<std::string> edges = {"computesidenodes", "setsidenodes", "computecurvednodes",
                                          "computeborderedges", "computecurvededges", "computeborderside"};
  const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct row {
    const char* what;
    bool curved, refinement, check;
    const char* type;
    std::vector<std::string> want;
  } rows[] = {
      {"plain", false, false, false, "TOOL", join({head, geometry, edges})},
      {"curved", true, false, false, "TOOL", join({head, geometry, {"computecurvaturesatsegments"}, edges})},
      {"data check", false, false, true, "TOOL", join({head, {"chckar"}, geometry, edges})},
      {"refined tool", false, true, false, "TOOL", join({head, geometry, edges, {"computecurvatureatnodes"}})},
      {"refined blank",
       false,
       true,
       false,
       "BLANK",
       join({head, geometry, edges,
             {"computereflengthcurrent", "computereflevel", "computenodesabletoberefined"}})},
  };
  for (const row& r : rows) {
    tk::card_deck deck(c4s_cards);
    c4s_model();
    gvar_db::actchk = r.check;
    mautorefinement::autorefinement.statusautorefinement = r.refinement;
    npo_db::reflevel.allocate(ctrl_db::npoin);
    surf3_db s;
    s.sname = "DIE";
    s.nsegm = 2;
    s.curved = r.curved;
    s.surfacetype = r.type;
    c4s_trace.clear();
    cont4_db::setuptrace = &c4s_record;
    cont4_db::csdat4(1000, 0, npo_db::coord, s);
    cont4_db::setuptrace = nullptr;
    EXPECT_EQ(c4s_trace, r.want) << r.what;

    // Two quadrilaterals become four triangles over six nodes.
    EXPECT_EQ(s.ncnod, 6) << r.what;
    EXPECT_EQ(s.nsegm, 4) << r.what;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.nr(s.lcnod(i)), i) << r.what;
    EXPECT_EQ(s.segmentborderside.size(), 4) << r.what;
    EXPECT_EQ(s.curvaturesatsegments.allocated(), r.curved) << r.what;
    EXPECT_EQ(s.curvatureatnodes.allocated(), r.refinement && std::string(r.type) == "TOOL") << r.what;
    const bool blank = r.refinement && std::string(r.type) == "BLANK";
    EXPECT_EQ(s.reflengthtarget.allocated(), blank) << r.what;
    if (blank) {
      EXPECT_EQ(s.reflengthtarget(6), std::numeric_limits<double>::max());
      EXPECT_EQ(s.auxbag.size(), 6);
      EXPECT_EQ(s.ncnodabletoberefined, 0);  // the largest double as the smallest length allowed
    }
    EXPECT_EQ(tk::has_line(deck.listing(), "     testing aspect ratio for surf.DIE"), r.check) << r.what;
  }
}

TEST(SurfaceSetup, AspectRatioCheck) {
  tk::card_deck deck("");
  // Triangles: equilateral; ratio exactly 25; three coincident corners;
  // collinear corners; ratio 30 (longest side 30, height 1).
  const double r3 = std::sqrt(3.0);
  tk::surface_nodes({{0, 0, 0}, {2, 0, 0}, {1, r3, 0},
                     {0, 0, 0}, {25, 0, 0}, {12.5, 1, 0},
                     {4, 4, 4}, {4, 4, 4}, {4, 4, 4},
                     {0, 0, 0}, {1, 0, 0}, {2, 0, 0},
                     {0, 0, 0}, {30, 0, 0}, {3, 1, 0}});
  imat lnods(3, 5);
  for (int j = 1; j <= 5; ++j)
    for (int k = 1; k <= 3; ++k) lnods(k, j) = 3 * (j - 1) + k;
  const auto stop = tk::catch_stop([&] { cont4_db::chckar(5, 3, lnods, npo_db::coord, npo_db::label); });
  EXPECT_FALSE(stop.stopped);
  const std::vector<std::string> want = {
      " WARNING: Aspect ratio excessive in segment      4    100    110    120 Value:     Infinity",
      "                    Internal      10     11     12",
      " WARNING: Aspect ratio excessive in segment      5    130    140    150 Value:        30.00",
      "                    Internal      13     14     15",
  };
  EXPECT_EQ(deck.listing(), want);
  EXPECT_EQ(stop.screen,
            " WARNING: Aspect ratio excessive in    2 segments\n"
            " Maximum Aspect Ratio detected    Infinity See .rsn file for details\n");
  // The general entry checks triangles only.
  const auto quad = tk::catch_stop([&] { cont4_db::chckar(5, 4, lnods, npo_db::coord, npo_db::label); });
  EXPECT_EQ(quad.screen, "");
}

TEST(SurfaceSetup, SurfaceMass) {
  tk::card_deck deck("");
  // Right triangles with legs 1 (area 0.5) sharing node 1, density 6: one
  // third of each mass is 1.0. A second surface of density 0 adds nothing.
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  npo_db::coora(1, 2) = 5.0;  // the masses use the initial coordinates
  auto s = tk::surface_of("TOOL", {{1, 2, 3}, {1, 3, 4}});
  s->density = 6.0;
  auto light = tk::surface_of("LIGHT", {{1, 2, 4}});
  cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  cont4_db::add3_srf(std::move(light), cont4_db::shead, cont4_db::stail);
  npo_db::emass.allocate(6, 4);
  npo_db::emass(1, 4) = 0.25;
  conta4(ctask::LUMASS, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  const double added[4] = {2.0, 1.0, 2.0, 1.0};
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 6; ++k) {
      const double before = (k == 1 && n == 4) ? 0.25 : 0.0;
      EXPECT_DOUBLE_EQ(npo_db::emass(k, n), before + (k <= 3 ? added[n - 1] : 0.0)) << k << " " << n;
    }
}

TEST(SurfaceSetup, ReaderCapacityFollowsTheMemoryFigure) {
  // Three triangles on the card and a memory figure of 0: room for 9 nodes
  // and 18 triangles. Cards repeating three triangles (the repeats are
  // removed after reading): 18 are read, a 19th stops the run.
  const char* const tris[] = {" 10 20 30\n", " 10 30 40\n", " 20 50 30\n"};
  const auto deck_of = [&](int n) {
    std::string d = "ELEMENTS\n";
    for (int k = 0; k < n; ++k) d += tris[k % 3];
    return d + "END_ELEMENTS\nEND_SURFACE\n";
  };
  for (const auto& [n, stops] : {std::pair{18, false}, std::pair{19, true}}) {
    tk::card_deck deck(deck_of(n));
    c4s_model();
    surf3_db s;
    s.sname = "DIE";
    s.nsegm = 3;
    const auto stop = tk::catch_stop([&] { cont4_db::csdat4(0, 0, npo_db::coord, s); });
    EXPECT_EQ(stop.stopped, stops) << n << " " << stop.message;
    if (stops)
      EXPECT_NE(stop.message.find("CSDATA: Increase CONTACT MEMORY"), std::string::npos);
    else
      EXPECT_EQ(s.nsegm, 3);
  }
  // A memory figure of two thousand million gives a capacity of hundreds of
  // millions of triangles, of which only what is read is held.
  tk::card_deck deck(c4s_cards);
  c4s_model();
  surf3_db s;
  s.sname = "DIE";
  s.nsegm = 2;
  cont4_db::csdat4(2000000000, 0, npo_db::coord, s);
  EXPECT_EQ(s.nsegm, 4);
}
