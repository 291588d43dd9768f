// The initial geometry of the SHELQ elements (task GAUSSC) and the strain
// operators of the element: tangents and director derivatives, the side
// shear strains, and the membrane-bending and side-shear
// strain-displacement matrices.
//
// Layouts (column-major, first index fastest):
//   x(3, 4), t(3, 4)   node a in column a
//   cartd(4, 2, 4)     dN_a/dX_i at point g
//   dx, dt(3, 2, 4)    x,i and t,i at point g
//   stran(6, 4)        a11, a22, a12, b11, b22, b12 at point g
//   lb(3, 2, 4)        the first and second axes of node a
//   bmatx(5, 4, 6)     degree of freedom, node, strain component
//   bs(5, 4, 4)        degree of freedom, node, side (order 1->4, 1->2, 2->3, 4->3)
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/nodal_rotations.h"
#include "shelq/director_checks.h"
#include "shelq/ele06_db.h"
#include "shelq/operators6.h"
#include "shelq/shell_kernels.h"

namespace vosk::ele06_db {

namespace {

inline double dot6(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The natural derivatives deriv(4, 2) of the bilinear functions at (xi, eta).
void natural_derivatives(double xi, double eta, double* deriv) {
  deriv[0] = -(1.0 - eta) / 4.0;
  deriv[1] = (1.0 - eta) / 4.0;
  deriv[2] = (1.0 + eta) / 4.0;
  deriv[3] = -(1.0 + eta) / 4.0;
  deriv[4] = -(1.0 - xi) / 4.0;
  deriv[5] = -(1.0 + xi) / 4.0;
  deriv[6] = (1.0 + xi) / 4.0;
  deriv[7] = (1.0 - xi) / 4.0;
}

bool without_geometry(const ele06& e) {
  for (int g = 1; g <= 4; ++g)
    if (e.dvolu(g) != 0.0) return false;
  return true;
}

}  // namespace

void stran6(const double* cartd, const double* x, const double* t, double* stran, double* dx, double* dt) {
  for (int g = 0; g < 4; ++g) {
    for (int i = 0; i < 2; ++i) {
      double* xi = dx + 6 * g + 3 * i;
      double* ti = dt + 6 * g + 3 * i;
      xi[0] = xi[1] = xi[2] = 0.0;
      ti[0] = ti[1] = ti[2] = 0.0;
      for (int a = 0; a < 4; ++a) {
        const double c = cartd[a + 4 * i + 8 * g];
        for (int k = 0; k < 3; ++k) {
          xi[k] += c * x[3 * a + k];
          ti[k] += c * t[3 * a + k];
        }
      }
    }
    const double* x1 = dx + 6 * g;
    const double* x2 = x1 + 3;
    const double* t1 = dt + 6 * g;
    const double* t2 = t1 + 3;
    double* s = stran + 6 * g;
    s[0] = dot6(x1, x1);
    s[1] = dot6(x2, x2);
    s[2] = dot6(x1, x2);
    s[3] = dot6(x1, t1);
    s[4] = dot6(x2, t2);
    s[5] = dot6(x1, t2) + dot6(x2, t1);
  }
}

void asstr6(const double* x, const double* t, double* gamma) {
  // Sides (a, b) in the order of gamma: 1->2, 2->3, 4->3, 1->4.
  static constexpr int side[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (int s = 0; s < 4; ++s) {
    const int a = side[s][0], b = side[s][1];
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += (x[3 * b + k] - x[3 * a + k]) * (t[3 * a + k] + t[3 * b + k]);
    gamma[s] = 0.25 * sum;
  }
}

void bmatx6(const double* cartd, const double* lb, double* bmatx, const double* dx, const double* dt) {
  const double* x1 = dx;
  const double* x2 = dx + 3;
  const double* t1 = dt;
  const double* t2 = dt + 3;
  for (int a = 0; a < 4; ++a) {
    const double n1 = cartd[a], n2 = cartd[4 + a];
    const double* l1 = lb + 6 * a;
    const double* l2 = l1 + 3;
    const double x1l1 = dot6(x1, l1), x1l2 = dot6(x1, l2), x2l1 = dot6(x2, l1), x2l2 = dot6(x2, l2);
    double* b = bmatx + 5 * a;  // component k at b + 20 (k - 1)
    for (int k = 0; k < 3; ++k) {
      b[k] = n1 * x1[k];
      b[20 + k] = n2 * x2[k];
      b[40 + k] = n1 * x2[k] + n2 * x1[k];
      b[60 + k] = n1 * t1[k];
      b[80 + k] = n2 * t2[k];
      b[100 + k] = n1 * t2[k] + n2 * t1[k];
    }
    b[3] = b[4] = b[23] = b[24] = b[43] = b[44] = 0.0;
    b[63] = -n1 * x1l2;
    b[64] = n1 * x1l1;
    b[83] = -n2 * x2l2;
    b[84] = n2 * x2l1;
    b[103] = -(n1 * x2l2 + n2 * x1l2);
    b[104] = n1 * x2l1 + n2 * x1l1;
  }
}

void bshem6(const double* x, const double* t, const double* lb, double* bs) {
  for (int k = 0; k < 80; ++k) bs[k] = 0.0;
  for (int s = 0; s < 4; ++s) {
    double b[2][5];
    bshem6_side(x, t, lb, s, b);
    for (int m = 0; m < 2; ++m)
      for (int d = 0; d < 5; ++d) bs[20 * s + 5 * bshem6_sides[s][m] + d] = b[m][d];
  }
}

void setga6(const double* x, const double* t, ele06& e, double angle, int locax) {
  double deriv[8];
  for (int g = 1; g <= 4; ++g) {
    natural_derivatives(posgp(1, g), posgp(2, g), deriv);
    double tgp[3] = {0.0, 0.0, 0.0};
    for (int n = 0; n < 4; ++n)
      for (int k = 0; k < 3; ++k) tgp[k] += shape(n + 1, g) * t[3 * n + k];
    double modul = 0.0;
    vecuni(3, tgp, modul);
    double j0 = 0.0, norml[3];
    double* jin = &e.jacin(1, 1, g);
    lcasy6(deriv, x, jin, j0, norml, angle, locax, 4);
    e.dvolu(g) = j0 * 1.0;  // all four weights are 1
    e.ambda(1, g) = dot6(norml, tgp);
    e.ambda(2, g) = 1.0;
    for (int n = 1; n <= 4; ++n) {
      const double dxi = deriv[n - 1], deta = deriv[4 + n - 1];
      e.cartd(n, 1, g) = e.jacin(1, 1, g) * dxi + e.jacin(1, 2, g) * deta;
      e.cartd(n, 2, g) = e.jacin(2, 1, g) * dxi + e.jacin(2, 2, g) * deta;
    }
  }
  double dx[24], dt[24];
  stran6(e.cartd.data(), x, t, e.stra0.data(), dx, dt);
  asstr6(x, t, e.gamm0.data());
}

void gauss6(const rmat& coord, const rmat& eule0, int& istop, ele06_set& elset) {
  if (elset.gauss) return;
  const stop_element at(elset.sname, 0);
  constexpr double degrees_to_radians = 0.0174532925199433;
  director_check directors("SHELQ", elset.sname, shell_director_remedy);
  for (ele06& e : elset.elems) {
    if (!without_geometry(e)) continue;
    double x[12], t[12];
    for (int n = 1; n <= 4; ++n) {
      const int p = e.lnods(n);
      for (int k = 1; k <= 3; ++k) x[3 * (n - 1) + k - 1] = coord(k, p);
      const double a[3] = {eule0(1, p), eule0(2, p), eule0(3, p)};
      double rm[9];
      inrotm(a, rm);
      for (int k = 0; k < 3; ++k) t[3 * (n - 1) + k] = rm[6 + k];
    }
    double c[4];
    director_cosines(4, x, t, c);
    for (int n = 1; n <= 4; ++n) directors.node(e.numel, e.lnods(n), c[n - 1]);
    setga6(x, t, e, (e.angle + elset.angdf) * degrees_to_radians, elset.locax);
    for (int g = 1; g <= 4; ++g)
      if (!(e.dvolu(g) > 0.0)) shell_null_jacobian(e.numel, g, e.dvolu(g), istop);
  }
  directors.finish();
  elset.gauss = true;
}

}  // namespace vosk::ele06_db

namespace vosk {

void shell_null_jacobian(int numel, int g, double dvolu, int& istop) {
  const stop_element at({}, numel);
  note_failed_element();
  wline(lispa0::lures, " Negative or null Jacobian at shell elmnt" + fmt::I(numel, 8));
  wline(lispa0::lures, " at Gauss point " + fmt::I(g, 2));
  wline(lispa0::lures, " Jacobian =" + fmt::E(dvolu, 13, 4));
  istop = 1;
}

}  // namespace vosk
