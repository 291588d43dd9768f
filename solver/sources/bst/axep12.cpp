// Geometry of a BST element patch: local axes, doubled areas and derivative
// coefficients of the triangle and of its unfolded neighbours (standard
// approach), the mid-side frames and derivatives of the quadratic patch
// interpolation (quadratic approach), and the angles that place the
// material axes.
#include <algorithm>
#include <cmath>
#include <string>

#include "bst/ele12_db.h"
#include "auxil/lane_select.h"
#include "bst/operators12.h"
#include "bst/patch12.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"

namespace vosk::ele12_db {

namespace {

struct v3 {
  double x = 0, y = 0, z = 0;
};
v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 operator*(double s, v3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(v3 a) { return std::sqrt(dot(a, a)); }
// Unit vector; a zero vector stays zero.
v3 unit(v3 a) {
  const double l = norm(a);
  return l > 0.0 ? (1.0 / l) * a : a;
}
v3 col(const rmat& x, int j) { return {x(1, j), x(2, j), x(3, j)}; }
void put(rmat& t, int j, v3 v) {
  t(1, j) = v.x;
  t(2, j) = v.y;
  t(3, j) = v.z;
}
// Cosine clamped into the domain of acos (rounding of unit vectors).
double acos_c(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

// A triangle of zero area: its corners to the run log, then the stop.
[[noreturn]] void distorted(v3 p1, v3 p2, v3 p3) {
  constexpr int run_log = 55;
  bool ok = fio::write_line(run_log, "ERROR: AREA2 == 0 ") == 0;
  for (const v3& p : {p1, p2, p3})
    ok = ok && fio::write_line(run_log, fmt::E(p.x, 15, 6) + fmt::E(p.y, 15, 6) + fmt::E(p.z, 15, 6)) == 0;
  if (!ok) runen2(" error while writing data to disk ");
  runen3("AXEP12: ELEMENT DISTORTION OCCURRED" + element_here());
}

// Local axes of the triangle x(:, 1:3), attached to side 1->2; the doubled
// area; stops on a zero area.
struct axes {
  v3 t1, t2, n;
  double area2 = 0;
};
axes local_axes(const rmat& x) {
  const v3 x1 = col(x, 1), x2 = col(x, 2), x3 = col(x, 3);
  axes r;
  r.n = cross(x3 - x2, x1 - x3);
  r.area2 = norm(r.n);
  if (r.area2 == 0.0) distorted(x1, x2, x3);
  r.t1 = unit(x2 - x1);
  const v3 s1 = x3 - x2;
  r.t2 = unit(s1 - dot(s1, r.t1) * r.t1);
  return r;
}

}  // namespace

void axep12_distorted(const double* x, int which) {
  const auto c = [x](int j) { return patch12::col(x, j); };
  constexpr int kk3[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
  if (which <= 1) distorted(v3{c(1).x, c(1).y, c(1).z}, v3{c(2).x, c(2).y, c(2).z}, v3{c(3).x, c(3).y, c(3).z});
  const int* k = kk3[which - 2];
  distorted(v3{c(k[0]).x, c(k[0]).y, c(k[0]).z}, v3{c(k[1]).x, c(k[1]).y, c(k[1]).z},
            v3{c(k[2]).x, c(k[2]).y, c(k[2]).z});
}

VOSK_LANES_CLONES void axep12_lanes(int n, patch12_lanes& L) {
  constexpr int S = patch12_lanes::most;
#pragma omp simd
  for (int p = 0; p < n; ++p) axep12_core<true, S>(&L.x[0][p], &L.t[0][p], &L.a[0][p], &L.b[0][p], &L.area2[0][p], nullptr);
}

void axep12(const rmat& x, rmat& t, rmat& a, rmat& b, rvec& area2, bool flag, const fvec<bool, 3>& sides) {
  if (!flag) {
    const axes ax = local_axes(x);
    area2(1) = ax.area2;
    return;
  }
  const int bad = axep12_patch(x.data(), t.data(), a.data(), b.data(), area2.data(), sides);
  if (bad != 0) axep12_distorted(x.data(), bad);
}

void axep12q(const rmat& x, rmat& t, rmat& a, rarr3& cd, double& area2, const fvec<bool, 3>& sides,
             const fvec<bool, 3>& is) {
  const axes ax = local_axes(x);
  area2 = ax.area2;
  const v3 t1 = ax.t1, t2 = ax.t2, t3 = (1.0 / ax.area2) * ax.n;
  put(t, 1, t1);
  put(t, 2, t2);
  put(t, 3, t3);

  // Undivided derivatives of the linear functions: dN/dx1 = -s.t2, dN/dx2 = s.t1.
  const v3 s1 = col(x, 3) - col(x, 2), s2 = col(x, 1) - col(x, 3);
  a(1, 1) = -dot(s1, t2);
  a(1, 2) = dot(s1, t1);
  a(2, 1) = -dot(s2, t2);
  a(2, 2) = dot(s2, t1);
  a(3, 1) = -a(1, 1) - a(2, 1);
  a(3, 2) = -a(1, 2) - a(2, 2);

  int nfree = 0;
  int lfree[3] = {0, 0, 0};
  for (int i = 1; i <= 3; ++i) {
    const int c1 = 4 + 2 * (i - 1), c2 = 5 + 2 * (i - 1);
    if (sides(i)) {
      // Tangents of the patch at the side's midpoint.
      v3 gx, ge;
      for (int n = 1; n <= 6; ++n) {
        gx = gx + nd12q(n, 1, i) * col(x, n);
        ge = ge + nd12q(n, 2, i) * col(x, n);
      }
      const v3 nm = unit(cross(gx, ge));
      // Mid-side frame: the element's axes turned about t3 x nm onto the
      // tangent plane.
      const v3 k = cross(t3, nm);
      const double l = norm(k);
      v3 T1, T2;
      if (l > 0.0001) {
        const v3 e = (1.0 / l) * k, f = cross(nm, e);
        const double al = dot(e, t1), be = dot(e, t2);
        T1 = al * e - be * f;
        T2 = be * e + al * f;
      } else if (l <= 1e-12) {
        T1 = t1;
        T2 = t2;
      } else {
        T2 = unit(cross(nm, t1));
        T1 = cross(T2, nm);
      }
      const double j11 = dot(T1, gx), j12 = dot(T1, ge), j21 = dot(T2, gx), j22 = dot(T2, ge);
      const double det = j11 * j22 - j12 * j21;
      v3 d1, d2;
      for (int kk4 = 1; kk4 <= 4; ++kk4) {
        const int node = kk4 <= 3 ? kk4 : 3 + i;
        const double nx = nd12q(node, 1, i), ne = nd12q(node, 2, i);
        cd(kk4, 1, i) = (j22 * nx - j21 * ne) / det;
        cd(kk4, 2, i) = (j11 * ne - j12 * nx) / det;
        d1 = d1 + cd(kk4, 1, i) * col(x, node);
        d2 = d2 + cd(kk4, 2, i) * col(x, node);
      }
      put(t, c1, d1);
      put(t, c2, d2);
    } else {
      put(t, c1, t1);
      put(t, c2, t2);
      if (is(i)) {
        // Clamped side: its outward normal, in the element's axes and in
        // global coordinates, and its inverse length.
        const double L = std::hypot(a(i, 1), a(i, 2));
        const double n1 = -a(i, 1) / L, n2 = -a(i, 2) / L;
        const v3 ng = n1 * t1 + n2 * t2;
        cd(1, 1, i) = ng.x;
        cd(2, 1, i) = ng.y;
        cd(3, 1, i) = ng.z;
        cd(1, 2, i) = n1;
        cd(2, 2, i) = n2;
        cd(3, 2, i) = 1.0 / L;
      } else {
        lfree[nfree++] = i;
      }
    }
  }

  // Free-edge operator: removes the curvature modes that a free side cannot carry.
  auto outward = [&](int j, double& p, double& q) {
    const double L = std::hypot(a(j, 1), a(j, 2));
    p = -a(j, 1) / L;
    q = -a(j, 2) / L;
  };
  if (nfree == 1) {
    const int j = lfree[0];
    double p, q;
    outward(j, p, q);
    const double p2 = p * p, q2 = q * q;
    cd(1, 1, j) = 1.0 - p2 * p2;
    cd(2, 1, j) = -p2 * q2;
    cd(3, 1, j) = -2.0 * p2 * p * q;
    cd(4, 1, j) = 1.0 - q2 * q2;
    cd(1, 2, j) = -p2 * p * q;
    cd(2, 2, j) = -p * q2 * q;
    cd(3, 2, j) = 1.0 - 2.0 * p2 * q2;
    cd(4, 2, j) = -2.0 * p * q2 * q;
  } else if (nfree == 2) {
    const int j1 = lfree[0], j2 = lfree[1];
    double p1, q1, p2, q2;
    outward(j1, p1, q1);
    outward(j2, p2, q2);
    const double D = p1 * q2 - p2 * q1;
    const double u = 2.0 * p1 * p2, w = 2.0 * q1 * q2, s = p1 * q2 + p2 * q1;
    const double A = -p2 * q2 / (D * D), B = -p1 * q1 / (D * D), C = s / (D * D);
    cd(1, 1, j2) = u * A;
    cd(2, 1, j2) = w * A;
    cd(3, 1, j2) = s * A;
    cd(1, 2, j2) = u * B;
    cd(2, 2, j2) = w * B;
    cd(3, 2, j2) = s * B;
    cd(4, 1, j2) = u * C;
    cd(4, 2, j2) = w * C;
    cd(4, 1, j1) = s * C;
    cd(1, 1, j1) = A;
    cd(2, 1, j1) = B;
    cd(3, 1, j1) = C;
    cd(1, 2, j1) = u;
    cd(2, 2, j1) = w;
    cd(3, 2, j1) = s;
  }

  for (int k = 1; k <= 3; ++k) {
    a(k, 1) /= ax.area2;
    a(k, 2) /= ax.area2;
  }
}

double anglt(const rmat& x) { return anglt(x.data()); }

double anglt(const double* x) {
  const auto c = [x](int j) { const patch12::v3 v = patch12::col(x, j); return v3{v.x, v.y, v.z}; };
  const v3 x1 = c(1);
  return acos_c(dot(unit(c(2) - x1), unit(c(3) - x1)));
}

double anglx(const rmat& x) {
  const v3 t1 = unit(col(x, 2) - col(x, 1));
  const double phi = acos_c(t1.x);
  return t1.y < 0.0 ? -phi : phi;
}

double anglx_s15(const rmat& x, const double* vnp) {
  const v3 x1 = col(x, 1);
  const v3 ex = unit(col(x, 2) - x1);
  const v3 en = unit(cross(ex, col(x, 3) - x1));
  const v3 ey = cross(en, ex);
  const v3 rx = unit(cross(v3{vnp[0], vnp[1], vnp[2]}, en));
  double phi = acos_c(dot(ex, rx));
  if (dot(ey, rx) < 0.0) phi = -phi;
  return -phi;
}

}  // namespace vosk::ele12_db
