// The Hill 1948 return mappings of the BST shell: the returned stress is the
// backward-Euler solution on the yield surface (checked against the closed
// form of the flow rule and an independent bisection), the elastic cases,
// the planar and transverse forms agreeing when the material makes them
// equal, the kinematic cycles restarted with halved damping, the failure
// line, the constants kept between calls, and the return of many points at
// once point for point as of one alone.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "auxil/lane_select.h"
#include "input/fio.h"
#include "matdb/bst_return.h"
#include "matdb/hill_coefs.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double young = 210000.0, poiss = 0.3;

// The plastic properties of a type-2 Hill 1948 material as its reader leaves
// them: hardening propp(1:3) with the code isohd, the kinematic constants
// propp(6:7), the r-values and the Hill set propp(17:26).
struct hill_material {
  double c[4];
  rvec propp = rvec(27);
  int isohd;
  hill_material(double rm, double r0, double r45, double r90, int code = 2, double p1 = 250.0,
                double p2 = 1000.0, double p3 = 0.0, double kin1 = 0.0, double kin2 = 0.0)
      : isohd(code) {
    c[0] = young / (1 - poiss * poiss);
    c[1] = poiss * c[0];
    c[2] = c[0];
    c[3] = young / (2 * (1 + poiss));
    propp = 0.0;
    propp(1) = p1;
    propp(2) = p2;
    propp(3) = p3;
    propp(5) = std::numeric_limits<double>::max();
    propp(6) = kin1;
    propp(7) = kin2;
    propp(12) = rm;
    propp(13) = r0;
    propp(14) = r45;
    propp(15) = r90;
    ivec def(12);
    def = 0;
    def(3) = 3;
    rvec prope(10);
    prope = 0.0;
    prope(1) = young;
    prope(2) = poiss;
    mat_dba::hillco(propp, def, prope);
  }
  const double* pp() const { return propp.data(); }
  double a2() const { return propp(17); }
  double a12() const { return propp(18); }
  double a3() const { return propp(19); }
  double f(const double* s) const {
    return std::sqrt(s[0] * s[0] + a2() * s[1] * s[1] + 2 * a12() * s[0] * s[1] + a3() * s[2] * s[2]);
  }
  double yield(double ep) const { return propp(1) + propp(2) * ep; }  // linear law
};

// sigma = solve((I + x D Q) sigma = s), Q the Hill matrix: the stress whose
// plastic strain increment x Q sigma takes the trial stress s back.
void flow_rule(const hill_material& m, const double* s, double x, double* sigma) {
  const double* c = m.c;
  const double q11 = 1, q12 = m.a12(), q22 = m.a2();
  const double m11 = 1 + x * (c[0] * q11 + c[1] * q12), m12 = x * (c[0] * q12 + c[1] * q22);
  const double m21 = x * (c[1] * q11 + c[2] * q12), m22 = 1 + x * (c[1] * q12 + c[2] * q22);
  const double det = m11 * m22 - m12 * m21;
  sigma[0] = (m22 * s[0] - m12 * s[1]) / det;
  sigma[1] = (m11 * s[1] - m21 * s[0]) / det;
  sigma[2] = s[2] / (1 + x * c[3] * m.a3());
}

// The fully converged return with linear hardening, by bisection on x of
// f(sigma(x)) = yield(en + x f(sigma(x))) (the equivalent plastic strain of
// the flow rule is x f).
double exact_x(const hill_material& m, const double* s, double en) {
  auto g = [&](double x) {
    double sg[3];
    flow_rule(m, s, x, sg);
    const double f = m.f(sg);
    return f - m.yield(en + x * f);
  };
  double lo = 0, hi = 1e-6;
  while (g(hi) > 0) hi *= 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (g(mid) > 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

using mapping = void (*)(double*, const double*, double&, const double*, const double*, int, int&,
                         bool&, int, double&, stre11_cache&);
using kin_mapping = void (*)(double*, double*, double&, const double*, const double*, int, int&,
                             bool&, int, double&, stre11_cache&);

struct result {
  double sigma[3];
  double efpst;
  int ierr = 0;
};

result call(mapping map, const hill_material& m, const double (&s)[3], double en,
            stre11_cache& cache, bool& newmt) {
  result r;
  r.efpst = en;
  double fdlm = 0.75;
  map(r.sigma, s, r.efpst, m.c, m.pp(), 17, r.ierr, newmt, m.isohd, fdlm, cache);
  EXPECT_EQ(fdlm, 0.75);
  return r;
}

result call(mapping map, const hill_material& m, const double (&s)[3], double en) {
  stre11_cache cache;
  bool newmt = true;
  return call(map, m, s, en, cache, newmt);
}

struct kin_result {
  double sigma[3], khard[3];
  double efps;
  int ierr = 0;
};

kin_result call(kin_mapping map, const hill_material& m, const double (&s)[3],
                const double (&alpha)[3], double en) {
  kin_result r;
  for (int i = 0; i < 3; ++i) {
    r.sigma[i] = s[i];
    r.khard[i] = alpha[i];
  }
  r.efps = en;
  stre11_cache cache;
  bool newmt = true;
  double fdlm = 1.0;
  map(r.sigma, r.khard, r.efps, m.c, m.pp(), 17, r.ierr, newmt, m.isohd, fdlm, cache);
  EXPECT_FALSE(newmt);
  return r;
}

// The planar material of the tests: r0 = 1.8, r45 = 1.4, r90 = 2.2.
const hill_material& planar() {
  static const hill_material m(0, 1.8, 1.4, 2.2);
  return m;
}

}  // namespace

TEST(BstHill48Return, PlanarReturnIsTheBackwardEulerSolutionOnTheYieldSurface) {
  const hill_material& m = planar();
  struct row {
    double s[3];
    double en;
  };
  const row rows[] = {
      {{400, 100, 80}, 0.0},   {{-300, 250, -150}, 0.02}, {{50, 500, 0.5}, 0.0},
      {{900, 850, 10}, 0.1},   {{-600, -200, 300}, 0.05}, {{260, 0, 0.01}, 0.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.s[0] << " " << r.s[1] << " " << r.s[2]);
    const result out = call(corh48, m, r.s, r.en);
    ASSERT_EQ(out.ierr, 0);
    const double dep = out.efpst - r.en;
    ASSERT_GT(dep, 0.0);
    // the multiplier from the shear component, then the normal components
    // follow the flow rule exactly
    const double x = (r.s[2] / out.sigma[2] - 1) / (m.c[3] * m.a3());
    double want[3];
    flow_rule(m, r.s, x, want);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(out.sigma[i], want[i], 1e-9 * std::abs(r.s[i]) + 1e-9);
    // on the yield surface of the new plastic strain, within the tolerance
    const double f = m.f(out.sigma);
    EXPECT_LT(std::abs(f / m.yield(out.efpst) - 1), 1e-4);
    // equivalent plastic strain of the flow rule
    EXPECT_NEAR(dep, x * f, 2e-4 * dep);
    // and near the fully converged return
    const double xe = exact_x(m, r.s, r.en);
    double exact[3];
    flow_rule(m, r.s, xe, exact);
    const double scale = std::abs(exact[0]) + std::abs(exact[1]) + std::abs(exact[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.sigma[i], exact[i], 1e-4 * scale);
    EXPECT_NEAR(dep, xe * m.f(exact), 1e-3 * dep);
  }
}

// A hardening as stiff as the elastic law (yield stress 2 + 210000 ep, the
// r-values 0.6, 2 and 1.2) and trial stresses of several to a hundred times
// the yield stress, as one step of a free body's random velocities gives:
// the yield stress grows by more than the step's starting one, which the
// Newton iteration on the multiplier alone does not always follow (it left
// {4, -20, 10} unconverged, a stop of the run), and the return lands on the
// fully converged solution, from corh48 and from corh48_points alike. (Where
// the iteration meets its tolerance it takes the yield stress at the
// plastic strain of the update before: the stress lies off the surface of
// the strain it gives by up to 2.3e-4 here.)
TEST(BstHill48Return, StiffHardeningFarPastTheYieldReturnsToTheSurface) {
  const hill_material m(0, 0.6, 2.0, 1.2, 2, 2.0, 210000.0);
  const double table[][4] = {{20, 5, 3, 0},   {-12, 9, 6, 0},  {30, 30, 0, 0},      {4, -20, 10, 1e-4},
                             {200, -50, 80, 0}, {8, 1, 0.5, 0}, {-30, -25, 2, 2e-5}};
  const int npt = int(sizeof table / sizeof table[0]);
  auto pts = std::make_unique<hill48_points>();
  for (int p = 0; p < npt; ++p) {
    pts->s1[p] = table[p][0];
    pts->s2[p] = table[p][1];
    pts->s12[p] = table[p][2];
    pts->ep[p] = table[p][3];
  }
  hill48_consts k;
  hill48_load(k, m.pp(), false);
  corh48_points(npt, *pts, m.c, m.pp(), m.isohd, k);
  for (int p = 0; p < npt; ++p) {
    const double s[3] = {table[p][0], table[p][1], table[p][2]}, en = table[p][3];
    SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2] << ", ep " << en);
    const result out = call(corh48, m, s, en);
    ASSERT_EQ(out.ierr, 0);
    EXPECT_LT(std::abs(m.f(out.sigma) / m.yield(out.efpst) - 1), 3e-4);
    const double xe = exact_x(m, s, en);
    double exact[3];
    flow_rule(m, s, xe, exact);
    const double scale = std::abs(exact[0]) + std::abs(exact[1]) + std::abs(exact[2]);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.sigma[i], exact[i], 1e-4 * scale);
    EXPECT_NEAR(out.efpst - en, xe * m.f(exact), 1e-3 * (out.efpst - en));
    EXPECT_FALSE(lane_set(pts->failed[p]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(pts->ep[p]), std::bit_cast<std::uint64_t>(out.efpst));
    const double got[3] = {pts->s1[p], pts->s2[p], pts->s12[p]};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(out.sigma[i]));
  }
}

TEST(BstHill48Return, ElasticWhenBelowOnOrWithoutAYieldStress) {
  const hill_material& m = planar();
  // below: the trial stress, the plastic strain unchanged
  const double below[3] = {200, 50, 20};
  result r = call(corh48, m, below, 0.01);
  EXPECT_EQ(r.efpst, 0.01);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sigma[i], below[i]);
  // exactly on the surface (uniaxial 250 at zero plastic strain): the plastic
  // path, which returns the trial stress with no plastic strain
  for (mapping map : {corh48, corh48t}) {
    const double on[3] = {250, 0, 0};
    r = call(map, m, on, 0.0);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.efpst, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sigma[i], on[i]);
  }
  // a hardening code the hardening law does not evaluate gives a zero yield
  // stress: elastic whatever the stress
  const hill_material none(0, 1.8, 1.4, 2.2, 4);
  const double huge[3] = {5000, -4000, 3000};
  for (mapping map : {corh48, corh48t}) {
    r = call(map, none, huge, 0.0);
    EXPECT_EQ(r.efpst, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.sigma[i], huge[i]);
  }
  const double alpha[3] = {0, 0, 0};
  for (kin_mapping map : {corh48k, corh48tk}) {
    const kin_result k = call(map, none, huge, alpha, 0.0);
    EXPECT_EQ(k.efps, 0.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(k.sigma[i], huge[i]);
  }
}

TEST(BstHill48Return, PlanarAndTransverseAgreeWhenTheMaterialMakesThemEqual) {
  // With RM the material holds alfa2 = 1, k2 = k1 and k4 = k3.
  const hill_material m(1.6, 0, 0, 0, 2, 250, 1500);
  ASSERT_EQ(m.propp(17), 1.0);
  ASSERT_EQ(m.propp(20), m.propp(21));
  ASSERT_EQ(m.propp(22), m.propp(23));
  const double trials[][3] = {{400, 100, 80}, {-300, 250, -150}, {700, 650, 5}};
  for (const auto& s : trials) {
    const result a = call(corh48, m, s, 0.03), b = call(corh48t, m, s, 0.03);
    EXPECT_EQ(a.efpst, b.efpst);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.sigma[i], b.sigma[i]);
    EXPECT_GT(a.efpst, 0.03);
  }
  const hill_material k(1.6, 0, 0, 0, 2, 250, 1500, 0, 20000, 40);
  const double alpha[3] = {30, -10, 5};
  for (const auto& s : trials) {
    const kin_result a = call(corh48k, k, s, alpha, 0.03), b = call(corh48tk, k, s, alpha, 0.03);
    EXPECT_EQ(a.efps, b.efps);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(a.sigma[i], b.sigma[i]);
      EXPECT_EQ(a.khard[i], b.khard[i]);
    }
  }
}

TEST(BstHill48Return, KinematicReturnSatisfiesItsUpdateAndTheYieldCondition) {
  // Saturating back stress (modulus 20000, saturation 40) with linear
  // isotropic hardening, planar anisotropy.
  const hill_material m(0, 1.8, 1.4, 2.2, 2, 250, 1000, 0, 20000, 40);
  const double alf = std::sqrt(2.0 / 3.0);
  struct row {
    double s[3], alpha[3], en;
  };
  const row rows[] = {
      {{400, 100, 80}, {0, 0, 0}, 0.0},
      {{-350, 250, -150}, {20, -15, 10}, 0.02},
      {{600, 560, 10}, {-40, 30, 0}, 0.05},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.s[0] << " " << r.s[1] << " " << r.s[2]);
    const kin_result out = call(corh48k, m, r.s, r.alpha, r.en);
    ASSERT_EQ(out.ierr, 0);
    // v = dlam m from the stress taken off: D' v = s - sigma, D' the elastic
    // matrix acting on the tensor shear (2 D33 in the shear row)
    const double* c = m.c;
    const double ds0 = r.s[0] - out.sigma[0], ds1 = r.s[1] - out.sigma[1];
    const double det = c[0] * c[2] - c[1] * c[1];
    const double v[3] = {(c[2] * ds0 - c[1] * ds1) / det, (c[0] * ds1 - c[1] * ds0) / det,
                         (r.s[2] - out.sigma[2]) / (2 * c[3])};
    const double nv = std::sqrt(v[0] * v[0] + v[1] * v[1] + 2 * v[2] * v[2]);
    // plastic strain and back stress follow from the same v
    EXPECT_NEAR(out.efps, r.en + alf * nv, 1e-12);
    for (int i = 0; i < 3; ++i) {
      const double want = (r.alpha[i] + 20000 * v[i]) / (1 + alf * 40 * nv);
      EXPECT_NEAR(out.khard[i], want, 1e-9);
    }
    // the relative stress is on the yield surface of the new plastic strain
    const double tau[3] = {out.sigma[0] - out.khard[0], out.sigma[1] - out.khard[1],
                           out.sigma[2] - out.khard[2]};
    EXPECT_LT(std::abs(m.f(tau) / m.yield(out.efps) - 1), 1e-4);
    // the iteration converges on the yield condition only: the flow
    // direction stays within a few degrees of the normal at the result
    const double g[3] = {tau[0] + m.a12() * tau[1], m.a2() * tau[1] + m.a12() * tau[0],
                         0.5 * m.a3() * tau[2]};
    const double ng = std::sqrt(g[0] * g[0] + g[1] * g[1] + 2 * g[2] * g[2]);
    const double cosine = (v[0] * g[0] + v[1] * g[1] + 2 * v[2] * g[2]) / (nv * ng);
    EXPECT_GT(cosine, 0.99);
  }
}

TEST(BstHill48Return, KinematicCyclesRestartWithHalvedDamping) {
  // Cases worked out with an independent transcription of the iteration
  // (a small script): the first needs the second cycle (damping 0.25), the
  // second the fifth (damping 1/32); both restart from the first estimate.
  struct row {
    double kin1, kin2;
    int code;
    double p1, p2, p3;
    double s[3], alpha[3], en;
    double sigma[3], khard[3], efps;
  };
  const row rows[] = {
      {50000, 5000, 2, 250.0, 2000, 0.0, {-3500, 4500, 1350}, {-40, -18, -19}, 0.1,
       {-133.70214658331906, 436.11553556691297, 16.784161791971655},
       {-7.957326762536867, 8.366973865713582, 2.7677693255139264}, 0.12824615998383693},
      {50000, 100, 7, 100, 250.0, 20, {6000, -7200, -4500}, {-17, 49, 11}, 0.01,
       {317.92895652275456, -566.8759054880502, -310.14551886528625},
       {286.0232914525497, -306.01837487160674, -203.23379773189927}, 0.06326997451710731},
  };
  for (const row& r : rows) {
    const hill_material m(0, 1.8, 1.4, 2.2, r.code, r.p1, r.p2, r.p3, r.kin1, r.kin2);
    const kin_result out = call(corh48k, m, r.s, r.alpha, r.en);
    ASSERT_EQ(out.ierr, 0);
    EXPECT_NEAR(out.efps, r.efps, 1e-12);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(out.sigma[i], r.sigma[i], 1e-9 * std::abs(r.sigma[i]));
      EXPECT_NEAR(out.khard[i], r.khard[i], 1e-9 * std::abs(r.khard[i]));
    }
  }
}

TEST(BstHill48Return, KinematicTrialOnTheSurfaceIsElastic) {
  const hill_material m(0, 1.8, 1.4, 2.2, 2, 250, 1000, 0, 20000, 40);
  const double alpha[3] = {10, 0, 0}, s[3] = {260, 0, 0};  // relative stress (250, 0, 0)
  const kin_result out = call(corh48k, m, s, alpha, 0.0);
  EXPECT_EQ(out.efps, 0.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(out.sigma[i], s[i]);
    EXPECT_EQ(out.khard[i], alpha[i]);
  }
}

TEST(BstHill48Return, FailureWritesItsLineAndSetsTheErrorFlag) {
  tk::card_deck deck("");
  const std::string line =
      " Program will be stopped. No convergence in the RETURN algorithm, elem. no:      17";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double s[3] = {nan, 100, 0};
  {  // the Newton iteration never meets the tolerance
    const result r = call(corh48, planar(), s, 0.0);
    EXPECT_EQ(r.ierr, 1);
  }
  {  // nor the five kinematic cycles (the script's failing case)
    const hill_material m(0, 1.8, 1.4, 2.2, 7, 300, 250.0, 50, 1000, 100);
    const double trial[3] = {1335, -6982, -3859}, alpha[3] = {30, -8.5, -13};
    const kin_result k = call(corh48k, m, trial, alpha, 0.1);
    EXPECT_EQ(k.ierr, 1);
  }
  int count = 0;
  for (const std::string& l : deck.listing()) count += l == line;
  EXPECT_EQ(count, 2);

  // a listing that cannot be written stops the run
  fio::close(3);
  const auto st = tk::catch_stop([&] { call(corh48t, planar(), s, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, " error while writing data to the disk");
}

TEST(BstHill48Return, ConstantsAreReloadedOnlyForANewMaterial) {
  const hill_material a = planar();
  const hill_material b(0, 0.9, 1.1, 1.3);  // other Hill coefficients, same hardening
  const double s[3] = {400, 100, 80};
  stre11_cache cache;
  bool newmt = true;
  const result ra = call(corh48, a, s, 0.0, cache, newmt);
  EXPECT_FALSE(newmt);
  // newmt false: the constants of a serve b's call
  const result stale = call(corh48, b, s, 0.0, cache, newmt);
  EXPECT_EQ(stale.efpst, ra.efpst);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stale.sigma[i], ra.sigma[i]);
  // newmt true: b's own constants, as a fresh cache gives them
  newmt = true;
  const result rb = call(corh48, b, s, 0.0, cache, newmt);
  EXPECT_FALSE(newmt);
  const result fresh = call(corh48, b, s, 0.0);
  EXPECT_NE(rb.efpst, ra.efpst);
  EXPECT_EQ(rb.efpst, fresh.efpst);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rb.sigma[i], fresh.sigma[i]);
  // each mapping keeps its own set: corh48t loads at its first call even
  // with newmt false (a cache never serves constants it was not given)
  newmt = false;
  const hill_material t(1.6, 0, 0, 0);
  const result rt = call(corh48t, t, s, 0.0, cache, newmt);
  const result rt_fresh = call(corh48t, t, s, 0.0);
  EXPECT_EQ(rt.efpst, rt_fresh.efpst);
  EXPECT_EQ(cache.corh48.alfa2, b.propp(17));
  EXPECT_EQ(cache.corh48t.alfa2, 1.0);
}

TEST(BstHill48Return, BackUpdates) {
  const double c[4] = {10, 2, 8, 3};
  const double strial[3] = {100, 50, 20}, a[3] = {1, -0.5, 2};
  double sigma[3];
  back01(strial, c, a, 2.0, sigma);
  EXPECT_EQ(sigma[0], 100 - 2 * (10 - 1));
  EXPECT_EQ(sigma[1], 50 - 2 * (2 - 4));
  EXPECT_EQ(sigma[2], 20 - 2 * 6);
  double khard[3];
  const double alpha[3] = {4, -2, 1};
  back48k(0.5, 10, 3, strial, alpha, c, 2.0, a, 2.0, sigma, khard);
  EXPECT_EQ(sigma[2], 20 - 2 * 2 * 3 * 2);  // twice D33 on the tensor shear
  const double e = 1 / (1 + 0.5 * 3 * 2 * 2);
  EXPECT_DOUBLE_EQ(khard[0], e * (4 + 10 * 2 * 1));
  EXPECT_DOUBLE_EQ(khard[1], e * (-2 + 10 * 2 * -0.5));
  EXPECT_DOUBLE_EQ(khard[2], e * (1 + 10 * 2 * 2));
}

TEST(BstHill48Return, ManyPointsAtOnceAreEachTheReturnOfOnePointAlone) {
  // corh48_points on a table of trial stresses (elastic, at the yield
  // stress, just past it, far past it, pure shear, equal biaxial, with and
  // without plastic strain so far, zero) for the planar and the transverse
  // set and four hardening laws: each point's stress, plastic strain and
  // failure are those of corh48 / corh48t on it alone, bit for bit, and a
  // point whose trial stress is NaN fails alone.
  const double table[][4] = {{100, 20, 10, 0},   {250, 0, 0, 0},      {260, 30, 5, 0},     {900, -400, 300, 0.02},
                             {0, 0, 200, 0.1},   {500, 500, 0, 0.05}, {-700, 200, -90, 0}, {0, 0, 0, 0},
                             {3000, 1000, 800, 0}, {320, 310, 40, 0.3}, {150, -600, 20, 0.01}};
  const int npt = int(sizeof table / sizeof table[0]);
  struct law {
    int isohd;
    double p1, p2, p3;
  };
  const law laws[] = {{1, 250, 0, 0}, {2, 250, 1000, 0}, {3, 520, 0.012, 0.21}, {7, 180, 250, 12}};
  for (const bool transverse : {true, false})
    for (const law& lw : laws) {
      const hill_material m = transverse ? hill_material(1.6, 0, 0, 0, lw.isohd, lw.p1, lw.p2, lw.p3)
                                         : hill_material(0, 1.8, 1.4, 2.2, lw.isohd, lw.p1, lw.p2, lw.p3);
      const mapping alone = transverse ? corh48t : corh48;
      auto pts = std::make_unique<hill48_points>();
      const int n = npt + 1;  // the last point NaN
      for (int p = 0; p < npt; ++p) {
        pts->s1[p] = table[p][0];
        pts->s2[p] = table[p][1];
        pts->s12[p] = table[p][2];
        pts->ep[p] = table[p][3];
      }
      pts->s1[npt] = std::numeric_limits<double>::quiet_NaN();
      pts->s2[npt] = pts->s12[npt] = 10.0;
      pts->ep[npt] = 0.0;
      hill48_consts k;
      hill48_load(k, m.pp(), transverse);
      corh48_points(n, *pts, m.c, m.pp(), m.isohd, k);
      int flowed = 0;
      for (int p = 0; p < npt; ++p) {
        const double s[3] = {table[p][0], table[p][1], table[p][2]};
        const result r = call(alone, m, s, table[p][3]);
        const std::string at = (transverse ? "transverse" : "planar") + std::string(" law ") +
                               std::to_string(lw.isohd) + " point " + std::to_string(p);
        ASSERT_EQ(r.ierr, 0) << at;
        EXPECT_FALSE(lane_set(pts->failed[p])) << at;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(pts->ep[p]), std::bit_cast<std::uint64_t>(r.efpst)) << at;
        const double got[3] = {pts->s1[p], pts->s2[p], pts->s12[p]};
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(r.sigma[i]))
              << at << " component " << i;
        flowed += r.efpst > table[p][3];
      }
      EXPECT_TRUE(lane_set(pts->failed[npt]));
      EXPECT_GE(flowed, 5) << "law " << lw.isohd;  // the table reaches past yield for every law
    }
}
