// Rubber stresses of the type-6 material (see rubber.h).
#include "matdb/rubber.h"

#include <cmath>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/rubber_law.h"

namespace vosk {

namespace {

// A hyperfoam code: the run stops (through the caller's record inside a
// parallel region). which: 1 one-dimensional, 2 plane stress, 3 2-D.
void rub_hyperfoam(int which, stress_stop* stop, int label) {
  // With a record the call returns, so each caller goes on and must leave defined values behind:
  // zero derivatives in rub_plane, zero stresses in rubber1d and rubber2d.
  if (stop) {
    stop->raise(stress_stop::kind::hyperfoam, label, which);
    return;
  }
  runen2(which == 1   ? "Hyperfoam not implemented for 1-D problems"
         : which == 2 ? " Hyperfoam not implemented for plane stress"
                      : " Hyperfoam not implemented yet");
}

// Plane-stress core: lb(3) = 1/(l1 l2) and the first derivatives d(2) of
// the reduced energy W(l1, l2); with w2 the second ones (11, 12, 22).
// False for a hyperfoam code (after its stop).
bool rub_plane(const double* pr, double* lb, int model, double* d, double* w2, stress_stop* stop, int label) {
  const rub_law law(pr, model);
  const double l1 = lb[0], l2 = lb[1];
  // Incompressibility gives the thickness stretch: in-plane stretches 2 and 1 give 0.5. It is
  // stored before the model is looked at, so lb(3) is set for every code.
  const double l3 = 1.0 / (l1 * l2);
  lb[2] = l3;
  if (law.fam == rub_law::hyperfoam) {
    rub_hyperfoam(2, stop, label);
    d[0] = d[1] = 0.0;
    if (w2) w2[0] = w2[1] = w2[2] = 0.0;
    return false;
  }
  const double l[2] = {l1, l2};
  if (law.fam == rub_law::ogden) {
    double s[2] = {0, 0}, sii[2] = {0, 0}, s12 = 0.0;
    for (int k = 0; k < law.nog; ++k) {
      const double a = law.al[k], m = law.mu[k];
      const double p3 = std::pow(l3, a);
      for (int i = 0; i < 2; ++i) {
        const double pi = std::pow(l[i], a);
        // Here s is l_i dW/dl_i; l3 depends on both in-plane stretches, which brings in the -p3
        // term. At l1 = l2 = 1 the two powers cancel and the stress is zero.
        s[i] += m * (pi - p3);
        sii[i] += m * ((a - 1.0) * pi + (a + 1.0) * p3);
      }
      s12 += m * a * p3;
    }
    for (int i = 0; i < 2; ++i) d[i] = s[i] / l[i];
    if (w2) {
      w2[0] = sii[0] / (l1 * l1);
      w2[1] = l3 * s12;
      w2[2] = sii[1] / (l2 * l2);
    }
    return true;
  }
  if (law.fam == rub_law::none) {
    d[0] = d[1] = 0.0;
    if (w2) w2[0] = w2[1] = w2[2] = 0.0;
    return true;
  }
  // The invariants with l3 eliminated: 1/l32 stands for l1^2 l2^2, so I1 and I2 are functions of
  // l1 and l2 alone, and the derivatives below are total ones.
  const double l32 = l3 * l3;
  const double i1 = l1 * l1 + l2 * l2 + l32;
  const double i2 = 1.0 / l32 + l32 * (l1 * l1 + l2 * l2);
  double w1, wi2, w11, w12, w22;
  law.derivatives(i1, i2, w1, wi2, w11, w12, w22);
  double di1[2], di2[2];
  for (int i = 0; i < 2; ++i) {
    di1[i] = 2.0 * l[i] * (1.0 - l32 / (l[i] * l[i]));
    di2[i] = (2.0 / l[i]) * (1.0 / l32 - 1.0 / (l[i] * l[i]));
    d[i] = w1 * di1[i] + wi2 * di2[i];
  }
  if (w2) {
    // second derivatives of I1 and I2: (11, 12, 22)
    const double h1[3] = {2.0 + 6.0 * l32 / (l1 * l1), 4.0 * l32 * l3, 2.0 + 6.0 * l32 / (l2 * l2)};
    const double h2[3] = {2.0 * (1.0 / (l32 * l1 * l1) + 3.0 / (l1 * l1 * l1 * l1)), 4.0 / l3,
                          2.0 * (1.0 / (l32 * l2 * l2) + 3.0 / (l2 * l2 * l2 * l2))};
    // Index pairs that store the symmetric second derivatives as 11, 12, 22; the chain rule below
    // needs both the curvature of the invariants and the products of their slopes.
    const int ia[3] = {0, 0, 1}, ib[3] = {0, 1, 1};
    for (int k = 0; k < 3; ++k) {
      const int a = ia[k], b = ib[k];
      w2[k] = w1 * h1[k] + wi2 * h2[k] + w11 * di1[a] * di1[b] + w12 * (di1[a] * di2[b] + di2[a] * di1[b]) +
              w22 * di2[a] * di2[b];
    }
  }
  return true;
}

// Principal values p1, p2 in the frame turned by (r1, r2).
inline void rub_rotate(double p1, double p2, double r1, double r2, double* out) {
  // The shear term is the tensor component, not doubled. Values 3 and 1 turned by 45 degrees give
  // 2, 2 and 1; the sum of the first two terms stays p1 + p2.
  out[0] = r1 * r1 * p1 + r2 * r2 * p2;
  out[1] = r2 * r2 * p1 + r1 * r1 * p2;
  out[2] = r1 * r2 * (p1 - p2);
}

}  // namespace

void rubber1d(const double* pr, double lb, bool cmd, int model, double& bet, double& elas, stress_stop* stop,
              int label) {
  const rub_law law(pr, model);
  const double l = lb;
  double p = 0.0, dp = 0.0;
  if (law.fam == rub_law::hyperfoam) {
    rub_hyperfoam(1, stop, label);
  } else if (law.fam == rub_law::ogden) {
    for (int k = 0; k < law.nog; ++k) {
      const double a = law.al[k], m = law.mu[k];
      // The two lateral stretches are l^(-1/2) each, so pb is their power a. Subtracting it
      // removes the pressure and leaves the lateral faces free of stress.
      const double pa = std::pow(l, a), pb = std::pow(l, -a / 2.0);
      p += m * (pa - pb);
      dp += m * ((a - 1.0) * pa + (a / 2.0 + 1.0) * pb);
    }
    p /= l;
    dp /= l * l;
  } else if (law.fam != rub_law::none) {
    // Invariants for the stretches l, l^(-1/2), l^(-1/2). At l = 1 both are 3 and the slopes d1
    // and d2 vanish, so the unstretched bar carries no stress; l = 2 gives I1 = 5 and I2 = 4.25.
    const double i1 = l * l + 2.0 / l, i2 = 2.0 * l + 1.0 / (l * l);
    const double d1 = 2.0 * (l - 1.0 / (l * l)), d2 = 2.0 * (1.0 - 1.0 / (l * l * l));
    const double h1 = 2.0 + 4.0 / (l * l * l), h2 = 6.0 / (l * l * l * l);
    double w1, w2, w11, w12, w22;
    law.derivatives(i1, i2, w1, w2, w11, w12, w22);
    p = w1 * d1 + w2 * d2;
    dp = w1 * h1 + w2 * h2 + w11 * d1 * d1 + 2.0 * w12 * d1 * d2 + w22 * d2 * d2;
  }
  if (cmd) {
    bet = l * p;
    elas = l * l * dp + l * p;
  } else {
    bet = p / l;
  }
}

void rubberps(const double* pr, double* lb, int model, double* stre, stress_stop* stop, int label) {
  double d[2];
  rub_plane(pr, lb, model, d, nullptr, stop, label);
  stre[0] = d[0] / lb[0];
  stre[1] = d[1] / lb[1];
}

void rubberps(const double* pr, double* lb, int model, double* stre, double r1, double r2, stress_stop* stop,
              int label) {
  double d[2];
  rub_plane(pr, lb, model, d, nullptr, stop, label);
  rub_rotate(d[0] / lb[0], d[1] / lb[1], r1, r2, stre);
}

void rubberps(const double* pr, double* lb, int model, double* stre, double* vec, stress_stop* stop, int label) {
  double d[2], w[3];
  rub_plane(pr, lb, model, d, w, stop, label);
  stre[0] = lb[0] * d[0];
  stre[1] = lb[1] * d[1];
  // Since d/d ln l = l d/dl, differentiating l1 dW/dl1 by ln l1 gives l1^2 W11 plus the stress
  // itself. The mixed term has no such addition, because l1 does not change with l2.
  vec[0] = lb[0] * lb[0] * w[0] + stre[0];
  vec[1] = lb[0] * lb[1] * w[1];
  vec[2] = lb[1] * lb[1] * w[2] + stre[1];
}

void rubber2d(const double* pr, const double* lb, int model, double* stre, double r1, double r2, stress_stop* stop,
              int label) {
  const rub_law law(pr, model);
  double s[3] = {0.0, 0.0, 0.0};
  if (law.fam == rub_law::hyperfoam) {
    rub_hyperfoam(3, stop, label);
  } else if (law.fam != rub_law::none) {
    const double j = lb[0] * lb[1] * lb[2];
    // Scaling by J^(-1/3) makes the product of the lbar equal to 1. Stretches of 2, 2, 2 give J =
    // 8 and lbar = 1, so g is zero and only the volumetric part acts.
    const double jm = std::cbrt(1.0 / j);  // J^(-1/3)
    double lbar[3], l2[3];
    for (int i = 0; i < 3; ++i) {
      lbar[i] = jm * lb[i];
      l2[i] = lbar[i] * lbar[i];
    }
    double g[3];
    if (law.fam == rub_law::ogden) {
      for (int i = 0; i < 3; ++i) g[i] = 0.0;
      for (int k = 0; k < law.nog; ++k) {
        const double a = law.al[k], m = law.mu[k];
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = std::pow(lbar[i], a);
        // Taking off the mean makes the sum of l_i g_i zero, so this part adds no pressure.
        const double mean = (p[0] + p[1] + p[2]) / 3.0;
        for (int i = 0; i < 3; ++i) g[i] += m * (p[i] - mean);
      }
      for (int i = 0; i < 3; ++i) g[i] /= lb[i];
    } else {
      const double i1 = l2[0] + l2[1] + l2[2];
      const double i2 = l2[0] * l2[1] + l2[0] * l2[2] + l2[1] * l2[2];
      double w1, w2, w11, w12, w22;
      law.derivatives(i1, i2, w1, w2, w11, w12, w22);
      for (int i = 0; i < 3; ++i) {
        // Derivatives of the scaled invariants by the unscaled stretches; the i1 / 3 and 2 i2 / 3
        // terms come from J^(-1/3) depending on every stretch.
        const double di1 = (2.0 / lb[i]) * (l2[i] - i1 / 3.0);
        const double di2 = (2.0 / lb[i]) * (l2[i] * (i1 - l2[i]) - 2.0 * i2 / 3.0);
        g[i] = w1 * di1 + w2 * di2;
      }
    }
    const double q = law.volumetric(j);
    // The volumetric part adds the same q to each Kirchhoff stress l_i dW/dl_i; the second
    // division by lb turns dW/dl_i into S_i.
    for (int i = 0; i < 3; ++i) s[i] = (g[i] + q / lb[i]) / lb[i];
  }
  rub_rotate(s[0], s[1], r1, r2, stre);
  // The turn is in the plane, so the third stress passes through unchanged.
  stre[3] = s[2];
}

namespace {

// core06ps with or without the angles (rot) and the elastic strains (ehs).
void rub_core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
                  double& epstl, int& istop, bool rot, double s1, double s2, double* ehs, stress_stop* stop,
                  int label) {
  pflow = false;
  // The yield stress starts from the plastic strain reached so far; it is a divisor in both
  // tolerance tests and must not be zero.
  double yield = pprop[0] + pprop[1] * epstl;
  double dbl[3];
  // This overload gives the Kirchhoff stresses and their logarithmic tangent together, and
  // refreshes vps(3) from the first two stretches.
  rubberps(eprop, vps, model, beta, dbl, stop, label);
  double t1 = beta[0], t2 = beta[1];
  const double efstp = std::sqrt(t1 * t1 + t2 * t2 - t1 * t2);
  // The overshoot is relative: with a yield stress of 200, a trial of 200.01 (5e-5) stays elastic
  // and 200.03 (1.5e-4) goes through the return.
  if ((efstp - yield) / yield > 1.0e-4) {
    // flow direction of the trial state, kept for every pass
    const double v1 = (t1 - t2 / 2.0) / efstp, v2 = (t2 - t1 / 2.0) / efstp;
    // Every pass starts again from the trial stretches and the old plastic strain with the total
    // lambda, so corrections do not pile up on one another.
    const double vpso[2] = {vps[0], vps[1]};
    const double epstlo = epstl;
    double lambda = 0.0, h = efstp - yield;
    for (int k = 1;; ++k) {
      // Tested on entry to the seventh pass, after six corrections. pflow stays false on this way
      // out, and beta keeps principal values even when angles were given.
      if (k > 6) {
        if (fio::write_line(lispa0::lures, " Program will be stopped. No convergence in the RETURN algorithm") != 0) {
          if (stop)
            stop->raise(stress_stop::kind::write_error, label, 0);
          else
            runen2("");
        }
        istop = 1;
        return;
      }
      // Newton step: the divisor is the fall of the Mises stress along the flow direction plus the
      // hardening modulus. For trial stresses (300, 0) the direction is (1, -0.5); with dbl =
      // (400, 200, 400) and modulus 100 the divisor is 400, so h = 4 adds 0.01.
      lambda += h / (v1 * v1 * dbl[0] + 2.0 * v1 * v2 * dbl[1] + v2 * v2 * dbl[2] + pprop[1]);
      epstl = epstlo + lambda;
      yield = pprop[0] + pprop[1] * epstl;
      // Subtracting v * lambda from a logarithmic stretch is a multiplication by an exponential,
      // which keeps the stretches positive for any step.
      vps[0] = vpso[0] * std::exp(-v1 * lambda);
      vps[1] = vpso[1] * std::exp(-v2 * lambda);
      rubberps(eprop, vps, model, beta, dbl, stop, label);
      t1 = beta[0];
      t2 = beta[1];
      h = std::sqrt(t1 * t1 + t2 * t2 - t1 * t2) - yield;
      // The absolute value accepts a small error on either side of the yield stress.
      if (std::abs(h / yield) < 1.0e-4) {
        pflow = true;
        break;
      }
    }
  }
  if (!rot) return;
  rub_rotate(t1, t2, s1, s2, beta);
  // An elastic point leaves ehs as the caller had it, so pflow must be checked before it is used.
  if (pflow && ehs) rub_rotate(2.0 * std::log(vps[0]), 2.0 * std::log(vps[1]), s1, s2, ehs);
}

}  // namespace

void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, stress_stop* stop, int label) {
  // Without rotation the zero angles are not used, and beta(3) is not written.
  rub_core06ps(eprop, pprop, model, pflow, vps, beta, epstl, istop, false, 0.0, 0.0, nullptr, stop, label);
}

void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, stress_stop* stop, int label) {
  rub_core06ps(eprop, pprop, model, pflow, vps, beta, epstl, istop, true, s1, s2, nullptr, stop, label);
}

void core06ps(const double* eprop, const double* pprop, int model, bool& pflow, double* vps, double* beta,
              double& epstl, int& istop, double s1, double s2, double* ehs, stress_stop* stop, int label) {
  rub_core06ps(eprop, pprop, model, pflow, vps, beta, epstl, istop, true, s1, s2, ehs, stop, label);
}

}  // namespace vosk
