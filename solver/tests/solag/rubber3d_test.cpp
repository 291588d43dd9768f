// The rubber stresses of the solids against the strain energies themselves:
// every family's principal derivatives, stresses and tangents against
// central differences of its energy, written here from the textbook forms,
// and the closed-form values of simple stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "solag/ele18_kernels.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The meaning of the entries of pr depends on model: the volumetric constant sits in pr[2] for
// models 1 to 3, and from pr[9] on for the others.
struct family {
  const char* name;
  int model;
  std::vector<double> pr;  // prope(7:18)
};

// Arruda-Boyce constants as the material input stores them.
std::vector<double> arruda(double mu, double lm, double d) {
  const double l2 = lm * lm;
  // Entries 3 to 7 are i times the series coefficient of I1^i, so they are the coefficients of
  // dW/dI1. For i = 2 the coefficient is mu/(20 lm^2) and mu/(10 lm^2) is stored; energy_iso
  // divides by i again.
  return {mu, lm, d, mu / 2.0, mu / (10.0 * l2), 11.0 * mu / (350.0 * l2 * l2), 19.0 * mu / (1750.0 * l2 * l2 * l2),
          519.0 * mu / (134750.0 * l2 * l2 * l2 * l2), 0, 0, 0, 0};
}

const std::vector<family>& families() {
  // The 9s in the reduced and Yeoh rows fill the places of terms with I2, which those models must
  // not use. If the kernel read one, its stresses would move far from the energy's.
  static const std::vector<family> f = {
      {"arruda", 1, arruda(1.2, 2.5, 0.05)},
      {"mooney", 2, {0.8, 0.3, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"neohooke", 3, {0.8, 0.0, 0.1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"ogden1", 4, {1.1, 2.3, 0, 0, 0, 0, 0, 0, 0, 0.07, 0, 0}},
      {"ogden2", 5, {1.1, 2.3, -0.2, -1.7, 0, 0, 0, 0, 0, 0.07, 0, 0}},
      {"ogden3", 6, {1.1, 2.3, -0.2, -1.7, 0.05, 5.0, 0, 0, 0, 0.07, 0, 0}},
      {"poly1", 7, {0.5, 0.2, 0, 0, 0, 0, 0, 0, 0, 0.1, 0, 0}},
      {"poly2", 8, {0.5, 0.2, 0.05, -0.03, 0.02, 0, 0, 0, 0, 0.1, 0.3, 0}},
      {"poly3", 9, {0.5, 0.2, 0.05, -0.03, 0.02, 0.01, 0.004, -0.006, 0.003, 0.1, 0.3, 0.7}},
      {"reduced1", 10, {0.6, 9, 0, 9, 9, 0, 9, 9, 9, 0.08, 0, 0}},
      {"reduced2", 11, {0.6, 9, -0.04, 9, 9, 0, 9, 9, 9, 0.08, 0.2, 0}},
      {"reduced3", 12, {0.6, 9, -0.04, 9, 9, 0.02, 9, 9, 9, 0.08, 0.2, 0.5}},
      {"yeoh", 14, {0.6, 9, -0.04, 9, 9, 0.02, 9, 9, 9, 0.08, 0.2, 0.5}},
  };
  return f;
}

// The isochoric energy of the principal stretches l(3).
double energy_iso(const family& f, const double* l) {
  const double j = l[0] * l[1] * l[2];
  // Scaling the squared stretches by J^(-2/3) makes their product 1, so a pure volume change
  // leaves this energy unchanged.
  const double a = std::pow(j, -2.0 / 3.0);
  double lb2[3];
  for (int k = 0; k < 3; ++k) lb2[k] = a * l[k] * l[k];
  const double i1 = lb2[0] + lb2[1] + lb2[2];
  const double i2 = lb2[0] * lb2[1] + lb2[0] * lb2[2] + lb2[1] * lb2[2];
  const double x = i1 - 3.0, y = i2 - 3.0;
  const std::vector<double>& p = f.pr;
  int m = f.model == 14 ? 12 : f.model;
  if (m == 1) {
    double w = 0.0;
    // The constants 3^i of the series are left out, since the tests use only differences of the
    // energy.
    for (int i = 1; i <= 5; ++i) w += p[std::size_t(2 + i)] * std::pow(i1, i) / i;
    return w;
  }
  if (m == 2 || m == 3) return p[0] * x + (m == 2 ? p[1] * y : 0.0);
  if (m >= 4 && m <= 6) {
    double w = 0.0;
    // Models 4, 5 and 6 have 1, 2 and 3 pairs (mu, al). The bound also keeps out the unused pairs,
    // whose al = 0 would be a divisor.
    for (int i = 0; i < m - 3; ++i) {
      const double mu = p[std::size_t(2 * i)], al = p[std::size_t(2 * i + 1)];
      double s = -3.0;
      for (int k = 0; k < 3; ++k) s += std::pow(std::sqrt(lb2[k]), al);
      w += mu / al * s;
    }
    return w;
  }
  const bool full = m <= 9;
  // The order is 1 to 3 both for the full polynomials 7 to 9 and for the reduced ones 10 to 12.
  const int n = full ? m - 6 : m - 9;
  // C_ij x^i y^j with i + j <= n: (i, j, position in pr)
  struct term {
    int i, j, pos;
  };
  const term terms[] = {{1, 0, 0}, {0, 1, 1}, {2, 0, 2}, {1, 1, 3}, {0, 2, 4},
                        {3, 0, 5}, {2, 1, 6}, {1, 2, 7}, {0, 3, 8}};
  double w = 0.0;
  // A reduced polynomial keeps only the powers of x: at n = 2 it takes positions 0 and 2 of pr,
  // while the full one takes positions 0 to 4.
  for (const term& t : terms)
    if (t.i + t.j <= n && (full || t.j == 0)) w += p[std::size_t(t.pos)] * std::pow(x, t.i) * std::pow(y, t.j);
  return w;
}

// The volumetric energy of J.
double energy_vol(const family& f, double j) {
  const std::vector<double>& p = f.pr;
  const int m = f.model == 14 ? 12 : f.model;
  // At J = 1 this energy is 1/(2 D), not 0, but its derivative (J - 1/J)/D vanishes there, which
  // is what a stress-free start needs.
  if (m == 1) return (j * j / 2.0 - std::log(j)) / p[2];
  if (m == 2 || m == 3) return (j - 1.0) * (j - 1.0) / (2.0 * p[2]);
  if (m >= 4 && m <= 6) return (j - 1.0) * (j - 1.0) / (2.0 * p[9]);
  const int n = m <= 9 ? m - 6 : m - 9;
  double u = 0.0;
  // The divisors are pr[9] to pr[8 + n]. The higher ones may be 0, as in poly1, and must not be
  // reached.
  for (int k = 1; k <= n; ++k) u += std::pow(j - 1.0, 2 * k) / p[std::size_t(8 + k)];
  return u;
}

// Eigenvalues of the symmetric g(6) by Jacobi rotations.
void jacobi_eigenvalues(const double* g, double* ev) {
  double a[3][3] = {{g[0], g[3], g[4]}, {g[3], g[1], g[5]}, {g[4], g[5], g[2]}};
  for (int sweep = 0; sweep < 60; ++sweep)
    for (int p = 0; p < 3; ++p)
      for (int q = p + 1; q < 3; ++q) {
        // An entry that is practically zero needs no rotation, and dividing by it in the next line
        // could overflow.
        if (std::abs(a[p][q]) < 1e-300) continue;
        const double th = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // This is the smaller root of t^2 + 2 th t - 1 = 0, so |t| <= 1 and the rotation stays
        // within 45 degrees, which keeps the iteration stable.
        const double t = std::copysign(1.0, th) / (std::abs(th) + std::sqrt(th * th + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The loop above rotated the columns and this one rotates the rows. Both are needed to
        // keep a symmetric and its eigenvalues unchanged.
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
      }
  // The eigenvalues come out unsorted, which does no harm: the energies are symmetric in the three
  // stretches.
  for (int k = 0; k < 3; ++k) ev[k] = a[k][k];
}

// The whole energy of U^2 = g(6).
double energy_of(const family& f, const double* g) {
  double ev[3], l[3];
  jacobi_eigenvalues(g, ev);
  // The eigenvalues of U^2 are squared stretches. They have to be positive, so the steps used in
  // the differences must stay small against them.
  for (int k = 0; k < 3; ++k) l[k] = std::sqrt(ev[k]);
  return energy_iso(f, l) + energy_vol(f, l[0] * l[1] * l[2]);
}

std::vector<double> stress_of(const family& f, const double* g) {
  std::vector<double> s(6, 0.0);
  ele18_db::rubber3d(f.pr.data(), g, f.model, s.data());
  return s;
}

// A general U^2 and one with two equal stretches (turned off the axes), both
// with J != 1.
const double general_g[6] = {1.3, 0.85, 1.1, 0.12, -0.07, 0.09};
// equal_g = 1.36 I - 0.36 n n with n = (1, -1, 1)/sqrt(3): eigenvalues 1.36
// (double) and 1 along n
const double equal_g[6] = {1.24, 1.24, 1.24, 0.12, -0.12, 0.12};

}  // namespace

TEST(Rubber3d, UnstretchedIsStressFree) {
  const double one[6] = {1, 1, 1, 0, 0, 0};
  for (const family& f : families()) {
    // stre is preset to nonzero values so that a missing write shows. rubber3dn fills four
    // entries, the three isochoric derivatives and the volumetric term, and leaves the last two
    // alone.
    double lbg[3] = {1, 1, 1}, stre[6] = {9, 9, 9, 9, 7, 7};
    ele18_db::rubber3dn(f.pr.data(), lbg, f.model, stre);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(stre[k], 0.0, 1e-14) << f.name;
    EXPECT_EQ(stre[4], 7.0);  // untouched
    EXPECT_EQ(lbg[0], 1.0);
    const std::vector<double> s = stress_of(f, one);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], 0.0, 1e-14) << f.name;
  }
}

TEST(Rubber3d, PrincipalDerivativesMatchTheEnergy) {
  const double l[3] = {1.25, 0.9, 1.07};
  const double h = 1e-6;
  for (const family& f : families()) {
    // lbg goes in as squared stretches and comes back as stretches, as checked below.
    double lbg[3] = {l[0] * l[0], l[1] * l[1], l[2] * l[2]}, stre[6];
    ele18_db::rubber3dn(f.pr.data(), lbg, f.model, stre);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lbg[k], l[k], 1e-15);
      double lp[3] = {l[0], l[1], l[2]}, lm[3] = {l[0], l[1], l[2]};
      lp[k] += h;
      lm[k] -= h;
      // beta is dW/dl itself, without a factor l. The shifted stretches change J too, and
      // energy_iso scales that out again.
      const double beta = (energy_iso(f, lp) - energy_iso(f, lm)) / (2.0 * h);
      EXPECT_NEAR(stre[k], beta, 1e-7 * (1.0 + std::abs(beta))) << f.name << " beta " << k;
    }
    const double j = l[0] * l[1] * l[2];
    // The fourth entry is J dU/dJ, not the bare derivative dU/dJ.
    const double p = j * (energy_vol(f, j + h) - energy_vol(f, j - h)) / (2.0 * h);
    EXPECT_NEAR(stre[3], p, 1e-7 * (1.0 + std::abs(p))) << f.name;
  }
}

TEST(Rubber3d, StressAndTangentMatchTheEnergy) {
  const double h = 1e-5;
  // equal_g has a double stretch, where an expression divided by the difference of two stretches
  // would become 0/0. The steps below split that pair only slightly, so nearly equal stretches are
  // exercised as well.
  for (const double* g0 : {general_g, equal_g}) {
    for (const family& f : families()) {
      const std::string what = std::string(f.name) + (g0 == equal_g ? " (equal stretches)" : "");
      const std::vector<double> s = stress_of(f, g0);
      double mat[21], d33 = 0.0, d33only = 0.0, sdummy[6] = {0, 0, 0, 0, 0, 0};
      // With mat given the call forms the tangent and d33 but no stress; with a null mat and d33
      // it forms both stress and d33.
      ele18_db::rubber3d(f.pr.data(), g0, f.model, sdummy, mat, &d33);
      for (int k = 0; k < 6; ++k) EXPECT_EQ(sdummy[k], 0.0);  // mat asked: no stress formed
      std::vector<double> s2(6);
      ele18_db::rubber3d(f.pr.data(), g0, f.model, s2.data(), nullptr, &d33only);
      for (int k = 0; k < 6; ++k) EXPECT_EQ(s2[k], s[k]);
      EXPECT_NEAR(d33only, d33, 1e-13 * (1.0 + std::abs(d33)));
      // mat holds the upper triangle by rows: six entries for row 1 and five for row 2, so row 3
      // starts at index 11 with its diagonal entry.
      EXPECT_NEAR(mat[11], d33, 1e-12 * (1.0 + std::abs(d33))) << what;  // C3333

      // S = dW/dE: twice the derivative by a diagonal entry of U^2, once by
      // a shear entry (it moves both symmetric components)
      double tangent[6][6];
      for (int q = 0; q < 6; ++q) {
        double gp[6], gm[6];
        for (int k = 0; k < 6; ++k) gp[k] = gm[k] = g0[k];
        gp[q] += h;
        gm[q] -= h;
        const double fac = q < 3 ? 2.0 : 1.0;
        const double dw = fac * (energy_of(f, gp) - energy_of(f, gm)) / (2.0 * h);
        EXPECT_NEAR(s[std::size_t(q)], dw, 1e-6 * (1.0 + std::abs(dw))) << what << " S " << q;
        const std::vector<double> sp = stress_of(f, gp), sm = stress_of(f, gm);
        // The stress differences take the same factor as the energy, so column q is the derivative
        // by E, with engineering shears for q > 2.
        for (int p = 0; p < 6; ++p) tangent[p][q] = fac * (sp[std::size_t(p)] - sm[std::size_t(p)]) / (2.0 * h);
      }
      int n = 0;
      for (int p = 0; p < 6; ++p)
        for (int q = p; q < 6; ++q, ++n) {
          const double want = tangent[p][q];
          EXPECT_NEAR(mat[n], want, 1e-6 * (1.0 + std::abs(want))) << what << " C(" << p << "," << q << ")";
        }
    }
  }
}

TEST(Rubber3d, ClosedFormStretches) {
  const double c10 = 0.8, d = 0.1;
  const std::vector<double> neo = {c10, 0.0, d, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // uniaxial, isochoric: l^2 = (4, 0.5, 0.5), I1 = 5
  double lbg[3] = {4.0, 0.5, 0.5}, stre[6];
  ele18_db::rubber3dn(neo.data(), lbg, 3, stre);
  // dW/dl1 = C10 (2 l1 - 2 I1/(3 l1)); with l1 = 2 and I1 = 5 that is C10 (4 - 5/3) = 7/3 C10.
  EXPECT_NEAR(stre[0], 7.0 / 3.0 * c10, 1e-14);
  const double b2 = 2.0 * c10 * std::sqrt(0.5) * (1.0 - 5.0 / 1.5);
  EXPECT_NEAR(stre[1], b2, 1e-14);
  EXPECT_NEAR(stre[2], b2, 1e-14);
  EXPECT_NEAR(stre[3], 0.0, 1e-14);
  // pure dilatation J = 1.1: no isochoric part, p = J (J - 1)/D
  const double l2 = std::pow(1.1, 2.0 / 3.0);
  // Each stretch is 1.1^(1/3), so J = 1.1 and the expected volumetric term is 1.1 * 0.1 / 0.1 =
  // 1.1.
  double lbd[3] = {l2, l2, l2};
  ele18_db::rubber3dn(neo.data(), lbd, 3, stre);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(stre[k], 0.0, 1e-14);
  EXPECT_NEAR(stre[3], 1.1 * 0.1 / d, 1e-13);

  // polynomial of order 3 with only C12 at I1 = I2 = 4 (x = y = 1): beta =
  // W1 dI1 + W2 dI2 with W1 = C12 and W2 = 2 C12. Isochoric squared
  // stretches with I1 = I2 = 4: the roots 1 and (3 +- sqrt 5)/2.
  const double c12 = 0.3;
  // Position 7 is the C_12 term x y^2. The three volumetric constants are 1 because they are
  // divisors.
  const std::vector<double> poly = {0, 0, 0, 0, 0, 0, 0, c12, 0, 1, 1, 1};
  // The outer two multiply to (9 - 5)/4 = 1, so J = 1. They add up to 3, so I1 = 3 + 1 = 4 and I2
  // = 1 + 3 = 4.
  const double lsq[3] = {(3.0 + std::sqrt(5.0)) / 2.0, 1.0, (3.0 - std::sqrt(5.0)) / 2.0};
  double lbp[3] = {lsq[0], lsq[1], lsq[2]};
  ele18_db::rubber3dn(poly.data(), lbp, 9, stre);
  const double h = 1e-6;
  const family i1f{"I1", 10, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}};  // W = I1 - 3
  const family i2f{"I2", 2, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}};   // W = I2 - 3
  for (int k = 0; k < 3; ++k) {
    // lbp has been turned into stretches by the call above, so it can be shifted and passed to
    // energy_iso directly.
    double lp[3] = {lbp[0], lbp[1], lbp[2]}, lm[3] = {lbp[0], lbp[1], lbp[2]};
    lp[k] += h;
    lm[k] -= h;
    const double di1 = (energy_iso(i1f, lp) - energy_iso(i1f, lm)) / (2.0 * h);
    const double di2 = (energy_iso(i2f, lp) - energy_iso(i2f, lm)) / (2.0 * h);
    EXPECT_NEAR(stre[k], c12 * di1 + 2.0 * c12 * di2, 1e-8) << k;
  }
}

TEST(Rubber3d, YeohIsTheReducedPolynomialOfOrderThree) {
  const std::vector<double> pr = {0.6, 9, -0.04, 9, 9, 0.02, 9, 9, 9, 0.08, 0.2, 0.5};
  double a[6], b[6], ma[21], mb[21], da = 0, db = 0;
  ele18_db::rubber3d(pr.data(), general_g, 12, a, nullptr, &da);
  ele18_db::rubber3d(pr.data(), general_g, 14, b, nullptr, &db);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a[k], b[k]);
  EXPECT_EQ(da, db);
  // The tangents need calls of their own, because asking for mat leaves the stress unformed; a and
  // b are not compared again.
  ele18_db::rubber3d(pr.data(), general_g, 12, a, ma);
  ele18_db::rubber3d(pr.data(), general_g, 14, b, mb);
  for (int k = 0; k < 21; ++k) EXPECT_EQ(ma[k], mb[k]);
}

TEST(Rubber3d, HyperfoamStopsTheRun) {
  tk::reset_all();
  tk::tmpdir dir;
  // the stop closes the run log: it is opened again before each one
  auto open_log = [&] { fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}); };
  const std::vector<double> pr(12, 1.0);
  for (int model : {15, 16, 17}) {
    open_log();
    double lbg[3] = {1.2, 1.0, 0.9}, stre[6];
    try {
      ele18_db::rubber3dn(pr.data(), lbg, model, stre);
      // This is reached only if the call returned. It records a failure without throwing, so the
      // loop goes on to the next model.
      ADD_FAILURE() << "no stop for " << model;
    } catch (const run_stopped& e) {
      EXPECT_NE(std::string(e.what()).find("Hyperfoam not implemented yet"), std::string::npos) << e.what();
    }
  }
  // inside a parallel loop the stop is made once, after it
#pragma omp parallel for num_threads(3)
  for (int k = 0; k < 6; ++k) {
    double s[6];
    // The threads must not throw out of the region, so the stop is only noted here. The log is
    // opened again after the loop, before pending_stop18 makes the stop.
    ele18_db::rubber3d(pr.data(), general_g, 16, s);
  }
  open_log();
  try {
    ele18_db::pending_stop18();
    ADD_FAILURE() << "no stop after the loop";
  } catch (const run_stopped& e) {
    EXPECT_NE(std::string(e.what()).find("Hyperfoam not implemented yet"), std::string::npos) << e.what();
  }
  // The stop was used up by the call above, however many iterations had asked for it.
  EXPECT_NO_THROW(ele18_db::pending_stop18());
}
