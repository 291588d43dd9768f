// Closed-form eigen-solution and logarithmic strain of the large-strain
// solids (see ele18_kernels.h).
#include <algorithm>
#include "solag/ele18_kernels.h"

#include <atomic>
#include <cmath>
#include <string>

#include "auxil/loop_threads.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "solag/kernels18_stop.h"

namespace vosk::ele18_db {

namespace {

// Unit eigenvector v of the deviator (d, a12, a13, a23) for its eigenvalue
// ev, from the largest diagonal cofactor of (deviator - ev I). Returns that
// cofactor's magnitude; 0 leaves v untouched (a double root).
double eig18_vector(const double* d, double a12, double a13, double a23, double ev, double* v) {
  const double b1 = d[0] - ev, b2 = d[1] - ev, b3 = d[2] - ev;
  const double c11 = b2 * b3 - a23 * a23, c22 = b3 * b1 - a13 * a13, c33 = b2 * b1 - a12 * a12;
  const double c12 = a13 * a23 - b3 * a12, c13 = a12 * a23 - b2 * a13, c23 = a12 * a13 - b1 * a23;
  const double m11 = std::abs(c11), m22 = std::abs(c22), m33 = std::abs(c33);
  double x, y, z, big;
  if (m11 >= m22 && m11 >= m33) {
    if (m11 == 0.0) return 0.0;
    x = 1.0, y = c12 / c11, z = c13 / c11, big = m11;
  } else if (m22 >= m33) {
    x = c12 / c22, y = 1.0, z = c23 / c22, big = m22;
  } else {
    x = c13 / c33, y = c23 / c33, z = 1.0, big = m33;
  }
  const double n = std::sqrt(x * x + y * y + z * z);
  v[0] = x / n;
  v[1] = y / n;
  v[2] = z / n;
  return big;
}

// w := the unit vector orthogonal to u closest to w; when w is (nearly)
// parallel to u or was never computed, the axis least aligned with u made
// orthogonal to it.
void eig18_orthogonal(const double* u, double* w, bool computed) {
  if (computed) {
    const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    double x[3] = {w[0] - dot * u[0], w[1] - dot * u[1], w[2] - dot * u[2]};
    const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    if (n > 1e-8) {
      for (int i = 0; i < 3; ++i) w[i] = x[i] / n;
      return;
    }
  }
  int k = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(u[i]) < std::abs(u[k])) k = i;
  double x[3] = {-u[k] * u[0], -u[k] * u[1], -u[k] * u[2]};
  x[k] += 1.0;
  const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (int i = 0; i < 3; ++i) w[i] = x[i] / n;
}

// The decomposition shared by eige18 and lgst18: eigenvalues e (descending)
// and directions r of s, flag 1 for a spherical s (r = I, e = diagonal):
// the scaled root m of the deviator's J2 at most 1e-10, or, with j2min
// given (not negative), J2 itself at most j2min.
void eig18(const double* s, double* r, double* e, int& flag, double j2min = -1.0) {
  const double p = (s[0] + s[1] + s[2]) / 3.0;
  const double d[3] = {s[0] - p, s[1] - p, s[2] - p};
  const double a12 = s[3], a13 = s[4], a23 = s[5];
  const double j2 = -(d[1] + d[2]) * d[0] - d[1] * d[2] + a12 * a12 + a13 * a13 + a23 * a23;
  const double m = std::sqrt(j2) * 1.15470053837925;
  if (j2min >= 0.0 ? !(j2 > j2min) : m <= 1e-10) {
    for (int k = 0; k < 9; ++k) r[k] = 0.0;
    r[0] = r[4] = r[8] = 1.0;
    e[0] = s[0];
    e[1] = s[1];
    e[2] = s[2];
    flag = 1;
    return;
  }
  const double x = -(4.0 / (m * m * m)) *
                   ((d[1] * d[2] - a23 * a23) * d[0] + (2.0 * a12 * a23 - a13 * d[1]) * a13 - d[2] * a12 * a12);
  double theta;
  if (x > 1.0)
    theta = 0.523598775598299;
  else if (x < -1.0)
    theta = -0.523598775598299;
  else
    theta = std::asin(x) / 3.0;
  const double e1 = m * std::sin(theta + 2.0943951023932);
  const double e2 = m * std::sin(theta);
  const double e3 = m * std::sin(theta + 4.18879020478639);

  // Columns 1 and 3 from the adjugate. With a double root the cofactors of
  // the repeated eigenvalue vanish (to rounding): the column with the larger
  // cofactor is kept and the other made a unit vector orthogonal to it.
  double* v1 = r;
  double* v3 = r + 6;
  const double big1 = eig18_vector(d, a12, a13, a23, e1, v1);
  const double big3 = eig18_vector(d, a12, a13, a23, e3, v3);
  const double tiny = 1e-12 * m * m;
  if (big1 >= big3)
    eig18_orthogonal(v1, v3, big3 > tiny);
  else
    eig18_orthogonal(v3, v1, big1 > tiny);
  // column 2 = column 3 x column 1 (right-handed)
  r[3] = r[7] * r[2] - r[8] * r[1];
  r[4] = r[8] * r[0] - r[6] * r[2];
  r[5] = r[6] * r[1] - r[0] * r[7];
  e[0] = e1 + p;
  e[1] = e2 + p;
  e[2] = e3 + p;
  flag = 0;
}

}  // namespace

namespace {
thread_local distortion18_slot* distortion18_kept = nullptr;
}  // namespace

void distortion18_keep(distortion18_slot* slot) { distortion18_kept = slot; }

void distortion_report18(const double* u2, const double* lb, std::string_view sname) {
  if (distortion18_slot* k = distortion18_kept) {
    if (k->pos == 0) {
      k->pos = k->at;
      std::copy(u2, u2 + 6, k->u2);
      std::copy(lb, lb + 3, k->lb);
      k->sname = sname;
    }
    return;
  }
  const std::string text = fmt::ld("Too distorted mesh, negative eigen-value detected") + '\n' +
                           fmt::ld("U^2 = ", u2[0], u2[1], u2[2], u2[3], u2[4], u2[5]) + '\n' +
                           fmt::ld("l1 = ", lb[0], " l2 = ", lb[1], " l3 = ", lb[2]) + '\n' +
                           fmt::ld("CALLED FROM " + std::string(trim(sname)));
  if (fio::write_line(55, text) != 0) kernels18_stop(kernels18_write_error);
}

namespace {
// The stop recorded inside a parallel loop (0 none), the first kept.
std::atomic<int> pending18{0};
}  // namespace

void kernels18_stop(int what) {
  if (!in_parallel_loop()) {
    if (what == kernels18_hyperfoam) runen3(" Hyperfoam not implemented yet");
    runen2("");
  }
  int none = 0;
  pending18.compare_exchange_strong(none, what);
}

void pending_stop18() {
  const int what = pending18.exchange(0);
  if (what == 0) return;
  kernels18_stop(what);
}

void eige18(const double* str, double* r, double* lb, int& flag) { eig18(str, r, lb, flag); }

void eige18(const double* str, double* r, double* lb, int& flag, double j2min) { eig18(str, r, lb, flag, j2min); }

void lgst18(double* str, const double* lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
            double& j3) {
  str[0] -= 1.0;
  str[1] -= 1.0;
  str[2] -= 1.0;
  eig18(str, r, lb, flag);
  if (flag == 1) {
    // first order: the caller's rebuilt diagonal is the Green strain
    j3 = (str[0] + str[1] + str[2] - (lth[0] + lth[1] + lth[2])) / 6.0;
    for (int k = 0; k < 3; ++k) lb[k] = str[k] + 1.0;
  } else {
    for (int k = 0; k < 3; ++k) lb[k] += 1.0;
  }
  // a collapsed spherical U^2 is as much a failure as an inverted one
  if (lb[0] <= 0.0 || lb[1] <= 0.0 || lb[2] <= 0.0) {
    const double u2[6] = {str[0] + 1.0, str[1] + 1.0, str[2] + 1.0, str[3], str[4], str[5]};
    distortion_report18(u2, lb, sname);
    ierr = 1;
    return;
  }
  if (flag == 1) {
    for (int k = 0; k < 3; ++k) str[k] -= 2.0 * j3;
    return;
  }
  j3 = std::cbrt(lb[0] * lb[1] * lb[2]);  // J^(2/3)
  double e[3];
  for (int k = 0; k < 3; ++k) lb[k] = std::sqrt(lb[k]) - lth[k];
  j3 = 0.5 * std::log(j3);
  for (int k = 0; k < 3; ++k) e[k] = 2.0 * (std::log(lb[k]) - j3);
  spectral18(e, r, str);  // s = sum of e_k r_k (x) r_k
}

}  // namespace vosk::ele18_db
