// Hydroforming inside a sealing line: the HYDROFORMING cards of a 3-D
// FOLLOWER block, the inside test against the polygon, the forces of a step,
// the restart records, the remap after a renumbering and the face and
// pressure writers.
//
// The model: a sheet of nodes 1 to 4 at (0,0), (2,0), (2,1), (0,1) in the
// plane z = 0 and, above it at z = 5, the sealing-line nodes 5 to 8 at
// (-1,-1), (-1,2), (1,2), (1,-1): the line 50 -> 60 -> 70 -> 80 -> 50 runs
// clockwise seen from +z, so it encloses the strip -1 < x < 1, and of the
// sheet nodes 1 and 4 lie inside, 2 and 3 outside. Labels are 10, 20, ...
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "loads/follower_model.h"
#include "loads/hydf_db.h"
#include "loads/loa_db.h"
#include "loads/loadfl.h"
#include "loads/loadpl.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/restart_section.h"
#include "mainp/surf_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fm = vosk::testkit::follower;
using hydf_db::hydf_load;

namespace {

using vosk::testkit::has_line;

const std::vector<std::array<double, 3>> hyd_sheet = {{0, 0, 0},  {2, 0, 0},  {2, 1, 0},  {0, 1, 0},
                                                      {-1, -1, 5}, {-1, 2, 5}, {1, 2, 5}, {1, -1, 5}};

// The model, with a type-12 element set answering SURFAC for the names
// SHEET, ESET and ESET003: the triangles (1, 2, 3) and (1, 3, 4), fourth node 0.
void hyd_model() {
  fm::model(3, hyd_sheet);
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = [](etask t, const elemnt_args& a) {
    if (t != etask::SURFAC || (trim(a.name) != "SHEET" && trim(a.name) != "ESET" && trim(a.name) != "ESET003")) return;
    cont_srf& s = *surf_db::surfa;
    for (std::array<int, 4> n : {std::array<int, 4>{1, 2, 3, 0}, std::array<int, 4>{1, 3, 4, 0}}) {
      auto g = surf_db::new_seg();
      for (int k = 1; k <= 4; ++k) g->nodes(k) = n[std::size_t(k - 1)];
      surf_db::add_seg(std::move(g), s.head, s.tail);
    }
    s.nelem = 2;
    if (a.flag2) *a.flag2 = true;
  };
}

const std::string hyd_head = "LOAD_DATA\nLOAD_SET 'P'\npressure\nCURVE_DATA, LTYPE = 1\n";
const std::string hyd_tail = "END_SET\nEND_LOAD_DATA\n";
const std::string hyd_line = "ENCLOSED\n70 80\n50 60\n80 50\n60 70\nEND_ENCLOSED\n";

std::string hyd_block(const std::string& body) { return hyd_head + "FOLLOWER\nHYDROFORMING\n" + body + "END_FOLLOWER\n" + hyd_tail; }

tk::stop_info hyd_read() {
  return tk::catch_stop([] {
    ctrl_db::ndime = 3;
    ctrl_db::ndofn = 3;
    outp_db::iwrit = 1;
    loadpl();
  });
}

std::vector<int> hyd_ints(const ivec& a) { return std::vector<int>(a.begin(), a.end()); }
std::vector<double> hyd_reals(const rvec& a) { return std::vector<double>(a.begin(), a.end()); }
std::vector<int> hyd_ints(const imat& a) { return std::vector<int>(a.begin(), a.end()); }

// A record by hand on internal nodes: faces of four slots (0 for none),
// with the sealing line 5 -> 6 -> 7 -> 8 projected on x, y when line is set.
std::unique_ptr<hydf_load> hyd_record(const std::vector<std::array<int, 4>>& faces, bool line, double press = 3.0) {
  std::unique_ptr<hydf_load> h;
  hydf_db::ini_hydfl(h, 3);
  h->press = press;
  h->sname = "SHEET";
  h->nelem = int(faces.size());
  h->lnods.allocate(4, h->nelem);
  for (int e = 1; e <= h->nelem; ++e)
    for (int k = 1; k <= 4; ++k) h->lnods(k, e) = faces[std::size_t(e - 1)][std::size_t(k - 1)];
  if (line) {
    h->npoic = 4;
    h->xl.allocate(4);
    h->yl.allocate(4);
    for (int j = 1; j <= 4; ++j) {
      h->xl(j) = npo_db::coora(1, 4 + j);
      h->yl(j) = npo_db::coora(2, 4 + j);
    }
  }
  hydf_db::countn(*h);
  hydf_db::localn(*h);
  return h;
}

// resid(3, n) of every node after one call with the curve value c
// (constant), factor f, at ctrl_db::ttime.
std::vector<double> hyd_forces(hydf_load& h, double c = 1.0, double f = 1.0) {
  npo_db::resid.fill(0.0);
  hydf_db::hydflo(h, npo_db::loass(1), f);
  (void)c;
  std::vector<double> z;
  for (int n = 1; n <= ctrl_db::npoin; ++n) z.push_back(npo_db::resid(3, n));
  return z;
}

// The model with one HYDROF load set P (constant curve 1, factor 1).
void hyd_setup() {
  hyd_model();
  fm::load_set("P", 1.0, "HYDROF", 1.0);
  fm::curves_ready();
  ctrl_db::ttime = 0.0;
}

struct Hydroforming : ::testing::Test {
  tk::card_deck deck{""};
  void SetUp() override { hyd_setup(); }
};

}  // namespace

TEST(HydroformingInput, PressingDirectionAndSealingLineInTheProjectionPlane) {
  // The segments are given out of order; chained, the vertices are the
  // first nodes of 70 -> 80, 80 -> 50, 50 -> 60, 60 -> 70.
  struct row {
    const char* card;
    std::array<int, 3> axes;
    std::vector<double> xl, yl;
  };
  const std::vector<row> rows = {
      {"DIREC = X, PRESS = 2.5", {2, 3, 1}, {2, -1, -1, 2}, {5, 5, 5, 5}},
      {"DIREC = Y, PRESS = 2.5", {3, 1, 2}, {5, 5, 5, 5}, {1, 1, -1, -1}},
      {"DIREC = Z, PRESS = 2.5", {1, 2, 3}, {1, 1, -1, -1}, {2, -1, -1, 2}},
      {"PRESS = 2.5", {1, 2, 3}, {1, 1, -1, -1}, {2, -1, -1, 2}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    tk::card_deck deck(hyd_block(std::string(r.card) + "\n" + hyd_line + "SURFACE = 'SHEET'\nEND_HYDROFORMING\n"));
    hyd_model();
    const auto st = hyd_read();
    ASSERT_FALSE(st.stopped) << st.message;
    const loa_db::loa_set& s = *loa_db::headls;
    EXPECT_EQ(s.fltype, "HYDROF");
    EXPECT_EQ(s.numfl, 0);
    EXPECT_EQ(loa_db::ifloa, 1);
    ASSERT_TRUE(s.hydfl);
    const hydf_load& h = *s.hydfl;
    EXPECT_EQ((std::array<int, 3>{h.ix, h.iy, h.iz}), r.axes);
    EXPECT_EQ(h.press, 2.5);
    EXPECT_EQ(h.npoic, 4);
    EXPECT_EQ(hyd_reals(h.xl), r.xl);
    EXPECT_EQ(hyd_reals(h.yl), r.yl);
    // The element set's triangles, their third node repeated.
    EXPECT_EQ(h.sname, "SHEET");
    EXPECT_EQ(h.nelem, 2);
    EXPECT_EQ(h.nnode, 4);
    EXPECT_EQ(hyd_ints(h.nodes), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(hyd_ints(h.lnods), (std::vector<int>{1, 2, 3, 3, 1, 3, 4, 4}));
    EXPECT_EQ(hyd_ints(h.insidn), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_FALSE(h.ilocs.allocated());
    EXPECT_TRUE(has_line(deck.listing(), "Surface name: SHEET"));
  }
}

TEST(HydroformingInput, FaceCardsAndDefaultNames) {
  // Face cards give labels; positions in the ascending node list replace
  // them. A label that names no node is reported, the input goes on and
  // its slot holds no node.
  tk::card_deck deck(hyd_block("PRESS = 1.0\nSURFACE\nELEMENTS\n40 30 20 99\n20 30 40\nEND_ELEMENTS\nEND_SURFACE\n"
                           "END_HYDROFORMING\n"));
  hyd_model();
  const auto st = hyd_read();
  ASSERT_FALSE(st.stopped) << st.message;
  const hydf_load& h = *loa_db::headls->hydfl;
  EXPECT_EQ(h.sname, "SURF");
  EXPECT_EQ(h.npoic, 0);
  EXPECT_FALSE(h.xl.allocated());
  EXPECT_EQ(hyd_ints(h.nodes), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(hyd_ints(h.lnods), (std::vector<int>{3, 2, 1, 0, 1, 2, 3, 3}));
  const std::string message = " ERROR, node label not found:      99";
  EXPECT_NE(st.screen.find(message), std::string::npos);
  EXPECT_NE(deck.run_log().find(message), std::string::npos);
  EXPECT_TRUE(has_line(deck.listing(), "Surface name: ") || has_line(deck.listing(), "Surface name:"));

  // Without face cards a blank name is the element set ESET.
  tk::card_deck d2(hyd_block("PRESS = 1.0\nSURFACE\nEND_HYDROFORMING\n"));
  hyd_model();
  ASSERT_FALSE(hyd_read().stopped);
  EXPECT_EQ(loa_db::headls->hydfl->sname, "ESET");
  EXPECT_EQ(loa_db::headls->hydfl->nelem, 2);
}

TEST(HydroformingInput, NamesGivenAsNumbers) {
  // A number stands for SURF and its digits before face cards and for the
  // element set ESET and its digits without them.
  tk::card_deck deck(hyd_block("PRESS = 1.0\nSURFACE = 3\nELEMENTS\n10 20 30 40\nEND_ELEMENTS\nEND_SURFACE\n"
                           "END_HYDROFORMING\n"));
  hyd_model();
  ASSERT_FALSE(hyd_read().stopped);
  EXPECT_EQ(loa_db::headls->hydfl->sname, "SURF003");
  tk::card_deck d2(hyd_block("PRESS = 1.0\nSURFACE = 3\nEND_HYDROFORMING\n"));
  hyd_model();
  ASSERT_FALSE(hyd_read().stopped);
  EXPECT_EQ(loa_db::headls->hydfl->sname, "ESET003");
  EXPECT_TRUE(has_line(d2.listing(), "Surface name: ESET003"));
}

TEST(HydroformingInput, InputErrorsStop) {
  struct row {
    std::string body;
    std::string message;
  };
  const std::string p = "PRESS = 1.0\n";
  const std::string sheet = "SURFACE = 'SHEET'\nEND_HYDROFORMING\n";
  const std::vector<row> rows = {
      {p + "ENCLOSED\n50 60\n70 80\nEND_ENCLOSED\n" + sheet, "Rdhyd:Check nodes on sealing line!!"},
      {p + "ENCLOSED\n50 60\n60 70\n70 80\nEND_ENCLOSED\n" + sheet, "Rdhyd:Sealing line should be closed"},
      // Every segment has a predecessor, yet the chain ends off its start.
      {p + "ENCLOSED\n50 60\n60 50\n50 70\nEND_ENCLOSED\n" + sheet, "Rdhyd:Sealing line should be closed"},
      {p + "ENCLOSED\n50 60\n60 95\nEND_ENCLOSED\n" + sheet, "Rdhyd: SEALING LINE NODE 95 DOES NOT EXIST"},
      {p + "ELEMENTS\n10 20 30\nEND_ELEMENTS\n", "Rdhyd : Surface name expected."},
      {p + "SURFACE = 'OTHER'\nEND_HYDROFORMING\n", "Rdhyd: ELEMENT SET NOT FOUND"},
      {p + "SURFACE = 'SHEET'\nEND_FOLLOWER\n", "Rdhyd: END_HYDROFORMING expected"},
      {"DIREC = X\n", "GETINT: COMPULSORY PARAM. NOT FOUND: PRESS (Reference pressure) ON THE CARD \"DIREC = X\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    tk::card_deck deck(hyd_block(r.body));
    hyd_model();
    const auto st = hyd_read();
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
}

TEST(HydroformingInside, TheSquareOfTheSealingLineAndItsReversal) {
  // The square (0,0) -> (0,1) -> (1,1) -> (1,0), clockwise: the node at the
  // centre is equally near every vertex, takes the last, (1,0), and lies to
  // the right of the edge (1,1) -> (1,0). Reversed, the chain runs
  // (0,1) -> (0,0) -> (1,0) -> (1,1) and the node is outside.
  struct row {
    std::vector<double> xl, yl;
    int near, inside;
  };
  const std::vector<row> rows = {{{0, 0, 1, 1}, {0, 1, 1, 0}, 4, 1}, {{0, 0, 1, 1}, {1, 0, 0, 1}, 4, 0}};
  for (const row& r : rows) {
    rvec xs(1), ys(1), xl(4), yl(4);
    xs(1) = 0.5, ys(1) = 0.5;
    for (int j = 1; j <= 4; ++j) xl(j) = r.xl[std::size_t(j - 1)], yl(j) = r.yl[std::size_t(j - 1)];
    ivec ilocs(1), insidn(1);
    hydf_db::srch0(xs, ys, xl, yl, ilocs, 1, 4);
    EXPECT_EQ(ilocs(1), r.near);
    hydf_db::srch1(xs, ys, xl, yl, ilocs, insidn, 1, 4);
    EXPECT_EQ(ilocs(1), r.near);
    EXPECT_EQ(insidn(1), r.inside);
    // Far out at (5, -0.2): an inside node stays inside; for the reversed
    // line, which encloses the outside of the square, the node walks to
    // (1, 0) and lies to the right of (1,0) -> (1,1).
    xs(1) = 5.0, ys(1) = -0.2;
    hydf_db::srch1(xs, ys, xl, yl, ilocs, insidn, 1, 4);
    EXPECT_EQ(ilocs(1), r.inside == 1 ? 4 : 3);
    EXPECT_EQ(insidn(1), 1);
  }
}

TEST(HydroformingInside, TheWalkFollowsTheNodeAlongTheLine) {
  // A clockwise ring of 8 vertices round the square (0,0)-(2,2): the node
  // starts near vertex 1 at (0,0) and moves along the line past several
  // vertices in one step; the walk ends at (2,1), vertex 5, and the node,
  // just inside that edge, becomes inside.
  rvec xl(8), yl(8);
  const double px[8] = {0, 0, 0, 1, 2, 2, 2, 1}, py[8] = {0, 1, 2, 2, 2, 1, 0, 0};
  for (int j = 1; j <= 8; ++j) xl(j) = px[j - 1], yl(j) = py[j - 1];
  // Stored order: (0,0), (0,1), (0,2), (1,2), (2,2), (2,1), (2,0), (1,0).
  rvec xs(1), ys(1);
  ivec ilocs(1), insidn(1);
  xs(1) = 0.1, ys(1) = 0.1;
  hydf_db::srch0(xs, ys, xl, yl, ilocs, 1, 8);
  EXPECT_EQ(ilocs(1), 1);
  hydf_db::srch1(xs, ys, xl, yl, ilocs, insidn, 1, 8);
  EXPECT_EQ(insidn(1), 1);
  insidn(1) = 0;
  xs(1) = 1.9, ys(1) = 1.0;  // nearest (2,1), vertex 6, reached backwards from 1
  hydf_db::srch1(xs, ys, xl, yl, ilocs, insidn, 1, 8);
  EXPECT_EQ(ilocs(1), 6);
  EXPECT_EQ(insidn(1), 1);
  insidn(1) = 0;
  xs(1) = 2.1;  // just outside the edge through (2,1)
  hydf_db::srch1(xs, ys, xl, yl, ilocs, insidn, 1, 8);
  EXPECT_EQ(ilocs(1), 6);
  EXPECT_EQ(insidn(1), 0);
}

TEST_F(Hydroforming, OnlyTheNodesInsideTheLineCarryTheirShares) {
  // The quadrilateral 1-2-3-4, area 2, normal +z: nodes 1 and 4 inside get
  // p A / 4 = 3 * 2 / 4 each, 2 and 3 nothing. Factor 2: twice that.
  auto h = hyd_record({{1, 2, 3, 4}}, true);
  EXPECT_EQ(hyd_forces(*h, 1.0, 2.0), (std::vector<double>{-3.0, 0, 0, -3.0, 0, 0, 0, 0}));
  EXPECT_EQ(hyd_ints(h->insidn), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(hyd_ints(h->ilocs), (std::vector<int>{4, 4, 3, 3}));
  // Node 1 moves out past the line and stays loaded; node 2 moves in.
  npo_db::coora(1, 1) = -3.0;
  npo_db::coora(1, 2) = 0.5;
  hyd_forces(*h);
  EXPECT_EQ(hyd_ints(h->insidn), (std::vector<int>{1, 1, 0, 1}));
}

TEST_F(Hydroforming, WithoutASealingLineEveryFaceIsLoaded) {
  struct row {
    const char* what;
    std::vector<std::array<int, 4>> faces;
    int nnode;
    std::vector<double> z;
  };
  // p = 3. Quadrilateral: A = 2, p A / 4 each. Triangle 1-2-4 (A = 1) in
  // four slots: p A / 4 to 1 and 2, two shares to 4. In three slots:
  // p A / 3 each. A slot without a node: the other three span their
  // triangle (A = 1) and get p A / 4 each.
  const std::vector<row> rows = {
      {"quadrilateral", {{1, 2, 3, 4}}, 4, {-1.5, -1.5, -1.5, -1.5, 0, 0, 0, 0}},
      {"triangle in four slots", {{1, 2, 4, 4}}, 4, {-0.75, -0.75, 0, -1.5, 0, 0, 0, 0}},
      {"triangle in three slots", {{1, 2, 4, 0}}, 3, {-1.0, -1.0, 0, -1.0, 0, 0, 0, 0}},
      {"missing fourth node", {{1, 2, 3, 0}}, 4, {-0.75, -0.75, -0.75, 0, 0, 0, 0, 0}},
      {"missing first node", {{0, 2, 3, 4}}, 4, {0, -0.75, -0.75, -0.75, 0, 0, 0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto h = hyd_record(r.faces, false);
    if (r.nnode == 3) {
      imat three(3, 1);
      for (int k = 1; k <= 3; ++k) three(k, 1) = h->lnods(k, 1);
      h->nnode = 3;
      h->lnods = three;
    }
    const std::vector<double> z = hyd_forces(*h);
    for (std::size_t n = 0; n < z.size(); ++n) EXPECT_NEAR(z[n], r.z[n], 1e-14) << "node " << n + 1;
  }
}

TEST_F(Hydroforming, ThePressureFollowsTheCurveAtTheStartOfTheStep) {
  // Curve 0 -> 1 over [0, 1]; the step from 0.25 to 0.75: p = 3 * 0.25.
  loa_db::reset();
  curv_db::reset();
  ctrl_db::nload = 0;
  loa_db::loa_set& s = fm::load_set("P", 1.0, "HYDROF", 0.0, {{0.0, 0.0}, {1.0, 1.0}});
  fm::curves_ready();
  s.hydfl = hyd_record({{1, 2, 3, 4}}, false);
  loa_db::ifloa = 1;
  ctrl_db::ttime = 0.25;
  npo_db::resid.fill(0.0);
  int istop = 0;
  loadfl(0.75, istop);
  EXPECT_NEAR(npo_db::resid(3, 1), -3.0 * 0.25 * 2.0 / 4.0, 1e-15);
}

TEST_F(Hydroforming, OtherSlotCountsStop) {
  auto h = hyd_record({{1, 2, 3, 4}}, false);
  h->nnode = 2;
  h->nelem = 2;  // the same slots read as two faces of two
  const auto st = tk::catch_stop([&] { hydf_db::hydflo(*h, npo_db::loass(1), 1.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "Hydflo: not implem. for this number of nodes");
}

TEST_F(Hydroforming, TheRecordsReadBackAreWrittenAgainByteForByte) {
  loa_db::headls->hydfl = hyd_record({{1, 2, 3, 4}, {1, 3, 4, 4}}, true);
  hydf_load& h = *loa_db::headls->hydfl;
  const std::string a = deck.dir().file("a"), b = deck.dir().file("b"), c = deck.dir().file("c");
  // Before the first force call: no nearest vertices, state 0, no record 10.
  tk::write_section(c, [] { hydf_db::dump_hydfl(*loa_db::headls->hydfl); });
  EXPECT_EQ(tk::record_lengths(c), (std::vector<int>{30, 12, 20, 8, 16, 32, 16, 32, 32, 32, 32}));
  hyd_forces(h);
  tk::write_section(a, [] { loa_db::dump_lo(3, 3, 1); });
  loa_db::reset();
  tk::read_section(a, [] { loa_db::rest_lo(3, 3, 1); });
  ASSERT_TRUE(loa_db::headls && loa_db::headls->hydfl);
  const hydf_load& back = *loa_db::headls->hydfl;
  EXPECT_EQ(hyd_ints(back.insidn), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(hyd_ints(back.ilocs), (std::vector<int>{4, 4, 3, 3}));
  EXPECT_EQ(back.sname, "SHEET");
  tk::write_section(b, [] { loa_db::dump_lo(3, 3, 1); });
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
  // In the loads section the records stand between the follower header and
  // gravity: 12 records, record 10 the nearest vertices.
  const std::vector<int> len = tk::record_lengths(a);
  ASSERT_GT(len.size(), 17u);
  EXPECT_EQ(len[4], 4 + 6 + 96 + 4);  // the follower header
  const std::vector<int> hyd(len.begin() + 5, len.begin() + 17);
  EXPECT_EQ(hyd, (std::vector<int>{30, 12, 20, 8, 16, 32, 16, 32, 32, 16, 32, 32}));
  EXPECT_EQ(len[17], 4 + 8 + 24);  // gravity

  // A dump before the first call continues as the uninterrupted run: the
  // first call after the restart searches and clears the flags.
  loa_db::headls->hydfl = hyd_record({{1, 2, 3, 4}}, true);
  loa_db::headls->hydfl->insidn.fill(1);  // cleared by the first search
  tk::write_section(c, [] { hydf_db::dump_hydfl(*loa_db::headls->hydfl); });
  tk::read_section(c, [] { hydf_db::rest_hydfl(*loa_db::headls->hydfl); });
  EXPECT_FALSE(loa_db::headls->hydfl->ilocs.allocated());
  EXPECT_EQ(hyd_forces(*loa_db::headls->hydfl), (std::vector<double>{-1.5, 0, 0, -1.5, 0, 0, 0, 0}));
}

TEST(HydroformingRestart, ADamagedRecordStopsTheRead) {
  struct row {
    void (*spoil)(hydf_load&);
    const char* what;
  };
  const row rows[] = {
      {[](hydf_load& h) { h.nodes(2) = 1; }, "node 1 out of order or range"},
      {[](hydf_load& h) { h.lnods(2, 1) = 5; }, "a face slot 5"},
      {[](hydf_load& h) { h.ilocs(1) = 5; }, "a nearest vertex 5"},
      {[](hydf_load& h) { h.nnode = 2; }, "faces of 2 nodes"},
      {[](hydf_load& h) { h.numps = 3; }, "a face slot 4"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    hyd_setup();
    auto h = hyd_record({{1, 2, 3, 4}}, true);
    hyd_forces(*h);
    r.spoil(*h);
    const std::string a = deck.dir().file("a");
    tk::write_section(a, [&] { hydf_db::dump_hydfl(*h); });
    auto back = hyd_record({}, false);
    ASSERT_EQ(fio::open(51, a, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}), 0);
    const auto st = tk::catch_stop([&] { hydf_db::rest_hydfl(*back); });
    fio::close(51);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, std::string("REST_HYDFL: ERROR WHILE READING THE RESTART FILE: ") + r.what);
  }
}

TEST_F(Hydroforming, ARenumberingRemapsTheFacesAndKeepsTheInsideFlags) {
  // Node 3 (label 30) vanishes: the quadrilateral on it goes, the triangle
  // 1-2-4 stays on the new numbers 1, 2, 3 (labels 10, 20, 40).
  loa_db::loa_set& s = *loa_db::headls;
  s.hydfl = hyd_record({{1, 2, 3, 4}, {1, 2, 4, 4}}, true);
  hyd_forces(*s.hydfl);  // nodes 1 and 4 inside
  ivec oldlb(8);
  for (int n = 1; n <= 8; ++n) oldlb(n) = 10 * n;
  const std::vector<int> labels = {10, 20, 40, 50, 60, 70, 80};
  std::vector<std::array<double, 3>> xyz = hyd_sheet;
  xyz.erase(xyz.begin() + 2);
  fm::model(3, xyz);
  ctrl_db::nload = 1;
  for (int n = 1; n <= 7; ++n) npo_db::label(n) = labels[std::size_t(n - 1)];
  npo_db::loass.allocate(1);
  npo_db::loass(1) = curv_db::getcun("P");
  loa_db::updlon_lo(ctrl_db::nload, oldlb);
  ASSERT_EQ(ctrl_db::nload, 1);
  hydf_load& h = *s.hydfl;
  EXPECT_EQ(h.nelem, 1);
  EXPECT_EQ(hyd_ints(h.nodes), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(hyd_ints(h.lnods), (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(hyd_ints(h.insidn), (std::vector<int>{1, 0, 1}));
  EXPECT_FALSE(h.ilocs.allocated());
  // Node 1 has moved outside meanwhile; the search after the renumbering
  // keeps its flag. Triangle 1-2-(0,1) area 1: p A / 4 and two shares.
  npo_db::coora(1, 1) = -3.0;
  npo_db::resid.fill(0.0);
  hydf_db::hydflo(h, npo_db::loass(1), 1.0);
  EXPECT_EQ(hyd_ints(h.insidn), (std::vector<int>{1, 0, 1}));
  EXPECT_TRUE(h.ilocs.allocated());
  EXPECT_NEAR(npo_db::resid(3, 3), -3.0 * 2.5 / 2.0, 1e-14);  // the triangle (-3,0), (2,0), (0,1): A = 2.5
  EXPECT_NEAR(npo_db::resid(3, 1), -3.0 * 2.5 / 4.0, 1e-14);
  EXPECT_EQ(npo_db::resid(3, 2), 0.0);
}

TEST_F(Hydroforming, TheRebuildOfARefinedSurface) {
  auto h = hyd_record({{1, 2, 3, 4}}, true);
  hyd_forces(*h);
  imat faces(4, 2);
  const int nw[8] = {1, 2, 3, 3, 1, 3, 4, 4};
  for (int i = 0; i < 8; ++i) faces.data()[i] = nw[i];
  hydf_db::mrhyd12("OTHER", 2, faces, *h);  // another surface: nothing changes
  EXPECT_EQ(h->nelem, 1);
  EXPECT_TRUE(h->ilocs.allocated());
  hydf_db::mrhyd12("SHEET", 2, faces, *h);
  EXPECT_EQ(h->nelem, 2);
  EXPECT_EQ(hyd_ints(h->lnods), (std::vector<int>{1, 2, 3, 3, 1, 3, 4, 4}));
  EXPECT_FALSE(h->ilocs.allocated());
  EXPECT_EQ(hyd_ints(h->insidn), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Hydroforming, TheFaceAndPressureWriters) {
  auto h = hyd_record({{1, 2, 3, 4}, {2, 3, 4, 0}}, true);
  const std::string f53 = deck.dir().file("f53"), f16 = deck.dir().file("f16"), f117 = deck.dir().file("f117");
  ASSERT_EQ(fio::open(53, f53, {fio::form::unformatted, fio::status::replace}), 0);
  ASSERT_EQ(fio::open(117, f117, {fio::form::unformatted, fio::status::replace}), 0);
  hydf_db::hdwrtfl0("P", *h);
  fio::close(53);
  fio::close(117);
  EXPECT_EQ(tk::record_lengths(f53), (std::vector<int>{4, 4 + 30, 16, 16}));
  const std::string face2 = tk::record_payload(f53, 4);
  const int want[4] = {2, 3, 4, 0};
  EXPECT_EQ(face2, std::string(reinterpret_cast<const char*>(want), 16));
  EXPECT_EQ(tk::record_lengths(f117), (std::vector<int>{8, 30, 8, 16, 16}));
  EXPECT_EQ(tk::record_payload(f117, 1), "LOADSURF");

  // The pressure at time 0.5 (constant curve 1, factor 2, press 3): 6 at the
  // inside nodes 1 and 4.
  ASSERT_EQ(fio::open(16, f16, {fio::form::unformatted, fio::status::replace}), 0);
  hydf_db::outhyd(*h, npo_db::loass(1), 2.0, 1e-3, 0.5);
  fio::close(16);
  EXPECT_EQ(tk::record_lengths(f16), (std::vector<int>{32, 32}));
  const double p1[4] = {6, 0, 0, 6}, p2[4] = {0, 0, 6, 0};
  EXPECT_EQ(tk::record_payload(f16, 1), std::string(reinterpret_cast<const char*>(p1), 32));
  EXPECT_EQ(tk::record_payload(f16, 2), std::string(reinterpret_cast<const char*>(p2), 32));
}
