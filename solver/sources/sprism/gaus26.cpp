// The reference geometry of the SPRISM sets (task GAUSSC), computed once
// per element from the initial coordinates: the thickness extrapolation
// table, the element local system, and the sampling-point data of jacob26.
//
// The in-plane directions of a face point are those of its face-point
// system: n the unit normal of the face there, e1 the projection of the
// element axis t1 on the plane normal to n, e2 = n x e1.
#include <cmath>

#include "auxil/shape_functions.h"
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_geometry.h"

namespace vosk::ele26_db {

namespace {

struct vec3 {
  double v[3];
  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
};
vec3 spg_cross(const vec3& a, const vec3& b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
double spg_dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec3 spg_column(const coords26& x, int n) { return {{x(1, n), x(2, n), x(3, n)}}; }
vec3 spg_sub(const vec3& a, const vec3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }

// The mid-side points (xi, eta) and the thickness coordinates of the faces.
constexpr double gpa[3][2] = {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}};
constexpr double gpz[2] = {-1.0, 1.0};

// nd[j][d][k]: the derivative along xi (d 0) or eta (d 1) of the quadratic
// patch function k + 1 at mid-side point j + 1. The patch nodes are the
// three vertices, then the extra nodes across sides 1, 2, 3, at (1, 1),
// (-1, 1), (1, -1): N1 = L + xi eta, N2 = xi + eta L, N3 = eta + L xi,
// N4 = L (L - 1)/2, N5 = xi (xi - 1)/2, N6 = eta (eta - 1)/2.
constexpr double nd[3][2][6] = {{{-0.5, 0.5, -0.5, 0.5, 0.0, 0.0}, {-0.5, -0.5, 0.5, 0.5, 0.0, 0.0}},
                                {{-0.5, 0.5, 0.5, 0.0, -0.5, 0.0}, {-1.0, 0.0, 1.0, 0.0, 0.0, 0.0}},
                                {{-1.0, 1.0, 0.0, 0.0, 0.0, 0.0}, {-0.5, 0.5, 0.5, 0.0, 0.0, -0.5}}};

// The face-point axes e1, e2 at a point of unit normal n; false when the
// element axis t1 lies along n.
bool spg_face_axes(const vec3& n, const vec3& t1, vec3& e1, vec3& e2) {
  vec3 t2 = spg_cross(n, t1);
  const double l = std::sqrt(spg_dot(t2, t2));
  if (!(l > 0.0)) return false;
  for (int i = 0; i < 3; ++i) t2[i] /= l;
  e1 = spg_cross(t2, n);
  e2 = spg_cross(n, e1);
  return true;
}

// g[d] = sum over the six nodes of x_n d N_n / d xi_d, with der(6, 3).
void spg_base(const coords26& x, const double* der, vec3 (&g)[3]) {
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int n = 0; n < 6; ++n) s += x(i + 1, n + 1) * der[n + 6 * d];
      g[d][i] = s;
    }
}

double spg_det(const vec3 (&g)[3]) { return spg_dot(g[0], spg_cross(g[1], g[2])); }

// The linear triangle of face f: the derivatives of its three vertices,
// constant over the face, into cdq(1:3, :, p, f).
bool spg_linear(farray<double, 4>& cdq, const coords26& x, const vec3& t1, int p, int f) {
  const int o = 3 * (f - 1);
  const vec3 xa = spg_column(x, o + 1), xb = spg_column(x, o + 2), xc = spg_column(x, o + 3);
  const vec3 l1 = spg_sub(xc, xb), l2 = spg_sub(xa, xc);
  vec3 n = spg_cross(l1, l2);
  const double a2 = std::sqrt(spg_dot(n, n));  // twice the area
  if (!(a2 > 0.0)) return false;
  for (int i = 0; i < 3; ++i) n[i] /= a2;
  vec3 e1, e2;
  if (!spg_face_axes(n, t1, e1, e2)) return false;
  const double p1 = spg_dot(l1, e1) / a2, p2 = spg_dot(l1, e2) / a2;
  const double q1 = spg_dot(l2, e1) / a2, q2 = spg_dot(l2, e2) / a2;
  cdq(1, 1, p, f) = -p2;
  cdq(1, 2, p, f) = p1;
  cdq(2, 1, p, f) = -q2;
  cdq(2, 2, p, f) = q1;
  cdq(3, 1, p, f) = p2 + q2;
  cdq(3, 2, p, f) = -p1 - q1;
  return true;
}

// The quadratic patch of face f at mid-side point j (side j has its
// neighbour): the three vertices into cdq(1:3, :, j, f), the extra node
// across side j into cdq(4, :, j, f).
bool spg_quadratic(farray<double, 4>& cdq, const coords26& x, const vec3& t1, int j, int f) {
  // Patch node k: the vertices 1 to 3 of the face, then the face's extra
  // nodes (entries 7 to 9 of the bottom, 10 to 12 of the top).
  const int vertex0 = 3 * (f - 1), extra0 = f == 1 ? 6 : 9;
  const double (&dn)[2][6] = nd[j - 1];
  vec3 g1{}, g2{};
  for (int k = 0; k < 6; ++k) {
    const int node = k < 3 ? vertex0 + k + 1 : extra0 + k - 2;
    for (int i = 0; i < 3; ++i) {
      g1[i] += x(i + 1, node) * dn[0][k];
      g2[i] += x(i + 1, node) * dn[1][k];
    }
  }
  vec3 n = spg_cross(g1, g2);
  const double a = std::sqrt(spg_dot(n, n));
  if (!(a > 0.0)) return false;
  for (int i = 0; i < 3; ++i) n[i] /= a;
  vec3 e1, e2;
  if (!spg_face_axes(n, t1, e1, e2)) return false;
  const double j11 = spg_dot(g1, e1), j12 = spg_dot(g1, e2), j21 = spg_dot(g2, e1), j22 = spg_dot(g2, e2);
  const double det = j11 * j22 - j12 * j21;
  if (det == 0.0 || !std::isfinite(det)) return false;
  const int patch[4] = {0, 1, 2, 2 + j};
  for (int k = 0; k < 4; ++k) {
    const double dx = dn[0][patch[k]], de = dn[1][patch[k]];
    cdq(k + 1, 1, j, f) = (j22 * dx - j12 * de) / det;
    cdq(k + 1, 2, j, f) = (-j21 * dx + j11 * de) / det;
  }
  return true;
}

}  // namespace

void lcsy26(fmat<double, 3, 3>& lb, const coords26& x, int locax, double ang) {
  double m[3][3];  // m[i] the middle of the vertical edge of node i + 1
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) m[i][c] = (x(c + 1, i + 1) + x(c + 1, i + 4)) / 2.0;
  double u[3], w[3];
  for (int c = 0; c < 3; ++c) {
    u[c] = m[2][c] - m[1][c];
    w[c] = m[0][c] - m[2][c];
  }
  solid_shell::local_axes(lb, u, w, locax, ang, solid_shell::along_y::x_axis);
}

bool cdq26(farray<double, 4>& cdq, const coords26& x, const fmat<double, 3, 3>& lb, const sides26& sides, bool quad) {
  const vec3 t1{{lb(1, 1), lb(2, 1), lb(3, 1)}};
  for (int f = 1; f <= 2; ++f) {
    if (!quad) {
      if (!spg_linear(cdq, x, t1, 1, f)) return false;
      continue;
    }
    for (int j = 1; j <= 3; ++j) {
      if (sides[std::size_t(j - 1)]) {
        if (!spg_quadratic(cdq, x, t1, j, f)) return false;
      } else {
        if (!spg_linear(cdq, x, t1, j, f)) return false;
        cdq(4, 1, j, f) = 0.0;
        cdq(4, 2, j, f) = 0.0;
      }
    }
  }
  return true;
}

void jacob26(const centre26& deriv, fvec<double, 6>& cds, fvec<double, 3>& dvol, const coords26& x, int ielem,
             int& istop, farray<double, 4>& cdq, const fmat<double, 3, 3>& lb, const sides26& sides,
             fmat3<double, 6, 3, 2>& nfdas, fmat3<double, 2, 2, 2>& jacin, bool quad) {
  auto reject = [&] { solid_shell::reject_element(x.data(), 6, ielem, istop, "jacob26"); };
  const vec3 t1{{lb(1, 1), lb(2, 1), lb(3, 1)}};

  // 1. The in-plane derivatives.
  if (!cdq26(cdq, x, lb, sides, quad)) return reject();

  // 2. The derivatives along the face normal at the mid-side points: the
  // third column of the inverse of the local Jacobian J(m, d) = e_m . g_d,
  // e = (e1, e2, n), by cofactors.
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 3; ++j) {
      double sh[6], der[18];
      shape4(6, sh, der, gpa[j - 1][0], gpa[j - 1][1], gpz[f - 1]);
      vec3 g[3];
      spg_base(x, der, g);
      if (!(spg_det(g) > 0.0)) return reject();
      vec3 n = spg_cross(g[0], g[1]);
      const double a = std::sqrt(spg_dot(n, n));
      for (int i = 0; i < 3; ++i) n[i] /= a;
      vec3 e1, e2;
      if (!spg_face_axes(n, t1, e1, e2)) return reject();
      const vec3* e[3] = {&e1, &e2, &n};
      double J[3][3];
      for (int m = 0; m < 3; ++m)
        for (int d = 0; d < 3; ++d) J[m][d] = spg_dot(*e[m], g[d]);
      const double detj = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                          J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                          J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
      const double c1 = (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / detj;
      const double c2 = -(J[0][0] * J[1][2] - J[0][2] * J[1][0]) / detj;
      const double c3 = (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / detj;
      for (int k = 0; k < 6; ++k) nfdas(k + 1, j, f) = der[k] * c1 + der[k + 6] * c2 + der[k + 12] * c3;
    }

  // 3. The centroid at zeta = -1, 0, +1: the volume factors, the inverse
  // in-plane Jacobians of the faces and, at the centre, the derivatives
  // along t3. K = G^-1 by cofactors, its rows grad xi, grad eta, grad zeta.
  for (int l = 1; l <= 3; ++l) {
    const double* der = &deriv(1, 1, l);
    vec3 g[3];
    spg_base(x, der, g);
    const double g11 = g[0][0], g21 = g[0][1], g31 = g[0][2];
    const double g12 = g[1][0], g22 = g[1][1], g32 = g[1][2];
    const double g13 = g[2][0], g23 = g[2][1], g33 = g[2][2];
    const double det =
        g11 * (g22 * g33 - g23 * g32) - g12 * (g21 * g33 - g23 * g31) + g13 * (g21 * g32 - g22 * g31);
    if (!(det > 0.0)) return reject();
    dvol(l) = det;
    const double K[3][3] = {
        {(g22 * g33 - g23 * g32) / det, -(g12 * g33 - g13 * g32) / det, (g12 * g23 - g13 * g22) / det},
        {-(g21 * g33 - g23 * g31) / det, (g11 * g33 - g13 * g31) / det, -(g11 * g23 - g13 * g21) / det},
        {(g21 * g32 - g22 * g31) / det, -(g11 * g32 - g12 * g31) / det, (g11 * g22 - g12 * g21) / det}};
    if (l != 2) {
      const int f = l == 1 ? 1 : 2;
      for (int i = 0; i < 2; ++i)
        for (int a = 1; a <= 2; ++a)
          jacin(i + 1, a, f) = K[i][0] * lb(1, a) + K[i][1] * lb(2, a) + K[i][2] * lb(3, a);
      continue;
    }
    for (int n = 0; n < 6; ++n) {
      double c = 0.0;
      for (int i = 0; i < 3; ++i) {
        double grad = 0.0;
        for (int d = 0; d < 3; ++d) grad += der[n + 6 * d] * K[d][i];
        c += grad * lb(i + 1, 3);
      }
      cds(n + 1) = c;
    }
  }
}

void gaus26(ele26* heade, const rmat& coord, int& istop, double angdf, int locax, int nnode, bool quad,
            fmat<int, 2, 2>& isg, fmat<double, 2, 2>& psg, int ngaus) {
  solid_shell::thickness_extrapolation(ngaus, isg, psg);
  // The prism derivatives at the centroid, the same for every element.
  constexpr double third = 0.333333333333333;
  centre26 deriv;
  for (int l = 1; l <= 3; ++l) {
    double sh[6];
    shape4(6, sh, &deriv(1, 1, l), third, third, double(l - 2));
  }
  const bool twelve = quad && nnode == 12;
  for (ele26* e = heade; e; e = e->next.get()) {
    if (e->gauss && !e->cdq_due) continue;
    coords26 x;
    sides26 sides{};
    for (int n = 1; n <= 6; ++n)
      for (int i = 1; i <= 3; ++i) x(i, n) = coord(i, e->lnods(n));
    if (twelve)
      for (int j = 1; j <= 3; ++j) {
        const int bottom = e->lnods(6 + j), top = e->lnods(9 + j);
        sides[std::size_t(j - 1)] = bottom != 0;
        if (bottom == 0) continue;  // the columns stay zero
        for (int i = 1; i <= 3; ++i) {
          x(i, 6 + j) = coord(i, bottom);
          x(i, 9 + j) = coord(i, top);
        }
      }
    const double ang = (angdf + e->angle) * solid_shell::degrees;
    fmat<double, 3, 3> lb;
    lcsy26(lb, x, locax, ang);
    if (e->gauss) {
      // New neighbours: the in-plane derivatives again, the state kept.
      if (!cdq26(e->cdq, x, lb, sides, twelve)) solid_shell::reject_element(x.data(), 6, e->numel, istop, "jacob26");
    } else {
      jacob26(deriv, e->cartd, e->dvol, x, e->numel, istop, e->cdq, lb, sides, e->nfdas, e->jacin, twelve);
      e->stint = {};
      e->gauss = true;
    }
    e->cdq_due = false;
  }
}

}  // namespace vosk::ele26_db
