// The nodal-averaged form of TETRA through its dispatcher: the nodal
// geometry of a build (the patch derivatives and the correction of U^2),
// the state at rest and under rigid and homogeneous motions, the split of
// the deviatoric stress between nodes and elements, the forces against
// differences of the elastic energy of the nodal points, and the nodal
// internal variables across a rebuild.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/gvar_db.h"
#include "tetra/elem04.h"
#include "tetra/point04.h"
#include "testkit/testkit.h"
#include "tetra_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;

namespace {

constexpr double nx_e = 210000, nx_nu = 0.3;
constexpr double nx_g = nx_e / (2 * (1 + nx_nu)), nx_k = nx_e / (3 * (1 - 2 * nx_nu));

struct TetraNodal : tk::tetra_forces_fixture {
  static void task(etask t) {
    int istop = 0;
    double ttime = 0.0;
    elem04(t, esets_db::nelms, "", nullptr, &ttime, &istop, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(istop, 0);
  }
  // A nodal set of the block on section sec, built and its geometry made;
  // jiggle moves the nodes inside the block off the grid.
  ele04_set& nodal(const tk::tetra_block& b, int sec, double jiggle = 0.0) {
    b.make_nodes();
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const tk::tpoint& x = b.at(n);
      if (x[0] == 0 || x[1] == 0 || x[2] == 0 || x[0] == b.nx * b.h || x[1] == b.ny * b.h || x[2] == b.nz * b.h)
        continue;
      for (int i = 1; i <= 3; ++i) npo_db::coord(i, n) += jiggle * std::sin((2 * i + 1) * n);
    }
    npo_db::coora = npo_db::coord;
    ele04_set& s = tk::tetra_set("NODAL", b.elems, true, sec);
    task(etask::NEW);
    task(etask::GAUSSC);
    return s;
  }
  static rmat forces() {
    npo_db::resid.fill(0.0);
    task(etask::RESVPL);
    return npo_db::resid;
  }
  // The nodal deformation gradient of node i at the current coordinates.
  static void nodal_gradient(int i, double* g) {
    const int nn = ncc(1, i);
    const double* cd = ncard.data() + 3 * (nlptr(i) - 1);
    for (int k = 0; k < 9; ++k) g[k] = 0.0;
    for (int k = 0; k < nn; ++k) {
      const int n = nlnod(nlptr(i) + k);
      for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 3; ++r) g[3 * j + r] += npo_db::coora(r + 1, n) * cd[j * nn + k];
    }
  }
};

// A distorted block of 2 x 2 x 2 cubes (its centre node moved off the grid).
const tk::tetra_block block2(2, 2, 2);

}  // namespace

TEST_F(TetraNodal, AtRestAndUnderARigidMotionNothingMoves) {
  nodal(block2, 1, 0.08);
  // the rows of every patch's derivatives sum to zero; the initial
  // coordinates give U^2 = I through the correction
  for (int i = 1; i <= ctrl_db::npoin; ++i) {
    const int nn = ncc(1, i);
    ASSERT_GT(nn, 1) << i;
    const double* cd = ncard.data() + 3 * (nlptr(i) - 1);
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < nn; ++k) s += cd[j * nn + k];
      EXPECT_NEAR(s, 0.0, 1e-13) << i << " " << j;
    }
    double g[9], u2[6];
    nodal_gradient(i, g);
    rcg04(g, u2);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(u2[k] - varn(14 + k, i), k < 3 ? 1.0 : 0.0, 1e-14) << i;
  }
  const tk::mat3 r = tk::rotation({0.0, 0.6, 0.8}, 0.4);
  const tk::mat3 one = tk::stretch(1.0);
  for (const tk::mat3& f : {one, r}) {
    for (const double dx : {0.0, 3.5}) {
      tk::deform(f, {dx, -dx, 2 * dx});
      const rmat res = forces();
      for (int i = 1; i <= ctrl_db::npoin; ++i) {
        for (int m = 1; m <= 7; ++m) EXPECT_NEAR(varn(m, i), 0.0, 1e-8) << i << " " << m;
        for (int d = 1; d <= 3; ++d) EXPECT_NEAR(res(d, i), 0.0, 1e-8) << i;
        EXPECT_EQ(ngset(i), 0);
      }
      stint04(*sets[0]);
      for (const ele04& e : sets[0]->elems)
        for (int m = 1; m <= 6; ++m) EXPECT_NEAR(e.stint(m), 0.0, 1e-8);
    }
  }
}

TEST_F(TetraNodal, AHomogeneousStretchGivesEveryNodeAndElementOneStress) {
  // The patch test on the distorted block: every node the deviatoric
  // Hencky stress 2G dev(ln U) turned into S (S11 = T11 / lambda^2) and the
  // pressure K ln(lambda); every element writes the stress of the standard
  // form, the Hencky stress with the pressure, stint = T + p; the interior
  // node without force, the faces P11 = (T11 + p) / lambda on their area 4,
  // whatever share the elements take.
  const double lam = 1.05, l = std::log(lam);
  const double t11 = 2 * nx_g * (2.0 / 3.0) * l, t22 = -2 * nx_g * l / 3, p = nx_k * l;
  for (const double st : {0.0, 0.25, 1.0}) {
    SCOPED_TRACE(st);
    fresh();
    ele04_set& s = nodal(block2, 1, 0.08);
    stab = st;
    tk::deform(tk::stretch(lam));
    const rmat f = forces();
    const double tol = 1e-8 * nx_e * l;
    for (int i = 1; i <= ctrl_db::npoin; ++i) {
      const double want[7] = {t11 / (lam * lam), t22, t22, 0, 0, 0, p};
      for (int m = 1; m <= 7; ++m) EXPECT_NEAR(varn(m, i), want[m - 1], tol) << i << " " << m;
    }
    // The elements' stress, made from their nodes' before a rebuild of the
    // nodal arrays takes those away.
    task(etask::NEW);
    for (int i = 1; i <= ctrl_db::npoin; ++i) EXPECT_EQ(varn(8, i), 0.0) << i;
    for (const ele04& e : s.elems) {
      const double want[6] = {t11 + p, t22 + p, t22 + p, 0, 0, 0};
      for (int m = 1; m <= 6; ++m) EXPECT_NEAR(e.stint(m), want[m - 1], tol) << e.numel << " " << m;
    }
    const int centre = block2.node(1, 1, 1);
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(f(d, centre), 0.0, tol) << d;
    EXPECT_NEAR(tk::face_force(f, 1, 1, 2.0), 4 * (t11 + p) / lam, 4 * tol);
    EXPECT_NEAR(tk::face_force(f, 2, 2, 2.0), 4 * (t22 + p), 4 * tol);
  }
}

TEST_F(TetraNodal, AUniformDilatationTakesTheEqualStretches) {
  // Equal stretches: no deviatoric stress, the pressure of the first-order
  // strain that the logarithmic kernel gives for them, 3K (lambda^2 - 1)/2
  // (ln J / 3 to first order: tr(U^2 - I) / 6).
  nodal(block2, 1);
  const double lam = 1.01;
  tk::deform(tk::stretch(lam, lam, lam));
  forces();
  for (int i = 1; i <= ctrl_db::npoin; ++i) {
    for (int m = 1; m <= 6; ++m) EXPECT_NEAR(varn(m, i), 0.0, 1e-6) << i << " " << m;
    EXPECT_NEAR(varn(7, i), 3 * nx_k * (lam * lam - 1) / 2, 1e-9 * nx_k) << i;
  }
}

TEST_F(TetraNodal, TheStabilisationSplitsTheDeviatoricForces) {
  // The nodal stresses do not depend on stab: the forces are linear in it,
  // F(stab) = (1 - stab) F(0) + stab F(1); with stab 0 the elements add no
  // force but still take their stress.
  const tk::mat3 f = {{{1.03, 0.02, -0.01}, {0.01, 0.98, 0.03}, {-0.02, 0.01, 1.01}}};
  auto place = [&] {
    tk::deform(f);
    for (int n = 1; n <= ctrl_db::npoin; ++n)
      for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) += 0.01 * std::cos((3 * i + 2) * n);
  };
  ele04_set& s = nodal(block2, 1, 0.08);
  place();
  rmat r[3];
  const double shares[3] = {0.0, 1.0, 0.25};
  for (int k = 0; k < 3; ++k) {
    stab = shares[k];
    r[k] = forces();
  }
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r[2](i, n), 0.75 * r[0](i, n) + 0.25 * r[1](i, n), 1e-8 * nx_e) << n;
  stab = 0.0;
  npo_db::resid.fill(0.0);
  resv04e(s, npo_db::coora, npo_db::resid, 0.0);
  for (int k = 0; k < npo_db::resid.size(); ++k) EXPECT_EQ(npo_db::resid.flat(k), 0.0);
  stint04(s);
  for (const ele04& e : s.elems) {
    // the mean of the nodes' deviatoric Hencky stresses and pressures
    double mean[7] = {};
    for (int a = 1; a <= 4; ++a) {
      for (int m = 1; m <= 6; ++m) mean[m - 1] += 0.25 * varn(7 + m, e.lnods(a));
      mean[6] += 0.25 * varn(7, e.lnods(a));
    }
    for (int m = 1; m <= 6; ++m) EXPECT_NEAR(e.stint(m), mean[m - 1] + (m <= 3 ? mean[6] : 0.0), 1e-9 * nx_e);
  }
}

TEST_F(TetraNodal, TheNodalForcesAreTheGradientOfTheEnergyOfTheNodes) {
  // stab 0: each node i integrates the energy G dev(e):dev(e) + K/2 tr(e)^2
  // of its logarithmic strain e = ln(U^2)/2, U^2 its corrected right
  // Cauchy-Green tensor, over a quarter of the volume of its elements.
  ele04_set& s = nodal(block2, 1, 0.08);
  (void)s;
  stab = 0.0;
  const tk::mat3 f = {{{1.08, 0.05, -0.03}, {0.02, 0.95, 0.04}, {-0.06, 0.03, 1.02}}};
  tk::deform(f, {0.2, 0.1, -0.3});
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) += 0.02 * std::cos((3 * i + 2) * n);
  const rmat r = forces();
  auto energy = [] {
    double w = 0.0;
    for (int i = 1; i <= ctrl_db::npoin; ++i) {
      double g[9], u2[6];
      nodal_gradient(i, g);
      rcg04(g, u2);
      tk::mat3 c{};
      const int ia[6] = {0, 1, 2, 0, 0, 1}, ib[6] = {0, 1, 2, 1, 2, 2};
      for (int k = 0; k < 6; ++k) c[ia[k]][ib[k]] = c[ib[k]][ia[k]] = u2[k] - varn(14 + k, i);
      std::array<double, 3> ev{};
      tk::mat3 v{};
      tk::jacobi(c, ev, v);
      tk::mat3 e{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          for (int k = 0; k < 3; ++k) e[a][b] += 0.5 * std::log(ev[std::size_t(k)]) * v[a][k] * v[b][k];
      w += 0.25 * varn(0, i) * tk::isotropic_energy(e, nx_g, nx_k);
    }
    return w;
  };
  const rmat g = tk::energy_gradient(energy, 1e-6);
  double scale = 0.0;
  for (int k = 0; k < g.size(); ++k) scale = std::max(scale, std::abs(g.flat(k)));
  ASSERT_GT(scale, 100.0);
  for (int n = 1; n <= ctrl_db::npoin; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r(i, n), g(i, n), 1e-6 * scale) << n << " " << i;
}

TEST_F(TetraNodal, PlasticNodesKeepTheirStateAcrossARebuild) {
  // Mises (yield 200, H 1000): a stretch past yield gives every node its
  // internal variables; a new build of the unchanged model (NSTRA1) keeps
  // them, node by node.
  nodal(block2, 2, 0.08);
  tk::deform(tk::stretch(1.01));
  forces();
  EXPECT_TRUE(gvar_db::newiv);
  std::vector<double> kept;
  for (int i = 1; i <= ctrl_db::npoin; ++i) {
    ASSERT_EQ(ngset(i), 1) << i;
    const int n = ngptr(i + 1) - ngptr(i);
    ASSERT_GE(n, 7);
    EXPECT_GT(ngauv(ngptr(i) + 6), 0.0);
    for (int k = 0; k < n; ++k) kept.push_back(ngauv(ngptr(i) + k));
  }
  task(etask::NSTRA1);
  task(etask::GAUSSC);
  std::vector<double> again;
  for (int i = 1; i <= ctrl_db::npoin; ++i) {
    EXPECT_EQ(ngset(i), 1) << i;
    for (int k = ngptr(i); k < ngptr(i + 1); ++k) again.push_back(ngauv(k));
  }
  EXPECT_EQ(again, kept);
}

TEST_F(TetraNodal, TheCriticalStepBoundsTheHighestFrequencyOfTheNodalSystem) {
  // The stable limits of the nodal form (E 210000, nu 0.3, rho 7.8e-9,
  // stab 0.25, lumped masses) by power iteration on the assembled system
  // (nodal_step_values.py). A lone tetrahedron has the standard element's
  // limit; on 2 x 2 x 2 cubes the averaging spreads each element's strain
  // over the patches and the limit is 1.9 times the elements' bound: the
  // step at DTSCAL 0.9 stays below the limit, and within 1.6 of it.
  struct row {
    const char* mesh;
    bool lone;
    double limit;
  };
  const row rows[] = {{"one tetrahedron", true, 8.115075266e-08}, {"2 x 2 x 2 cubes", false, 1.495294148e-07}};
  const double mscal = ctrl_db::mscal;
  for (const row& r : rows) {
    SCOPED_TRACE(r.mesh);
    ele04_db::reset();
    ctrl_db::mscal = 1.0;
    if (r.lone) {
      const tk::tetra_block one(1, 1, 1);
      one.make_nodes();
      npo_db::coora = npo_db::coord;
      tk::tetra_set("NODAL", {one.elems[0]}, true, 1);
      task(etask::NEW);
      task(etask::GAUSSC);
    } else {
      nodal(block2, 1);
    }
    double dtime = 1.0, ttime = 0.0;
    int istop = 0;
    elem04(etask::INCDLT, esets_db::nelms, "", &dtime, &ttime, &istop, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(0.9 * dtime, r.limit);
    EXPECT_GT(1.6 * dtime, r.limit);
    // Turned by 90 degrees about z and shrunk to half its size, the body's
    // frequencies double: the step takes the current positions.
    for (int n = 1; n <= ctrl_db::npoin; ++n) {
      const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
      npo_db::coora(1, n) = -0.5 * y;
      npo_db::coora(2, n) = 0.5 * x;
      npo_db::coora(3, n) = 0.5 * z;
    }
    double half = 1.0;
    elem04(etask::INCDLT, esets_db::nelms, "", &half, &ttime, &istop, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(half, 0.5 * dtime, 1e-12 * dtime);
  }
  ctrl_db::mscal = mscal;
}

TEST_F(TetraNodal, APatchTurnedInsideOutStopsTheRunWithTheFirstNodesReport) {
  // Every patch turned inside out: on one thread and on four (a thread a
  // node) the run log holds the patch of node 1 alone.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    fresh();
    nodal(tk::tetra_block(1, 1, 1), 1);
    tk::deform(tk::stretch(-0.5));
    const tk::small_grains each;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    const tk::stop_info st = tk::catch_stop([] {
      int ierr = 0;
      resv04n(ctrl_db::npoin, npo_db::coora, npo_db::resid, ierr, 0.0, stab);
    });
    omp_set_num_threads(saved);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "RESV04: negative eigenvalues of U^2");
    const std::string log = deck->run_log();
    const auto patch = [](int i) {
      std::string line;
      for (int k = 0; k < ncc(1, i); ++k) line += fmt::I(nlnod(nlptr(i) + k), 5);
      return line + "\n";
    };
    ASSERT_LE(ncc(1, 1), 20);
    EXPECT_NE(log.find(patch(1)), std::string::npos) << log;
    for (int i = 2; i <= ctrl_db::npoin; ++i) EXPECT_EQ(log.find(patch(i)), std::string::npos) << i;
  }
}
