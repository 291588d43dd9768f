// The search-and-force step of a pair: a 3 x 3-node sheet slightly inside a
// flat master (forces by INDCON, totals, the default gap limit, a sheet far
// away, a step without forces), the second look at the neighbours of
// promoted border nodes, the same results on 1, 3, 4 and 8 threads, and self
// contact on a folded and on a flat strip. Expected forces come from the
// penalty formula by hand: mass 1 and dtime 0.01 give k = 1 / (2 1e-4) =
// 5000; a gap g with cut-off c gives the penalty length -g (1 + g / c).
#include <gtest/gtest.h>

#include <cmath>
#include <omp.h>
#include <string>
#include <utility>
#include <vector>

#include "pair_search_fixture.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double pst_k = 5000.0;
double pst_penalty(double g, double c) { return -g * (1.0 + g / c); }

// Flat master [0, 4]^2 in z = 0 (normal +z), 4 x 4 cells; the slave sheet of
// 3 x 3 nodes at x 1.3, 2.05, 2.8 and y 1.2, 1.95, 2.7 (no node on a master
// edge or diagonal) at height zs, normals -z. Cut-off -0.1, t = 0.5 (gap
// limit -0.01, border cut-off -0.375).
tk::pair_case pst_sheet(double zs) {
  std::vector<tk::point3> pts;
  std::vector<tk::tri3> mt, st;
  const int m = tk::grid_points(pts, 4, 4, 0.0, 0.0, 1.0, 1.0, [](double, double) { return 0.0; });
  tk::grid_triangles(mt, m, 4, 4, true);
  const int s = tk::grid_points(pts, 2, 2, 1.3, 1.2, 0.75, 0.75, [zs](double, double) { return zs; });
  tk::grid_triangles(st, s, 2, 2, false);
  return tk::pair_case(pts, mt, st, -0.1, 0.5);
}

double pst_sum(int k, int from, int to) {
  double s = 0.0;
  for (int n = from; n <= to; ++n) s += npo_db::fcont(k, n);
  return s;
}

}  // namespace

TEST(PairSearch, SheetInsideAFlatMasterByIndcon) {
  // g = -0.005 at every node (below t/50): class 13, slave force k p along
  // +z, its reaction shared by the three master nodes.
  const double f = pst_k * pst_penalty(-0.005, -0.1);  // 26.25
  for (int indco : {0, 1, 2}) {
    tk::pair_case c = pst_sheet(-0.005);
    c.indco = indco;
    c.step();
    EXPECT_TRUE(c.contact);
    std::vector<int> force, second;
    cont4_db::lastsearchlists(force, second);
    EXPECT_EQ(force, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(second.empty());
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(c.pair.prdat(7, i), 13.0) << i;
      EXPECT_EQ(c.pair.issdb(4, i), 13);
      EXPECT_NEAR(c.pair.rssdb(3, i), -0.005, 1e-15);
      EXPECT_TRUE(c.pair.isabletocontact(i));
      const int n = c.node(i);
      EXPECT_NEAR(npo_db::fcont(3, n), indco == 2 ? 0.0 : -f, 1e-9) << indco << " " << i;
      EXPECT_EQ(npo_db::fcont(1, n), 0.0);
    }
    // Master nodes 1..25, slave nodes 26..34.
    EXPECT_NEAR(pst_sum(3, 1, 25), indco == 1 ? 0.0 : 9.0 * f, 1e-9) << indco;
    EXPECT_NEAR(pst_sum(3, 1, 34), indco == 0 ? 0.0 : indco == 1 ? -9.0 * f : 9.0 * f, 1e-9) << indco;
    EXPECT_NEAR(c.surtf[2], -9.0 * f * 0.01, 1e-12) << indco;
    EXPECT_EQ(c.surtf[0], 0.0);
    EXPECT_EQ(c.pair.autopnlt.gmax, -0.005);
    EXPECT_EQ(c.pair.ifreq, 1);
  }
}

TEST(PairSearch, DefaultGapLimitDisablesEveryPenetratingNode) {
  // gapdisabledmax 0: the jump test 0 > g - 0 holds for any penetration,
  // and the artificial gap of limit 0 is 0: no force.
  tk::pair_case c = pst_sheet(-0.005);
  c.pair.gapdisabledmax = 0.0;
  c.step();
  for (int i = 1; i <= 9; ++i) {
    EXPECT_FALSE(c.pair.isabletocontact(i)) << i;
    EXPECT_EQ(c.pair.prdat(1, i), 0.0);
  }
  EXPECT_EQ(pst_sum(3, 1, 34), 0.0);
  EXPECT_EQ(pst_sum(3, 26, 34), 0.0);
}

TEST(PairSearch, ZeroMassesStopOnceAfterTheLoop) {
  // No node has a mass: every force-list entry finds none; the stop names
  // the first entry in list order (slave node 26 over its triangle) once.
  for (int nth : {1, 4}) {
    tk::pair_case c = pst_sheet(-0.005);
    npo_db::emass.fill(0.0);
    const int before = omp_get_max_threads();
    omp_set_num_threads(nth);
    const tk::small_grains one_each;
    const tk::stop_info s = tk::catch_stop([&] { c.step(); });
    omp_set_num_threads(before);
    EXPECT_TRUE(s.stopped) << nth;
    EXPECT_NE(s.message.find("conta4: zero masses in contact pair"), std::string::npos) << s.message;
    int lines = 0;
    std::string first;
    for (const std::string& l : c.deck.listing())
      if (l.find("Error in nodal mass") != std::string::npos) {
        ++lines;
        first = l;
      }
    EXPECT_EQ(lines, 1) << nth;
    EXPECT_NE(first.find("Slave           26   Master segment            7           8          13"), std::string::npos)
        << first;
    EXPECT_EQ(npo_db::fcont(3, 26), 0.0);
  }
}

TEST(PairSearch, FarSheetAndStepWithoutForces) {
  {
    tk::pair_case c = pst_sheet(5.0);  // outside the grid's box
    c.contact = true;
    c.step();
    EXPECT_FALSE(c.contact);
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(c.pair.issdb(1, i), 0) << i;
      EXPECT_EQ(c.pair.issdb(4, i), 0);
      EXPECT_EQ(c.pair.issdb(3, i), -1);
    }
    EXPECT_EQ(c.pair.autopnlt.gmax, 0.0);
    EXPECT_EQ(c.surtf[2], 0.0);
  }
  {
    tk::pair_case c = pst_sheet(-0.005);
    c.cmpfr = false;
    c.press = true;
    c.step();
    EXPECT_TRUE(c.contact);
    for (int i = 1; i <= 9; ++i) {
      EXPECT_NEAR(c.pair.rssdb(3, i), -0.005, 1e-15) << i;
      EXPECT_EQ(c.pair.issdb(4, i), 13);
      EXPECT_EQ(c.pair.presn(i), 0.0);
    }
    for (int n = 1; n <= 34; ++n) EXPECT_EQ(npo_db::fcont(3, n), 0.0) << n;
    EXPECT_EQ(c.surtf[2], 0.0);
    EXPECT_EQ(c.pair.autopnlt.gmax, -0.005);
  }
}

TEST(PairSearch, SecondLookNodesTakeTheMeanGapWithoutMasterReaction) {
  // Master [0, 2]^2 in z = 0 with the free border x = 2. Slave quad a
  // (1.5, 0.8), b (2.01, 0.8), c (2.01, 1.2), d (1.5, 1.2), split along a-c:
  // a and d 0.003 above (class 8), b and c 0.005 below beyond the border
  // (class 10). The edges b-a and c-a cross the master inside it, so b and c
  // are promoted to 11; a (next to b and c) and d (next to c) lie on the
  // inner side and get a second look.
  std::vector<tk::point3> pts;
  std::vector<tk::tri3> mt;
  const int m = tk::grid_points(pts, 2, 2, 0.0, 0.0, 1.0, 1.0, [](double, double) { return 0.0; });
  tk::grid_triangles(mt, m, 2, 2, true);
  pts.push_back({1.5, 0.8, 0.003});    // 10: a
  pts.push_back({2.01, 0.8, -0.005});  // 11: b
  pts.push_back({2.01, 1.2, -0.005});  // 12: c
  pts.push_back({1.5, 1.2, 0.003});    // 13: d
  tk::pair_case c(pts, mt, {{10, 12, 11}, {10, 13, 12}}, -0.1, 0.5);
  c.step();
  std::vector<int> force, second;
  cont4_db::lastsearchlists(force, second);
  EXPECT_EQ(force, (std::vector<int>{2, 3}));
  EXPECT_EQ(second, (std::vector<int>{1, 4}));
  EXPECT_EQ(c.pair.prdat(7, 2), 11.0);
  EXPECT_EQ(c.pair.cutoffnodal(2), -0.375);
  // The promoted (class 11) nodes are disabled: limit G = 0.01, start
  // -G/2000, loading adds 0.001 G: gap -0.0015 G = -1.5e-5.
  const double g = -1.5e-5;
  for (int i : {2, 3}) {
    EXPECT_FALSE(c.pair.isabletocontact(i));
    EXPECT_NEAR(c.pair.rssdb(3, i), g, 1e-18);
  }
  for (int i : {1, 4}) {
    EXPECT_NEAR(c.pair.prdat(1, i), g, 1e-18) << i;
    EXPECT_EQ(c.pair.prdat(7, i), 11.0);
    EXPECT_EQ(c.pair.issdb(4, i), 11);
  }
  const double fs = pst_k * pst_penalty(g, -0.1);     // second-look node, pair cut-off
  const double fb = pst_k * pst_penalty(g, -0.375);   // promoted node, border cut-off
  EXPECT_NEAR(npo_db::fcont(3, 10), -fs, 1e-12);
  EXPECT_NEAR(npo_db::fcont(3, 13), -fs, 1e-12);
  EXPECT_NEAR(npo_db::fcont(3, 11), -fb, 1e-12);
  EXPECT_NEAR(pst_sum(3, 1, 9), 2.0 * fb, 1e-12);  // reactions of b and c only
  EXPECT_NEAR(c.surtf[2], -(2.0 * fb + 2.0 * fs) * 0.01, 1e-15);
}

namespace {

// A wavy master of 30 x 30 cells over [0, 60]^2 and a slave sheet of
// 40 x 30 cells over [4.8, 69.8] x [5, 55], 0.004 below the master's
// surface (continued beyond its border at x = 60, a column of nodes 0.05
// beyond it), with friction. Two steps, the
// sheet sliding 0.02 along x in the second. Returns the case after them.
struct pst_result {
  imat issdb;
  rmat prdat, rssdb, fcont;
  std::vector<int> force, second;
  double surtf[3];
  double gmax;
};

double pst_wave(double x, double y) { return 0.3 * std::sin(0.05 * x) * std::cos(0.04 * y); }

pst_result pst_threads(int nth, int force_grain = 1) {
  std::vector<tk::point3> pts;
  std::vector<tk::tri3> mt, st;
  const int m = tk::grid_points(pts, 30, 30, 0.0, 0.0, 2.0, 2.0, pst_wave);
  tk::grid_triangles(mt, m, 30, 30, true);
  const int s = tk::grid_points(pts, 40, 30, 4.8, 5.0, 1.625, 50.0 / 30,
                                [](double x, double y) { return pst_wave(x, y) - 0.004; });
  tk::grid_triangles(st, s, 40, 30, false);
  tk::pair_case c(pts, mt, st, -0.1, 0.5);
  c.cprop(2) = 1.0;
  c.cprop(3) = 0.2;
  c.cprop(6) = 0.1;
  const int before = omp_get_max_threads();
  omp_set_num_threads(nth);
  const tk::small_grains one_each;
  loop_grains::cont4_force = force_grain;
  c.step();
  npo_db::coorc = npo_db::coora;
  for (int n = s; n <= ctrl_db::npoin; ++n) npo_db::coora(1, n) += 0.02;
  ctrl_db::istep = 2;
  c.step();
  omp_set_num_threads(before);
  pst_result r{c.pair.issdb, c.pair.prdat, c.pair.rssdb, npo_db::fcont, {}, {}, {}, c.pair.autopnlt.gmax};
  cont4_db::lastsearchlists(r.force, r.second);
  for (int k = 0; k < 3; ++k) r.surtf[k] = c.surtf[k];
  return r;
}

// The two steps of b are those of a to the bit: lists, slave records,
// forces and totals.
void pst_expect_same(const pst_result& a, const pst_result& b) {
  const int n = int(a.issdb.size(2));
  EXPECT_EQ(a.force, b.force);
  EXPECT_EQ(a.second, b.second);
  EXPECT_EQ(a.gmax, b.gmax);
  for (int i = 1; i <= n; ++i) {
    for (int r = 1; r <= 4; ++r) ASSERT_EQ(a.issdb(r, i), b.issdb(r, i)) << r << " " << i;
    for (int r = 1; r <= 11; ++r) ASSERT_EQ(a.prdat(r, i), b.prdat(r, i)) << r << " " << i;
    for (int r = 1; r <= 5; ++r) ASSERT_EQ(a.rssdb(r, i), b.rssdb(r, i)) << r << " " << i;
  }
  double fmax = 0.0;
  for (int p = 1; p <= int(a.fcont.size(2)); ++p)
    for (int k = 1; k <= 3; ++k) fmax = std::max(fmax, std::abs(a.fcont(k, p)));
  ASSERT_GT(fmax, 0.0);
  for (int p = 1; p <= int(a.fcont.size(2)); ++p)
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(a.fcont(k, p), b.fcont(k, p)) << k << " " << p;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.surtf[k], b.surtf[k]);
}

}  // namespace

TEST(PairSearch, AnyThreadCountGivesTheStepOfOne) {
  const pst_result a = pst_threads(1);
  // Every quarter of the slave nodes (one thread's block) has nodes in
  // contact, and border nodes were promoted.
  const int n = int(a.issdb.size(2));
  for (int q = 0; q < 4; ++q) {
    int in = 0;
    for (int i = q * n / 4 + 1; i <= (q + 1) * n / 4; ++i) in += a.issdb(4, i) >= 12;
    EXPECT_GT(in, 100) << q;
  }
  int promoted = 0;
  for (int i = 1; i <= n; ++i) promoted += a.prdat(7, i) == 11.0;
  EXPECT_GT(promoted, 0);
  // Four threads, and three and eight, whose blocks of runs are uneven (the
  // 1271 slave nodes are 20 runs of 64 or fewer, the force list as many
  // entries a run); then eight for the projection and a force grain that
  // leaves the force loop to two or three of them, the others going on to
  // the region's end.
  ASSERT_GT(a.force.size(), 2u * 400u);
  ASSERT_LT(a.force.size(), 4u * 400u);
  for (const auto& [nth, fgrain] : {std::pair{4, 1}, {3, 1}, {8, 1}, {8, 400}}) {
    SCOPED_TRACE(testing::Message() << nth << " threads, force grain " << fgrain);
    pst_expect_same(a, pst_threads(nth, fgrain));
  }
}

namespace {

// One surface of two layers: the lower [0, 4]^2 in z = 0 (normal +z) and an
// upper 3 x 3-node layer at x 1.3 .. 2.8, y 1.2 .. 2.7 folded over it
// (normal -z) and pressed 0.001 through it. Cut-off -0.1.
tk::pair_case pst_fold(bool folded) {
  std::vector<tk::point3> pts;
  std::vector<tk::tri3> t;
  const int m = tk::grid_points(pts, 4, 4, 0.0, 0.0, 1.0, 1.0, [](double, double) { return 0.0; });
  tk::grid_triangles(t, m, 4, 4, true);
  if (folded) {
    const int u = tk::grid_points(pts, 2, 2, 1.3, 1.2, 0.75, 0.75, [](double, double) { return -0.001; });
    tk::grid_triangles(t, u, 2, 2, false);
  }
  return tk::pair_case(pts, t, {}, -0.1, 0.5);
}

}  // namespace

TEST(SelfContactSearch, FoldedStripLoadsBothSides) {
  tk::pair_case c = pst_fold(true);
  ASSERT_EQ(c.master->getnormalatsegment(1, 0)[2], 1.0);
  ASSERT_EQ(c.master->getnormalatsegment(33, 0)[2], -1.0);
  c.pair.indcon = 2;         // not read: self contact loads both sides
  c.master->curved = true;   // not read
  cont4_db::wear = true;     // not read
  c.step();
  cont4_db::wear = false;
  // The nine upper nodes (26..34) press into the lower layer, and the lower
  // node (2, 2) (node 13) into the upper layer; every gap -0.001.
  std::vector<int> force, second;
  cont4_db::lastsearchlists(force, second);
  std::vector<int> expect{13};
  for (int i = 26; i <= 34; ++i) expect.push_back(i);
  EXPECT_EQ(force, expect);
  const double f = pst_k * pst_penalty(-0.001, -0.1);
  for (int i : expect) EXPECT_EQ(c.pair.prdat(7, i), 13.0) << i;
  // An upper node's own entry gets -f along z and the lower triangle's
  // nodes +f in shares; node 13 gets +f and the upper triangle's nodes -f:
  // the lower layer carries +10 f, the upper -10 f.
  EXPECT_NEAR(pst_sum(3, 1, 34), 0.0, 1e-9);
  EXPECT_NEAR(pst_sum(3, 1, 25), 10.0 * f, 1e-9);
  // The magnitudes add: ten nodes of |k p dt| each.
  EXPECT_NEAR(c.surtf[2], 10.0 * f * 0.01, 1e-12);
  EXPECT_EQ(c.surtf[0], 0.0);
  for (int n = 1; n <= 34; ++n) EXPECT_EQ(npo_db::wwear(n), 0.0);
}

TEST(SelfContactSearch, FlatStripGetsNothing) {
  tk::pair_case c = pst_fold(false);
  c.step();
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(c.pair.issdb(1, i), 0) << i;
    EXPECT_EQ(c.pair.issdb(4, i), 0);
  }
  EXPECT_EQ(c.surtf[2], 0.0);
  EXPECT_EQ(pst_sum(3, 1, 25), 0.0);
}
