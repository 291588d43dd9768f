// Strain measures and strain-displacement operators of the six-node SHELT
// triangle. Everything here is pure and works on fixed-size stack arrays:
// the internal forces call it for every element and step, the set-up once
// on the reference geometry.
//
// Generalised strains of a point: 1-3 the membrane metric (11, 22, 12),
// 4-6 the curvature measures x,a . t,b, 7-8 the transverse shear. The
// assumed membrane fields of stype 2 (vertex metrics) and 3 (side and
// centroid metrics) keep their nine samples in rows 1-3 of columns 1-3.
// Operators are node-major: B(r, n, j) is the derivative of strain j with
// respect to dof r of node n (1-3 translations, 4-5 the rotations about the
// first and second nodal axes lb(:,1,n), lb(:,2,n)); the director varies as
// dt = -lb2 dtheta1 + lb1 dtheta2.
#include <cmath>

#include "auxil/vector_helpers.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// g(:, l) = sum_n x(:, n) d(n, l), l = 1, 2: natural tangents from a 6 x 2
// derivative slab.
inline void tangents(const xmat& x, const double* d, double* gxi, double* geta) {
  for (int i = 0; i < 3; ++i) {
    double s1 = 0.0, s2 = 0.0;
    for (int n = 1; n <= 6; ++n) {
      s1 += x(i + 1, n) * d[n - 1];
      s2 += x(i + 1, n) * d[6 + n - 1];
    }
    gxi[i] = s1;
    geta[i] = s2;
  }
}

}  // namespace

void deriv6(int ngaus, const shmat& shape, const cdmat& cartd, const xmat& x, const xmat& t,
            fmat<double, 3, 3>& tt, dxmat& dx, dxmat& dt) {
  for (int g = 1; g <= ngaus; ++g) {
    for (int i = 1; i <= 3; ++i) {
      for (int a = 1; a <= 2; ++a) {
        double sx = 0.0, st = 0.0;
        for (int n = 1; n <= 6; ++n) {
          sx += x(i, n) * cartd(n, a, g);
          st += t(i, n) * cartd(n, a, g);
        }
        dx(i, a, g) = sx;
        dt(i, a, g) = st;
      }
      double s = 0.0;
      for (int n = 1; n <= 6; ++n) s += t(i, n) * shape(n, g);
      tt(i, g) = s;
    }
    double norma = 0.0;
    vecuni(3, &tt(1, g), norma);
    // derivative of the unit director: the part normal to it, over the length
    for (int a = 1; a <= 2; ++a) {
      const double aux = dot3(&tt(1, g), &dt(1, a, g));
      for (int i = 1; i <= 3; ++i) dt(i, a, g) = (dt(i, a, g) - aux * tt(i, g)) / norma;
    }
  }
}

void asstr7(int nnass, const xmat& x, const xmat& t, fvec<double, 8>& gamma) {
  int m = 0;
  for (int k = 1; k <= nnass; ++k) {
    double tk[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
      for (int n = 1; n <= 6; ++n) tk[i - 1] += t(i, n) * nfass(n, k);
    for (int l = 1; l <= 2; ++l) {
      if (!index(l, k)) continue;
      double g[3] = {0.0, 0.0, 0.0};
      for (int i = 1; i <= 3; ++i)
        for (int n = 1; n <= 6; ++n) g[i - 1] += x(i, n) * nfdas(n, l, k);
      gamma(++m) = dot3(g, tk);
    }
  }
}

void stran7(int stype, const cdmat& cartd, const double* dn, const xmat& x, const xmat& t,
            fmat<double, 8, 3>& stran, dxmat& dx, dxmat& dt, fvec<double, 8>& gamma, fmat<double, 3, 3>& tt,
            const shmat& shape, int ngaus, int /*nnode*/) {
  deriv6(ngaus, shape, cartd, x, t, tt, dx, dt);
  if (stype == 2) {
    // natural metric at the three vertices (slabs 1-3 of the slice)
    for (int k = 1; k <= 3; ++k) {
      double gx[3], ge[3];
      tangents(x, dn + 12 * (k - 1), gx, ge);
      stran(1, k) = dot3(gx, gx);
      stran(2, k) = dot3(ge, ge);
      stran(3, k) = dot3(gx, ge);
    }
  } else if (stype == 3) {
    double gx[6][3], ge[6][3];
    for (int k = 1; k <= 6; ++k) tangents(x, &nfdas(1, 1, k), gx[k - 1], ge[k - 1]);
    // half the squared length of x,eta - x,xi: the metric along the unit
    // natural direction of side 2-3
    auto side = [&](int k) {
      const double* a = gx[k - 1];
      const double* b = ge[k - 1];
      return 0.5 * (dot3(a, a) + dot3(b, b) - 2.0 * dot3(a, b));
    };
    stran(1, 1) = dot3(gx[0], gx[0]);
    stran(2, 1) = dot3(gx[1], gx[1]);
    stran(3, 1) = side(3);
    stran(1, 2) = side(4);
    stran(2, 2) = dot3(ge[4], ge[4]);
    stran(3, 2) = dot3(ge[5], ge[5]);
    double cx[3], ce[3];
    tangents(x, dn, cx, ce);  // slice position 1: the centroid
    stran(1, 3) = dot3(cx, cx);
    stran(2, 3) = dot3(ce, ce);
    stran(3, 3) = 2.0 * dot3(cx, ce);  // doubled: halved with the whole row by the forces
  } else if (stype < 2) {
    for (int g = 1; g <= ngaus; ++g) {
      stran(1, g) = dot3(&dx(1, 1, g), &dx(1, 1, g));
      stran(2, g) = dot3(&dx(1, 2, g), &dx(1, 2, g));
      stran(3, g) = dot3(&dx(1, 1, g), &dx(1, 2, g));
    }
  }
  for (int g = 1; g <= ngaus; ++g) {
    stran(4, g) = dot3(&dx(1, 1, g), &dt(1, 1, g));
    stran(5, g) = dot3(&dx(1, 2, g), &dt(1, 2, g));
    stran(6, g) = dot3(&dx(1, 1, g), &dt(1, 2, g)) + dot3(&dx(1, 2, g), &dt(1, 1, g));
  }
  asstr7(6, x, t, gamma);
}

void intem7(double xita, double eta, int stype, double* e, const fmat<double, 8, 3>& stran) {
  if (stype == 2) {
    const double a1 = 1.0 - xita - eta;
    for (int i = 1; i <= 3; ++i) e[i - 1] = a1 * stran(i, 1) + xita * stran(i, 2) + eta * stran(i, 3);
    return;
  }
  const double r = 1.7320508075689, c1 = 1.36602540378445, c2 = 0.36602540378445, c3 = 2.36602540378445,
               c4 = 0.63397459621555;
  const double s1 = stran(1, 1), s2 = stran(2, 1), s3 = stran(3, 1), s4 = stran(1, 2), s5 = stran(2, 2),
               s6 = stran(3, 2), s7 = stran(1, 3), s8 = stran(2, 3), s9 = stran(3, 3);
  const double u = (c1 - r * xita - c3 * eta) * s1 + (r * xita - c2 - c4 * eta) * s2;
  const double f = (-c4 * xita - c2 + r * eta) * s5;
  const double v = (c1 - c3 * xita - r * eta) * s6;
  e[0] = u + 3.0 * eta * s7;
  e[1] = f + v + 3.0 * xita * s8;
  e[2] = u + (2.0 - 2.0 * c3 * xita - 2.0 * c4 * eta) * s3 + (2.0 - 2.0 * c4 * xita - 2.0 * c3 * eta) * s4 + f + v +
         (3.0 * xita - 3.0 + 6.0 * eta) * s7 + (6.0 * xita - 3.0 + 3.0 * eta) * s8 +
         (3.0 - 3.0 * xita - 3.0 * eta) * s9;
}

// cartd(6, 2), dx(3, 2), dt(3, 2) of one point.
void bmatx7(int stype, const double* cartd, const lbmat& lb, bmat& b, const double* dx, const double* dt) {
  const double* x1 = dx;
  const double* x2 = dx + 3;
  const double* t1 = dt;
  const double* t2 = dt + 3;
  for (int n = 1; n <= 6; ++n) {
    const double n1 = cartd[n - 1], n2 = cartd[6 + n - 1];
    for (int i = 1; i <= 3; ++i) {
      if (stype < 2) {
        b(i, n, 1) = n1 * x1[i - 1];
        b(i, n, 2) = n2 * x2[i - 1];
        b(i, n, 3) = n1 * x2[i - 1] + n2 * x1[i - 1];
      }
      b(i, n, 4) = n1 * t1[i - 1];
      b(i, n, 5) = n2 * t2[i - 1];
      b(i, n, 6) = n1 * t2[i - 1] + n2 * t1[i - 1];
    }
    const double a11 = dot3(x1, &lb(1, 1, n)), a12 = dot3(x1, &lb(1, 2, n));
    const double a21 = dot3(x2, &lb(1, 1, n)), a22 = dot3(x2, &lb(1, 2, n));
    b(4, n, 4) = -n1 * a12;
    b(5, n, 4) = n1 * a11;
    b(4, n, 5) = -n2 * a22;
    b(5, n, 5) = n2 * a21;
    b(4, n, 6) = -(n1 * a22 + n2 * a12);
    b(5, n, 6) = n1 * a21 + n2 * a11;
  }
}

// Columns k, 3+k, 6+k: the xi, eta and shear samples of vertex k.
void bmmt27(int nnode, const xmat& x, bmat& b, const double* dn) {
  for (int k = 1; k <= 3; ++k) {
    const double* d = dn + 12 * (k - 1);
    double gx[3], ge[3];
    tangents(x, d, gx, ge);
    for (int n = 1; n <= nnode; ++n) {
      const double nx = d[n - 1], ne = d[6 + n - 1];
      for (int i = 1; i <= 3; ++i) {
        b(i, n, k) = nx * gx[i - 1];
        b(i, n, 3 + k) = ne * ge[i - 1];
        b(i, n, 6 + k) = ne * gx[i - 1] + nx * ge[i - 1];
      }
      for (int j = 1; j <= 9; ++j) b(4, n, j) = b(5, n, j) = 0.0;
    }
  }
}

// dn: the centroid slab (6, 2). Columns follow the samples s1..s9.
void bmmt37(int nnode, const xmat& x, bmat& b, const double* dn) {
  double gx[7][3], ge[7][3];
  for (int k = 1; k <= 6; ++k) tangents(x, &nfdas(1, 1, k), gx[k - 1], ge[k - 1]);
  tangents(x, dn, gx[6], ge[6]);
  for (int n = 1; n <= nnode; ++n) {
    auto dxi = [&](int p) { return nfdas(n, 1, p); };
    auto deta = [&](int p) { return nfdas(n, 2, p); };
    const double cx = dn[n - 1], ce = dn[6 + n - 1];
    for (int i = 0; i < 3; ++i) {
      b(i + 1, n, 1) = dxi(1) * gx[0][i];
      b(i + 1, n, 2) = dxi(2) * gx[1][i];
      b(i + 1, n, 3) = 0.5 * (dxi(3) - deta(3)) * (gx[2][i] - ge[2][i]);
      b(i + 1, n, 4) = 0.5 * (dxi(4) - deta(4)) * (gx[3][i] - ge[3][i]);
      b(i + 1, n, 5) = deta(5) * ge[4][i];
      b(i + 1, n, 6) = deta(6) * ge[5][i];
      b(i + 1, n, 7) = cx * gx[6][i];
      b(i + 1, n, 8) = ce * ge[6][i];
      b(i + 1, n, 9) = ce * gx[6][i] + cx * ge[6][i];
    }
    for (int j = 1; j <= 9; ++j) b(4, n, j) = b(5, n, j) = 0.0;
  }
}

void bshem7(const xmat& x, const xmat& t, const lbmat& lb, fmat3<double, 5, 6, 8>& bs) {
  int l = 0;
  for (int ig = 1; ig <= 6; ++ig) {
    double tk[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i)
      for (int n = 1; n <= 6; ++n) tk[i - 1] += t(i, n) * nfass(n, ig);
    for (int k = 1; k <= 2; ++k) {
      if (!index(k, ig)) continue;
      ++l;
      double g[3] = {0.0, 0.0, 0.0};
      for (int i = 1; i <= 3; ++i)
        for (int n = 1; n <= 6; ++n) g[i - 1] += x(i, n) * nfdas(n, k, ig);
      for (int n = 1; n <= 6; ++n) {
        for (int i = 1; i <= 3; ++i) bs(i, n, l) = nfdas(n, k, ig) * tk[i - 1];
        bs(4, n, l) = -dot3(g, &lb(1, 2, n)) * nfass(n, ig);
        bs(5, n, l) = dot3(g, &lb(1, 1, n)) * nfass(n, ig);
      }
    }
  }
}

}  // namespace vosk::ele07_db
