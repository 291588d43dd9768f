// The internal forces of NBST sets: rigid motions and zero sums (flat
// sheets, a T-joint, an element whose three sides branch), the forces as the
// derivative of the elastic strain energy, hanging sides, the same residual
// on any number of threads, the transverse shear forces of both forms
// against the slope of the moments, viscous sections, and the usage factors
// with their history lines.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/name_db.h"
#include "lbst/lbst_patch_fixture.h"
#include "lbst/resv_p0.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst/forces13.h"
#include "nbst/geometry13.h"
#include "nbst_fixture.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using f13pt = std::array<double, 3>;
using f13tri = std::array<int, 3>;

// A sheet of nx x ny cells of side h in the plane z = 0, each cut into two
// triangles along its rising diagonal; the vertices shifted in the plane by
// up to dist (a fixed seed).
struct f13sheet {
  std::vector<f13pt> pts;
  std::vector<f13tri> tris;
  f13sheet(int nx, int ny, double h, double dist, unsigned seed = 5) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-dist, dist);
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) pts.push_back({i * h + u(gen), j * h + u(gen), 0.0});
    auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        tris.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
        tris.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
      }
  }
};

// The model: nodes at pts, the sections already made, an NBST set of the
// triangles (labels 1, 2, ...) on section position matno, its topology and
// reference geometry, and the nodal arrays of a force call.
ele13_set& f13model(const std::vector<f13pt>& pts, const std::vector<f13tri>& tris, int shear = 0, int matno = 1) {
  tk::lbst_nodes(pts);
  const int np = int(pts.size());
  npo_db::skipnodes = ivec(np);
  npo_db::velnp = rmat(3, np);
  std::vector<tk::nbst_elem> es;
  for (std::size_t k = 0; k < tris.size(); ++k)
    es.push_back({int(k) + 1, {tris[k][0], tris[k][1], tris[k][2], 0, 0, 0}, matno});
  ele13_set& set = tk::nbst_set("SHEET", es);
  set.shear = shear;
  acvd13(npo_db::ifpre, set.head.get(), set.lside, set.nelem, set.nbs, set.bhead, set.btail, 0, npo_db::skipnodes);
  int istop = 0;
  gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  EXPECT_EQ(istop, 0);
  return set;
}

// An elastic SHELL2 section of thickness t (three layers, so it bends),
// below its minimum strain: the closed-form resultants.
const mat_dba::mater& f13shell(double t = 0.1, double nu = 0.3, double young = 210000.0) {
  const mat_dba::mater& m = tk::add_elastic1(mat_dba::nusect + 1, young, nu);
  tk::lbst_shell2(m, 3, t, 0, 1.0);
  return m;
}

struct f13sums {
  rmat res, bot, top;
  ivec fact;
};

// One force call on the given threads, the surfaces asked for, at time ttime.
f13sums f13call(ele13_set& set, int threads = 1, double ttime = 0.0, bool logst = false) {
  const int np = ctrl_db::npoin;
  npo_db::resid = rmat(3, np);
  npo_db::coorb = rmat(3, np);
  npo_db::coort = rmat(3, np);
  npo_db::ifact = ivec(np);
  omp_set_num_threads(threads);
  const tk::busy_cores_used asked;
  int ierr = 0;
  resv13(set, npo_db::iffix, npo_db::coora, npo_db::resid, logst, ierr, ttime, true, true, npo_db::coorb,
         npo_db::coort, npo_db::ifact, set.nbs, set.bhead.get(), set.shear, set.moments, set.factors, set.ninv,
         npo_db::velnp);
  omp_set_num_threads(1);
  EXPECT_EQ(ierr, 0);
  return {npo_db::resid, npo_db::coorb, npo_db::coort, npo_db::ifact};
}

rmat f13forces(ele13_set& set, int threads = 1) { return f13call(set, threads).res; }

double f13largest(const rmat& r) {
  double m = 0.0;
  for (std::ptrdiff_t i = 0; i < r.size(); ++i) m = std::max(m, std::abs(r.data()[i]));
  return m;
}

// The sums of the forces.
void f13expect_balanced(const rmat& r, double tol, const std::string& what) {
  for (int d = 1; d <= 3; ++d) {
    double f = 0.0;
    for (int n = 1; n <= ctrl_db::npoin; ++n) f += r(d, n);
    EXPECT_NEAR(f, 0.0, tol) << what << " " << d;
  }
}

// The current coordinates: the reference ones stretched and moved in and
// out of the plane by up to amp (a fixed seed).
void f13deform(double amp, unsigned seed = 11) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::coora(1, n) = npo_db::coord(1, n) * (1.0 + 0.2 * amp) + 0.1 * amp * u(gen);
    npo_db::coora(2, n) = npo_db::coord(2, n) + 0.1 * amp * u(gen);
    npo_db::coora(3, n) = npo_db::coord(3, n) + amp * u(gen);
  }
}

// A rigid motion of the reference coordinates: a turn by 0.7 about y, then a
// shift.
void f13rigid() {
  const double c = std::cos(0.7), sn = std::sin(0.7);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    npo_db::coora(1, n) = c * x - sn * z + 3.0;
    npo_db::coora(2, n) = y - 1.0;
    npo_db::coora(3, n) = sn * x + c * z + 0.5;
  }
}

// The elastic strain energy from the strains and resultants that the force
// call leaves in the records (the conjugate of M is (k1/2, k2/2, k3)).
double f13energy(ele13_set& set) {
  f13forces(set);
  double w = 0.0;
  for (int k = 1; k <= set.nelem; ++k) {
    const ele13& e = *set.pelems(k).p;
    const double E[3] = {(e.stra1(1) - 1) / 2, (e.stra1(2) - 1) / 2, e.stra1(3)};
    const double K[3] = {e.stra1(4) / 2, e.stra1(5) / 2, e.stra1(6)};
    for (int c = 0; c < 3; ++c) w += 0.5 * e.area1 * (e.stint(1 + c) * E[c] + e.stint(4 + c) * K[c]);
  }
  return w;
}

// Three fins of two triangles each on the side 1-2 along y (the T-joint of a
// sheet and its stiffener): the sheet's halves in z = 0 on both sides of x,
// the stiffener along +z.
std::vector<f13pt> f13tee_points() {
  return {{0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {-1, 2, 0}, {1, 0, 0}, {1, 2, 0}, {0, 0, 1}, {0, 2, 1}};
}
std::vector<f13tri> f13tee_tris() {
  return {{1, 2, 4}, {1, 4, 3}, {2, 1, 5}, {2, 5, 6}, {1, 2, 8}, {1, 8, 7}};
}

class NbstForces : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override {
    omp_set_num_threads(1);
    tk::reset_all();
  }
};

}  // namespace

TEST_F(NbstForces, RigidMotionsGiveNoForceAndAnyPatchIsBalanced) {
  struct model_case {
    const char* what;
    std::vector<f13pt> pts;
    std::vector<f13tri> tris;
  };
  const f13sheet sheet(3, 2, 1.0, 0.2);
  // A triangle whose three sides each carry two further triangles: nine
  // fins around 1-2-3, up and down out of its plane.
  std::vector<f13pt> star = {{0, 0, 0}, {2, 0, 0}, {1, 1.6, 0}};
  std::vector<f13tri> star_tris = {{1, 2, 3}};
  const int vert[3][2] = {{2, 3}, {3, 1}, {1, 2}};  // side k, from vertex to vertex
  for (int k = 0; k < 3; ++k) {
    const f13pt& a = star[std::size_t(vert[k][0] - 1)];
    const f13pt& b = star[std::size_t(vert[k][1] - 1)];
    const double mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
    for (double z : {0.9, -0.8}) {
      star.push_back({mx + 0.1 * z, my - 0.2 * z, z});
      star_tris.push_back({vert[k][1], vert[k][0], int(star.size())});
    }
  }
  const model_case cases[] = {{"sheet", sheet.pts, sheet.tris},
                              {"T-joint", f13tee_points(), f13tee_tris()},
                              {"three branching sides", star, star_tris}};
  for (const model_case& c : cases) {
    tk::reset_all();
    f13shell();
    ele13_set& set = f13model(c.pts, c.tris);
    if (std::string(c.what) == "T-joint") {
      EXPECT_EQ(set.nbs, 1);
    }
    if (std::string(c.what) == "three branching sides") {
      EXPECT_EQ(set.nbs, 3);
      const ele13& e = *set.pelems(1).p;
      EXPECT_TRUE(e.lnods(4) < 0 && e.lnods(5) < 0 && e.lnods(6) < 0);
    }
    f13rigid();
    EXPECT_LT(f13largest(f13forces(set)), 1e-8) << c.what;
    f13deform(0.05);
    const rmat r = f13forces(set);
    EXPECT_GT(f13largest(r), 1.0) << c.what;
    f13expect_balanced(r, 1e-9 * f13largest(r), c.what);
  }
}

TEST_F(NbstForces, ForcesAreTheDerivativeOfTheStrainEnergy) {
  // Small deformations of a sheet and of the T-joint: the bending forces
  // leave out the change of the side heights with the rotations, a term of
  // second order in them.
  struct model_case {
    const char* what;
    std::vector<f13pt> pts;
    std::vector<f13tri> tris;
  };
  const f13sheet sheet(2, 2, 1.0, 0.2);
  const model_case cases[] = {{"sheet", sheet.pts, sheet.tris}, {"T-joint", f13tee_points(), f13tee_tris()}};
  for (const model_case& c : cases) {
    tk::reset_all();
    f13shell(0.3);
    ele13_set& set = f13model(c.pts, c.tris);
    f13deform(0.002);
    const rmat r = f13forces(set);
    const double step = 1e-7, scale = f13largest(r);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int d = 1; d <= 3; ++d) {
        const double x0 = npo_db::coora(d, n);
        npo_db::coora(d, n) = x0 + step;
        const double wp = f13energy(set);
        npo_db::coora(d, n) = x0 - step;
        const double wm = f13energy(set);
        npo_db::coora(d, n) = x0;
        EXPECT_NEAR(r(d, n), (wp - wm) / (2 * step), 1e-3 * scale) << c.what << " node " << n << " " << d;
      }
  }
}


TEST_F(NbstForces, ASideOfTwoHangingNodesLoadsItsMastersWithACouple) {
  // Element 1 (1, 2, 3) whose side 1 (2-3) hangs: node 2 on the coarser side
  // 4-5, node 3 on the side 7-6, which make the quadrilateral 4, 5, 6, 7. A
  // loose triangle 8, 9, 10 comes first, so that on two threads the hanging
  // element is the second thread's and its couple reaches masters outside
  // its own nodes. The coarser sides turn about the hanging side: the
  // element bends across it, and the masters take the couple.
  f13shell();
  const std::vector<f13pt> pts = {{0, 0, 0},      {1, -0.5, 0},  {1, 0.5, 0}, {0.8, -0.5, 0}, {1.2, -0.5, 0},
                                  {1.2, 0.5, 0},  {0.8, 0.5, 0}, {5, 5, 0},   {6, 5, 0},      {5, 6, 0.2}};
  tk::lbst_nodes(pts);
  kinc_db::nndpd = imat(3, 2);
  const int table[2][3] = {{2, 4, 5}, {3, 7, 6}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) kinc_db::nndpd(i, k) = table[k - 1][i - 1];
  npo_db::iffix(2) = -1;
  npo_db::iffix(3) = -2;
  npo_db::skipnodes = ivec(10);
  npo_db::velnp = rmat(3, 10);
  ele13_set& set = tk::nbst_set("H", {{2, {8, 9, 10, 0, 0, 0}}, {1, {1, 2, 3, 0, 0, 0}}});
  set.lside = true;  // the patch as given: no neighbours
  int istop = 0;
  gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  ASSERT_EQ(istop, 0);
  const ele13& e = *set.pelems(2).p;
  const fvec<double, 2> start{{e.cd(1, 1, 1), e.cd(1, 2, 1)}};
  npo_db::coora(3, 5) = npo_db::coora(3, 6) = 0.05;
  const auto before = e.cd;
  const rmat r = f13forces(set);
  double f = 0.0;
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n : {4, 5, 6, 7}) {
      sum += r(d, n);
      f = std::max(f, std::abs(r(d, n)));
    }
    EXPECT_NEAR(sum, 0.0, 1e-9 * f) << d;
  }
  EXPECT_GT(f, 1e-3 * f13largest(r));
  f13expect_balanced(r, 1e-9 * f13largest(r), "hanging");
  // The projections follow the moved masters.
  EXPECT_NE(e.cd(1, 1, 1) + 10 * e.cd(1, 2, 1), start(1) + 10 * start(2));
  // The same call on two threads, from the same projections.
  ele13& h = *set.pelems(2).p;
  const auto moved = h.cd;
  h.cd = before;
  const tk::small_grains small_blocks;
  const rmat r2 = f13forces(set, 2);
  for (std::ptrdiff_t i = 0; i < r.size(); ++i) EXPECT_EQ(r2.data()[i], r.data()[i]) << i;
  for (int m = 0; m < 24; ++m) EXPECT_EQ(h.cd.data()[m], moved.data()[m]) << m;
}

TEST_F(NbstForces, AHangingSideOfABranchingElementAddsNoNetForce) {
  // Element 1 (1, 2, 3) of the hanging test, whose side 1-2 also carries two
  // fins (elements 2 and 3, up and down): its side 3 branches and its side 1
  // hangs. Its twisting couple goes to its own two vertices on the hanging
  // side, and the forces of the whole stay balanced.
  f13shell();
  const std::vector<f13pt> pts = {{0, 0, 0},      {1, -0.5, 0},  {1, 0.5, 0},         {0.8, -0.5, 0}, {1.2, -0.5, 0},
                                  {1.2, 0.5, 0},  {0.8, 0.5, 0}, {0.5, -0.25, 1.0}, {0.4, -0.3, -1.0}};
  tk::lbst_nodes(pts);
  kinc_db::nndpd = imat(3, 2);
  const int table[2][3] = {{2, 4, 5}, {3, 7, 6}};
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) kinc_db::nndpd(i, k) = table[k - 1][i - 1];
  npo_db::iffix(2) = -1;
  npo_db::iffix(3) = -2;
  npo_db::skipnodes = ivec(9);
  npo_db::velnp = rmat(3, 9);
  ele13_set& set =
      tk::nbst_set("HB", {{1, {1, 2, 3, 0, 0, 0}}, {2, {2, 1, 8, 0, 0, 0}}, {3, {1, 2, 9, 0, 0, 0}}});
  acvd13(npo_db::ifpre, set.head.get(), set.lside, set.nelem, set.nbs, set.bhead, set.btail, 0, npo_db::skipnodes);
  ASSERT_EQ(set.nbs, 1);
  const ele13& e = *set.pelems(1).p;
  ASSERT_LT(e.lnods(6), 0);
  ASSERT_EQ(e.lnods(4), 0);
  int istop = 0;
  gaus13(set, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  ASSERT_EQ(istop, 0);
  f13deform(0.02);
  npo_db::coora(3, 5) += 0.05;
  npo_db::coora(3, 6) += 0.05;
  const rmat r = f13forces(set);
  double f = 0.0;
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n : {4, 5, 6, 7}) {
      sum += r(d, n);
      f = std::max(f, std::abs(r(d, n)));
    }
    EXPECT_NEAR(sum, 0.0, 1e-9 * f) << d;
  }
  EXPECT_GT(f, 1e-3 * f13largest(r));
  f13expect_balanced(r, 1e-9 * f13largest(r), "hanging and branching");
}

TEST_F(NbstForces, TheResidualDoesNotDependOnTheThreadCount) {
  // A sheet of 5000 elements with GSHEAR: forces and surfaces to rounding,
  // the shear forces (from the moments once all are known) exactly.
  f13shell();
  const f13sheet sheet(50, 50, 1.0, 0.2);
  ele13_set& set = f13model(sheet.pts, sheet.tris, 1);
  ASSERT_EQ(set.nelem, 5000);
  f13deform(0.05);
  const f13sums one = f13call(set, 1);
  std::vector<double> q;
  for (int k = 1; k <= set.nelem; ++k) q.push_back(set.pelems(k).p->stint(7));
  const double scale = f13largest(one.res), sscale = f13largest(one.top);
  const tk::small_grains small_blocks;
  for (int threads : {4, 3, 8}) {
    const f13sums many = f13call(set, threads);
    double diff = 0.0, sdiff = 0.0;
    for (std::ptrdiff_t i = 0; i < one.res.size(); ++i) {
      diff = std::max(diff, std::abs(one.res.data()[i] - many.res.data()[i]));
      sdiff = std::max(sdiff, std::abs(one.top.data()[i] - many.top.data()[i]));
      sdiff = std::max(sdiff, std::abs(one.bot.data()[i] - many.bot.data()[i]));
    }
    EXPECT_LE(diff, 1e-12 * scale) << threads;
    EXPECT_LE(sdiff, 1e-12 * sscale) << threads;
    for (int n = 1; n <= ctrl_db::npoin; ++n) ASSERT_EQ(many.fact(n), one.fact(n)) << threads << " " << n;
    for (int k = 1; k <= set.nelem; ++k) ASSERT_EQ(set.pelems(k).p->stint(7), q[std::size_t(k - 1)]) << k;
  }

  // Fewer elements than threads (the T-joint's six on eight): every element
  // counted once.
  tk::reset_all();
  f13shell();
  ele13_set& tee = f13model(f13tee_points(), f13tee_tris());
  f13deform(0.05);
  const rmat t1 = f13forces(tee, 1);
  const tk::small_grains one_each;
  const rmat t8 = f13forces(tee, 8);
  for (std::ptrdiff_t i = 0; i < t1.size(); ++i) EXPECT_EQ(t8.data()[i], t1.data()[i]);
}

TEST_F(NbstForces, ShearForcesFollowTheSlopeOfTheMoments) {
  // A strip 20 x 2 bent into w = c x^3: the moments M11 grow linearly along
  // x, and in the strip's inner part both shear forms give Q1 = dM11/dx (the
  // slope of the elements' M11 over their centroids) and Q2 = 0. GSHEAR
  // from this call's moments; NSHEAR from the nodal moments of the call
  // before. Without a shear form Q is 0. A lone bent triangle with GSHEAR
  // takes its own moments on all three sides: Q = 0.
  for (int shear : {1, -1, 0}) {
    tk::reset_all();
    f13shell(0.1, 0.0);
    const f13sheet strip(20, 2, 1.0, 0.0);
    ele13_set& set = f13model(strip.pts, strip.tris, shear);
    const double c = 1e-5;
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n);
      npo_db::coora(3, n) = c * x * x * x;
    }
    f13forces(set);
    f13forces(set);
    // Least squares of M11 against the centroid x, away from the free ends
    // (where the moment normal to the end vanishes).
    double sx = 0, sy = 0, sxx = 0, sxy = 0, mmax = 0, n = 0;
    for (int k = 1; k <= set.nelem; ++k) {
      const ele13& e = *set.pelems(k).p;
      double x = 0;
      for (int i = 1; i <= 3; ++i) x += npo_db::coord(1, e.lnods(i)) / 3;
      if (x < 2 || x > 18) continue;
      sx += x, sy += e.stint(4), sxx += x * x, sxy += x * e.stint(4), n += 1;
      mmax = std::max(mmax, std::abs(e.stint(4)));
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    ASSERT_GT(std::abs(slope), 1e-3 * mmax);
    for (int k = 1; k <= set.nelem; ++k) {
      const ele13& e = *set.pelems(k).p;
      double x = 0;
      for (int i = 1; i <= 3; ++i) x += npo_db::coord(1, e.lnods(i)) / 3;
      if (shear == 0) {
        EXPECT_EQ(e.stint(7), 0.0);
        EXPECT_EQ(e.stint(8), 0.0);
      } else if (x > 3 && x < 17) {
        EXPECT_NEAR(e.stint(7), slope, 0.03 * std::abs(slope)) << shear << " element " << k;
        EXPECT_NEAR(e.stint(8), 0.0, 0.03 * std::abs(slope)) << shear << " element " << k;
      }
    }
  }
  tk::reset_all();
  f13shell();
  ele13_set& lone = f13model({{0, 0, 0}, {1, 0, 0}, {0.3, 1, 0}}, {{1, 2, 3}}, 1);
  npo_db::iffix(1) = npo_db::iffix(2) = 1;  // side 3 clamped: the triangle bends
  int istop = 0;
  lone.gauss = false;
  gaus13(lone, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  npo_db::coora(3, 3) = 0.05;
  f13forces(lone);
  const ele13& e = *lone.head;
  ASSERT_GT(std::abs(e.stint(4)) + std::abs(e.stint(5)), 1e-6);
  EXPECT_NEAR(e.stint(7), 0.0, 1e-12 * std::abs(e.stint(4)));
  EXPECT_NEAR(e.stint(8), 0.0, 1e-12 * std::abs(e.stint(4)));
}

TEST_F(NbstForces, NshearTakesTheElementsOwnMomentsAtBranchingNodes) {
  // The T-joint with NSHEAR: the nodes of the branching side carry no
  // nodal moment (factor 0), so an element there takes its own moments of
  // the call before at its two side nodes and the nodal mean at its third.
  f13shell();
  ele13_set& set = f13model(f13tee_points(), f13tee_tris(), -1);
  f13deform(0.05);
  f13forces(set);
  for (int n : {1, 2}) {
    EXPECT_EQ(set.factors(set.ninv(n)), 0.0);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(set.moments(c, set.ninv(n)), 0.0);
  }
  const ele13& e = *set.pelems(1).p;  // vertices 1, 2 on the side, 4 not
  const double own[3] = {e.stint(4), e.stint(5), e.stint(6)};
  const int m4 = set.ninv(4);
  // Node 4 belongs to elements 1 and 2 of the first fin: the mean of their
  // moments weighted by the reciprocal areas.
  const ele13& o = *set.pelems(2).p;
  double nodal[3];
  for (int c = 0; c < 3; ++c)
    nodal[c] = (e.stint(4 + c) / e.area1 + o.stint(4 + c) / o.area1) / (1 / e.area1 + 1 / o.area1);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(set.moments(c + 1, m4), nodal[c], 1e-12 * std::abs(nodal[c]) + 1e-15);
  f13forces(set);
  double q1 = 0, q2 = 0;
  for (int i = 1; i <= 3; ++i) {
    const double* m = i == 3 ? nodal : own;
    q1 += e.a(i) * m[2] - e.b(i) * m[0];
    q2 += e.a(i) * m[1] - e.b(i) * m[2];
  }
  EXPECT_NEAR(e.stint(7), q1, 1e-12 * (std::abs(q1) + std::abs(q2)));
  EXPECT_NEAR(e.stint(8), q2, 1e-12 * (std::abs(q1) + std::abs(q2)));
}

TEST_F(NbstForces, ViscousSectionsAddTheirRateResultants) {
  // A viscous material (type 8, viscosity 50) on a SHELL2 section of
  // thickness 0.2: the coefficients r1 = mu t/3 and r2 = r1 t^2/4 with and
  // without logarithmic strains.
  const double e = 1000.0, nu = 0.0, mu = 50.0, t = 0.2;
  const mat_dba::mater& m =
      tk::add_material(1, 8, {{3, 1}}, {e, nu, e / 2, e / 3, 1.0, 0.0, e, 0.0, e, e / 2, mu});
  tk::lbst_shell2(m, 3, t, 0, 1.0);
  for (bool logst : {false, true}) {
    resv_sec sec;
    sec.reserve(3, 0);
    sec.setup(1, logst, false, 0.0, nullptr);
    EXPECT_TRUE(sec.visco);
    EXPECT_DOUBLE_EQ(sec.vr1, mu * t / 3);
    EXPECT_DOUBLE_EQ(sec.vr2, mu * t / 3 * t * t / 4);
  }
  // In the reference shape at rest: no resultant. Spreading equally in both
  // directions at the rate d: N11 = N22 = mu t d, N12 = 0, no moment, in
  // every element (the rates of a linear field are exact on every side).
  const f13sheet sheet(3, 3, 1.0, 0.2);
  ele13_set& set = f13model(sheet.pts, sheet.tris);
  f13forces(set);
  for (int k = 1; k <= set.nelem; ++k)
    for (int c = 1; c <= 6; ++c) EXPECT_NEAR(set.pelems(k).p->stint(c), 0.0, 1e-12);
  const double d = 0.01;
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int c = 1; c <= 2; ++c) npo_db::velnp(c, n) = d * npo_db::coord(c, n);
  f13forces(set);
  for (int k = 1; k <= set.nelem; ++k) {
    const ele13& el = *set.pelems(k).p;
    EXPECT_NEAR(el.stint(1), mu * t * d, 1e-12) << k;
    EXPECT_NEAR(el.stint(2), mu * t * d, 1e-12) << k;
    EXPECT_NEAR(el.stint(3), 0.0, 1e-12) << k;
    for (int c = 4; c <= 6; ++c) EXPECT_NEAR(el.stint(c), 0.0, 1e-12) << k;
  }
}

TEST_F(NbstForces, UsageFactorsKeepTheirLargestRatioWithItsCheck) {
  // A layered elastic section (type 13) at position 1 of the section list:
  // usage check 1, capacities rn 2575100 and rnxy 809600; A11 = A22 = 1e9,
  // A66 = 5e8. Homogeneous states x = (1 + e) X + g Y, y = Y of a flat
  // sheet give in every element N11 = A11 (e + e^2/2), N22 = A22 g^2/2,
  // N12 = A66 g (1 + e).
  tk::tmpdir dir;
  auto sections = [] {
    const mat_dba::mater& m = tk::add_elastic1(1, 210000.0, 0.3);
    auto s = mat_dba::ini_sect();
    s->secno = 1;
    s->secty = 13;
    s->mabas = -1;
    s->mtbas = const_cast<mat_dba::mater*>(&m);
    s->iprop = ivec(6);
    s->iprop = 0;
    s->iprop(1) = 1;
    s->rprop = rvec(30);
    s->rprop = 0.0;
    s->rprop(1) = 0.1;
    s->rprop(4) = 1.0;
    s->rprop(6) = s->rprop(9) = 1e9;
    s->rprop(11) = 5e8;
    s->rprop(12) = s->rprop(15) = s->rprop(17) = 1e3;
    mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    mat_dba::set_psecs();
    tk::lbst_shell2(m, 3, 0.1, 0, 1.0);  // position 2, a section of type 12
  };
  const f13sheet sheet(2, 2, 1.0, 0.1);
  const double rn = 2575100, rnxy = 809600;
  for (int shear : {0, 1}) {
    for (int matno : {1, 2}) {
      tk::reset_all();
      sections();
      name_db::input_path = dir.path().string();
      const std::string job = "job" + std::to_string(shear) + std::to_string(matno);
      name_db::output = job;
      outp_db::nrequ = 1;
      outp_db::nprqu = ivec(1);
      outp_db::nprqu(1) = 3;
      ele13_set& set = f13model(sheet.pts, sheet.tris, shear, matno);
      auto state = [&](double e, double g) {
        for (int n = 1; n <= ctrl_db::npoin; ++n) {
          npo_db::coora(1, n) = (1 + e) * npo_db::coord(1, n) + g * npo_db::coord(2, n);
          npo_db::coora(2, n) = npo_db::coord(2, n);
        }
      };
      struct step {
        double t, e, g;
      };
      const step steps[] = {{1.0, 1e-3, 2e-3}, {2.0, 5e-4, 0.0}, {3.0, 0.0, 1e-3}};
      std::vector<std::array<double, 2>> want;
      for (const step& st : steps)
        want.push_back({std::max(1e9 * (st.e + st.e * st.e / 2), 1e9 * st.g * st.g / 2) / rn,
                        5e8 * st.g * (1 + st.e) / rnxy});
      for (const step& st : steps) {
        state(st.e, st.g);
        f13call(set, 1, st.t);
        const ele13& e = *set.pelems(5).p;
        if (matno == 2) {
          EXPECT_EQ(e.usage(1), 0.0);
          EXPECT_EQ(e.usage(2), 0.0);
          continue;
        }
        // Both ratios above the stored 0: the first check's is kept, with
        // its code 1000, although the second is larger; a smaller state
        // changes nothing; then the second check passes the maximum.
        const double u1 = want[0][0], u3 = want[2][1];
        ASSERT_GT(want[0][1], u1);
        ASSERT_GT(u3, u1);
        const double keep = st.t < 3.0 ? u1 : u3, code = st.t < 3.0 ? 1000.0 : 2000.0;
        const double when = st.t < 3.0 ? 1.0 : 3.0;
        for (int k = 1; k <= set.nelem; ++k) {
          const ele13& el = *set.pelems(k).p;
          EXPECT_NEAR(el.usage(1), keep, 1e-9 * keep) << shear << " " << st.t << " " << k;
          EXPECT_EQ(el.usage(2) - when, code) << shear << " " << st.t << " " << k;
        }
      }
      fio::close_all();
      const std::string file = dir.file(job + ".usg3");
      if (matno == 2) {
        EXPECT_FALSE(std::filesystem::exists(file));
        continue;
      }
      // The history of element 3: time, the two ratios of each step.
      const std::vector<std::string> lines = tk::lines_of(file);
      ASSERT_EQ(lines.size(), 3u);
      for (std::size_t k = 0; k < 3; ++k) {
        std::istringstream in(lines[k]);
        double t = 0, a = 0, b = 0;
        in >> t >> a >> b;
        EXPECT_EQ(t, steps[k].t);
        EXPECT_NEAR(a, want[k][0], 1e-8 * want[0][0]) << k;
        EXPECT_NEAR(b, want[k][1], 1e-8 * want[0][1]) << k;
      }
    }
  }
}
