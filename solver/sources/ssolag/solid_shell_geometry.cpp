// The reference geometry kernels of the solid-shell hexahedra.
#include "ssolag/solid_shell_geometry.h"

#include <cmath>
#include <string>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "solid/shape_library.h"

namespace vosk::solid_shell {

namespace {

constexpr int ssg_debug_unit = 58;

// Below this squared sine between the normal and the LOCAL axis the normal
// counts as lying along it.
constexpr double ssg_along = 1.0e-5;

// The corners of the nodes in (xi, eta, zeta).
constexpr int ssg_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// The face points (xi, eta): the centre, then the mid-sides.
constexpr int ssg_point[5][2] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};

// The derivatives of the trilinear functions at a point of integer natural
// coordinates, all multiples of 1/8: d[n][j] = d N_(n+1) / d xi_(j+1).
struct ssg_derivs {
  double d[8][3];
};
constexpr ssg_derivs ssg_at(int xi, int eta, int zeta) {
  ssg_derivs r{};
  const int p[3] = {xi, eta, zeta};
  for (int n = 0; n < 8; ++n)
    for (int j = 0; j < 3; ++j) {
      double v = ssg_corner[n][j] / 8.0;
      for (int k = 0; k < 3; ++k)
        if (k != j) v *= 1 + ssg_corner[n][k] * p[k];
      r.d[n][j] = v;
    }
  return r;
}
constexpr ssg_derivs ssg_face(int k, int f) { return ssg_at(ssg_point[k][0], ssg_point[k][1], f == 0 ? -1 : 1); }

// nd: the derivatives at point k (0 to 4) of face f (0, 1); ndc at the
// centre. Fixed tables, made once by the compiler.
constexpr ssg_derivs ssg_nd[2][5] = {
    {ssg_face(0, 0), ssg_face(1, 0), ssg_face(2, 0), ssg_face(3, 0), ssg_face(4, 0)},
    {ssg_face(0, 1), ssg_face(1, 1), ssg_face(2, 1), ssg_face(3, 1), ssg_face(4, 1)}};
constexpr ssg_derivs ssg_ndc = ssg_at(0, 0, 0);

struct vec3 {
  double v[3];
  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
};
vec3 ssg_cross(const vec3& a, const vec3& b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
double ssg_dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec3 ssg_column(const fmat<double, 3, 3>& m, int j) { return {{m(1, j), m(2, j), m(3, j)}}; }

// g[j] = sum_n x_n d N_n / d xi_j.
void ssg_base(const fmat<double, 3, 8>& x, const ssg_derivs& nd, vec3 (&g)[3]) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int n = 0; n < 8; ++n) s += x(i + 1, n + 1) * nd.d[n][j];
      g[j][i] = s;
    }
}

void ssg_reject(const fmat<double, 3, 8>& x, int ielem, int& istop, std::string_view routine) {
  reject_element(x.data(), 8, ielem, istop, routine);
}

}  // namespace

void reject_element(const double* x, int nnode, int ielem, int& istop, std::string_view routine) {
  std::string text = zero_volume_report(routine, ielem, "", x, 0);
  for (int n = 0; n < nnode; ++n) {
    text += '\n' + fmt::X(5);
    for (int i = 0; i < 3; ++i) text += fmt::E(x[3 * n + i], 15, 8);
  }
  fio::screen(text);
  if (fio::write_line(lispa0::lures, text) != 0) runen2("");
  note_failed_element(ielem);
  istop = 1;
}

void thickness_extrapolation(int ngaus, fmat<int, 2, 2>& isg, fmat<double, 2, 2>& psg) {
  if (ngaus == 2) {
    // (1 + sqrt 3)/2 and (1 - sqrt 3)/2
    isg = {{1, 2, 1, 2}};
    psg = {{1.366025403784438, -0.366025403784438, -0.366025403784438, 1.366025403784438}};
    return;
  }
  // gaussq holds 1 to 7 points and stops the run for any other count; one
  // point has no neighbour to extrapolate with.
  double thf[7], wei[7];
  gaussq(ngaus, thf, wei);
  if (ngaus < 2) runen3("THE THICKNESS RULE OF A SOLID-SHELL SET NEEDS AT LEAST 2 POINTS");
  const double zn = thf[ngaus - 1], zm = thf[ngaus - 2];
  const double a = 1.0 + (1.0 - zn) / (zn - zm);
  isg = {{1, 2, ngaus - 1, ngaus}};
  psg = {{a, 1.0 - a, 1.0 - a, a}};
  std::string ints, reals;
  for (int v : isg.v) ints += fmt::I(v, 12);
  for (double v : psg.v) reals += fmt::E(v, 12, 4);
  // A table for reading only: a failed write does not stop the run.
  if (fio::write_line(ssg_debug_unit, ints) == 0) fio::write_line(ssg_debug_unit, reals);
}

void local_system(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang, along_y twin) {
  double u1[3], u2[3];
  for (int i = 1; i <= 3; ++i) {
    double y[4];
    for (int m = 1; m <= 4; ++m) y[m - 1] = (x(i, m) + x(i, m + 4)) / 2.0;
    u1[i - 1] = -y[0] + y[1] + y[2] - y[3];
    u2[i - 1] = -y[0] - y[1] + y[2] + y[3];
  }
  local_axes(lb, u1, u2, locax, ang, twin);
}

void local_axes(fmat<double, 3, 3>& lb, const double* u1, const double* u2, int locax, double ang, along_y twin) {
  double t1[3], t2[3], t3[3];
  double l = 0.0;
  vecpro(u1, u2, t3);
  vecuni(3, t3, l);
  const double a = t3[0], b = t3[1], c = t3[2];
  double s = 0.0;  // squared length of e_k x t3
  switch (locax) {
    case 1:
      s = b * b + c * c;
      t1[0] = 0.0, t1[1] = -c, t1[2] = b;
      t2[0] = s, t2[1] = -a * b, t2[2] = -a * c;
      break;
    case 2:
      s = a * a + c * c;
      t1[0] = c, t1[1] = 0.0, t1[2] = -a;
      t2[0] = -a * b, t2[1] = s, t2[2] = -b * c;
      break;
    default:  // 3
      s = a * a + b * b;
      t1[0] = -b, t1[1] = a, t1[2] = 0.0;
      t2[0] = -a * c, t2[1] = -b * c, t2[2] = s;
      break;
  }
  if (s < ssg_along) {
    // t2 = t3 x e_y along axis 1, t3 x e_x along axis 3, and the twin's
    // axis along axis 2.
    if (locax == 1) {
      t2[0] = -c, t2[1] = 0.0, t2[2] = a;
    } else if (locax == 2 && twin == along_y::z_axis) {
      t2[0] = b, t2[1] = -a, t2[2] = 0.0;
    } else {
      t2[0] = 0.0, t2[1] = c, t2[2] = -b;
    }
    vecuni(3, t2, l);
    vecpro(t2, t3, t1);
  } else {
    vecuni(3, t1, l);
    vecuni(3, t2, l);
  }
  if (ang != 0.0) {
    const double co = std::cos(ang), si = std::sin(ang);
    for (int i = 0; i < 3; ++i) {
      const double p = t1[i], q = t2[i];
      t1[i] = co * p + si * q;
      t2[i] = co * q - si * p;
    }
  }
  for (int i = 1; i <= 3; ++i) {
    lb(i, 1) = t1[i - 1];
    lb(i, 2) = t2[i - 1];
    lb(i, 3) = t3[i - 1];
  }
}

void sampling_jacobians(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem,
                        int& istop, fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas,
                        const fmat<double, 3, 3>& lb, fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area,
                        std::string_view routine) {
  const vec3 t1 = ssg_column(lb, 1), t2 = ssg_column(lb, 2), t3 = ssg_column(lb, 3);

  // 1. The five points of each face.
  for (int f = 1; f <= 2; ++f) {
    for (int k = 0; k <= 4; ++k) {
      const ssg_derivs& nd = ssg_nd[f - 1][k];
      vec3 g[3];
      ssg_base(x, nd, g);
      vec3 n = ssg_cross(g[0], g[1]);
      const double A = std::sqrt(ssg_dot(n, n));
      if (A > 0.0)
        for (int i = 0; i < 3; ++i) n[i] /= A;
      // The point's axes: t1 and t2 turned by the smallest rotation that
      // carries t3 onto the face normal n, about q = t3 x n. Up to a
      // quarter turn (c = t3.n >= 0) it is written with q unnormalised,
      // v -> c v + q x v + (q.v / (1 + c)) q, which stays exact as n
      // approaches t3, where the unit axis q/|q| would be made of rounding
      // noise (the faces of a flat element in a general position); beyond,
      // with the unit axis qh and m = n x qh: t1 = c1 qh - c2 m,
      // t2 = c2 qh + c1 m (c1, c2 the components of qh along t1, t2).
      vec3 e1 = t1, e2 = t2;
      vec3 q = ssg_cross(t3, n);
      const double c = ssg_dot(t3, n);
      if (c >= 0.0) {
        const vec3 q1 = ssg_cross(q, t1), q2 = ssg_cross(q, t2);
        const double p1 = ssg_dot(q, t1) / (1.0 + c), p2 = ssg_dot(q, t2) / (1.0 + c);
        for (int i = 0; i < 3; ++i) {
          e1[i] = c * t1[i] + q1[i] + p1 * q[i];
          e2[i] = c * t2[i] + q2[i] + p2 * q[i];
        }
      } else if (const double lq = std::sqrt(ssg_dot(q, q)); lq > 0.0) {
        for (int i = 0; i < 3; ++i) q[i] /= lq;
        const double c1 = ssg_dot(q, t1), c2 = ssg_dot(q, t2);
        const vec3 m = ssg_cross(n, q);
        for (int i = 0; i < 3; ++i) {
          e1[i] = c1 * q[i] - c2 * m[i];
          e2[i] = c2 * q[i] + c1 * m[i];
        }
      }
      // L(a, d) = e_a . g_d with e = (e1, e2, n).
      const vec3* e[3] = {&e1, &e2, &n};
      double L[3][3];
      for (int a = 0; a < 3; ++a)
        for (int d = 0; d < 3; ++d) L[a][d] = ssg_dot(*e[a], g[d]);
      const double det = A * L[2][2];
      if (!(det > 0.0)) {
        ssg_reject(x, ielem, istop, routine);
        return;
      }
      const double ji[2][2] = {{L[1][1] / A, -L[0][1] / A}, {-L[1][0] / A, L[0][0] / A}};  // ji[i][a]
      if (k == 0) {
        for (int i = 0; i < 2; ++i)
          for (int a = 0; a < 2; ++a) jacin(i + 1, a + 1, f) = ji[i][a];
        dvol(f) = det;  // the top face's value waits in slot 2
        continue;
      }
      area(k, f) = A;
      for (int m = 1; m <= 4; ++m) {
        const int node = f == 1 ? m : m + 4;
        for (int a = 0; a < 2; ++a)
          cdq(m, a + 1, k, f) = nd.d[node - 1][0] * ji[0][a] + nd.d[node - 1][1] * ji[1][a];
      }
      // The third column of L^-1 by cofactors: d xi_d / d (along n).
      const double c1 = (L[0][1] * L[1][2] - L[0][2] * L[1][1]) / det;
      const double c2 = -(L[0][0] * L[1][2] - L[0][2] * L[1][0]) / det;
      const double c3 = (L[0][0] * L[1][1] - L[1][0] * L[0][1]) / det;
      for (int node = 1; node <= 8; ++node)
        nfdas(node, k, f) = nd.d[node - 1][0] * c1 + nd.d[node - 1][1] * c2 + nd.d[node - 1][2] * c3;
    }
    const double sum = area(1, f) + area(2, f) + area(3, f) + area(4, f);
    for (int k = 1; k <= 4; ++k) area(k, f) /= sum;
  }

  // 2. The top face's determinant to its own slot.
  dvol(3) = dvol(2);

  // 3. The centre: G = x ndc by columns, its determinant by the full
  // expansion and its inverse K by cofactors (rows grad xi, eta, zeta).
  vec3 G[3];
  ssg_base(x, ssg_ndc, G);
  const double g11 = G[0][0], g21 = G[0][1], g31 = G[0][2];
  const double g12 = G[1][0], g22 = G[1][1], g32 = G[1][2];
  const double g13 = G[2][0], g23 = G[2][1], g33 = G[2][2];
  const double det = g11 * (g22 * g33 - g23 * g32) - g12 * (g21 * g33 - g23 * g31) + g13 * (g21 * g32 - g22 * g31);
  if (!(det > 0.0)) {
    ssg_reject(x, ielem, istop, routine);
    return;
  }
  dvol(2) = det;
  const double K[3][3] = {
      {(g22 * g33 - g23 * g32) / det, -(g12 * g33 - g13 * g32) / det, (g12 * g23 - g13 * g22) / det},
      {-(g21 * g33 - g23 * g31) / det, (g11 * g33 - g13 * g31) / det, -(g11 * g23 - g13 * g21) / det},
      {(g21 * g32 - g22 * g31) / det, -(g11 * g32 - g12 * g31) / det, (g11 * g22 - g12 * g21) / det}};
  for (int node = 0; node < 8; ++node) {
    double c = 0.0;
    for (int i = 0; i < 3; ++i) {
      double grad = 0.0;
      for (int d = 0; d < 3; ++d) grad += ssg_ndc.d[node][d] * K[d][i];
      c += grad * t3[i];
    }
    cds(node + 1) = c;
  }
}

}  // namespace vosk::solid_shell
