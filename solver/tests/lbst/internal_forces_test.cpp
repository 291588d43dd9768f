// The internal forces of LBST sets: patch tests (zero sum, rigid motions,
// membrane-only sections, hanging sides), the forces as the derivative of
// the elastic strain energy (central differences on distorted meshes, with
// and without the non-regular option, with one and two free sides), and the
// same residual, bit for bit, on any number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "lbst/ele14_db.h"
#include "lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

// A sheet of nx x ny cells of side h, each cut into two triangles along a
// diagonal; the vertices shifted in the plane and out of it by up to dist
// (a fixed seed).
struct sheet {
  int nx, ny;
  std::vector<std::array<double, 3>> pts;
  std::vector<tk::lbst_elem> elems;
  sheet(int nx_, int ny_, double h, double dist, unsigned seed = 7) : nx(nx_), ny(ny_) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-dist, dist);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) pts.push_back({i * h + u(gen), j * h + u(gen), 0.0});
    auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    int label = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        elems.push_back({++label, {node(i, j), node(i + 1, j), node(i + 1, j + 1)}});
        elems.push_back({++label, {node(i, j), node(i + 1, j + 1), node(i, j + 1)}});
      }
  }
};

// The model of a sheet on one SHELL2 section (an elastic material of type
// 1 below its minimum strain: the closed-form resultants), with the
// topology and the reference geometry of its set.
ele14_set& lbst_model(const sheet& s, int nlayr, bool nonrg) {
  tk::reset_all();
  tk::lbst_nodes(s.pts);
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, nlayr, 0.1, 0, 1.0);
  ele14_set& set = tk::lbst_set("SHEET", s.elems);
  set.nonrg = nonrg;
  acvd14(npo_db::ifpre, set.head.get(), set.nelem, set.lside);
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  npo_db::resid = rmat(3, ctrl_db::npoin);
  return set;
}

// resid, coorb, coort and ifact of one call on the given threads, with
// the bottom and top surfaces asked for.
struct nodal_sums {
  rmat res, bot, top;
  ivec fact;
};
nodal_sums sums(ele14_set& set, int threads) {
  const int np = ctrl_db::npoin;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);
  omp_set_num_threads(threads);
  const tk::busy_cores_used asked;
  int ierr = 0;
  resv14(set, npo_db::iffix, npo_db::coora, npo_db::resid, false, ierr, 0.0, true, true, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nonrg);
  omp_set_num_threads(1);
  EXPECT_EQ(ierr, 0);
  return {npo_db::resid, npo_db::coorb, npo_db::coort, npo_db::ifact};
}

rmat forces(ele14_set& set, int threads = 1) { return sums(set, threads).res; }

// The elastic strain energy of the set at the current coordinates, from the
// strains and resultants the force call leaves in the element records.
double energy(ele14_set& set) {
  forces(set);
  double w = 0.0;
  for (int k = 1; k <= set.nelem; ++k) {
    const ele14& e = *set.pelems(k).p;
    const double E[3] = {(e.stra1(1) - 1) / 2, (e.stra1(2) - 1) / 2, e.stra1(3)};
    const double kk3[3] = {e.stra1(4) / 2, e.stra1(5) / 2, e.stra1(6)};
    for (int c = 0; c < 3; ++c) w += 0.5 * e.area1 * (e.stint(1 + c) * E[c] + e.stint(4 + c) * kk3[c]);
  }
  return w;
}

// Current coordinates: the reference ones moved out of plane and stretched.
void deform(double amp, unsigned seed = 11) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::coora(1, n) = npo_db::coord(1, n) * (1.0 + 0.2 * amp) + 0.1 * amp * u(gen);
    npo_db::coora(2, n) = npo_db::coord(2, n) + 0.1 * amp * u(gen);
    npo_db::coora(3, n) = amp * u(gen);
  }
}

double largest(const rmat& r) {
  double m = 0.0;
  for (std::ptrdiff_t i = 0; i < r.size(); ++i) m = std::max(m, std::abs(r.data()[i]));
  return m;
}

}  // namespace

TEST(LbstForces, PatchTests) {
  const sheet s(3, 2, 1.0, 0.2);
  ele14_set& set = lbst_model(s, 3, false);
  // Rigid motions: a translation and a rotation give no force.
  const double c = std::cos(0.7), sn = std::sin(0.7);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = c * x - sn * z + 3.0;
    npo_db::coora(2, n) = y - 1.0;
    npo_db::coora(3, n) = sn * x + c * z + 0.5;
  }
  EXPECT_LT(largest(forces(set)), 1e-9);
  // Any deformation: the forces of the set sum to zero.
  deform(0.05);
  const rmat r = forces(set);
  EXPECT_GT(largest(r), 1.0);
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n = 1; n <= ctrl_db::npoin; ++n) sum += r(d, n);
    EXPECT_NEAR(sum, 0.0, 1e-10 * largest(r)) << d;
  }
}

TEST(LbstForces, AMembraneSectionLoadsNoPatchNode) {
  // One element of a sheet, with its patch nodes, alone in its set: with a
  // one-layer section the nodes across its sides receive nothing.
  const sheet s(3, 3, 1.0, 0.2);
  ele14_set& full = lbst_model(s, 1, false);
  const ele14& inner = *full.pelems(9).p;  // an element with three neighbours
  ASSERT_TRUE(inner.lnods(4) != 0 && inner.lnods(5) != 0 && inner.lnods(6) != 0);
  const std::array<int, 6> ln = {inner.lnods(1), inner.lnods(2), inner.lnods(3),
                                 inner.lnods(4), inner.lnods(5), inner.lnods(6)};
  ele14_set& one = tk::lbst_set("ONE", {{100, {ln[0], ln[1], ln[2]}}});
  for (int i = 4; i <= 6; ++i) one.head->lnods(i) = ln[std::size_t(i - 1)];
  one.lside = true;  // the patch as given
  int istop = 0;
  gaus14(one, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  deform(0.05);
  const rmat r = forces(one);
  for (int i = 4; i <= 6; ++i)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(r(d, ln[std::size_t(i - 1)]), 0.0) << i;
  double own = 0.0;
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 3; ++d) own = std::max(own, std::abs(r(d, ln[std::size_t(i - 1)])));
  EXPECT_GT(own, 1.0);
}

TEST(LbstForces, ForcesAreTheDerivativeOfTheStrainEnergy) {
  // Meshes whose boundary elements have one and two free sides.
  for (bool nonrg : {false, true}) {
    const sheet s(2, 2, 1.0, 0.2);
    ele14_set& set = lbst_model(s, 3, nonrg);
    deform(0.04);
    const rmat r = forces(set);
    const double step = 1e-6, scale = largest(r);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int d = 1; d <= 3; ++d) {
        const double x0 = npo_db::coora(d, n);
        npo_db::coora(d, n) = x0 + step;
        const double wp = energy(set);
        npo_db::coora(d, n) = x0 - step;
        const double wm = energy(set);
        npo_db::coora(d, n) = x0;
        EXPECT_NEAR(r(d, n), (wp - wm) / (2 * step), 1e-5 * scale) << "nonrg " << nonrg << " node " << n << " " << d;
      }
  }
}

TEST(LbstForces, ShearForcesFollowTheSlopeOfTheMoments) {
  // A sheet 20 x 6 bent into w = c x^3: the curvature 6 c x grows linearly
  // along x, M11 = 6 c x D with D = t^3/12 E/(1 - nu^2), and away from the
  // edges (a free side takes the element's own moments) Q1 = dM11/dx =
  // 6 c D, of the sign of the slope of M11, which is that of M11 itself on
  // x > 0, and Q2 = 0.
  const sheet s(20, 6, 1.0, 0.0);
  ele14_set& set = lbst_model(s, 3, false);
  const double c = 1e-5;
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n);
    npo_db::coora(3, n) = c * x * x * x;
  }
  forces(set);
  const double q = 6.0 * c * (0.1 * 0.1 * 0.1 / 12.0) * 210000.0 / (1.0 - 0.3 * 0.3);
  int inner = 0;
  for (int k = 1; k <= set.nelem; ++k) {
    const ele14& e = *set.pelems(k).p;
    double x = 0.0, y = 0.0;
    for (int i = 1; i <= 3; ++i) {
      x += npo_db::coord(1, e.lnods(i)) / 3.0;
      y += npo_db::coord(2, e.lnods(i)) / 3.0;
    }
    if (x < 3.0 || x > 17.0 || y < 1.0 || y > 5.0) continue;
    ++inner;
    EXPECT_NEAR(e.stint(7), std::copysign(q, e.stint(4)), 0.03 * q) << "element " << k;
    EXPECT_NEAR(e.stint(8), 0.0, 0.03 * q) << "element " << k;
  }
  EXPECT_GT(inner, 100);
}

// The row the shear pass reads is renewed where its element changed (a new
// reference geometry, a new neighbour), to the last bit, and left alone
// where nothing did.
TEST(LbstForces, TheShearRowFollowsItsElement) {
  ele14 e;
  for (int j = 1; j <= 3; ++j) e.b(j, 0) = 0.5 * j, e.a(j, 0) = -0.25 * j;
  e.b(2, 0) = 0.0;
  e.lside = {{2, 0, 3}};
  shear14_row r;
  r.take(e, 5);
  EXPECT_EQ(std::vector<int>(r.across, r.across + 3), (std::vector<int>{1, 4, 2}));
  EXPECT_EQ(r.b[0], 0.5);
  EXPECT_EQ(r.a[2], -0.75);
  e.b(2, 0) = -0.0;
  e.a(1, 0) = 4.0;
  e.lside(2) = 7;
  r.take(e, 5);
  EXPECT_TRUE(std::signbit(r.b[1]));
  EXPECT_EQ(r.a[0], 4.0);
  EXPECT_EQ(r.across[1], 6);
  r.take(e, 5);
  EXPECT_EQ(std::vector<int>(r.across, r.across + 3), (std::vector<int>{1, 6, 2}));
}

TEST(LbstForces, ASideOfTwoHangingNodesLoadsItsMastersWithACouple) {
  // Element (1, 2, 3) whose side 2-3 hangs: node 2 on the coarser side 4-5,
  // node 3 on the side 7-6, which make the quadrilateral 4, 5, 6, 7. Bent
  // across that side, the element loads the four masters with a couple.
  // A loose triangle 8, 9, 10 comes first in the set, so that on two
  // threads the hanging element is the second thread's and its couple
  // reaches masters outside the range of its own nodes.
  tk::reset_all();
  tk::lbst_nodes({{0, 0, 0},
                  {1, -0.5, 0},
                  {1, 0.5, 0},
                  {0.8, -0.5, 0},
                  {1.2, -0.5, 0},
                  {1.2, 0.5, 0},
                  {0.8, 0.5, 0},
                  {5, 5, 0},
                  {6, 5, 0},
                  {5, 6, 0.2}});
  const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
  tk::lbst_shell2(m, 3, 0.1, 0, 1.0);
  ele14_set& set = tk::lbst_set("H", {{2, {8, 9, 10}}, {1, {1, 2, 3}}});
  set.lside = true;
  kinc_db::nndpd = imat(3, 2);
  const int table[2][3] = {{2, 4, 5}, {3, 7, 6}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) kinc_db::nndpd(i, k) = table[k - 1][i - 1];
  npo_db::iffix(2) = -1;
  npo_db::iffix(3) = -2;
  int istop = 0;
  gaus14(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  npo_db::resid = rmat(3, ctrl_db::npoin);
  // The coarser sides turn about the hanging side: the side's direction
  // follows them, and the element bends.
  npo_db::coora(3, 5) = npo_db::coora(3, 6) = 0.05;
  const rmat r = forces(set);
  double f = 0.0;
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n : {4, 5, 6, 7}) {
      sum += r(d, n);
      f = std::max(f, std::abs(r(d, n)));
    }
    EXPECT_NEAR(sum, 0.0, 1e-9 * f) << d;
  }
  EXPECT_GT(f, 1e-3 * largest(r));
  const tk::small_grains small_blocks;
  const rmat r2 = forces(set, 2);
  for (std::ptrdiff_t i = 0; i < r.size(); ++i) EXPECT_EQ(r2.data()[i], r.data()[i]) << i;
}

TEST(LbstForces, TheResidualDoesNotDependOnTheThreadCount) {
  const sheet s(50, 100, 1.0, 0.2);
  ele14_set& set = lbst_model(s, 3, true);
  ASSERT_EQ(set.nelem, 10000);

  // Flat and unstretched: every element adds its thickness 0.1 along e3 at
  // each vertex, and 2 to the vertex's counter.
  std::vector<int> touching(std::size_t(ctrl_db::npoin) + 1, 0);
  for (const tk::lbst_elem& e : s.elems)
    for (int n : e.vertices) ++touching[std::size_t(n)];
  const nodal_sums flat = sums(set, 4);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    ASSERT_EQ(flat.fact(n), 2 * touching[std::size_t(n)]) << n;
    EXPECT_NEAR(flat.top(3, n), 0.1 * touching[std::size_t(n)], 1e-12) << n;
    EXPECT_NEAR(flat.bot(3, n), -0.1 * touching[std::size_t(n)], 1e-12) << n;
    EXPECT_EQ(flat.top(1, n), 0.0);
    EXPECT_EQ(flat.bot(2, n), 0.0);
  }

  // Deformed, on one thread and then on several in turn: the same bits
  // (the slots are left ready from one call to the next).
  deform(0.05);
  const nodal_sums one = sums(set, 1);
  ASSERT_GT(largest(one.res), 0.0);
  for (int threads : {4, 3, 4, 8}) {
    const nodal_sums many = sums(set, threads);
    for (std::ptrdiff_t i = 0; i < one.res.size(); ++i) {
      ASSERT_EQ(one.res.data()[i], many.res.data()[i]) << threads << " " << i;
      ASSERT_EQ(one.top.data()[i], many.top.data()[i]) << threads << " " << i;
      ASSERT_EQ(one.bot.data()[i], many.bot.data()[i]) << threads << " " << i;
    }
    for (int n = 1; n <= ctrl_db::npoin; ++n) ASSERT_EQ(many.fact(n), one.fact(n)) << threads << " " << n;
  }

  // Fewer elements than threads: every element counted once.
  const tk::small_grains small_blocks;
  const sheet small(1, 1, 1.0, 0.1);
  ele14_set& two = lbst_model(small, 3, false);
  deform(0.05);
  const rmat q1 = forces(two, 1), q4 = forces(two, 4);
  for (std::ptrdiff_t i = 0; i < q1.size(); ++i) EXPECT_EQ(q4.data()[i], q1.data()[i]);
}
