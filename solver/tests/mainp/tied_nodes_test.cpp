// Tied nodes: the RFNDEP block, the projection of the numbering pass with
// its linearised slave equations, and the per-step placement that keeps a
// slave at its local position on a moving master.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "beam2/ele11_db.h"
#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/fixrfd.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/rfdp_db.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using point = std::array<double, 3>;

// Nodes labelled 10, 20, 30, ... at the given points, every translation an
// active degree of freedom.
void mesh(int ndime, const std::vector<point>& pts) {
  const int n = int(pts.size());
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = ndime;
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(ndime, n);
  npo_db::ifpre.allocate(ndime, n);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = 10 * k;
    for (int i = 1; i <= ndime; ++i) npo_db::coord(i, k) = pts[std::size_t(k) - 1][std::size_t(i) - 1];
  }
}

// An element set of the family of the model (NBST in 3-D, BEAM2 in 2-D)
// named SHEET; each element is (label, node table as the family stores it).
void nbst_set(const std::vector<std::pair<int, std::array<int, 6>>>& elems) {
  auto s = std::make_unique<ele13_db::ele13_set>();
  s->sname = "SHEET";
  for (const auto& [numel, nodes] : elems) {
    auto e = ele13_db::new_ele13e();
    e->numel = numel;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = nodes[std::size_t(i) - 1];
    ele13_db::add_ele13e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  auto other = std::make_unique<ele13_db::ele13_set>();
  other->sname = "OTHER";
  // the set of the ties is the second NBST set
  ele13_db::add_ele13(std::move(other), ele13_db::head, ele13_db::tail);
  ele13_db::add_ele13(std::move(s), ele13_db::head, ele13_db::tail);
}

void beam2_set(const std::vector<std::pair<int, std::array<int, 6>>>& elems) {
  auto s = std::make_unique<ele11_db::ele11_set>();
  s->sname = "SHEET";
  for (const auto& [numel, nodes] : elems) {
    auto e = std::make_unique<ele11_db::ele11>();
    e->numel = numel;
    e->lnods = nodes;
    ele11_db::add_ele11e(std::move(e), *s);
  }
  ele11_db::add_ele11(std::move(s));
}

void read_block(std::string& actio, int iwrit = 0) {
  c_input::listen("INPDAT");
  rdrfd0(iwrit, actio);
}

// The tied-node pass alone, its tables handed to kinc_db as the numbering
// would (masters left as node * 10 + direction).
struct pass_result {
  std::vector<int> npsdf, nesdf;
  std::vector<double> ftsdf;
};
pass_result project() {
  pass_ivec npsdf, nesdf;
  pass_rvec ftsdf;
  npsdf(1) = 1;
  int jj = 1;
  rdrfdp(npsdf, nesdf, ftsdf, jj);
  pass_result r;
  kinc_db::nsdof = jj - 1;
  kinc_db::npsdf.allocate(jj);
  for (int k = 1; k <= jj; ++k) r.npsdf.push_back(kinc_db::npsdf(k) = npsdf.get(k));
  const int m = std::max(npsdf.get(jj), 2);
  kinc_db::nesdf.allocate(m);
  kinc_db::ftsdf.allocate(m);
  for (int i = 1; i < npsdf.get(jj); ++i) {
    r.nesdf.push_back(kinc_db::nesdf(i) = nesdf.get(i));
    r.ftsdf.push_back(kinc_db::ftsdf(i) = ftsdf.get(i));
  }
  return r;
}

std::vector<double> rfpar(int i) {
  const rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get();
  for (int k = 1; k < i; ++k) r = r->next.get();
  return std::vector<double>(r->rfpar.begin(), r->rfpar.end());
}
std::vector<int> lnods(int i) {
  const rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get();
  for (int k = 1; k < i; ++k) r = r->next.get();
  return std::vector<int>(r->lnods.begin(), r->lnods.end());
}

// Rotation by angle w about the unit axis u (Rodrigues).
std::array<std::array<double, 3>, 3> rotation(point u, double w) {
  const double c = std::cos(w), s = std::sin(w);
  std::array<std::array<double, 3>, 3> r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j];
  r[0][1] -= s * u[2];
  r[0][2] += s * u[1];
  r[1][0] += s * u[2];
  r[1][2] -= s * u[0];
  r[2][0] -= s * u[1];
  r[2][1] += s * u[0];
  return r;
}

// The current coordinates: the reference ones moved rigidly by R and T
// (in 2-D the upper-left block of R), every slave then shifted off its place
// as a position update would leave it.
rmat moved(const std::array<std::array<double, 3>, 3>& R, point T) {
  const int nd = ctrl_db::ndime, n = ctrl_db::npoin;
  rmat xa(nd, n);
  for (int k = 1; k <= n; ++k)
    for (int i = 0; i < nd; ++i) {
      double v = T[i];
      for (int j = 0; j < nd; ++j) v += R[i][j] * npo_db::coord(j + 1, k);
      xa(i + 1, k) = v;
    }
  for (const rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get(); r; r = r->next.get())
    for (int i = 1; i <= nd; ++i) xa(i, r->slave) += 0.05 * i;
  return xa;
}

// The factors fixrfd leaves are the derivatives of the slave positions it
// writes: checked against central differences of those positions.
void factors_are_derivatives(const rmat& xa0) {
  const int nd = ctrl_db::ndime;
  rmat xa = xa0;
  fixrfd(xa);
  const std::vector<double> f(kinc_db::ftsdf.begin(), kinc_db::ftsdf.end());
  const double h = 1e-6;
  for (const rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get(); r; r = r->next.get()) {
    for (int i = 1; i <= nd; ++i) {
      const int k = -npo_db::ifpre(i, r->slave);
      ASSERT_GE(k, 1);
      for (int e = kinc_db::npsdf(k); e < kinc_db::npsdf(k + 1); ++e) {
        const int node = kinc_db::nesdf(e) / 10, j = kinc_db::nesdf(e) % 10;
        rmat xp = xa0, xm = xa0;
        xp(j, node) += h;
        xm(j, node) -= h;
        fixrfd(xp);
        fixrfd(xm);
        EXPECT_NEAR(f[std::size_t(e) - 1], (xp(i, r->slave) - xm(i, r->slave)) / (2 * h), 1e-6)
            << "slave " << r->slave << " dir " << i << " master " << node << "." << j;
      }
    }
  }
}

}  // namespace

TEST(TiedNodes, PlanarTieAtTheCentroidOfATriangle) {
  tk::card_deck deck(
      "RFNDEP PLANAR\n"
      "SLAVE=40 ELMSET='SHEET' ELEMNT=5\n"
      "END_RFNDEP\n");
  mesh(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0 / 3, 1.0 / 3, 0.5}});
  nbst_set({{5, {1, 2, 3, 0, 0, 0}}});
  npo_db::ifpre.fill(0);
  outp_db::iwrit = 1;
  std::string actio = "NSTRA0";
  read_block(actio, 1);
  EXPECT_EQ(actio, "NSTRA0");
  ASSERT_EQ(rfdp_db::nrfdp, 1);
  EXPECT_TRUE(rfdp_db::planar);
  EXPECT_EQ(lnods(1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(rfdp_db::rfd_head->slave, 4);
  const pass_result p = project();

  const std::vector<double> par = rfpar(1);
  ASSERT_EQ(par.size(), 3u);
  EXPECT_NEAR(par[0], 1.0 / 3, 1e-15);
  EXPECT_NEAR(par[1], 1.0 / 3, 1e-15);
  EXPECT_NEAR(par[2], 0.5, 1e-15);
  EXPECT_EQ(p.npsdf, (std::vector<int>{1, 10, 19, 28}));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(npo_db::ifpre(i, 4), -i);
  // Nine terms per direction: nodes 1, 2, 3 in order, their directions 1 to
  // 3. The weights 1/3 on the own directions; the normal tilt d dn/dx_k on
  // the normal direction z: with e_1 = (-1,1,0), e_2 = (0,-1,0), e_3 =
  // (1,0,0) the x factor is d e_k,y and the y factor -d e_k,x.
  const std::vector<int> masters{11, 12, 13, 21, 22, 23, 31, 32, 33};
  const double t = 1.0 / 3;
  const std::vector<std::vector<double>> expected{{t, 0, 0.5, t, 0, -0.5, t, 0, 0},
                                                  {0, t, 0.5, 0, t, 0, 0, t, -0.5},
                                                  {0, 0, t, 0, 0, t, 0, 0, t}};
  for (int i = 0; i < 3; ++i)
    for (int e = 0; e < 9; ++e) {
      EXPECT_EQ(p.nesdf[std::size_t(9 * i + e)], masters[std::size_t(e)]);
      EXPECT_NEAR(p.ftsdf[std::size_t(9 * i + e)], expected[std::size_t(i)][std::size_t(e)], 1e-15)
          << "direction " << i + 1 << " term " << e + 1;
    }
  const auto l = deck.listing();
  for (const char* line : {"   Rotation free Slave/Master Data", "   Slave Node  Master Set  Element   Nodes",
                           "        40   SHEET      5", "   Slave/Master nodes Data", "   Slave Node  Master Nodes",
                           "        40      10      20      30"})
    EXPECT_TRUE(tk::has_line(l, line)) << line;

  // A rigid turn and shift of the triangle carries the slave along: it lands
  // where the same motion takes its reference position.
  const auto R = rotation({1.0 / 3, 2.0 / 3, 2.0 / 3}, 0.7);
  const point T{0.3, -1.0, 2.0};
  rmat xa = moved(R, T);
  fixrfd(xa);
  for (int i = 0; i < 3; ++i) {
    double v = T[i];
    for (int j = 0; j < 3; ++j) v += R[i][j] * npo_db::coord(j + 1, 4);
    EXPECT_NEAR(xa(i + 1, 4), v, 1e-14) << i;
  }
  // Moved in its own plane, a flat master keeps the weights as the in-plane
  // factors; after the turn every factor is the derivative of the position.
  rmat xs = npo_db::coord;
  xs(1, 2) = 1.4;
  xs(2, 3) = 0.8;
  fixrfd(xs);
  for (int i = 1; i <= 2; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(kinc_db::ftsdf(kinc_db::npsdf(i) + 3 * k + i - 1), t, 1e-15);
  factors_are_derivatives(moved(R, T));
}

TEST(TiedNodes, PatchTiesOnNbstElements) {
  // Element 5 with corners 1, 2, 3 and the patch nodes 4 (across 2-3), 5
  // (across 3-1) and 6 (across 1-2), lifted out of the plane so that the
  // patch is curved. Node 7 sits on corner 1; node 8 above a point of the
  // element; element 9 has no neighbours.
  const std::vector<point> pts{{0, 0, 0},        {1, 0, 0},       {0, 1, 0},       {1, 1, 0.3}, {-1, 1, 0.2},
                               {1, -1, -0.1},    {0, 0, 0},       {0.3, 0.3, 0.4}, {0, 0, 5},   {2, 0, 5},
                               {0.5, 1.5, 5},    {0.55, 0.45, 5.4}};
  tk::card_deck deck(
      "RFNDEP\n"
      "SLAVE=70 ELMSET='SHEET' ELEMNT=5\n"
      "80 ELMSET='SHEET' MNODE=20\n"
      "120 MNODES 90 100 110 0 0 0\n"
      "END_RFNDEP\n");
  mesh(3, pts);
  nbst_set({{5, {1, 2, 3, 4, 5, 6}}, {9, {9, 10, 11, 0, 0, 0}}});
  npo_db::ifpre.fill(0);
  std::string actio = "NEW";
  read_block(actio);
  ASSERT_EQ(rfdp_db::nrfdp, 3);
  EXPECT_FALSE(rfdp_db::planar);
  // Until the first projection an element's patch nodes are placeholders.
  EXPECT_EQ(lnods(1), (std::vector<int>{1, 2, 3, -1, 2, 1}));
  EXPECT_EQ(lnods(2), (std::vector<int>{1, 2, 3, -1, 2, 1}));
  EXPECT_EQ(lnods(3), (std::vector<int>{9, 10, 11, 0, 0, 0}));
  const pass_result p = project();
  EXPECT_EQ(lnods(1), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // On corner 1: xi = eta = 0 (within the step tolerance, the iteration
  // converging fast), d = 0, and the slave follows node 1 alone.
  const std::vector<double> c = rfpar(1);
  EXPECT_NEAR(c[0], 0.0, 1e-6);
  EXPECT_NEAR(c[1], 0.0, 1e-6);
  EXPECT_NEAR(c[2], 0.0, 1e-6);
  ASSERT_EQ(p.npsdf[1] - p.npsdf[0], 18);  // six nodes by three directions
  for (int i = 0; i < 3; ++i)
    for (int e = 0; e < 18; ++e)
      EXPECT_NEAR(p.ftsdf[std::size_t(18 * i + e)], e == i ? 1.0 : 0.0, 1e-5) << i << " " << e;

  // With every neighbour absent the mirrored points make the patch the flat
  // triangle itself: the parameters are the area coordinates L2, L3 of the
  // point under the slave (0.55, 0.45) = 0.2 (2,0) + 0.3 (0.5,1.5), and its
  // height 0.4; three nodes carry terms.
  const std::vector<double> f = rfpar(3);
  EXPECT_NEAR(f[0], 0.2, 1e-12);
  EXPECT_NEAR(f[1], 0.3, 1e-12);
  EXPECT_NEAR(f[2], 0.4, 1e-12);
  EXPECT_EQ(p.npsdf[7] - p.npsdf[6], 9);

  // Rigid motion carries the slaves along: each lands where the motion
  // takes the position the map gives on the reference mesh (the projection
  // is exact only to its step tolerance), and the factors are the
  // derivatives of the positions.
  rmat x0 = npo_db::coord;
  fixrfd(x0);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(x0(i, 12), npo_db::coord(i, 12), 1e-12) << i;
  const auto R = rotation({0.0, 0.6, 0.8}, -1.1);
  const point T{1.0, 2.0, -0.5};
  rmat xa = moved(R, T);
  fixrfd(xa);
  for (int s : {7, 8, 12})
    for (int i = 0; i < 3; ++i) {
      double v = T[i];
      for (int j = 0; j < 3; ++j) v += R[i][j] * x0(j + 1, s);
      EXPECT_NEAR(xa(i + 1, s), v, 1e-12) << s << " " << i;
      EXPECT_NEAR(x0(i + 1, s), npo_db::coord(i + 1, s), 1e-4) << s << " " << i;
    }
  rmat xd = moved(R, T);
  xd(3, 4) += 0.2;
  xd(1, 10) -= 0.3;
  xd(2, 11) += 0.1;
  factors_are_derivatives(xd);
}

TEST(TiedNodes, AnAbsentNeighbourIsTheMirroredCorner) {
  // The same curved patch twice: element 5 with node 4 placed exactly at the
  // mirror x2 + x3 - x1, element 6 with no node across side 2-3. The slaves
  // 8 and 9 start at one point and stay together however the corners move.
  const std::vector<point> pts{{0, 0, 0},  {1, 0, 0},      {0, 1, 0.1},    {1, 1, 0.1},
                               {-1, 1, 0.2}, {1, -1, -0.1}, {0.1, 0, 0},   {0.4, 0.35, 0.3}, {0.4, 0.35, 0.3}};
  tk::card_deck deck(
      "RFNDEP\n"
      "80 MNODES 10 20 30 40 50 60\n"
      "90 MNODES 10 20 30 0 50 60\n"
      "END_RFNDEP\n");
  mesh(3, pts);
  npo_db::ifpre.fill(0);
  std::string actio = "NEW";
  read_block(actio);
  const pass_result p = project();
  const std::vector<double> a = rfpar(1), b = rfpar(2);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[std::size_t(i)], b[std::size_t(i)], 1e-12) << i;
  EXPECT_EQ(p.npsdf[4] - p.npsdf[3], 15);  // five nodes with terms
  rmat xa = npo_db::coord;
  xa(3, 1) += 0.25;
  xa(1, 2) += 0.1;
  xa(2, 3) -= 0.2;
  for (int i = 1; i <= 3; ++i) xa(i, 4) = xa(i, 2) + xa(i, 3) - xa(i, 1);
  fixrfd(xa);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(xa(i, 8), xa(i, 9), 1e-12) << i;
  factors_are_derivatives(xa);
}

TEST(TiedNodes, TwoDimensionalTies) {
  // A line of nodes 1..5 on the parabola y = x^2 at x = 0..4 (BEAM2
  // elements 1..4 between them), the line nodes stored as (previous, own
  // two, next). The quadratic patch through three of them is the parabola
  // itself, so node 6, placed 0.1 along the normal of the point x = 2.25,
  // projects there exactly; node 7, tied to the given nodes 1, 2, 3, lies
  // 0.3 along the normal of the point x = 1.5.
  const double x0 = 2.25, d = 0.1, lt = std::sqrt(1 + 4 * x0 * x0);
  std::vector<point> pts;
  for (int k = 0; k < 5; ++k) pts.push_back({double(k), double(k * k), 0});
  pts.push_back({x0 - d * 2 * x0 / lt, x0 * x0 + d / lt, 0});
  const double l7 = std::sqrt(10.0);
  pts.push_back({1.5 - 0.3 * 3 / l7, 2.25 + 0.3 / l7, 0});
  pts.push_back({0.3, 0.09, 0});
  tk::card_deck deck(
      "RFNDEP\n"
      "SLAVE=60 ELMSET='SHEET' ELEMNT=3\n"
      "SLAVE=70 MNODES=10 20 30\n"
      "80 ELMSET='SHEET'\n"
      "END_RFNDEP\n");
  mesh(2, pts);
  beam2_set({{1, {0, 1, 2, 3, 0, 0}}, {2, {1, 2, 3, 4, 0, 0}}, {3, {2, 3, 4, 5, 0, 0}}, {4, {3, 4, 5, 0, 0, 0}}});
  npo_db::ifpre.fill(0);
  std::string actio = "NEW";
  read_block(actio);
  EXPECT_EQ(lnods(1), (std::vector<int>{-1, 1, 3}));
  EXPECT_EQ(lnods(3), (std::vector<int>{-1, 1, 1}));
  const pass_result p = project();
  // The slave lies on the first half of element 3 (nodes 3, 4): the patch is
  // (2, 3, 4) with s = x - 2.
  EXPECT_EQ(lnods(1), (std::vector<int>{2, 3, 4}));
  const std::vector<double> a = rfpar(1);
  EXPECT_NEAR(a[0], 0.25, 1e-6);
  EXPECT_NEAR(a[1], 0.1, 1e-7);
  // On the patch of nodes 1, 2, 3 at x = 0..2, s = x - 1.
  const std::vector<double> b = rfpar(2);
  EXPECT_NEAR(b[0], 0.5, 1e-5);
  EXPECT_NEAR(b[1], 0.3, 1e-7);
  // Node 8, on the parabola at x = 0.3, is found in element 1 (nodes 1, 2),
  // on the half before node 1 (s' = 2 (0.39)/2 - 1 = -0.61 along the chord),
  // where the line ends: the patch is (1, 2, 3) with s = s' - 1 at first,
  // converging to s = x - 1.
  EXPECT_EQ(lnods(3), (std::vector<int>{1, 2, 3}));
  EXPECT_NEAR(rfpar(3)[0], -0.7, 1e-5);
  EXPECT_NEAR(rfpar(3)[1], 0.0, 1e-7);
  EXPECT_NE(deck.run_log().find(" Warning slave node    80 near a border of the patch-1.6100"), std::string::npos)
      << deck.run_log();
  EXPECT_EQ(p.npsdf, (std::vector<int>{1, 7, 13, 19, 25, 31, 37}));

  const auto R = rotation({0, 0, 1}, 2.0);
  const point T{-3.0, 0.5, 0};
  rmat xa = moved(R, T);
  fixrfd(xa);
  for (int i = 0; i < 2; ++i) {
    double v = T[i];
    for (int j = 0; j < 2; ++j) v += R[i][j] * npo_db::coord(j + 1, 6);
    EXPECT_NEAR(xa(i + 1, 6), v, 1e-6) << i;
  }
  factors_are_derivatives(moved(R, T));
}

TEST(TiedNodes, PlanarTwoDimensionalTieAndAddKeepsTheList) {
  tk::card_deck deck(
      "RFNDEP PLANAR\n"
      "30 10 20\n"
      "END_RFNDEP\n"
      "RFNDEP ADD\n"
      "SLAVE=40 ELMSET='SHEET' ELEMNT=1\n"
      "END_RFNDEP\n"
      "RFNDEP\n"
      "40 10 20 30\n"
      "END_RFNDEP\n");
  mesh(2, {{0, 0, 0}, {2, 0, 0}, {0.5, 0.3, 0}, {1.5, -0.2, 0}});
  beam2_set({{1, {0, 1, 2, 0, 0, 0}}});
  npo_db::ifpre.fill(0);
  std::string actio = "NEW";
  read_block(actio);
  read_block(actio);
  EXPECT_EQ(rfdp_db::nrfdp, 2);
  EXPECT_TRUE(rfdp_db::planar);
  EXPECT_TRUE(tk::has_line(deck.listing(), "   Kept Slave/Master nodes Data from the previous strategy"));
  EXPECT_EQ(lnods(2), (std::vector<int>{1, 2}));
  project();
  // w = (1 - s')/2 with s' = 2 (0.5)/2 - 1 the chord position; d along
  // n = (0, 1).
  EXPECT_NEAR(rfpar(1)[0], 0.75, 1e-15);
  EXPECT_NEAR(rfpar(1)[1], 0.3, 1e-15);
  EXPECT_NEAR(rfpar(2)[0], 0.25, 1e-15);
  EXPECT_NEAR(rfpar(2)[1], -0.2, 1e-15);
  factors_are_derivatives(moved(rotation({0, 0, 1}, 0.4), {1, 1, 0}));
  read_block(actio);
  EXPECT_EQ(rfdp_db::nrfdp, 1);
  EXPECT_FALSE(rfdp_db::planar);
}

TEST(TiedNodes, InputAndNumberingErrorsStop) {
  struct error_case {
    const char* card;
    int already_slave;  // code of the slave's direction 2 before the pass
    const char* line;
    const char* stop;  // as the stop writes it, without trailing blanks
  };
  const std::vector<error_case> cases{
      {"SLAVE=40 ELMSET='NOSET' ELEMNT=5", 0, " Element set not found ", "Kinematic constraints: invalid data"},
      {"SLAVE=40 ELMSET='SHEET' ELEMNT=6", 0, " Element not found in the set ",
       "Kinematic constraints: invalid data"},
      {"SLAVE=40 ELMSET='SHEET' ELEMNT=5", -3, " DOF already declared Slave:  Node    40 DOF 2",
       "RDRFPD: Inconsistent Input Data"},
      {"SLAVE=40 MNODES=10 20 50", 0, "", "RDRFDP: the master of tied node 40 is degenerate (no normal)"},
  };
  for (const error_case& c : cases) {
    tk::card_deck deck(std::string("RFNDEP PLANAR\n") + c.card + "\nEND_RFNDEP\n");
    mesh(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.2, 0.2, 0.1}, {2, 0, 0}});
    nbst_set({{5, {1, 2, 3, 0, 0, 0}}});
    npo_db::ifpre.fill(0);
    npo_db::ifpre(2, 4) = c.already_slave;
    std::string actio = "NEW";
    const tk::stop_info st = tk::catch_stop([&] {
      read_block(actio);
      project();
    });
    EXPECT_TRUE(st.stopped) << c.card;
    EXPECT_EQ(st.message, c.stop) << c.card;
    if (*c.line) {
      EXPECT_TRUE(tk::has_line(deck.listing(), c.line)) << c.card;
    }
  }
}

TEST(TiedNodes, AProjectionThatDoesNotSettleKeepsItsLastIterate) {
  // A slave just off the centre of curvature of the vertex of the parabola
  // through (-1, 1), (0, 0), (1, 1): the foot-point iteration creeps and its
  // steps are still above the tolerance when the iterations run out.
  tk::card_deck deck(
      "RFNDEP\n"
      "40 10 20 30\n"
      "END_RFNDEP\n");
  mesh(2, {{-1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0.001, 0.5, 0}});
  npo_db::ifpre.fill(0);
  std::string actio = "NEW";
  const tk::stop_info st = tk::catch_stop([&] {
    read_block(actio);
    project();
  });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_NE(deck.run_log().find(" Warning slave node    40 projection not converged in 100 iterations, last iterate kept"),
            std::string::npos)
      << deck.run_log();
  const std::vector<double> r = rfpar(1);
  EXPECT_GT(r[0], 0.0);
  EXPECT_LT(r[0], 0.2);
  EXPECT_EQ(kinc_db::nsdof, 2);
}
