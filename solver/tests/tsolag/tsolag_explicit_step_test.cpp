// The explicit-step tasks of TSOLAG sets against values worked out by hand
// on boxes: the row sums of the consistent mass and heat capacity on
// 2 x 2 x 2 points, the critical mechanical increment of a cube (the
// margin times that of its uniform expansion, testkit/critical_steps.h), the critical thermal
// increment, the conduction of a linear field, and the dispatcher's
// answers to the tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "solag/solag_fixture.h"
#include "solag/solag_forces_fixture.h"
#include "testkit/critical_steps.h"
#include "tsolag/ele27_db.h"

using namespace vosk;
using namespace vosk::ele27_db;
namespace tk = vosk::testkit;

namespace {

// Sections 1 and 2 on type-4 materials of rho 8e-9, E 200000, c 5e8, k 40,
// Poisson's ratio 0.3 and 0.48.
const std::string xh_deck =
    "MATERIAL\n"
    "DEFINITION: MATNO = 1, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.3\nHCAPC = 5E8, HCOND = 40\n"
    "DEFINITION: MATNO = 2, MATYPE = 4, THERMA\n"
    "DENS = 8E-9, YOUNG = 200000, POISS = 0.48\nHCAPC = 5E8, HCOND = 40\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\n"
    "DEFINITION: SECNO = 2, SECTYP = SOLID\nNUMAT = 2\n"
    "END_SECTION\n"
    "END_STRATEGY\n";

constexpr double rho = 8e-9, young = 200000.0, cap = 5e8, cond = 40.0;

struct tsolag_steps : tk::forces_fixture {
  tsolag_steps() : tk::forces_fixture(xh_deck) { scales(); }
  // A fresh start: the materials read again, no scaling, before the first
  // thermal step.
  void fresh() {
    tk::forces_fixture::fresh();
    scales();
  }
  static void scales() {
    ctrl_db::mscal = 1.0;
    ctrl_db::tmscal = 1.0;
    ctrl_db::tdtime = 0.0;
    ctrl_db::tref = 0.0;
  }

  // One TSOLAG box a x b x c of section sec (nodes 1 to 4 at z = 0, node
  // i + 4 above node i), in a set of the module; every temperature free, 0.
  ele27_set& box(double a, double b, double c, int sec) {
    tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8},
                    {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c}});
    auto s = std::make_unique<ele27_set>();
    s->sname = "HOT";
    s->ngaus = 8;
    std::unique_ptr<ele27> e;
    new_ele27e(e);
    e->numel = 1;
    e->matno = sec;
    e->lnods = {{1, 2, 3, 4, 5, 6, 7, 8}};
    add_ele27e(std::move(e), s->head, s->tail);
    s->nelem = 1;
    ele27_set& r = *s;
    add_ele27(std::move(s), head, tail);
    npo_db::coora = npo_db::coord;
    npo_db::emass = rmat(3, 8);
    npo_db::tempe = rmat(1, 8);
    npo_db::dtemp = rmat(1, 8);
    npo_db::iftmp = imat(1, 8);
    for (int p = 1; p <= 8; ++p) npo_db::iftmp(1, p) = p;
    npo_db::tresi = rvec(8);
    npo_db::tmass = rvec(8);
    return r;
  }
};

}  // namespace

TEST_F(tsolag_steps, MassesAndCapacitiesAreTheRowSumsOverTheBox) {
  for (const double a : {1.0, 2.0}) {
    SCOPED_TRACE(a);
    fresh();
    const double b = 0.5 * a, c = 3.0 * a, vol = a * b * c;
    ele27_set& s = box(a, b, c, 1);
    outp_db::sumat = 1.0;
    luma27(s.head.get(), npo_db::emass, outp_db::sumat, npo_db::coord);
    EXPECT_NEAR(outp_db::sumat, 1.0 + rho * vol, 1e-15);
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), rho * vol / 8.0, 1e-12 * rho * vol) << n;
    npo_db::iftmp(1, 5) = -2;  // a prescribed temperature
    tlma27(s.head.get(), npo_db::tmass, npo_db::iftmp, npo_db::coord);
    for (int n = 1; n <= 8; ++n)
      EXPECT_NEAR(npo_db::tmass(n), n == 5 ? 0.0 : rho * cap * vol / 8.0, 1e-12 * rho * cap * vol) << n;
  }
}

TEST_F(tsolag_steps, TheCriticalIncrementsOfACube) {
  const double a = 2.0;
  ele27_set& s = box(a, a, a, 1);
  double d = 1e30;
  delt27(1, s.head.get(), d, npo_db::coora);
  // the margin times the stable increment of its uniform expansion
  EXPECT_NEAR(d, tk::multilinear_margin * tk::cube_critical_step(a, young, 0.3, rho), 1e-12 * d);
  s.head->matno = 2;  // nu 0.48: 3 K = E / 0.04 = 25 E
  d = 1e30;
  delt27(1, s.head.get(), d, npo_db::coora);
  EXPECT_NEAR(d, tk::multilinear_margin * tk::cube_critical_step(a, young, 0.48, rho), 1e-12 * d);
  d = 1e30;
  tdel27(1, s.head.get(), d, npo_db::coora);
  EXPECT_NEAR(d, rho * cap * a * a / (2.0 * cond), 1e-12 * d);
}

TEST_F(tsolag_steps, ALinearFieldConductsItsFluxThroughTheCube) {
  const double a = 2.0, g = -1.5;
  ele27_set& s = box(a, a, a, 1);
  for (int n = 1; n <= 8; ++n) npo_db::tempe(1, n) = g * npo_db::coord(1, n) + 10.0;
  int ierr = 0;
  tres27(s, npo_db::coora, npo_db::tresi, ierr);
  EXPECT_EQ(ierr, 0);
  for (int n = 1; n <= 8; ++n) {
    const double want = (npo_db::coord(1, n) > 0.0 ? 1.0 : -1.0) * cond * g * a * a / 4.0;
    EXPECT_NEAR(npo_db::tresi(n), want, 1e-12 * std::abs(want)) << n;
  }
}

// The conduction of a sheared, stretched and turned parallelepiped,
// x = c + (xi A1 + eta A2 + zeta A3) / 2: column b of the conduction matrix
// is the residual of a unit temperature at node b, and it must be the fully
// integrated trilinear one, the 2 x 2 x 2 Gauss sum of k grad N_a . grad N_b
// over the element, worked out here from the shape functions (no conduction
// mode of the temperature field is free of energy).
TEST_F(tsolag_steps, AParallelepipedConductsAsTheFullyIntegratedHexahedron) {
  const double corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const double c0[3] = {0.3, -0.2, 0.1}, edge[3][3] = {{2.0, 0.3, -0.1}, {0.5, 0.8, 0.2}, {-0.3, 0.4, 3.0}};
  std::vector<std::array<double, 3>> xyz(8);
  for (int a = 0; a < 8; ++a)
    for (int k = 0; k < 3; ++k)
      xyz[std::size_t(a)][std::size_t(k)] = c0[k] + 0.5 * (corner[a][0] * edge[0][k] + corner[a][1] * edge[1][k] +
                                                           corner[a][2] * edge[2][k]);
  // J(k, i) = d x_k / d xi_i = A_i(k) / 2, constant; its inverse by cofactors.
  double j[3][3], inv[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) j[k][i] = 0.5 * edge[i][k];
  const double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) -
                     j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                     j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      inv[r][c] = (j[r1][c1] * j[r2][c2] - j[r1][c2] * j[r2][c1]) / det;  // (J^-1)(r, c)
    }
  double kfull[8][8] = {};
  const double gp = 1.0 / std::sqrt(3.0);
  for (int p = 0; p < 8; ++p) {
    const double z[3] = {corner[p][0] * gp, corner[p][1] * gp, corner[p][2] * gp};
    double grad[8][3];
    for (int a = 0; a < 8; ++a) {
      double dn[3];
      for (int i = 0; i < 3; ++i) {
        dn[i] = corner[a][i] / 8.0;
        for (int m = 0; m < 3; ++m)
          if (m != i) dn[i] *= 1.0 + corner[a][m] * z[m];
      }
      for (int k = 0; k < 3; ++k) grad[a][k] = inv[0][k] * dn[0] + inv[1][k] * dn[1] + inv[2][k] * dn[2];
    }
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b)
        kfull[a][b] += cond * det * (grad[a][0] * grad[b][0] + grad[a][1] * grad[b][1] + grad[a][2] * grad[b][2]);
  }
  ele27_set& s = box(1, 1, 1, 1);
  for (int a = 0; a < 8; ++a)
    for (int k = 0; k < 3; ++k) npo_db::coord(k + 1, a + 1) = xyz[std::size_t(a)][std::size_t(k)];
  npo_db::coora = npo_db::coord;
  double scale = 0.0;
  for (auto& row : kfull)
    for (double v : row) scale = std::max(scale, std::abs(v));
  for (int b = 0; b < 8; ++b) {
    for (int n = 1; n <= 8; ++n) {
      npo_db::tempe(1, n) = n == b + 1 ? 1.0 : 0.0;
      npo_db::tresi(n) = 0.0;
    }
    int ierr = 0;
    tres27(s, npo_db::coora, npo_db::tresi, ierr);
    ASSERT_EQ(ierr, 0);
    for (int a = 0; a < 8; ++a) EXPECT_NEAR(npo_db::tresi(a + 1), kfull[a][b], 1e-12 * scale) << a << " " << b;
  }
}

TEST_F(tsolag_steps, TheDispatcherAnswersTheExplicitStepTasks) {
  ele27_set& s = box(1.0, 1.0, 1.0, 1);
  esets_db::nelms(27) = 1;
  esets_db::elsets();
  double dt = 1e30;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_NEAR(dt, tk::multilinear_margin * tk::cube_critical_step(1.0, young, 0.3, rho), 1e-18);
  dt = 1e30;
  elemnt(etask::TINCDT, {.deltc = &dt});
  EXPECT_NEAR(dt, rho * cap / (2.0 * cond), 1e-12);
  elemnt(etask::TLMASS);
  EXPECT_NEAR(npo_db::tmass(8), rho * cap / 8.0, 1e-12);
  outp_db::sumat = 0.0;
  elemnt(etask::LUMASS);
  EXPECT_NEAR(outp_db::sumat, rho, 1e-20);
  EXPECT_NEAR(npo_db::emass(2, 7), rho / 8.0, 1e-20);
  s.head->therf(1) = 4.0;
  int istop = 0;
  elemnt(etask::TRESID, {.istop = &istop});
  EXPECT_NEAR(npo_db::tresi(3), -4.0 / 8.0, 1e-12);
  EXPECT_EQ(istop, 0);
}
