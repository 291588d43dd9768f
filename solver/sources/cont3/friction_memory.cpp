/*
 * Finds the slip vector from the stick point to the node, turns its length into an elastic trial
 * force, cuts that at the friction limit and, on commit, stores the new stick point. Both points
 * are rebuilt from area coordinates and the nodal positions passed in, so the stick point moves
 * with its triangle.
 */
#include "cont3/friction_memory.h"

#include <cmath>

namespace vosk::friction_memory {

namespace {

inline double fm_norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

inline void fm_cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double fm_dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

slip_result stick_slip(const rmat& x, const imat& lcseg, int seg, double s, double t, int stick, double& so,
                       double& to, int& state, double kt, double mun, bool commit, double tvisco, double* lastslip) {
  slip_result r;
  const double* x1 = x.ptr(1, lcseg(1, seg));
  const double* x2 = x.ptr(1, lcseg(2, seg));
  const double* x3 = x.ptr(1, lcseg(3, seg));
  const double t1[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
  const double t2[3] = {x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
  double limit = std::max(mun, 0.0);  // a pulling normal force gives no friction
  double u[3];
  const bool same = stick == seg;
  double ds = 0.0, dt = 0.0, nt[3] = {0.0, 0.0, 0.0}, a = 0.0;
  if (same) {
    ds = s - so;
    dt = t - to;
    for (int q = 0; q < 3; ++q) u[q] = ds * t1[q] + dt * t2[q];
  } else {
    // The stick point on its own triangle, the slip in the plane of seg.
    const double* y1 = x.ptr(1, lcseg(1, stick));
    const double* y2 = x.ptr(1, lcseg(2, stick));
    const double* y3 = x.ptr(1, lcseg(3, stick));
    const double r0 = 1.0 - s - t, ro = 1.0 - so - to;
    for (int q = 0; q < 3; ++q) u[q] = (r0 * x1[q] + s * x2[q] + t * x3[q]) - (ro * y1[q] + so * y2[q] + to * y3[q]);
    // The length a is twice the area of seg, which must not be zero; a and nt serve again at the
    // commit.
    fm_cross(t1, t2, nt);
    a = fm_norm(nt);
    for (double& c : nt) c /= a;
    // Drops the part along the normal, so that a height difference between the triangles does not
    // count as slip.
    const double un = fm_dot(u, nt);
    for (int q = 0; q < 3; ++q) u[q] -= un * nt[q];
  }
  const double len = fm_norm(u);
  if (len > 0.0)
    for (int q = 0; q < 3; ++q) r.dir[q] = u[q] / len;
  double trial = kt * len;
  if (tvisco > 0.0 && lastslip) {
    const double c = tvisco * kt * std::abs(len - *lastslip);
    trial += c;
    if (same) limit += c;
    *lastslip = len;
  }
  const bool sliding = len > 0.0 && trial > limit;
  double behind;  // distance of the new stick point behind the node
  // With kt 100, limit 2 and len 0.05, the trial 5 exceeds 2: behind is 0.02 and slip 0.03.
  if (sliding) {
    r.ft = limit;
    behind = limit / kt;
    r.slip = len - behind;
  } else {
    r.ft = trial;
    behind = len;
  }
  if (!commit) return r;
  state = sliding ? 2 : 1;
  // Sticking on the same triangle leaves so and to unchanged.
  if (same) {
    if (sliding) {
      so = s - ds * behind / len;
      to = t - dt * behind / len;
    }
  } else {
    // Splits dir along the edges t1 and t2: crossing with one edge removes its share, and dividing
    // by a gives the other's area coordinate. Sticking also passes here, as the old coordinates
    // belong to another triangle.
    double w[3];
    fm_cross(r.dir, t2, w);
    so = s - behind * fm_dot(w, nt) / a;
    fm_cross(t1, r.dir, w);
    to = t - behind * fm_dot(w, nt) / a;
  }
  return r;
}

}  // namespace vosk::friction_memory
