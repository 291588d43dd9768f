// Geometry of the three-shear-point SHELT triangle (sets of one point): the
// element frame and the gradients of its area coordinates, with QUAD the
// derivatives of the six-node membrane patch at the three mid-side points,
// the strain measures of any configuration, and the reference state the
// forces measure the deformation against.
//
// Columns of x: the vertices 1-3, then (QUAD) the patch node across side
// 1, 2, 3, zero where a side has none. Column k of t is the director of
// mid-side node k, which lies on side k, opposite vertex k.
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/rf_patch_geometry.h"
#include "mainp/nodal_rotations.h"
#include "shelq/director_checks.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int axep_log = 55;

inline double dot_geo(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

std::string point_line(const double* v) { return fmt::E(v[0], 15, 5) + fmt::E(v[1], 15, 5) + fmt::E(v[2], 15, 5); }

// Twice the area of the element (k = 0) or of the side element of side k
// is 0, or the patch mapping at mid-side point k is singular: the corners
// to the run log, then the stop.
[[noreturn]] void degenerate3(int k, const xmat& x) {
  if (k == 0) {
    wline(axep_log, fmt::ld("ERROR: AREA2 == 0"));
    for (int n = 1; n <= 3; ++n) wline(axep_log, point_line(&x(1, n)));
    runen3("AXEP03: WRONG ELEMENT DEFINITION" + element_here());
  }
  wline(axep_log, fmt::ld("ERROR: AREA2 == 0, side element:", k + 1));
  for (int r = 1; r <= 3; ++r) wline(axep_log, point_line(&x(1, rf_patch::hh(r, k))));
  runen3("AXEP13: WRONG ELEMENT DEFINITION" + element_here());
}

}  // namespace

void axep07(const xmat& x, c3mat& cartd, cd3mat& cd, double& area2, const bool* sides, double angle, int locax,
            bool quad, double* norml) {
  // l1 = x3 - x2, l2 = x1 - x3, l3 = x2 - x1
  double l[3][3];
  for (int i = 1; i <= 3; ++i) {
    l[0][i - 1] = x(i, 3) - x(i, 2);
    l[1][i - 1] = x(i, 1) - x(i, 3);
    l[2][i - 1] = x(i, 2) - x(i, 1);
  }
  double t3[3];
  vecpro(l[0], l[1], t3);
  area2 = std::sqrt(dot_geo(t3, t3));
  if (area2 == 0.0) degenerate3(0, x);
  for (int i = 0; i < 3; ++i) norml[i] = t3[i] = t3[i] / area2;

  // The reference axes from the LOCAL axis, then the material axes turned
  // by the angle about the normal.
  double t1[3], t2[3];
  rf_patch::local_axes(t3, locax, t1, t2);
  const double ca = std::cos(angle), sa = std::sin(angle);
  double e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    e1[i] = ca * t1[i] + sa * t2[i];
    e2[i] = -sa * t1[i] + ca * t2[i];
  }
  double a[3], b[3];
  for (int j = 0; j < 2; ++j) {
    a[j] = dot_geo(l[j], e1);
    b[j] = dot_geo(l[j], e2);
  }
  a[2] = -a[0] - a[1];
  b[2] = -b[0] - b[1];

  if (quad) {
    for (int i = 1; i <= 3; ++i) {
      if (!sides[i - 1]) continue;  // cd of this side stays as it was
      const int k1 = rf_patch::hh(1, i), k2 = rf_patch::hh(2, i), k3 = rf_patch::hh(3, i);
      double u[3], v[3], s[3];
      for (int r = 1; r <= 3; ++r) {
        u[r - 1] = x(r, k3) - x(r, k2);
        v[r - 1] = x(r, k1) - x(r, k3);
      }
      vecpro(u, v, s);
      const double a2 = std::sqrt(dot_geo(s, s));
      if (a2 == 0.0) degenerate3(i, x);
      for (double& c : s) c /= a2;
      // The tangent frame turns about the side element's normal.
      if (rf_patch::side_derivatives(x.data(), i, s, t1, t2, angle, cd) == 0.0) degenerate3(i, x);
    }
  }
  for (int n = 1; n <= 3; ++n) {
    cartd(n, 1) = -b[n - 1] / area2;
    cartd(n, 2) = a[n - 1] / area2;
  }
}

void stra07(const c3mat& cartd, const xmat& x, const t3mat& t, double* stran, c3mat& dx, c3mat& dt, double* gamma,
            double* tt, bool quad, const bool* sides, tmmat& tm, const cd3mat& cd) {
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) {
      double sx = 0.0, st = 0.0;
      for (int n = 1; n <= 3; ++n) {
        sx += x(i, n) * cartd(n, j);
        st += t(i, n) * cartd(n, j);
      }
      dx(i, j) = sx;
      // d = sum (1 - 2 L_k) t_k, so its gradient is -2 sum t_k grad L_k
      dt(i, j) = -2.0 * st;
    }
  const double* dx1 = &dx(1, 1);
  const double* dx2 = &dx(1, 2);
  if (!quad) {
    stran[0] = dot_geo(dx1, dx1);
    stran[1] = dot_geo(dx2, dx2);
    stran[2] = dot_geo(dx1, dx2);
  } else {
    // the mean of the patch metrics at the three mid-side points; a side
    // without a patch node takes the element's own derivatives
    stran[0] = stran[1] = stran[2] = 0.0;
    for (int i = 1; i <= 3; ++i) {
      const double *f = dx1, *g = dx2;
      if (sides[i - 1]) {
        for (int j = 1; j <= 2; ++j)
          for (int r = 1; r <= 3; ++r) {
            double s = 0.0;
            for (int n = 1; n <= 3; ++n) s += x(r, n) * cd(n, j, i);
            tm(r, j, i) = s + x(r, 3 + i) * cd(4, j, i);
          }
        f = &tm(1, 1, i);
        g = &tm(1, 2, i);
      }
      stran[0] += dot_geo(f, f);
      stran[1] += dot_geo(g, g);
      stran[2] += dot_geo(f, g);
    }
    for (int k = 0; k < 3; ++k) stran[k] /= 3.0;
  }
  const double* dt1 = &dt(1, 1);
  const double* dt2 = &dt(1, 2);
  stran[3] = dot_geo(dx1, dt1);
  stran[4] = dot_geo(dx2, dt2);
  stran[5] = dot_geo(dx1, dt2) + dot_geo(dx2, dt1);
  // side k: from vertex k+1 to vertex k+2 (cyclic)
  for (int k = 1; k <= 3; ++k) {
    const int a = k % 3 + 1, b = (k + 1) % 3 + 1;
    double lk[3];
    for (int i = 1; i <= 3; ++i) lk[i - 1] = x(i, b) - x(i, a);
    gamma[k - 1] = dot_geo(lk, &t(1, k));
  }
  // the element director, normalised mean of the three
  double m = 0.0;
  for (int i = 1; i <= 3; ++i) tt[i - 1] = t(i, 1) + t(i, 2) + t(i, 3);
  vecuni(3, tt, m);
}

void setg07(const xmat& x, const t3mat& t, ele07& e, double angle, int locax, bool quad, const bool* mems) {
  double tgp[3];
  for (int i = 1; i <= 3; ++i) tgp[i - 1] = (t(i, 1) + t(i, 2) + t(i, 3)) / 3.0;
  double modul = 0.0;
  vecuni(3, tgp, modul);
  c3mat cartd{};
  cd3mat cd{};
  if (quad)
    for (std::ptrdiff_t k = 0; k < e.cd.size(); ++k) cd.v[k] = e.cd.data()[k];
  double area2 = 0.0, norml[3];
  axep07(x, cartd, cd, area2, mems, angle, locax, quad, norml);
  e.dvolu(1) = area2 * 0.5;
  for (int n = 1; n <= 3; ++n)
    for (int j = 1; j <= 2; ++j) e.cartd(n, j, 1) = cartd(n, j);
  // jacin(a, b) = cartd(b, a): column b the gradient of L_b
  e.jacin(1, 1, 1) = cartd(1, 1);
  e.jacin(2, 1, 1) = cartd(1, 2);
  e.jacin(1, 2, 1) = cartd(2, 1);
  e.jacin(2, 2, 1) = cartd(2, 2);
  if (quad)
    for (std::ptrdiff_t k = 0; k < e.cd.size(); ++k) e.cd.data()[k] = cd.v[k];
  e.ambda(1, 1) = dot_geo(norml, tgp);
  e.ambda(2, 1) = 1.0;
  double stran[6], gamma[3], tt[3];
  c3mat dx{}, dt{};
  tmmat tm{};
  stra07(cartd, x, t, stran, dx, dt, gamma, tt, quad, mems, tm, cd);
  for (int r = 1; r <= 6; ++r) e.stra0(r, 1) = stran[r - 1];
  for (int k = 1; k <= 3; ++k) e.gamm0(k) = gamma[k - 1];
}

void gather07(const ele07& e, bool quad, const rmat& coor, xmat& x, bool* mems) {
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = coor(i, e.lnods(n));
  for (int k = 1; k <= 3; ++k) {
    const int p = quad ? e.lnods(6 + k) : 0;
    mems[k - 1] = p >= 1;
    for (int i = 1; i <= 3; ++i) x(i, 3 + k) = p >= 1 ? coor(i, p) : 0.0;
  }
}

void gaus07(ele07* heade, const rmat& coord, const rmat& eule0, double angdf, int locax, bool quad,
            std::string_view sname) {
  constexpr double degrees_to_radians = 0.0174532925199433;
  director_check directors("SHELT", sname, shell_director_remedy);
  for (ele07* e = heade; e; e = e->next.get()) {
    if (e->dvolu(1) != 0.0) continue;  // set up already
    const stop_element at({}, e->numel);
    xmat x{};
    bool mems[3];
    gather07(*e, quad, coord, x, mems);
    t3mat t{};
    for (int k = 1; k <= 3; ++k) {
      const int p = e->lnods(3 + k);
      const double a[3] = {eule0(1, p), eule0(2, p), eule0(3, p)};
      double rm[9];
      inrotm(a, rm);
      for (int i = 1; i <= 3; ++i) t(i, k) = rm[5 + i];
    }
    setg07(x, t, *e, (e->angle + angdf) * degrees_to_radians, locax, quad, mems);
    // The element is flat: the normal of its vertices serves the three
    // mid-side directors.
    double n[3], a[3], b[3], len = 0.0;
    for (int i = 1; i <= 3; ++i) {
      a[i - 1] = x(i, 2) - x(i, 1);
      b[i - 1] = x(i, 3) - x(i, 1);
    }
    vecpro(a, b, n);
    vecuni(3, n, len);
    for (int k = 1; k <= 3; ++k) directors.node(e->numel, e->lnods(3 + k), dot_geo(n, &t(1, k)));
  }
  directors.finish();
}

}  // namespace vosk::ele07_db
