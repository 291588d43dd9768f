#include "mainp/gyroscopic.h"

#include <algorithm>
#include <cmath>

#include "auxil/loop_threads.h"
#include "beame/expot8.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int gyro_most_iterations = 50;
constexpr double gyro_tolerance = 1.0e-15;  // relative change that ends an iteration
// The inverse of the stand-in mass 1e20 that the assembly gives an equation
// without mass, with room for its rounding.
constexpr double gyro_no_inertia = 1.5e-20;

void gyro_cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double gyro_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// y = r x, r column-major 3 by 3.
void gyro_apply(const double* r, const double* x, double* y) {
  for (int i = 0; i < 3; ++i) y[i] = r[i] * x[0] + r[i + 3] * x[1] + r[i + 6] * x[2];
}

// The rotation vector of rotation matrix r (column-major), its angle taken
// from the sine and the cosine together, so that small angles keep their
// digits.
void gyro_log(const double* r, double* theta) {
  const double v[3] = {0.5 * (r[5] - r[7]), 0.5 * (r[6] - r[2]), 0.5 * (r[1] - r[3])};
  const double s = std::sqrt(gyro_dot(v, v));
  const double c = 0.5 * (r[0] + r[4] + r[8] - 1.0);
  if (s == 0.0) {
    theta[0] = theta[1] = theta[2] = 0.0;
    return;
  }
  const double f = std::atan2(s, c) / s;
  for (int i = 0; i < 3; ++i) theta[i] = f * v[i];
}

}  // namespace

void gyroscopic(double dtime, const rvec& ymass, rvec& veloc, rvec& ddisp) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  if (ctrl_db::neulr != 9 || ndime != 3 || ndofn < 6 || !npo_db::naeul.allocated()) return;
  const imat& ifpre = npo_db::ifpre;
  const lvec& naeul = npo_db::naeul;
  const int nn = std::min<int>(npoin, int(naeul.size()));
  in_update_blocks(nn, ndofn, [&](long long b, long long e) {
    for (int n = int(b) + 1; n <= int(e); ++n) {
      if (!naeul(n)) continue;
      const int q[3] = {ifpre(4, n), ifpre(5, n), ifpre(6, n)};
      if (q[0] <= 0 || q[1] <= 0 || q[2] <= 0) continue;
      const double ym[3] = {ymass(q[0]), ymass(q[1]), ymass(q[2])};
      if (ym[0] == ym[1] && ym[1] == ym[2]) continue;  // isotropic: w x I w vanishes
      // A rotation without inertia of its own (the stand-in mass of the
      // assembly, as a shell's drilling rotation gets) is no turning body.
      if (!(ym[0] > gyro_no_inertia && ym[1] > gyro_no_inertia && ym[2] > gyro_no_inertia)) continue;
      // The body-axis momentum after the impulse of the step, as the update
      // without the term leaves it.
      const double w0[3] = {veloc(q[0]), veloc(q[1]), veloc(q[2])};
      const double p[3] = {w0[0] / ym[0], w0[1] / ym[1], w0[2] / ym[2]};
      double g[3];
      gyro_cross(p, w0, g);
      if (g[0] == 0.0 && g[1] == 0.0 && g[2] == 0.0) continue;  // the momentum lies along the rotation

      // Euler's equations of the free turn, dP/dt = P x I^-1 P, by the
      // midpoint rule: pm = p + dt/2 pm x I^-1 pm, which keeps |P| and the
      // energy P . I^-1 P of the turn exactly.
      const double h = 0.5 * dtime;
      double pm[3] = {p[0], p[1], p[2]};
      double wm[3] = {w0[0], w0[1], w0[2]};
      for (int it = 0; it < gyro_most_iterations; ++it) {
        gyro_cross(pm, wm, g);
        double change = 0.0, size = 0.0;
        for (int i = 0; i < 3; ++i) {
          const double v = p[i] + h * g[i];
          change = std::max(change, std::abs(v - pm[i]));
          size = std::max(size, std::abs(v));
          pm[i] = v;
          wm[i] = v * ym[i];
        }
        if (change <= gyro_tolerance * size) break;
      }
      const double pn[3] = {2.0 * pm[0] - p[0], 2.0 * pm[1] - p[1], 2.0 * pm[2] - p[2]};

      // The turn of the nodal system: about the midpoint velocity, then by
      // the small rotation that takes the new momentum exactly onto the old
      // one, so that the momentum in space, system times P, is kept.
      const double t0[3] = {wm[0] * dtime, wm[1] * dtime, wm[2] * dtime};
      double r0[9];
      expot8(t0, r0);
      double u[3], a[3];
      gyro_apply(r0, pn, u);
      gyro_cross(u, p, a);
      const double sa = std::sqrt(gyro_dot(a, a));
      double rot[9];
      if (sa > 0.0) {
        const double f = std::atan2(sa, gyro_dot(u, p)) / sa;
        const double phi[3] = {f * a[0], f * a[1], f * a[2]};
        double rc[9];
        expot8(phi, rc);
        for (int j = 0; j < 3; ++j) gyro_apply(rc, r0 + 3 * j, rot + 3 * j);
      } else {
        std::copy(r0, r0 + 9, rot);
      }
      double theta[3];
      gyro_log(rot, theta);
      for (int i = 0; i < 3; ++i) {
        veloc(q[i]) = pn[i] * ym[i];
        ddisp(q[i]) = theta[i];
      }
    }
  });
}

}  // namespace vosk
