// The Hill 1979 and Hill 1990 return mappings of the BST shell: the yield
// functions against their closed forms (transverse Hill 1948 and Mises as
// special cases, the uniaxial and equibiaxial yield stresses), the flow
// vectors and second derivatives against central differences, the returns
// on the yield surface with a vanishing closest-point residual, the
// kinematic forms, the failure lines and a layer pulled through stre11.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "matdb/bst_aniso.h"
#include "matdb/bst_return.h"
#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"
#include "point_driver.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

// Everything of this file in one namespace: the tests of the folder share one unity batch.
namespace bst_nq_test {


// The same values stand as text in bst_block; the two must agree, because layer_lankford is given
// these to evaluate a layer made from that deck.
constexpr double young = 210000.0, poiss = 0.3;

// Plastic properties of a type-2 material with linear hardening 250 + 1000 ep
// (or the code and constants given) and the elastic constants c.
struct aniso_material {
  // Plane stress stiffness packed as D11, D12, D22, D33: about 230769, 69231, 230769 and 80769
  // here.
  double c[4];
  rvec propp = rvec(27);
  // Hardening code handed to the mappings; yield() below holds only for this linear form.
  int isohd = 2;
  aniso_material() {
    c[0] = young / (1 - poiss * poiss);
    c[1] = poiss * c[0];
    c[2] = c[0];
    c[3] = young / (2 * (1 + poiss));
    propp = 0.0;
    propp(1) = 250;
    propp(2) = 1000;
    // The end time of plasticity, set so large that it is never reached.
    propp(5) = std::numeric_limits<double>::max();
  }
  double yield(double ep) const { return 250 + 1000 * ep; }
};

// The two constants add up to 1 for any r, so a uniaxial stress is its own effective stress. For r
// = 1.6 they are 0.1923 and 0.8077.
aniso_material hill79(double r, double m, double kin1 = 0, double kin2 = 0) {
  aniso_material a;
  a.propp(16) = m;
  a.propp(17) = 0.5 / (1 + r);
  a.propp(18) = (2 * r + 1) / (2 * (1 + r));
  a.propp(6) = kin1;
  a.propp(7) = kin2;
  return a;
}

// Takes the constants directly instead of deriving them from r-values, so the tests can choose
// exponents and coefficients freely. Slot 9 holds b, which divides the effective stress.
aniso_material hill90(double m, double k2, double af, double bf, double b, double kin1 = 0,
                      double kin2 = 0) {
  aniso_material a;
  a.propp(16) = m;
  a.propp(17) = k2;
  a.propp(18) = af;
  a.propp(19) = bf;
  a.propp(9) = b;
  a.propp(6) = kin1;
  a.propp(7) = kin2;
  return a;
}

// Transverse Hill 1948 with the average r-value r, its constants as the
// type-2 reader derives them.
aniso_material hill48_transverse(double r, double kin1 = 0, double kin2 = 0) {
  // Slots 13 to 15 stay zero, so only the average r-value is given, and def(3) = 3 selects Hill
  // 1948. hillco then writes the derived constants into propp in place.
  aniso_material a;
  a.propp(12) = r;
  a.propp(6) = kin1;
  a.propp(7) = kin2;
  ivec def(12);
  def = 0;
  def(3) = 3;
  rvec prope(10);
  prope = 0.0;
  prope(1) = young;
  prope(2) = poiss;
  mat_dba::hillco(a.propp, def, prope);
  return a;
}

// The effective stresses, written out from their definitions.
double f79(const aniso_material& a, const double* s) {
  // The absolute value below is needed because a negative sum raised to a fractional exponent
  // gives NaN.
  const double m = a.propp(16), sum = s[0] + s[1], dif = s[0] - s[1];
  return std::pow(a.propp(17) * std::pow(std::abs(sum), m) +
                      a.propp(18) * std::pow(dif * dif + 4 * s[2] * s[2], m / 2),
                  1 / m);
}

double f90(const aniso_material& a, const double* s) {
  const double m = a.propp(16), k2 = a.propp(17), af = a.propp(18), bf = a.propp(19);
  const double sum = s[0] + s[1], dif = s[0] - s[1];
  const double t = s[0] * s[0] + s[1] * s[1] + 2 * s[2] * s[2];
  double mm = std::pow(std::abs(sum), m) + k2 * std::pow(dif * dif + 4 * s[2] * s[2], m / 2);
  // Without the guard an exponent below 2 would raise zero to a negative power, and infinity times
  // zero is NaN.
  if (t > 0) mm += std::pow(t, m / 2 - 1) * (bf * dif * dif - 2 * af * (s[0] * s[0] - s[1] * s[1]));
  // Under equibiaxial stress s only the sum term is left, M^(1/m) is 2|s| and the result is |s| /
  // b, so yielding starts at b times the yield stress.
  return std::pow(mm, 1 / m) / (2 * a.propp(9));
}

// Central-difference gradient of a function of the stress.
void gradient(const std::function<double(const double*)>& f, const double* s, double* g) {
  // The step follows the size of the stress, 0.05 for {300, 120, 80}. At zero stress it would be
  // zero and the quotient undefined, so callers must pass a nonzero state.
  const double h = 1e-4 * (std::abs(s[0]) + std::abs(s[1]) + std::abs(s[2]));
  for (int i = 0; i < 3; ++i) {
    double p[3] = {s[0], s[1], s[2]}, q[3] = {s[0], s[1], s[2]};
    p[i] += h;
    q[i] -= h;
    g[i] = (f(p) - f(q)) / (2 * h);
  }
}

// The values of yielh79/flowh79/dadsh79 (or the Hill 1990 ones) at s.
struct derivs {
  // The second derivative is stored by rows: h[3 * i + j] is the derivative of a[i] with respect
  // to stress component j.
  double f, a[3], h[9];
};

derivs d79(const aniso_material& m, const double* s) {
  derivs d;
  double f, fm, r2;
  const double k1 = m.propp(17), k2 = m.propp(18), e = m.propp(16);
  // The order of the three calls is fixed: yielh79 fills fm and r2 for the other two, and dadsh79
  // also needs the flow vector. With 0.0 passed before d.f, the tests expect d.f to be the plain
  // effective stress.
  yielh79(k1, k2, e, s, f, fm, r2, 0.0, d.f);
  flowh79(k1, k2, e, s, fm, r2, d.a);
  dadsh79(k1, k2, e, s, d.a, fm, r2, d.h);
  return d;
}

derivs d90(const aniso_material& m, const double* s) {
  derivs d;
  double f, fm, r2, t, rm4, rm5, j;
  const double e = m.propp(16), k2 = m.propp(17), af = m.propp(18), bf = m.propp(19), b = m.propp(9);
  // As in d79, with t and j as further intermediate values that the later calls take from yielh90.
  yielh90(k2, e, s, f, fm, r2, t, rm4, rm5, j, af, bf, 0.0, d.f, b);
  flowh90(k2, e, s, fm, r2, t, j, af, bf, d.a, b);
  dadsh90(k2, e, s, d.a, fm, r2, t, j, af, bf, d.h, b);
  return d;
}

using mapping = void (*)(double*, const double*, double&, const double*, const double*, int, int&,
                         bool&, int, double&, stre11_cache&);
using kin_mapping = void (*)(double*, double*, double&, const double*, const double*, int, int&,
                             bool&, int, double&, stre11_cache&);

struct result {
  // The isotropic mappings read the trial stress from a separate array and write the result here,
  // while efpst goes in as the old plastic strain and comes out as the new one.
  double sigma[3] = {0, 0, 0};
  double efpst = 0;
  int ierr = 0;
};

result call(mapping map, const aniso_material& m, const double* s, double en) {
  result r;
  r.efpst = en;
  // A fresh cache with newmt raised makes the mapping load the constants of m, so no call depends
  // on an earlier one.
  stre11_cache cache;
  bool newmt = true;
  double fdlm = 1.0;
  // Element number 17 appears in the failure lines that a later test compares.
  map(r.sigma, s, r.efpst, m.c, m.propp.data(), 17, r.ierr, newmt, m.isohd, fdlm, cache);
  // The mapping must lower the flag even when the return fails, since the NaN cases pass through
  // here too.
  EXPECT_FALSE(newmt);
  return r;
}

struct kin_result {
  double sigma[3], khard[3];
  double efps;
  int ierr = 0;
};

// These mappings overwrite stress and back stress in place, so the trial values are copied first
// and the caller's arrays stay intact for the checks. The type of the function pointer selects
// between the two overloads.
kin_result call(kin_mapping map, const aniso_material& m, const double* s, const double* alpha,
                double en) {
  kin_result r;
  for (int i = 0; i < 3; ++i) {
    r.sigma[i] = s[i];
    r.khard[i] = alpha[i];
  }
  r.efps = en;
  stre11_cache cache;
  bool newmt = true;
  double fdlm = 1.0;
  map(r.sigma, r.khard, r.efps, m.c, m.propp.data(), 17, r.ierr, newmt, m.isohd, fdlm, cache);
  return r;
}

// Mixed signs, each with some shear. {400, -380, 5} comes close to a zero sum without reaching it,
// where the sum term has no finite second derivative for exponents below 2.
const double states[][3] = {{300, 120, 80}, {-250, 310, -140}, {50, 420, 30}, {400, -380, 5},
                            {-300, -100, 200}, {220, 200, -60}};


TEST(BstNonquadraticReturn, Hill1979WithExponentTwoIsTransverseHill48AndMisesForROne) {
  for (double r : {1.0, 1.6, 0.7}) {
    const aniso_material m = hill79(r, 2.0);
    // Expanding the Hill 1979 form at m = 2 gives these: half the cross term is k1 - k2 = -r / (1
    // + r) and the shear term is 4 k2. For r = 1 they are -0.5 and 3, the Mises values.
    const double a12 = -r / (1 + r), a3 = 2 * (2 * r + 1) / (1 + r);
    for (const auto& s : states) {
      const double h48 = std::sqrt(s[0] * s[0] + s[1] * s[1] + 2 * a12 * s[0] * s[1] + a3 * s[2] * s[2]);
      EXPECT_NEAR(d79(m, s).f, h48, 1e-12 * h48);
      if (r == 1.0) {
        const double mises = std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3 * s[2] * s[2]);
        EXPECT_NEAR(d79(m, s).f, mises, 1e-12 * mises);
      }
    }
  }
  // and its return is the transverse Hill 1948 one
  const aniso_material h48 = hill48_transverse(1.6);
  const aniso_material m = hill79(1.6, 2.0);
  for (const auto& s : states) {
    // Scaled up so that each state lies beyond the yield stress of 260 at a plastic strain of
    // 0.01; the assertion on b.efpst below confirms it.
    const double t[3] = {1.6 * s[0], 1.6 * s[1], 1.6 * s[2]};
    const result a = call(corh79, m, t, 0.01), b = call(corh48t, h48, t, 0.01);
    ASSERT_EQ(a.ierr, 0);
    ASSERT_GT(b.efpst, 0.01);
    // Measured against the plastic increment, since the starting 0.01 common to both would hide an
    // error in a small step.
    EXPECT_NEAR(a.efpst, b.efpst, 2e-4 * (b.efpst - 0.01));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.sigma[i], b.sigma[i], 2e-4 * std::abs(t[0]));
  }
}

TEST(BstNonquadraticReturn, PureShearDropsTheSumTermForExponentsFromTwo) {
  for (double m : {2.0, 2.5, 3.2}) {
    for (double k1 : {0.1, 0.4}) {
      aniso_material a = hill79(1, m);
      // k1 is replaced by two different values while the expected results use only k2, so any
      // remainder of the sum term would show.
      a.propp(17) = k1;
      const double s[3] = {0, 0, -75};
      const derivs d = d79(a, s);
      // The principal stress difference is 2 * 75 = 150. For m = 2, k2 = 0.75 gives 129.9, which
      // is sqrt(3) * 75 as in Mises.
      EXPECT_NEAR(d.f, std::pow(a.propp(18), 1 / m) * 150, 1e-12 * 150);
      EXPECT_EQ(d.a[0], 0.0);
      EXPECT_EQ(d.a[1], 0.0);
      // Negative because the shear is negative: f grows as the shear moves further from zero.
      EXPECT_NEAR(d.a[2], -2 * std::pow(a.propp(18), 1 / m), 1e-12);
    }
  }
}

TEST(BstNonquadraticReturn, Hill1990YieldsEquibiaxiallyAtTheYieldStressAndUniaxiallyByItsClosedForm) {
  // With these constants f is half the root of sum^2 + dif^2 + 4 sxy^2, which is |s| in the
  // equibiaxial state.
  const aniso_material iso = hill90(2, 1, 0, 0, 1);
  for (double s : {100.0, 250.0, -80.0}) {
    const double e[3] = {s, s, 0};
    EXPECT_NEAR(d90(iso, e).f, std::abs(s), 1e-12 * std::abs(s));
  }
  // below the equibiaxial yield stress elastic, beyond it back on the surface
  const double below[3] = {249.9, 249.9, 0}, beyond[3] = {300, 300, 0};
  result r = call(corh90, iso, below, 0.0);
  EXPECT_EQ(r.efpst, 0.0);
  // An elastic call must hand back the trial stress exactly, hence no tolerance.
  EXPECT_EQ(r.sigma[0], below[0]);
  r = call(corh90, iso, beyond, 0.0);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_GT(r.efpst, 0.0);
  EXPECT_NEAR(r.sigma[0], r.sigma[1], 1e-9 * r.sigma[0]);
  EXPECT_NEAR(r.sigma[0], iso.yield(r.efpst), 1e-4 * r.sigma[0]);
  // uniaxially at 2 b sy / (1 + k2 + bf - 2 af)^(1/m), in either direction
  const aniso_material m = hill90(2.4, 3.8, 0.12, -0.35, 1.1);
  // The root argument is 4.21, its power 1 / 2.4 about 1.820, so s1 is about 302: well above 250,
  // which a mapping that ignored b or the coefficients would miss.
  const double s1 = 2 * 1.1 * 250 / std::pow(1 + 3.8 - 0.35 - 0.24, 1 / 2.4);
  const double u[3] = {s1, 0, 0};
  EXPECT_NEAR(d90(m, u).f, 250, 1e-10);
  // One part in 1e9 inside the surface must remain elastic, and 20 percent outside must flow.
  const double on[3] = {s1 * (1 - 1e-9), 0, 0}, off[3] = {s1 * 1.2, 0, 0};
  EXPECT_EQ(call(corh90, m, on, 0.0).efpst, 0.0);
  EXPECT_GT(call(corh90, m, off, 0.0).efpst, 0.0);
  // a zero stress leaves the T term out
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(d90(m, zero).f, 0.0);
}

TEST(BstNonquadraticReturn, FlowVectorsAndSecondDerivativesMatchCentralDifferences) {
  struct fam {
    aniso_material m;
    bool h90;
  };
  // Exponents below, above and equal to 2 for both families, because powers such as m - 2 change
  // sign there.
  const fam fams[] = {{hill79(1.6, 1.7), false}, {hill79(0.8, 2.6), false}, {hill79(1.2, 2.0), false},
                      {hill90(1.8, 3.8, 0.12, -0.35, 1.05), true}, {hill90(2.6, 2.2, -0.2, 0.4, 0.9), true},
                      {hill90(2.0, 3.0, 0.1, 0.3, 1.0), true}};
  for (const fam& fm : fams) {
    // The flow vector is checked against the closed forms written in this file, not against the
    // yield routine it belongs to.
    auto f = [&](const double* s) { return fm.h90 ? f90(fm.m, s) : f79(fm.m, s); };
    auto dv = [&](const double* s) { return fm.h90 ? d90(fm.m, s) : d79(fm.m, s); };
    for (const auto& s : states) {
      SCOPED_TRACE(testing::Message() << fm.h90 << " m " << fm.m.propp(16) << " at " << s[0] << " " << s[1] << " " << s[2]);
      const derivs d = dv(s);
      EXPECT_NEAR(d.f, f(s), 1e-12 * d.f);
      double g[3];
      gradient(f, s, g);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.a[i], g[i], 1e-6);
      // row i of the second derivative is the gradient of a(i)
      for (int i = 0; i < 3; ++i) {
        // Here the analytic flow vector itself is differenced, which is sound because it has just
        // been compared with the gradient of f.
        gradient([&](const double* t) { return dv(t).a[i]; }, s, g);
        // The second derivative of a function of degree one falls off as 1 / f, so the tolerance
        // does too: about 2.5e-9 at f = 400.
        const double scale = 1e-6 / d.f;
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(d.h[3 * i + j], g[j], scale) << i << j;
      }
    }
  }
}

TEST(BstNonquadraticReturn, ReturnsLieOnTheYieldSurfaceWithAVanishingClosestPointResidual) {
  struct fam {
    aniso_material m;
    mapping map;
    bool h90;
  };
  const fam fams[] = {{hill79(1.6, 1.7), corh79, false}, {hill79(0.7, 2.8), corh79, false},
                      {hill90(1.8, 3.8, 0.12, -0.35, 1.05), corh90, true},
                      {hill90(2.6, 2.2, -0.2, 0.4, 0.9), corh90, true}};
  for (const fam& fm : fams) {
    for (const auto& s0 : states) {
      // One trial close to the surface, where some states may stay elastic, and one far outside,
      // which makes the iteration work harder.
      for (double scale : {1.3, 4.0}) {
        const double s[3] = {scale * s0[0], scale * s0[1], scale * s0[2]};
        SCOPED_TRACE(testing::Message() << fm.h90 << " m " << fm.m.propp(16) << " at " << s[0] << " " << s[1] << " " << s[2]);
        const double en = 0.02;
        const result r = call(fm.map, fm.m, s, en);
        ASSERT_EQ(r.ierr, 0);
        const double f = fm.h90 ? f90(fm.m, r.sigma) : f79(fm.m, r.sigma);
        // The plastic strain comes back unchanged only for an elastic step, so exact comparison is
        // right. The trial stress must then lie under the yield stress of 270.
        if (r.efpst == en) {  // elastic
          EXPECT_LT(fm.h90 ? f90(fm.m, s) : f79(fm.m, s), fm.m.yield(en));
          continue;
        }
        EXPECT_LT(std::abs(f / fm.m.yield(r.efpst) - 1), 1e-4);
        // Hill 1979 and 1990 are of degree one: the multiplier is the plastic strain
        const double dlam = r.efpst - en;
        const derivs d = fm.h90 ? d90(fm.m, r.sigma) : d79(fm.m, r.sigma);
        const double* c = fm.m.c;
        // The elastic stiffness times the flow vector. A closest-point return satisfies sigma =
        // trial - dlam * da, with the normal taken at the returned stress.
        const double da[3] = {c[0] * d.a[0] + c[1] * d.a[1], c[1] * d.a[0] + c[2] * d.a[1], c[3] * d.a[2]};
        // Length of the way back to the surface; it makes the residual tolerance relative to the
        // correction, not to the stress level.
        const double taken = std::abs(s[0] - r.sigma[0]) + std::abs(s[1] - r.sigma[1]) + std::abs(s[2] - r.sigma[2]);
        // the iteration stops on the yield condition: what is left of the
        // residual is the square of the last Newton step
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.sigma[i] - s[i] + dlam * da[i], 0.0, 2.5e-3 * taken) << i;
      }
    }
  }
}

TEST(BstNonquadraticReturn, KinematicReturnsSatisfyTheirUpdateAndTheYieldCondition) {
  const double alf = std::sqrt(2.0 / 3.0);
  struct fam {
    aniso_material m;
    kin_mapping map;
    bool h90;
  };
  const fam fams[] = {{hill79(1.6, 1.8, 20000, 40), corh79k, false},
                      {hill90(2.4, 3.8, 0.12, -0.35, 1.05, 20000, 40), corh90k, true}};
  // A nonzero starting back stress, so that an update which dropped the old value would fail.
  const double alpha[3] = {20, -15, 10};
  for (const fam& fm : fams) {
    const double b = fm.h90 ? fm.m.propp(9) : 1.0;
    for (const auto& s0 : states) {
      const double s[3] = {1.5 * s0[0], 1.5 * s0[1], 1.5 * s0[2]};
      SCOPED_TRACE(testing::Message() << fm.h90 << " at " << s[0] << " " << s[1] << " " << s[2]);
      const kin_result out = call(fm.map, fm.m, s, alpha, 0.01);
      ASSERT_EQ(out.ierr, 0);
      const double* c = fm.m.c;
      const double ds0 = s[0] - out.sigma[0], ds1 = s[1] - out.sigma[1];
      const double det = c[0] * c[2] - c[1] * c[1];
      // The plastic strain increment is recovered from the stress drop by inverting the elastic
      // law. The shear is divided by 2 c[3] to give the tensor component, which is why norms and
      // products below count it twice.
      const double v[3] = {(c[2] * ds0 - c[1] * ds1) / det, (c[0] * ds1 - c[1] * ds0) / det,
                           (s[2] - out.sigma[2]) / (2 * c[3])};
      const double nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + 2 * v[2] * v[2]);
      // The kinematic mappings measure plastic strain by the norm of its increment times
      // sqrt(2/3), unlike the isotropic ones, whose increment is the multiplier.
      EXPECT_NEAR(out.efps, 0.01 + alf * nv, 1e-12);
      // The back stress update is implicit in the saturation term. With v = {0.01, 0, 0} the first
      // component is (20 + 200) / 1.3266, about 165.8.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out.khard[i], (alpha[i] + 20000 * v[i]) / (1 + alf * 40 * nv), 1e-9);
      const double tau[3] = {out.sigma[0] - out.khard[0], out.sigma[1] - out.khard[1],
                             out.sigma[2] - out.khard[2]};
      // f of the relative stress (Hill 1990: M^(1/m)/2) against b times the yield stress
      const double f = fm.h90 ? f90(fm.m, tau) * b : f79(fm.m, tau);
      EXPECT_LT(std::abs(f / (b * fm.m.yield(out.efps)) - 1), 1e-4);
      // the flow direction stays within a few degrees of the normal at the result
      double g[3];
      gradient([&](const double* t) { return fm.h90 ? f90(fm.m, t) : f79(fm.m, t); }, tau, g);
      g[2] *= 0.5;  // tensor shear
      const double ng = std::sqrt(g[0] * g[0] + g[1] * g[1] + 2 * g[2] * g[2]);
      // A cosine of 0.99 is about 8 degrees. Each state has to flow: with nv = 0 the quotient is
      // NaN and the comparison fails.
      EXPECT_GT((v[0] * g[0] + v[1] * g[1] + 2 * v[2] * g[2]) / (nv * ng), 0.99);
    }
  }
  // with m = 2 Hill 1979 is transverse Hill 1948: the same cycles, the same result
  const aniso_material h48 = hill48_transverse(1.6, 50000, 5000);
  const aniso_material m = hill79(1.6, 2.0, 50000, 5000);
  // Trial stresses far beyond yield together with a strong saturation of 5000.
  const double hard[][3] = {{-3500, 4500, 1350}, {6000, -7200, -4500}, {700, 650, 5}};
  const double a0[3] = {-40, -18, -19};
  for (const auto& s : hard) {
    const kin_result a = call(corh79k, m, s, a0, 0.1), b = call(corh48tk, h48, s, a0, 0.1);
    // The flags are compared with each other, not with 0: should both mappings give up on a state,
    // they must still do so alike.
    ASSERT_EQ(a.ierr, b.ierr);
    EXPECT_NEAR(a.efps, b.efps, 1e-9 * b.efps);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.sigma[i], b.sigma[i], 1e-8 * std::abs(s[0]));
  }
}

TEST(BstNonquadraticReturn, FailuresWriteTheirLinesAndStoreNoNonFiniteValues) {
  // Supplies the listing that is read back at the end of the test.
  tk::card_deck deck("");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double s[3] = {nan, 100, 0};
  // The screen line has two blanks after RETURN and the listing line of the kinematic forms has
  // one; both are compared exactly, so they must not be merged.
  const std::string screen_line =
      " Program will be stopped. No convergence in the RETURN  algorithm, elem. no:      17";
  for (mapping map : {corh79, corh90}) {
    const aniso_material m = map == corh79 ? hill79(1.6, 1.7) : hill90(1.8, 3.8, 0.1, -0.3, 1);
    testing::internal::CaptureStdout();
    const result r = call(map, m, s, 0.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.ierr, 1);
    EXPECT_EQ(out, screen_line + "\n");
  }
  // a zero base below its exponent: Hill 1979 with m < 2 under pure shear
  const double shear[3] = {0, 0, 400};
  testing::internal::CaptureStdout();
  const result r = call(corh79, hill79(1.6, 1.7), shear, 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), screen_line + "\n");
  EXPECT_EQ(r.ierr, 1);
  // A failed return leaves the plastic strain at its starting value.
  EXPECT_EQ(r.efpst, 0.0);
  // the kinematic forms on the listing
  const double alpha[3] = {0, 0, 0};
  EXPECT_EQ(call(corh79k, hill79(1.6, 1.7, 1000, 10), s, alpha, 0.0).ierr, 1);
  EXPECT_EQ(call(corh90k, hill90(1.8, 3.8, 0.1, -0.3, 1, 1000, 10), s, alpha, 0.0).ierr, 1);
  int count = 0;
  for (const std::string& l : deck.listing())
    count += l == " Program will be stopped. No convergence in the RETURN algorithm, elem. no:      17";
  // One line for each of the two kinematic failures.
  EXPECT_EQ(count, 2);
}

TEST(BstNonquadraticReturn, ConstantsAreReloadedOnlyForANewMaterial) {
  const aniso_material a = hill79(1.6, 1.7), b = hill79(0.8, 2.4);
  const double s[3] = {400, 100, 80};
  stre11_cache cache;
  bool newmt = true;
  double fdlm = 1;
  result ra, stale, rb;
  ra.efpst = stale.efpst = rb.efpst = 0;
  corh79(ra.sigma, s, ra.efpst, a.c, a.propp.data(), 1, ra.ierr, newmt, 2, fdlm, cache);
  EXPECT_FALSE(newmt);
  // With newmt still low the constants of b are ignored and those of a are used from the cache, so
  // the result repeats ra. Callers therefore have to raise the flag whenever the material changes.
  corh79(stale.sigma, s, stale.efpst, b.c, b.propp.data(), 1, stale.ierr, newmt, 2, fdlm, cache);
  EXPECT_EQ(stale.efpst, ra.efpst);
  newmt = true;
  corh79(rb.sigma, s, rb.efpst, b.c, b.propp.data(), 1, rb.ierr, newmt, 2, fdlm, cache);
  // Equal to a call with an empty cache, so nothing of material a is left after the reload.
  EXPECT_EQ(rb.efpst, call(corh79, b, s, 0.0).efpst);
  EXPECT_EQ(cache.corh79.m, 2.4);
  // each mapping keeps its own set, loaded at its first call
  const aniso_material h = hill90(1.8, 3.8, 0.1, -0.3, 1.05);
  // newmt is low again after the corh79 call, yet corh90 loads its constants because its own set
  // is still empty.
  corh90(rb.sigma, s, rb.efpst, h.c, h.propp.data(), 1, rb.ierr, newmt, 2, fdlm, cache);
  EXPECT_EQ(cache.corh90.b, 1.05);
  EXPECT_EQ(cache.corh79.m, 2.4);
}


// The text in plastic must end with a newline, since END_MATERIAL follows it directly.
std::string bst_block(const std::string& defin, const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 1, " + defin +
         ", MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" + plastic +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}



TEST(BstNonquadraticReturn, LayersPulledThroughTheDispatcherFollowTheLawAndTheRValues) {
  struct row {
    std::string defin, plastic;
    int submodel;
    double r1, r2;  // r-values along axes 1 and 2
  };
  // RM is an average r-value, so Hill 1979 has the same ratio along both axes. For the directional
  // constants axis 1 gives R0 and axis 2 gives R90.
  const row rows[] = {
      {"HILL79, IHLINE", "UNIAX = 250, HARDS = 1000, RM = 1.6, MHILL = 1.8\n", 7, 1.6, 1.6},
      {"HILL90, IHLINE", "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2, MHILL = 2.4\n", 13, 1.8, 2.2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.defin);
    tk::card_deck deck(bst_block(r.defin, r.plastic));
    ctrl_db::ndime = 3;
    mat_dba::mat_inp();
    const mat_dba::mater& m = *mat_dba::pmats(1).p;
    ASSERT_EQ(m.matdef(8), r.submodel);
    for (int axis : {1, 2}) {
      // A new driver for each axis, so the second pull starts from an unstrained layer. The four
      // history values are the three stresses and the plastic strain.
      tk::layer_driver drv(m, 4);
      const auto path = drv.uniaxial(axis, 0.05, 500);
      EXPECT_EQ(drv.failures(), 0);
      // Hill 1990 without BIUNI: the biaxial ratio makes the rolling direction yield at UNIAX
      double scale = 1.0;
      if (r.submodel == 13 && axis == 2) {
        const double s2[3] = {0, 1, 0}, s1[3] = {1, 0, 0};
        // The constants are taken from the material as read, so the expected ratio follows
        // whatever the reader derived from the r-values.
        aniso_material am = hill90(m.propp(16), m.propp(17), m.propp(18), m.propp(19), m.propp(9));
        // The law is calibrated along axis 1, so at equal hardening the stress along axis 2 is
        // higher by the ratio of the two effective stresses of a unit pull.
        scale = f90(am, s1) / f90(am, s2);
      }
      for (const auto& s : path) {
        const double sa = s.gausv[axis - 1], ep = s.gausv[3];
        // Steps before first yield are left out, because their stress lies below the hardening
        // law.
        if (ep > 0) {
          EXPECT_NEAR(sa, scale * (250 + 1000 * ep), 1e-4 * sa);
        }
      }
      EXPECT_NEAR(tk::layer_lankford(path.back(), axis, young, poiss), axis == 1 ? r.r1 : r.r2, 0.01 * r.r1);
    }
  }
}

}  // namespace bst_nq_test
