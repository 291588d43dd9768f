// The body of a contact-surface block: node lists, explicit segments with
// their splitting, repeated and degenerate segments, the faces of an element
// set, the echo on the listing and every stop; the completion of node lists
// and the nearest facing segment of self contact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bst/ele12_db.h"
#include "cont2/csdata.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "cont4/surface_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using tri = std::vector<int>;
using segs = std::vector<tri>;

// Nodes with labels 10, 20, 30, ... at the given points.
void model(const std::vector<tk::point3>& x) { tk::surface_nodes(x); }

// Nodes 1-4 the unit square, 5-8 a long quadrilateral whose diagonal 5-7 is
// the longer one (26 against 17, squared), 9 on top of node 1.
void standard_model() {
  model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {4, 0, 2}, {5, 1, 2}, {0, 1, 2}, {0, 0, 0}});
}

struct result {
  int ncnod = 0, nsegm = 0;
  std::vector<int> lcnod;
  segs lcseg;
  double thick = -1.0, minlen = -1.0;
};

// Runs csdata on a deck with the capacities of a contact-4 (or line) caller.
result read(int ncnod, int nsegm, int nnseg, int iwrit = 0, std::string_view name = "DIE", int ncnxx = 100,
            int nsexx = 100) {
  result r;
  ivec lcnod(ncnxx);
  imat lcseg(nnseg, nsexx);
  r.ncnod = ncnod;
  r.nsegm = nsegm;
  csdata(r.ncnod, r.nsegm, ncnxx, nsexx, nnseg, lcnod, lcseg, iwrit, npo_db::coord, name, r.thick, &r.minlen);
  for (int i = 1; i <= r.ncnod; ++i) r.lcnod.push_back(lcnod(i));
  for (int s = 1; s <= r.nsegm; ++s) {
    tri t;
    for (int p = 1; p <= nnseg; ++p) t.push_back(lcseg(p, s));
    r.lcseg.push_back(t);
  }
  return r;
}

std::string elements(const std::vector<std::string>& cards) {
  std::string d = "ELEMENTS\n";
  for (const auto& c : cards) d += c + "\n";
  return d + "END_ELEMENTS\nEND_SURFACE\n";
}

}  // namespace

TEST(ContactSurfaceCards, ExplicitSegmentsAreSplitAndCleaned) {
  struct row {
    int nnseg;
    std::vector<std::string> cards;
    segs out;
    std::vector<int> nodes;
  } rows[] = {
      // A repeated label drops its later position: (a, b, a, d) -> (a, b, d).
      {3, {"10 20 10 40"}, {{1, 2, 4}}, {1, 2, 4}},
      // Equal diagonals split along 1-3.
      {3, {"10 20 30 40"}, {{1, 2, 3}, {1, 3, 4}}, {1, 2, 3, 4}},
      // The longer diagonal 5-7 is avoided.
      {3, {"50 60 70 80"}, {{5, 6, 8}, {6, 7, 8}}, {5, 6, 7, 8}},
      // A repeated triangle keeps its later copy.
      {3, {"10 20 30", "30 10 20", "10 30 40"}, {{3, 1, 2}, {1, 3, 4}}, {1, 2, 3, 4}},
      // Polygons on a line surface end with the closing side, first node first.
      {2, {"10 20 30 40"}, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}, {1, 2, 3, 4}},
      {2, {"10 20 30"}, {{1, 2}, {2, 3}, {1, 3}}, {1, 2, 3}},
      // A quadrilateral repeating a node is the triangle of the others.
      {2, {"10 20 30 20"}, {{1, 2}, {2, 3}, {1, 3}}, {1, 2, 3}},
      // Two triangles sharing a side: the inner side goes in both copies.
      {2, {"10 20 30", "20 40 30"}, {{1, 2}, {1, 3}, {2, 4}, {4, 3}}, {1, 2, 3, 4}},
      // A line segment given twice on two-node cards keeps its later copy.
      {2, {"10 20", "20 10", "20 30"}, {{2, 1}, {2, 3}}, {1, 2, 3}},
  };
  for (const auto& r : rows) {
    tk::card_deck deck(elements(r.cards));
    standard_model();
    const result got = read(0, 1, r.nnseg);
    EXPECT_EQ(got.lcseg, r.out) << r.cards[0];
    EXPECT_EQ(got.nsegm, int(r.out.size())) << r.cards[0];
    EXPECT_EQ(got.lcnod, r.nodes) << r.cards[0];
    EXPECT_EQ(got.thick, -1.0);  // only an element set sets the thickness
  }
}

TEST(ContactSurfaceCards, TheEchoListsNodesSegmentsRemovalsAndAddedNodes) {
  // Triangle 2 repeats triangle 1, which is removed.
  tk::card_deck deck("NODE_DESCRIPTION\n  30 10\nEND_NODE_DESCRIPTION\n" +
                     elements({"10 20 30", "20 30 10", "10 30 40"}));
  standard_model();
  const result got = read(2, 3, 3, 1);
  EXPECT_EQ(got.lcseg, (segs{{2, 3, 1}, {1, 3, 4}}));
  EXPECT_EQ(got.lcnod, (std::vector<int>{1, 2, 3, 4}));
  const std::vector<std::string> expect = {
      "      Nodes on contact surface DIE",
      "               30       10",
      "  Nodal Segment  Connectivities  of contact surface DIE",
      "        Segment No.  Node 1     Node 2     Node 3     ",
      "              1          10         20         30",
      "Warning: zero area in segment              1. It will be removed.",
      "              2          20         30         10",
      "              3          10         30         40",
      "  Nodes added to surface DIE",
      "               20       40",
  };
  EXPECT_EQ(deck.listing(), expect);
}

TEST(ContactSurfaceCards, TheSegmentHeadingComesBackEveryFiftySegments) {
  // 51 triangles in a fan around node 1 on a circle of nodes 2..53; labels
  // are 10 times the node number.
  std::vector<std::array<double, 3>> x{{0, 0, 0}};
  for (int k = 0; k < 52; ++k) x.push_back({std::cos(0.1 * k), std::sin(0.1 * k), 0.0});
  std::vector<std::string> cards;
  for (int k = 1; k <= 51; ++k) cards.push_back("10 " + std::to_string(10 * (k + 1)) + " " + std::to_string(10 * (k + 2)));
  tk::card_deck deck(elements(cards));
  model(x);
  const result got = read(0, 1, 3, 1);
  EXPECT_EQ(got.nsegm, 51);
  const auto lines = deck.listing();
  const std::string heading = "  Nodal Segment  Connectivities  of contact surface DIE";
  EXPECT_EQ(tk::line_at(lines, heading), 0);
  const int second = tk::line_at(lines, heading, 1);
  ASSERT_EQ(second, 52);  // heading, title, segments 1..50
  EXPECT_EQ(lines[std::size_t(second) - 1], fmt::I(50, 15) + " " + fmt::I(10, 11) + fmt::I(510, 11) + fmt::I(520, 11));
  EXPECT_EQ(lines[std::size_t(second) + 2], fmt::I(51, 15) + " " + fmt::I(10, 11) + fmt::I(520, 11) + fmt::I(530, 11));
}

TEST(ContactSurfaceCards, ANodeListAloneStaysInInputOrder) {
  tk::card_deck deck("NODE_DESCRIPTION\n40 10 \\\n 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n");
  standard_model();
  const result got = read(3, 0, 3);
  EXPECT_EQ(got.lcnod, (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(got.nsegm, 0);
}

TEST(ContactSurfaceCards, AnElementSetGivesItsFaces) {
  tk::card_deck deck("END_SURFACE\n");
  standard_model();
  auto set = std::make_unique<ele12_db::ele12_set>();
  set->sname = "BLANK";
  for (tri t : {tri{1, 2, 3}, tri{1, 3, 4}}) {
    ele12_db::ele12 e;
    for (int v = 1; v <= 3; ++v) e.lnods(v) = t[std::size_t(v - 1)];
    set->elems.push_back(std::move(e));
  }
  set->nelem = 2;
  ele12_db::sets.push_back(std::move(set));
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  const result got = read(0, 1, 3, 1, "BLANK");
  EXPECT_EQ(got.lcseg, (segs{{1, 2, 3}, {1, 3, 4}}));
  EXPECT_EQ(got.lcnod, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(deck.listing().empty());  // the element-set form echoes nothing
  EXPECT_FALSE(surf_db::surfa);         // the scratch surface is released
}

namespace {

// A stand-in element type whose set "PTS" answers with faces made by fill.
void (*face_maker)(cont_srf&) = nullptr;
void face_type(etask task, const elemnt_args& a) {
  if (task != etask::SURFAC || trim(a.name) != "PTS") return;
  cont_srf& s = *surf_db::surfa;
  face_maker(s);
  if (a.flag2) *a.flag2 = true;
}

void use_face_type(void (*fill)(cont_srf&)) {
  face_maker = fill;
  elemnt_table::elem(5) = &face_type;
  esets_db::nelms(5) = 1;
  esets_db::elsets();
}

void add_face(cont_srf& s, std::initializer_list<int> nodes) {
  auto g = surf_db::new_seg();
  int p = 1;
  for (int n : nodes) g->nodes(p++) = n;
  surf_db::add_seg(std::move(g), s.head, s.tail);
  ++s.nelem;
}

}  // namespace

TEST(ContactSurfaceCards, PointElementsMakeANodeListAndQuadrilateralFacesSplit) {
  {
    tk::card_deck deck("END_SURFACE\n");
    standard_model();
    use_face_type([](cont_srf& s) {
      add_face(s, {4});
      add_face(s, {2});
      s.initialminthickness = 0.7;
      s.minelementlengthallowed = 0.01;
    });
    const result got = read(0, 1, 3, 0, "PTS");
    EXPECT_EQ(got.nsegm, 0);
    EXPECT_EQ(got.lcnod, (std::vector<int>{2, 4}));
    EXPECT_EQ(got.thick, 0.7);
    EXPECT_EQ(got.minlen, 0.01);
  }
  {
    tk::card_deck deck("END_SURFACE\n");
    standard_model();
    use_face_type([](cont_srf& s) { add_face(s, {1, 2, 3, 4}); });
    EXPECT_EQ(read(0, 1, 3, 0, "PTS").lcseg, (segs{{1, 2, 3}, {1, 3, 4}}));
  }
}

TEST(ContactSurfaceCards, EveryFaultStopsWithItsMessage) {
  struct row {
    std::string deck;
    int ncnod, nsegm, nnseg, ncnxx, nsexx;
    std::string message;
    std::string listing;  // a text the listing must hold, when not empty
  } rows[] = {
      {"ELEMENTS\n", 2, 1, 3, 100, 100, "CSDATA:NODE_DESCRIPTION CARD EXPECT", ""},
      {"NODE_DESCRIPTION\n10 20 30\nEND_NODE_DESCRIPTION\n", 3, 1, 3, 2, 100, "CSDATA: Increase CONTACT MEMORY   !",
       "Warning !!! More INTEGERS than Expected."},
      {"NODE_DESCRIPTION\n10 20\nEND_SURFACE\n", 2, 0, 3, 100, 100, "CSDATA:END_NODE_DESCRIPTION CARD", ""},
      {elements({"10 20 30 40 50"}), 0, 1, 3, 100, 100, "CSDATA:erroneous number of nodes", " nnpar    5 nnseg    3"},
      {elements({"10 20"}), 0, 1, 3, 100, 100, "CSDATA:erroneous number of nodes", " nnpar    2 nnseg    3"},
      {elements({"10 20 30", "10 30 40"}), 0, 1, 3, 100, 1, "CSDATA: Increase CONTACT MEMORY   !", ""},
      {elements({"10 20 30 40"}), 0, 1, 3, 100, 1, "CSDATA: Increase CONTACT MEMORY   !", ""},
      {elements({"10 20 30 40"}), 0, 1, 2, 100, 3, "CSDATA: Increase CONTACT MEMORY   !", ""},
      {elements({"10 20 77"}), 0, 1, 3, 100, 100, "CSDATA: NODE LABEL NOT FOUND", ""},
      {"ELEMENTS\nEND_ELEMENTS\nEND_SURFACE\n", 0, 1, 3, 100, 100,
       "Contact segment missing. Please,check layers status (mesh missing or frozen layer detected)!", ""},
      {"END_SURFACE\n", 0, 1, 3, 100, 100, "RDSURF:ELEMENT SET NOT FOUND", ""},
      {elements({"10 20 30"}), 0, 1, 3, 100, 100, "same name used for different objects", ""},
      {"NODE_DESCRIPTION\n10\nEND_NODE_DESCRIPTION\nELEMENTS\n", 1, 0, 3, 100, 100,
       "CSDATA:END_SURFACE CARD EXPECTED", ""},
      {elements({"10 20 30", "10 30 40"}), 0, 1, 3, 3, 100, "GETNOD: Increase Auxiliar Memory !", ""},
      // Node 90 lies on node 10.
      {elements({"10 20 30", "10 20 90"}), 0, 1, 3, 100, 100, "CSDATA: SURFACE DIE, SEGMENT 2 (10 20 90): ITS AREA IS ZERO", ""},
      {elements({"10 20 20"}), 0, 1, 3, 100, 100, "CSDATA: SURFACE DIE, SEGMENT 1 (10 20 20): A NODE REPEATS", ""},
      {elements({"10 20", "30 30"}), 0, 1, 2, 100, 100, "CSDATA: SURFACE DIE, SEGMENT 2 (30 30): A NODE REPEATS", ""},
      {elements({"10 90"}), 0, 1, 2, 100, 100, "CSDATA: SURFACE DIE, SEGMENT 1 (10 90): ITS LENGTH IS ZERO", ""},
      // A triangle on a line surface gives a line of no length.
      {elements({"10 20 90"}), 0, 1, 2, 100, 100, "CSDATA: SURFACE DIE, SEGMENT 3 (10 90): ITS LENGTH IS ZERO", ""},
  };
  for (const auto& r : rows) {
    tk::card_deck deck(r.deck);
    standard_model();
    if (r.message.starts_with("same name")) esets_db::add_name("DIE", 5);
    const tk::stop_info s = tk::catch_stop([&] { read(r.ncnod, r.nsegm, r.nnseg, 0, "DIE", r.ncnxx, r.nsexx); });
    EXPECT_TRUE(s.stopped) << r.message;
    EXPECT_EQ(s.message, r.message);
    EXPECT_NE(deck.run_log().find(r.message), std::string::npos) << r.message;
    if (!r.listing.empty()) {
      bool held = false;
      for (const std::string& l : deck.listing()) held = held || l.find(r.listing) != std::string::npos;
      EXPECT_TRUE(held) << r.message;
    }
  }
}

TEST(ContactSurfaceCards, TheElementSetFormIsBoundByTheSegmentCapacityAndEndsTheSurface) {
  {
    tk::card_deck deck("END_SURFACE\n");
    standard_model();
    use_face_type([](cont_srf& s) { add_face(s, {1, 2, 3, 4}); });  // two triangles
    const auto s = tk::catch_stop([] { read(0, 1, 3, 0, "PTS", 100, 1); });
    EXPECT_EQ(s.message, "CSDATA: Increase CONTACT MEMORY   !");
  }
  {
    tk::card_deck deck("NODE_DESCRIPTION\n10\nEND_NODE_DESCRIPTION\nEND_ELEMENTS\n");
    standard_model();
    use_face_type([](cont_srf& s) { add_face(s, {1, 2, 3}); });
    const auto s = tk::catch_stop([] { read(1, 1, 3, 0, "PTS"); });
    EXPECT_EQ(s.message, "CSDATA:END_SURFACE CARD EXPECTED");
  }
}

TEST(ContactSurfaceCards, GetnodCompletesSortsAndReportsAnOverflow) {
  {
    tk::card_deck deck("");
    ivec lcnod(6);
    lcnod(1) = 7;
    lcnod(2) = 3;
    lcnod(3) = 7;
    imat lcseg(2, 2);
    lcseg(1, 1) = 5, lcseg(2, 1) = 3, lcseg(1, 2) = 2, lcseg(2, 2) = 5;
    int ncnod = 3;
    getnod(ncnod, 6, 2, 2, lcnod, lcseg);
    ASSERT_EQ(ncnod, 5);
    EXPECT_EQ((std::vector<int>(lcnod.data(), lcnod.data() + 5)), (std::vector<int>{2, 3, 5, 7, 7}));
  }
  {
    tk::card_deck deck("");
    ivec lcnod(2);
    lcnod(1) = 4;
    imat lcseg(3, 1);
    lcseg(1, 1) = 4, lcseg(2, 1) = 8, lcseg(3, 1) = 9;
    int ncnod = 1;
    const auto s = tk::catch_stop([&] { getnod(ncnod, 2, 1, 3, lcnod, lcseg); });
    EXPECT_EQ(s.message, "GETNOD: Increase Auxiliar Memory !");
    const std::string log = deck.run_log();
    const std::string block = "GETNOD: Size:     2\nProcesed:     1 of      1\n       4       8\n";
    EXPECT_NE(log.find(block), std::string::npos) << log;
    EXPECT_LT(log.find(block), log.find("GETNOD: Increase Auxiliar Memory !"));
  }
}

TEST(ContactSurfaceCards, NearsaTakesTheNearestFacingSegmentWithinTheDistances) {
  ctrl_db::ndime = 3;
  // Three segment centres on the z axis below the slave point (0, 0, 1),
  // normals up (facing a slave whose normal points down).
  rmat xc(3, 4), tc(3, 4);
  const double z[4] = {0.0, 0.5, -3.0, 0.9};
  for (int s = 1; s <= 4; ++s) {
    xc(3, s) = z[s - 1];
    tc(3, s) = 1.0;
  }
  tc(3, 4) = -1.0;  // segment 4 points like the slave: skipped
  const double xs[3] = {0.0, 0.0, 1.0};
  const double down[3] = {0.0, 0.0, -1.0}, up[3] = {0.0, 0.0, 1.0};
  struct row {
    const double* tn;
    double maxdi, cutoff;
    int nearn;
  } rows[] = {
      {down, 10.0, -10.0, 2},  // distances 1, 0.5, 4: segment 2
      {down, 0.8, -10.0, 2},   // segments 1 and 3 beyond 0.8
      {down, 0.4, -10.0, 0},   // none within 0.4
      {down, 10.0, 0.75, 1},   // 0.5 below the cut-off: segment 1
      {up, 10.0, -10.0, 4},    // only segment 4 faces an upward slave; d = -0.1
  };
  for (const auto& r : rows) {
    int nearn = -1;
    nearsa(xc, 4, nearn, xs, tc, r.tn, r.maxdi, r.cutoff);
    EXPECT_EQ(nearn, r.nearn) << r.maxdi << " " << r.cutoff;
  }
  int nearn = -1;
  nearsa(xc, 0, nearn, xs, tc, down, 10.0, -10.0);
  EXPECT_EQ(nearn, 0);
}
