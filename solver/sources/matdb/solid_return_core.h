// Pieces shared by the six-component return mappings (solid_returns.h): the
// quadratic form of nine coefficients with its gradient sums, the hardening
// at the start of a step and the failure lines. Internal to matdb.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "matdb/isoha14.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_returns.h"

namespace vosk::mat_dba::solid_core {

// f^2 = q1 s11^2 + 2 q2 s11 s22 + 2 q3 s11 s33 + q4 s22^2 + 2 q5 s22 s33 +
// q6 s33^2 + q7 s12^2 + q8 s13^2 + q9 s23^2. value() keeps the gradient sums
// t = (E, F, G, q7 s12, q8 s13, q9 s23) of the stress it was given, so that
// t/f is the gradient there.
struct quad_form {
  const double* q;
  double t[6] = {0, 0, 0, 0, 0, 0};
  double value(const double* s) {
    t[0] = q[0] * s[0] + q[1] * s[1] + q[2] * s[2];
    t[1] = q[1] * s[0] + q[3] * s[1] + q[4] * s[2];
    t[2] = q[2] * s[0] + q[4] * s[1] + q[5] * s[2];
    t[3] = q[6] * s[3];
    t[4] = q[7] * s[4];
    t[5] = q[8] * s[5];
    return std::sqrt(s[0] * t[0] + s[1] * t[1] + s[2] * t[2] + s[3] * t[3] + s[4] * t[4] + s[5] * t[5]);
  }
  // Gradient at the stress of the last value, fi that value.
  void gradient(const double*, double fi, double* a) const {
    for (int i = 0; i < 6; ++i) a[i] = t[i] / fi;
  }
};

// The Yoshida function of the coefficients c(16) on a stress s(6); its
// gradient given the value fi there, 0 at fi = 0 (the origin).
struct yoshida_form {
  const double* c;
  double value(const double* s) const {
    double fi = 0.0;
    yield_yos3d(c, s[0], s[1], s[2], s[3], s[4], s[5], fi);
    return fi;
  }
  void gradient(const double* s, double fi, double* a) const {
    if (fi == 0.0) {
      for (int i = 0; i < 6; ++i) a[i] = 0.0;
      return;
    }
    flow_yos3d(c, s[0], s[1], s[2], s[3], s[4], s[5], fi, a[0], a[1], a[2], a[3], a[4], a[5]);
  }
};

// Yield stress and slope at the effective plastic strain eps: the law `is`
// with props(1..4), or for hardening by points (is = 5) the curve val(3, np)
// walked from its first segment (below the first point its first stress and
// the first segment's slope, beyond the last its last stress and the last
// segment's slope).
inline void start_hardening(int is, int np, const rmat* curve, const double* props, double eps, double& yield,
                            double& aprim) {
  if (is == 5) {
    int k = 1;
    yield = inte_cr(*curve, np, eps, k);
    aprim = (*curve)(3, k);
  } else {
    isoha14(is, yield, aprim, eps, props[0], props[1], props[2], props[3]);
  }
}

// The failure lines of a return that does not converge, on the screen as
// list-directed output: "[who] NO convergence ..." (without a name the text
// alone) and, with a label, "    ielem = " and the label.
// A thread that keeps its failures (keep_return_failures) gets its flag set
// instead.
inline thread_local bool* kept_failures = nullptr;

inline void not_converged(std::string_view who, std::optional<int> ielem) {
  if (kept_failures) {
    *kept_failures = true;
    return;
  }
  constexpr std::string_view text = "NO convergence in constitutive equation * STOP *";
  fio::screen(fmt::ld(who.empty() ? std::string(text) : std::string(who) + " " + std::string(text)));
  if (ielem) fio::screen(fmt::ld("    ielem = ", *ielem));
}

}  // namespace vosk::mat_dba::solid_core
