// The local system of a SOLAG element at its Gauss points and at the
// sampling points of the assumed transverse shear strains.
#include <cmath>
#include <string>
#include <string_view>

#include "auxil/vector_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "solag/geometry18.h"
#include "solid/shape_library.h"

namespace vosk::ele18_db {

namespace {

// Natural (xi, eta) of the four sampling points, on the edges xi = -1,
// eta = -1, xi = +1 and eta = +1.
constexpr double lcas18_gpa[4][2] = {{-1.0, 0.0}, {0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};

// Below this squared in-plane length the normal counts as lying along the
// orienting axis.
constexpr double lcas18_along = 1.0e-5;

// A 3 x 3 matrix by columns: m[j][i] is row i of column j.
using mat33 = double[3][3];

// g = x deriv (3 x 8 by 8 x 3): column j the derivative of the position
// along natural coordinate j.
void lcas18_jacobian(const fmat<double, 3, 8>& x, const double* der, mat33& g) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int n = 0; n < 8; ++n) s += x(i + 1, n + 1) * der[j * 8 + n];
      g[j][i] = s;
    }
}

// Local axes t[0..2] = t1, t2, t3 from the Jacobian g: t3 the unit normal
// of the (xi, eta) plane, t1 = e_k x t3 and t2 = t3 x t1 (e_k the axis
// locax), or, when t3 lies along e_k, t2 a fixed perpendicular and
// t1 = t2 x t3. With use_ang t1 is turned about t3 onto the projection of
// the reference direction ref; a reference along the normal (no
// projection) leaves the axes as they are.
void lcas18_axes(const mat33& g, int locax, bool use_ang, const double* ref, mat33& t) {
  double l = 0.0;
  vecpro(g[0], g[1], t[2]);
  vecuni(3, t[2], l);
  const double a = t[2][0], b = t[2][1], c = t[2][2];
  double lt = 0.0;
  bool along = false;
  switch (locax) {
    case 1:
      lt = b * b + c * c;
      along = lt < lcas18_along;
      if (along) {
        t[1][0] = -c, t[1][1] = 0.0, t[1][2] = a;
      } else {
        t[0][0] = 0.0, t[0][1] = -c, t[0][2] = b;
        t[1][0] = lt, t[1][1] = -a * b, t[1][2] = -a * c;
      }
      break;
    case 2:
      lt = a * a + c * c;
      along = lt < lcas18_along;
      if (along) {
        t[1][0] = b, t[1][1] = -a, t[1][2] = 0.0;
      } else {
        t[0][0] = c, t[0][1] = 0.0, t[0][2] = -a;
        t[1][0] = -a * b, t[1][1] = lt, t[1][2] = -b * c;
      }
      break;
    default:  // 3, and the axis a set without one is given
      lt = a * a + b * b;
      along = lt < lcas18_along;
      if (along) {
        t[1][0] = 0.0, t[1][1] = c, t[1][2] = -b;
      } else {
        t[0][0] = -b, t[0][1] = a, t[0][2] = 0.0;
        t[1][0] = -a * c, t[1][1] = -b * c, t[1][2] = lt;
      }
      break;
  }
  if (along) {
    vecuni(3, t[1], l);
    vecpro(t[1], t[2], t[0]);
  } else {
    vecuni(3, t[0], l);
    vecuni(3, t[1], l);
  }
  if (!use_ang) return;
  double cosa = t[0][0] * ref[0] + t[0][1] * ref[1] + t[0][2] * ref[2];
  double sina = t[1][0] * ref[0] + t[1][1] * ref[1] + t[1][2] * ref[2];
  const double lp = std::sqrt(cosa * cosa + sina * sina);
  if (!(lp > 1.0e-12)) return;
  cosa /= lp;
  sina /= lp;
  for (int i = 0; i < 3; ++i) {
    const double ta = t[0][i];
    t[0][i] = cosa * ta + sina * t[1][i];
    t[1][i] = -sina * ta + cosa * t[1][i];
  }
}

// gl = t^T g: the Jacobian in local components.
void lcas18_local(const mat33& t, const mat33& g, mat33& gl) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) gl[j][i] = t[i][0] * g[j][0] + t[i][1] * g[j][1] + t[i][2] * g[j][2];
}

// Sarrus determinant of a matrix by columns.
double lcas18_det(const mat33& m) {
  return m[0][0] * m[1][1] * m[2][2] + m[1][0] * m[2][1] * m[0][2] + m[2][0] * m[0][1] * m[1][2] -
         m[2][0] * m[1][1] * m[0][2] - m[0][0] * m[2][1] * m[1][2] - m[1][0] * m[0][1] * m[2][2];
}

// The report of the element on the screen and the listing, then the stop.
[[noreturn]] void lcas18_fail(const fmat<double, 3, 8>& x, int ielem, int locax, std::string_view routine) {
  const std::string text = zero_volume_report(routine, ielem, " local axis=" + fmt::I(locax, 5), x.data(), 8);
  fio::screen(text);
  if (fio::write_line(lispa0::lures, text) != 0) runen2("");
  const stop_element at({}, ielem);
  runen3("null or negative jacobian" + element_here());
}

}  // namespace

void lcas18(const deriv18& deriv, const fmat<double, 3, 3>& lb, deriv18& cd, fvec<double, maxgp>& dvol,
            const fmat<double, 3, 8>& x, int ngaus, bool use_ang, int locax, int ielem, bool alshf, rarr3* nfdas,
            rarr3* jacin, std::string_view routine) {
  const double* ref = lb.data();  // column 1: the reference direction
  mat33 g, t, gl;
  for (int p = 1; p <= ngaus; ++p) {
    const double* der = &deriv(1, 1, p);
    lcas18_jacobian(x, der, g);
    lcas18_axes(g, locax, use_ang, ref, t);
    const double det = lcas18_det(g);
    dvol(p) = det;
    if (!(det > 0.0)) lcas18_fail(x, ielem, locax, routine);
    lcas18_local(t, g, gl);
    // jaci = adjugate(gl) / det; jaci(j, i) = d xi_j / d y_i
    const double r = 1.0 / det;
    mat33 ji;
    ji[0][0] = (gl[1][1] * gl[2][2] - gl[2][1] * gl[1][2]) * r;
    ji[0][1] = (gl[2][1] * gl[0][2] - gl[0][1] * gl[2][2]) * r;
    ji[0][2] = (gl[0][1] * gl[1][2] - gl[1][1] * gl[0][2]) * r;
    ji[1][0] = (gl[2][0] * gl[1][2] - gl[1][0] * gl[2][2]) * r;
    ji[1][1] = (gl[0][0] * gl[2][2] - gl[2][0] * gl[0][2]) * r;
    ji[1][2] = (gl[1][0] * gl[0][2] - gl[0][0] * gl[1][2]) * r;
    ji[2][0] = (gl[1][0] * gl[2][1] - gl[2][0] * gl[1][1]) * r;
    ji[2][1] = (gl[2][0] * gl[0][1] - gl[0][0] * gl[2][1]) * r;
    ji[2][2] = (gl[0][0] * gl[1][1] - gl[1][0] * gl[0][1]) * r;
    for (int i = 0; i < 3; ++i)
      for (int n = 0; n < 8; ++n)
        cd(n + 1, i + 1, p) = der[n] * ji[i][0] + der[8 + n] * ji[i][1] + der[16 + n] * ji[i][2];
    if (jacin)
      for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) (*jacin)(j, i, p) = ji[i - 1][j - 1];
  }
  if (!nfdas) return;

  const int nlayer = alshf ? 2 : 1;
  const double gps[2] = {alshf ? 1.0 : 0.0, -1.0};
  double der[24], shape[8];
  for (int s = 1; s <= nlayer; ++s)
    for (int i = 1; i <= 4; ++i) {
      shape5(der, shape, lcas18_gpa[i - 1][0], lcas18_gpa[i - 1][1], gps[s - 1], 8);
      lcas18_jacobian(x, der, g);
      lcas18_axes(g, locax, use_ang, ref, t);
      lcas18_local(t, g, gl);
      const double d = lcas18_det(gl);
      if (!(d > 0.0)) lcas18_fail(x, ielem, locax, routine);
      // third column of the inverse of the local Jacobian: d xi_j / d y_3
      const double j1 = (gl[1][0] * gl[2][1] - gl[2][0] * gl[1][1]) / d;
      const double j2 = (gl[2][0] * gl[0][1] - gl[0][0] * gl[2][1]) / d;
      const double j3 = (gl[0][0] * gl[1][1] - gl[0][1] * gl[1][0]) / d;
      for (int n = 1; n <= 8; ++n) (*nfdas)(s, n, i) = der[n - 1] * j1 + der[8 + n - 1] * j2 + der[16 + n - 1] * j3;
    }
}

}  // namespace vosk::ele18_db
