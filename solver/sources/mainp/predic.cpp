/*
 * Extrapolates the next displacement increment by raising the order of the fit one stage at a
 * time. Each stage checks its divisors and then overwrites ddisp in full, so an early return
 * leaves the lower-order result standing. Quadratic and cubic weights that differ from those of
 * equal load steps are reported but still used.
 */
#include "mainp/predic.h"

#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {

namespace {

constexpr int predic_run_log = 55;

void predic_log(const std::string& line) {
  if (fio::write_line(predic_run_log, line) != 0) runen2("ERROR WHILE WRITING \"DEB\" FILE.");
}

}  // namespace

void predic(int istep, int neq, const rmat& disax, rvec& ddisp, double dlamb, int ipred) {
  for (int i = 1; i <= neq; ++i) ddisp(i) = 0.0;
  if (istep <= 1 || dlamb == 0.0) return;

  // Linear.
  const double l1 = disax(neq + 1, 1) / dlamb;
  if (l1 == 0.0) return;
  const double r1 = 1.0 / l1;
  for (int i = 1; i <= neq; ++i) ddisp(i) = disax(i, 1) * r1;
  if (istep < 3 || ipred < 2) return;

  // Quadratic: the parabola through the origin and the two last points.
  const double l2 = disax(neq + 1, 2) / dlamb;
  if (l2 == 0.0 || l1 == l2) return;
  // Lagrange weights at position 1; the origin adds nothing because its difference is zero. Equal
  // steps, l1 = -1 and l2 = -2, give -3 and 1.
  const double s1 = (1.0 - l2) / l1 / (l1 - l2);
  const double s2 = (l1 - 1.0) / l2 / (l1 - l2);
  if (std::abs(s1 + 3.0) > 1.0e-4 || std::abs(s2 - 1.0) > 1.0e-4) fio::screen(fmt::ld("s1 ", s1, " s2 ", s2));
  for (int i = 1; i <= neq; ++i) ddisp(i) = s1 * disax(i, 1) + s2 * disax(i, 2);
  if (istep < 4 || ipred < 3) return;

  // Cubic: a(k, p) is the share of point k in the coefficient of power p.
  const double l3 = disax(neq + 1, 3) / dlamb;
  const double q1 = l1 * l1, q2 = l2 * l2, q3 = l3 * l3;
  const double c1c = q1 * l1, c2c = q2 * l2, c3c = q3 * l3;
  const double d = l1 * l2 * l3 * (q1 * l2 - q2 * l1 + q2 * l3 - q3 * l2 + q3 * l1 - q1 * l3);
  // d also vanishes when two positions coincide, which would make the divisions below fail.
  if (l3 == 0.0 || d == 0.0) return;
  double a[3][3];
  // The second index runs from the cube (0) down to the linear term (2): positions -1, -2, -3 give
  // d = -12 and a first row of -0.5, -2.5, -3.
  a[0][0] = (q2 * l3 - q3 * l2) / d;
  a[1][0] = (q3 * l1 - q1 * l3) / d;
  a[2][0] = (q1 * l2 - q2 * l1) / d;
  a[0][1] = (c3c * l2 - c2c * l3) / d;
  a[1][1] = (c1c * l3 - c3c * l1) / d;
  a[2][1] = (c2c * l1 - c1c * l2) / d;
  a[0][2] = (c2c * q3 - c3c * q2) / d;
  a[1][2] = (c3c * q1 - c1c * q3) / d;
  a[2][2] = (c1c * q2 - c2c * q1) / d;
  // At position 1 every power is 1, so a row's sum is its point's weight, here -6.
  const double c1 = a[0][0] + a[0][1] + a[0][2];
  const double c2 = a[1][0] + a[1][1] + a[1][2];
  const double c3 = a[2][0] + a[2][1] + a[2][2];
  if (std::abs(c1 + 6.0) > 1.0e-4 || std::abs(c2 - 4.0) > 1.0e-4 || std::abs(c3 + 1.0) > 1.0e-4) {
    predic_log(fmt::E(l3, 12, 4) + fmt::E(l2, 12, 4) + fmt::E(l1, 12, 4) + fmt::E(dlamb, 12, 4));
    predic_log(fmt::E(d, 12, 4));
    for (int p = 0; p < 3; ++p) {
      std::string line;
      for (int k = 0; k < 3; ++k) line += fmt::F(a[k][p], 12, 6);
      predic_log(line);
    }
    predic_log(fmt::F(c1, 10, 4) + fmt::F(c2, 10, 4) + fmt::F(c3, 10, 4));
  }
  for (int i = 1; i <= neq; ++i) ddisp(i) = c1 * disax(i, 1) + c2 * disax(i, 2) + c3 * disax(i, 3);
}

}  // namespace vosk
