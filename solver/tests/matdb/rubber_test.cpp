// Rubber stresses of the eight energy families: every routine against the
// derivatives of the strain energy written out here (central differences),
// the closed forms of neo-Hooke, the volumetric law of each family, Yeoh as
// the reduced polynomial of order 3, the tangent of the plane-stress form,
// the angle variants, the plane-stress plastic return with its elastic
// band, its pass limit and its elastic strains, and the hyperfoam stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "matdb/bst_cache.h"
#include "matdb/rubber.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// One model: its code and its twelve constants pr(1..12).
struct rb_model {
  const char* name;
  int code;
  // Held from index 0 here, while the routines count from 1: p[9] is pr(10). Codes 1 to 3 keep
  // their volumetric constant in p[2], the codes above in p[9] and, for higher orders, p[10] and
  // p[11].
  std::vector<double> pr;
};

// Fills slots 4 to 8 with the coefficients of dW/dI1, not of W: rb_energy divides the k-th power
// by k when it integrates. With mu = 1.2 and lm = 2.5 slot 4 is 0.6 and slot 5 is 1.2/62.5 =
// 0.0192.
std::vector<double> rb_arruda(double mu, double lm, double d) {
  const double l2 = lm * lm;
  return {mu,
          lm,
          d,
          mu / 2,
          mu / (10 * l2),
          11 * mu / (350 * l2 * l2),
          19 * mu / (1750 * l2 * l2 * l2),
          519 * mu / (134750 * l2 * l2 * l2 * l2),
          0,
          0,
          0,
          0};
}

// The order matters: other tests take entry 1 as Mooney-Rivlin, entry 2 as neo-Hooke and the last
// one as code 12. A new model belongs between those, with all twelve slots given.
const std::vector<rb_model> rb_models = {
    {"Arruda-Boyce", 1, rb_arruda(1.2, 2.5, 0.05)},
    {"Mooney-Rivlin", 2, {0.5, 0.2, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"neo-Hooke", 3, {0.6, 0, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Ogden 1", 4, {0.8, 2.2, 9, 9, 9, 9, 0, 0, 0, 0.05, 0, 0}},
    {"Ogden 3", 6, {0.8, 2.2, -0.1, -1.5, 0.02, 4.0, 0, 0, 0, 0.05, 0, 0}},
    {"polynomial 1", 7, {0.5, 0.1, 9, 9, 9, 9, 9, 9, 9, 0.05, 9, 9}},
    {"polynomial 2", 8, {0.5, 0.1, 0.05, 0.02, 0.01, 9, 9, 9, 9, 0.05, 0.5, 9}},
    {"polynomial 3", 9, {0.5, 0.1, 0.05, 0.02, 0.01, 0.005, 0.003, 0.002, 0.001, 0.05, 0.5, 1.0}},
    {"reduced 1", 10, {0.5, 9, 9, 9, 9, 9, 9, 9, 9, 0.05, 9, 9}},
    {"reduced 2", 11, {0.5, 9, -0.05, 9, 9, 9, 9, 9, 9, 0.05, 0.5, 9}},
    {"reduced 3", 12, {0.5, 9, -0.05, 9, 9, 0.01, 9, 9, 9, 0.05, 0.5, 1.0}},
};
// (the 9s stand in slots a model must not read)

// Energy of the deviatoric part from the invariants (i1, i2) or the stretches.
double rb_energy(const rb_model& m, double l1, double l2, double l3, double i1, double i2) {
  const std::vector<double>& p = m.pr;
  // Both vanish at unit stretches, where i1 = i2 = 3, so the polynomial forms start from zero
  // energy.
  const double a = i1 - 3, b = i2 - 3;
  switch (m.code) {
    case 1: {
      // The constant that would make the energy zero at i1 = 3 is left out. It drops out of every
      // difference, and this energy is used only through differences.
      double w = 0, x = i1;
      // x runs through i1, i1^2, ... i1^5, so the derivative by i1 is p[3] + p[4] i1 + ... + p[7]
      // i1^4.
      for (int k = 0; k < 5; ++k, x *= i1) w += p[3 + k] * x / (k + 1);
      return w;
    }
    case 2:
      return p[0] * a + p[1] * b;
    case 3:
      return p[0] * a;
    case 4:
    case 5:
    case 6: {
      double w = 0;
      // Code 4 sums one pair (mu, al), code 6 three. Each term gives dW/dl = mu l^(al-1) and needs
      // al != 0. Slots past the last pair stay unread.
      for (int k = 0; k < m.code - 3; ++k) {
        const double mu = p[2 * k], al = p[2 * k + 1];
        w += mu / al * (std::pow(l1, al) + std::pow(l2, al) + std::pow(l3, al) - 3);
      }
      return w;
    }
    case 7:
    case 8:
    case 9: {
      // The order of the polynomial, 1 to 3 for codes 7 to 9. The terms of each order are added to
      // those of the lower ones.
      const int n = m.code - 6;
      double w = p[0] * a + p[1] * b;
      if (n >= 2) w += p[2] * a * a + p[3] * a * b + p[4] * b * b;
      if (n == 3) w += p[5] * a * a * a + p[6] * a * a * b + p[7] * a * b * b + p[8] * b * b * b;
      return w;
    }
    default: {
      // Codes 10 to 12 have orders 1 to 3; code 14 is taken as order 3 as well. The powers of a
      // use slots 0, 2 and 5, the same places as in the full polynomial, so the slots between them
      // are not read.
      const int n = m.code == 14 ? 3 : m.code - 9;
      double w = p[0] * a;
      if (n >= 2) w += p[2] * a * a;
      if (n == 3) w += p[5] * a * a * a;
      return w;
    }
  }
}

// The third stretch is eliminated through l1 l2 l3 = 1. A derivative by l1 at fixed l2 therefore
// already contains the change of l3, which is what makes it the stress with a free thickness
// direction. No pressure term has to be added.
double rb_incompressible(const rb_model& m, double l1, double l2) {
  const double l3 = 1 / (l1 * l2);
  const double i1 = l1 * l1 + l2 * l2 + l3 * l3;
  const double i2 = l1 * l1 * l2 * l2 + l2 * l2 * l3 * l3 + l3 * l3 * l1 * l1;
  return rb_energy(m, l1, l2, l3, i1, i2);
}

// The compressible energy: the deviatoric part of the isochoric stretches and
// the volumetric part of the family.
double rb_compressible(const rb_model& m, double l1, double l2, double l3) {
  // Dividing by the cube root of J leaves stretches with product 1, so the deviatoric energy does
  // not see a pure volume change.
  const double j = l1 * l2 * l3, c = std::cbrt(j);
  const double b1 = l1 / c, b2 = l2 / c, b3 = l3 / c;
  const double i1 = b1 * b1 + b2 * b2 + b3 * b3;
  const double i2 = b1 * b1 * b2 * b2 + b2 * b2 * b3 * b3 + b3 * b3 * b1 * b1;
  const std::vector<double>& p = m.pr;
  double u;
  if (m.code == 1) {
    // J dU/dJ of this law is (J^2 - 1)/p[2], the form checked in VolumetricLawOfEachFamily.
    u = ((j * j - 1) / 2 - std::log(j)) / p[2];
  } else if (m.code <= 3) {
    u = (j - 1) * (j - 1) / (2 * p[2]);
  } else if (m.code <= 6) {
    u = (j - 1) * (j - 1) / (2 * p[9]);
  } else {
    const int n = m.code <= 9 ? m.code - 6 : m.code == 14 ? 3 : m.code - 9;
    u = 0;
    // Here the square carries no factor 1/2, unlike the two laws above, so J dU/dJ of the first
    // term is 2 J (J-1)/p[9]. The orders read p[9], p[10] and p[11] and no further.
    for (int i = 1; i <= n; ++i) u += std::pow(j - 1, 2 * i) / p[9 + i - 1];
  }
  return rb_energy(m, b1, b2, b3, i1, i2) + u;
}

// The truncation error falls with h^2 while round-off grows as 1/h. With energies of order 1 and h
// = 1e-6 about 1e-10 is left, well inside the 1e-7 asked for.
double rb_diff(const std::function<double(double)>& f, double x, double h) {
  return (f(x + h) - f(x - h)) / (2 * h);
}

// The floor of 1e-3 keeps the tolerance from shrinking to nothing when the expected stress is
// close to zero.
void rb_expect_rel(double got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, rel * std::max(std::abs(want), 1e-3)) << what;
}

}  // namespace

TEST(Rubber, UnitStretchesGiveNoStress) {
  for (const rb_model& m : rb_models) {
    // The results start at 9, so a routine that leaves one of them unwritten fails instead of
    // passing on a zero. lb[2] starts at 0 because rubberps has to fill it.
    double bet = 9, elas = 9, lb[3] = {1, 1, 0}, s[4] = {9, 9, 9, 9}, vec[3];
    rubber1d(m.pr.data(), 1.0, false, m.code, bet, elas);
    EXPECT_NEAR(bet, 0.0, 1e-15) << m.name;
    rubber1d(m.pr.data(), 1.0, true, m.code, bet, elas);
    EXPECT_NEAR(bet, 0.0, 1e-15) << m.name;
    rubberps(m.pr.data(), lb, m.code, s);
    EXPECT_NEAR(s[0], 0.0, 1e-15) << m.name;
    EXPECT_NEAR(s[1], 0.0, 1e-15) << m.name;
    // The thickness stretch is an output, 1/(l1 l2).
    EXPECT_EQ(lb[2], 1.0);
    rubberps(m.pr.data(), lb, m.code, s, vec);
    EXPECT_NEAR(s[0], 0.0, 1e-15) << m.name;
    const double one[3] = {1, 1, 1};
    // 0.6 and 0.8 serve as cosine and sine, since 0.36 + 0.64 = 1.
    rubber2d(m.pr.data(), one, m.code, s, 0.6, 0.8);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(s[i], 0.0, 1e-15) << m.name << i;
  }
}

TEST(Rubber, NeoHookeClosedForms) {
  const double c10 = 0.6;
  const rb_model& neo = rb_models[2];
  double lb[3] = {1.1, 1.1, 0}, s[2];
  rubberps(neo.pr.data(), lb, 3, s);
  EXPECT_DOUBLE_EQ(lb[2], 1 / 1.21);
  const double l3 = 1 / 1.21;
  // The thickness condition fixes the pressure, which gives S1 = 2 C10 (1 - l3^2/l1^2). Here that
  // is 1.2 (1 - 0.6830/1.21), about 0.5226.
  EXPECT_NEAR(s[0], 2 * c10 * (1 - l3 * l3 / 1.21), 1e-15);
  EXPECT_NEAR(s[1], s[0], 1e-15);
  // uniaxial l = 2: P = 2 C10 (2 - 1/4)
  const double p = 2 * c10 * (2 - 0.25);
  // The -1 shows whether elas is touched: with the flag false it has to survive the call.
  double bet = 0, elas = -1;
  rubber1d(neo.pr.data(), 2.0, false, 3, bet, elas);
  // Without the flag the routine gives P/l, here 2.1/2 = 1.05.
  EXPECT_NEAR(bet, p / 2, 1e-15);
  EXPECT_EQ(elas, -1.0);  // not asked for
  rubber1d(neo.pr.data(), 2.0, true, 3, bet, elas);
  // With the flag the stress is l P = 4.2.
  EXPECT_NEAR(bet, 2 * p, 1e-14);
  // The tangent is l^2 dP/dl + l P. With dP/dl = 1.2 (1 + 2/8) = 1.5 this is 6 + 4.2 = 10.2.
  EXPECT_NEAR(elas, 4 * c10 * (2 + 4.0 / 8) + 2 * p, 1e-14);
}

TEST(Rubber, StressesAreTheDerivativesOfTheEnergy) {
  const double h = 1e-6;
  for (const rb_model& m : rb_models) {
    // plane stress at (1.3, 0.85): S_i = (1/l_i) dW/dl_i
    {
      const double l1 = 1.3, l2 = 0.85;
      double lb[3] = {l1, l2, 0}, s[2];
      rubberps(m.pr.data(), lb, m.code, s);
      const double d1 = rb_diff([&](double x) { return rb_incompressible(m, x, l2); }, l1, h);
      const double d2 = rb_diff([&](double x) { return rb_incompressible(m, l1, x); }, l2, h);
      rb_expect_rel(s[0], d1 / l1, 1e-7, std::string(m.name) + " plane S1");
      rb_expect_rel(s[1], d2 / l2, 1e-7, std::string(m.name) + " plane S2");
    }
    // uniaxial at 1.4 and 0.8: P = dW/dl, the tangent l^2 dP/dl + l P
    for (double l : {1.4, 0.8}) {
      // Both lateral stretches are 1/sqrt(x), as rb_incompressible derives the third from the
      // first two.
      auto w = [&](double x) { return rb_incompressible(m, x, 1 / std::sqrt(x)); };
      const double p = rb_diff(w, l, h);
      // The second difference needs the wider step 1e-4: round-off is divided by the step squared,
      // and 1e-6 would leave errors near 1e-4, above the 1e-5 tolerated below.
      const double dp = (w(l + 1e-4) - 2 * w(l) + w(l - 1e-4)) / 1e-8;
      double bet = 0, elas = 0;
      rubber1d(m.pr.data(), l, false, m.code, bet, elas);
      rb_expect_rel(bet, p / l, 1e-7, std::string(m.name) + " 1-D P/l");
      rubber1d(m.pr.data(), l, true, m.code, bet, elas);
      rb_expect_rel(bet, l * p, 1e-7, std::string(m.name) + " 1-D lP");
      rb_expect_rel(elas, l * l * dp + l * p, 1e-5, std::string(m.name) + " 1-D tangent");
    }
    // compressible at (1.2, 0.9, 1.05), rotated by 0.4 rad
    {
      const double l[3] = {1.2, 0.9, 1.05};
      double sp[3];
      for (int i = 0; i < 3; ++i) {
        auto w = [&](double x) {
          // A fresh copy for each evaluation, so that only stretch i moves and the other two stay
          // at their base values.
          double q[3] = {l[0], l[1], l[2]};
          q[i] = x;
          return rb_compressible(m, q[0], q[1], q[2]);
        };
        // The division by the stretch turns dW/dl into the second Piola-Kirchhoff stress that
        // rubber2d returns.
        sp[i] = rb_diff(w, l[i], h) / l[i];
      }
      const double r1 = std::cos(0.4), r2 = std::sin(0.4);
      double s[4];
      rubber2d(m.pr.data(), l, m.code, s, r1, r2);
      // The results come in the order 11, 22, 12, 33. The rotation is in the plane, so the sum of
      // 11 and 22 is kept and 33 is the third principal stress itself.
      rb_expect_rel(s[0], r1 * r1 * sp[0] + r2 * r2 * sp[1], 1e-6, std::string(m.name) + " 2-D 11");
      rb_expect_rel(s[1], r2 * r2 * sp[0] + r1 * r1 * sp[1], 1e-6, std::string(m.name) + " 2-D 22");
      rb_expect_rel(s[2], r1 * r2 * (sp[0] - sp[1]), 1e-6, std::string(m.name) + " 2-D 12");
      rb_expect_rel(s[3], sp[2], 1e-6, std::string(m.name) + " 2-D 33");
    }
  }
}

TEST(Rubber, VolumetricLawOfEachFamily) {
  // equal stretches l: no isochoric part, S = q/l^2 with q = J dU/dJ
  const double l = 1.04, j = l * l * l;
  struct row {
    int model;
    double q;
  };
  // J - 1 = 0.124864, large enough for the higher powers in the rows of codes 9 and 11 to count.
  // Code 2 gives q = 2.809 and code 7 twice that, as its energy has no factor 1/2.
  const double e = j - 1;
  const row rows[] = {
      {1, (j * j - 1) / 0.05},
      {2, j * e / 0.05},
      {3, j * e / 0.05},
      {6, j * e / 0.05},
      {7, 2 * j * e / 0.05},
      {9, 2 * j * e * (1 / 0.05 + 2 * e * e / 0.5 + 3 * e * e * e * e / 1.0)},
      {11, 2 * j * e * (1 / 0.05 + 2 * e * e / 0.5)},
  };
  for (const row& r : rows) {
    const rb_model* m = nullptr;
    for (const rb_model& c : rb_models)
      if (c.code == r.model) m = &c;
    // Ends the test if a row names a code that the table lacks, before the pointer is used.
    ASSERT_NE(m, nullptr);
    const double lb[3] = {l, l, l};
    double s[4];
    rubber2d(m->pr.data(), lb, r.model, s, 1.0, 0.0);
    const double want = r.q / (l * l);
    // Entry 2 is the shear. Its expected value is zero, so it gets an absolute tolerance of its
    // own below.
    for (int i : {0, 1, 3}) EXPECT_NEAR(s[i], want, 1e-12 * std::abs(want)) << m->name << i;
    EXPECT_NEAR(s[2], 0.0, 1e-12) << m->name;
  }
}

TEST(Rubber, YeohIsTheReducedPolynomialOfOrderThree) {
  // Code 14 has no entry in rb_models and is covered by this comparison alone. Code 12 is checked
  // against the energy elsewhere, and the exact equalities carry that check over.
  const std::vector<double>& pr = rb_models.back().pr;
  ASSERT_EQ(rb_models.back().code, 12);
  double a[4], b[4], va[3], vb[3];
  // Each call gets its own array because rubberps writes the third stretch.
  double la[3] = {1.3, 0.85, 0}, lbb[3] = {1.3, 0.85, 0};
  rubberps(pr.data(), la, 12, a, va);
  rubberps(pr.data(), lbb, 14, b, vb);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(a[i], b[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(va[i], vb[i]);
  double x = 0, y = 0, ex = 0, ey = 0;
  rubber1d(pr.data(), 1.7, true, 12, x, ex);
  rubber1d(pr.data(), 1.7, true, 14, y, ey);
  EXPECT_EQ(x, y);
  EXPECT_EQ(ex, ey);
  const double l[3] = {1.2, 0.9, 1.05};
  rubber2d(pr.data(), l, 12, a, 0.6, 0.8);
  rubber2d(pr.data(), l, 14, b, 0.6, 0.8);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], b[i]);
  // A yield stress of 0.1 is far below the trial stress, so both calls must go through the plastic
  // return, as f1 confirms.
  const double pp[2] = {0.1, 0.5};
  double v1[3] = {1.5, 0.9, 0}, v2[3] = {1.5, 0.9, 0}, e1 = 0, e2 = 0;
  bool f1 = false, f2 = false;
  int i1 = 0, i2 = 0;
  core06ps(pr.data(), pp, 12, f1, v1, a, e1, i1);
  core06ps(pr.data(), pp, 14, f2, v2, b, e2, i2);
  EXPECT_TRUE(f1);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(a[0], b[0]);
}

TEST(Rubber, PlaneStressTangentAndAngles) {
  for (const rb_model& m : rb_models) {
    const double e1 = std::log(1.3), e2 = std::log(0.85), h = 1e-6;
    // The Kirchhoff stress k as a function of the two logarithmic strains, the variables by which
    // vec is the derivative. The overload with vec is called since it is the one that returns
    // Kirchhoff stresses.
    auto tau = [&](double x1, double x2, int k) {
      double lb[3] = {std::exp(x1), std::exp(x2), 0}, s[2], v[3];
      rubberps(m.pr.data(), lb, m.code, s, v);
      return s[k];
    };
    double lb[3] = {1.3, 0.85, 0}, s[2], vec[3];
    rubberps(m.pr.data(), lb, m.code, s, vec);
    // Kirchhoff principal stresses, never rotated
    double sp[2], lc[3] = {1.3, 0.85, 0};
    rubberps(m.pr.data(), lc, m.code, sp);
    // The form with vec returns tau = l^2 S, so the plain result is scaled by 1.69 and 0.7225 for
    // the comparison.
    rb_expect_rel(s[0], 1.3 * 1.3 * sp[0], 1e-13, std::string(m.name) + " tau1");
    rb_expect_rel(s[1], 0.85 * 0.85 * sp[1], 1e-13, std::string(m.name) + " tau2");
    const double d11 = (tau(e1 + h, e2, 0) - tau(e1 - h, e2, 0)) / (2 * h);
    const double d12 = (tau(e1, e2 + h, 0) - tau(e1, e2 - h, 0)) / (2 * h);
    const double d21 = (tau(e1 + h, e2, 1) - tau(e1 - h, e2, 1)) / (2 * h);
    const double d22 = (tau(e1, e2 + h, 1) - tau(e1, e2 - h, 1)) / (2 * h);
    rb_expect_rel(vec[0], d11, 1e-6, std::string(m.name) + " vec 11");
    rb_expect_rel(vec[1], d12, 1e-6, std::string(m.name) + " vec 12");
    // The same slot is held against both mixed derivatives: the tangent is symmetric and stored as
    // 11, 12, 22.
    rb_expect_rel(vec[1], d21, 1e-6, std::string(m.name) + " vec 21");
    rb_expect_rel(vec[2], d22, 1e-6, std::string(m.name) + " vec 22");
    // with angles: the principal stresses in the element frame
    const double r1 = std::cos(0.3), r2 = std::sin(0.3);
    double sr[3], ld[3] = {1.3, 0.85, 0};
    rubberps(m.pr.data(), ld, m.code, sr, r1, r2);
    // The angle form rotates S, not tau, hence no factor l^2 here.
    rb_expect_rel(sr[0], r1 * r1 * sp[0] + r2 * r2 * sp[1], 1e-13, m.name);
    rb_expect_rel(sr[1], r2 * r2 * sp[0] + r1 * r1 * sp[1], 1e-13, m.name);
    rb_expect_rel(sr[2], r1 * r2 * (sp[0] - sp[1]), 1e-13, m.name);
  }
}

TEST(Rubber, PlasticReturnBandConvergenceAndElasticStrains) {
  const rb_model& m = rb_models[1];  // Mooney-Rivlin
  const double trial[2] = {1.3, 0.9};
  double tau[2], vec[3], lt[3] = {trial[0], trial[1], 0};
  rubberps(m.pr.data(), lt, m.code, tau, vec);
  // The plane-stress von Mises stress of the trial state, the measure compared with the yield
  // stress.
  const double efstp = std::sqrt(tau[0] * tau[0] + tau[1] * tau[1] - tau[0] * tau[1]);
  // the largest yield stress that lies 1e-4 (relative) below efstp: elastic
  double y = efstp / (1 + 1e-4);
  while ((efstp - y) / y > 1e-4) y = std::nextafter(y, 1e300);
  {
    const double pp[2] = {y, 0.0};
    // pflow enters as true and beta as 9, so the elastic branch has to reset the flag and write
    // the stresses itself.
    double vps[3] = {trial[0], trial[1], 0}, beta[3] = {9, 9, 9}, ep = 0.02;
    bool pflow = true;
    int istop = 0;
    core06ps(m.pr.data(), pp, m.code, pflow, vps, beta, ep, istop);
    EXPECT_FALSE(pflow);
    EXPECT_EQ(ep, 0.02);
    EXPECT_EQ(vps[0], trial[0]);
    // Exact equality: inside the band the trial stresses are handed back without any correction.
    EXPECT_EQ(beta[0], tau[0]);
    EXPECT_EQ(beta[1], tau[1]);
    EXPECT_EQ(beta[2], 9.0);  // no angles: beta(3) not written
  }
  // 10 % beyond the yield stress with hardening: back onto the surface along
  // the flow direction of the trial
  const double pp[2] = {efstp / 1.1 - 0.5 * 0.02, 0.5};
  // The derivative of the effective stress by tau1 and tau2 at the trial state. The return keeps
  // this direction fixed, which is what the two logarithm checks below rely on.
  const double v1 = (tau[0] - tau[1] / 2) / efstp, v2 = (tau[1] - tau[0] / 2) / efstp;
  const double r1 = std::cos(0.7), r2 = std::sin(0.7);
  struct variant {
    const char* what;
    int form;  // 0 principal, 1 angles, 2 angles and elastic strains
  };
  for (const variant& v : {variant{"principal", 0}, variant{"angles", 1}, variant{"strains", 2}}) {
    // Set up anew for each variant because the call overwrites the stretches and the plastic
    // strain. The 9s and 7s mark what a variant must leave alone.
    double vps[3] = {trial[0], trial[1], 0}, beta[3] = {9, 9, 9}, ehs[3] = {7, 7, 7}, ep = 0.02;
    bool pflow = false;
    int istop = 0;
    if (v.form == 0) core06ps(m.pr.data(), pp, m.code, pflow, vps, beta, ep, istop);
    if (v.form == 1) core06ps(m.pr.data(), pp, m.code, pflow, vps, beta, ep, istop, r1, r2);
    if (v.form == 2) core06ps(m.pr.data(), pp, m.code, pflow, vps, beta, ep, istop, r1, r2, ehs);
    EXPECT_TRUE(pflow) << v.what;
    EXPECT_EQ(istop, 0) << v.what;
    const double lam = ep - 0.02;
    EXPECT_GT(lam, 0.0) << v.what;
    // The elastic log strain drops by the flow direction times the plastic increment, so
    // ln(vps/trial) = -v lam in each principal direction.
    EXPECT_NEAR(std::log(vps[0] / trial[0]), -v1 * lam, 1e-14) << v.what;
    EXPECT_NEAR(std::log(vps[1] / trial[1]), -v2 * lam, 1e-14) << v.what;
    EXPECT_NEAR(vps[2], 1 / (vps[0] * vps[1]), 1e-15) << v.what;
    double t[2], lr[3] = {vps[0], vps[1], 0}, vv[3];
    rubberps(m.pr.data(), lr, m.code, t, vv);
    const double f = std::sqrt(t[0] * t[0] + t[1] * t[1] - t[0] * t[1]);
    // The stress is recomputed from the returned stretches and compared with the yield stress at
    // the updated ep, not at the old 0.02.
    EXPECT_LT(std::abs(f / (pp[0] + pp[1] * ep) - 1), 1e-4) << v.what;
    if (v.form == 0) {
      EXPECT_NEAR(beta[0], t[0], 1e-14) << v.what;
      EXPECT_EQ(beta[2], 9.0);
    } else {
      EXPECT_NEAR(beta[0], r1 * r1 * t[0] + r2 * r2 * t[1], 1e-13) << v.what;
      EXPECT_NEAR(beta[2], r1 * r2 * (t[0] - t[1]), 1e-13) << v.what;
    }
    if (v.form == 2) {
      // The strains are 2 ln l, the logarithm of the squared stretch, rotated like the stresses.
      // The shear entry therefore carries the factor 2 as well.
      const double a = 2 * std::log(vps[0]), b = 2 * std::log(vps[1]);
      EXPECT_NEAR(ehs[0], r1 * r1 * a + r2 * r2 * b, 1e-15);
      EXPECT_NEAR(ehs[1], r2 * r2 * a + r1 * r1 * b, 1e-15);
      EXPECT_NEAR(ehs[2], r1 * r2 * (a - b), 1e-15);
    } else {
      EXPECT_EQ(ehs[0], 7.0) << v.what;
    }
  }
}

TEST(Rubber, PlasticReturnStopsAfterSixPasses) {
  // neo-Hooke far beyond a tiny yield stress: the exponential stiffening
  // needs more than six passes
  tk::card_deck deck("");
  const rb_model& m = rb_models[2];
  const double pp[2] = {1e-4, 0.0};
  double vps[3] = {3.0, 1.0, 0}, beta[3], ehs[3] = {7, 7, 7}, ep = 0.0;
  bool pflow = false;
  int istop = 0;
  core06ps(m.pr.data(), pp, m.code, pflow, vps, beta, ep, istop, 1.0, 0.0, ehs);
  EXPECT_EQ(istop, 1);
  // The flag stays false although ep has already grown during the passes, so a caller has to look
  // at istop rather than at pflow.
  EXPECT_FALSE(pflow);
  EXPECT_GT(ep, 0.0);
  // The elastic strains are not written when the return gives up.
  EXPECT_EQ(ehs[0], 7.0);
  const std::vector<std::string> lst = deck.listing();
  ASSERT_FALSE(lst.empty());
  EXPECT_EQ(lst.back(), " Program will be stopped. No convergence in the RETURN algorithm");
}

TEST(Rubber, HyperfoamStops) {
  const std::vector<double> pr(12, 1.0);
  struct row {
    const char* text;
    // A null argument makes the routine stop at once; a record makes it note the stop and return.
    std::function<void(stress_stop*)> call;
  };
  const row rows[] = {
      {"Hyperfoam not implemented for 1-D problems",
       [&](stress_stop* st) {
         double b, e;
         rubber1d(pr.data(), 1.2, true, 15, b, e, st, 3);
       }},
      {" Hyperfoam not implemented for plane stress",
       [&](stress_stop* st) {
         double lb[3] = {1.2, 1, 0}, s[3];
         rubberps(pr.data(), lb, 16, s, 1.0, 0.0, st, 3);
       }},
      {" Hyperfoam not implemented yet",
       [&](stress_stop* st) {
         const double lb[3] = {1.2, 1, 1};
         double s[4];
         rubber2d(pr.data(), lb, 17, s, 1.0, 0.0, st, 3);
       }},
      {" Hyperfoam not implemented for plane stress",
       [&](stress_stop* st) {
         double v[3] = {1.2, 1, 0}, b[3], e = 0;
         bool f;
         int is = 0;
         const double pp[2] = {1, 0};
         core06ps(pr.data(), pp, 15, f, v, b, e, is, st, 3);
       }},
  };
  for (const row& r : rows) {
    {
      tk::card_deck deck("");
      const auto s = tk::catch_stop([&] { r.call(nullptr); });
      EXPECT_TRUE(s.stopped) << r.text;
      // The whole text counts, with the leading blank that three of the four messages have.
      EXPECT_EQ(s.message, r.text);
    }
    // inside a parallel region the caller's record keeps it for after the region
    stress_stop rec;
    bool threw = false;
#pragma omp parallel num_threads(2)
    {
#pragma omp single
      {
        // An exception must not leave an OpenMP region, so it is caught inside the block and
        // reported through the flag afterwards.
        try {
          r.call(&rec);
        } catch (...) {
          threw = true;
        }
      }
    }
    EXPECT_FALSE(threw) << r.text;
    EXPECT_EQ(rec.k, stress_stop::kind::hyperfoam) << r.text;
    tk::card_deck deck("");
    // Outside the region make_pending turns the record into the stop, with the same message as the
    // direct call.
    const auto s = tk::catch_stop([&] { rec.make_pending(); });
    EXPECT_EQ(s.message, r.text);
  }
}
