// Bending operators of BSQ elements: the operator of an ordinary twelve-node
// patch (bfle25), the per-step data of the branching sides (bran25) and the
// mapping of an element's operators onto the nodes of its branching patch
// (bbra25). All of them work on the caller's arrays and allocate nothing.
#include <cmath>

#include "bsq/ele25_db.h"

namespace vosk::ele25_db {

namespace {

inline double b25dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void b25cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// bmat(d, a, k) of the operator bmat(3, 12, 7).
inline double& b25at(double* bmat, int d, int a, int k) { return bmat[(d - 1) + 3 * (a - 1) + 36 * (k - 1)]; }

// The side coefficients of side j: L = |ns|, (nu1, nu2) = ns / L, c1 = nu1^2 L,
// c2 = nu1 nu2 L, c3 = (nu1^2 - nu2^2) L, c4 = nu2^2 L.
struct b25side {
  double nu1, nu2, c1, c2, c3, c4;
  b25side(const fmat<double, 2, 4>& ns, int j) {
    const double len = std::sqrt(ns(1, j) * ns(1, j) + ns(2, j) * ns(2, j));
    nu1 = ns(1, j) / len;
    nu2 = ns(2, j) / len;
    c1 = nu1 * nu1 * len;
    c2 = nu1 * nu2 * len;
    c3 = (nu1 * nu1 - nu2 * nu2) * len;
    c4 = nu2 * nu2 * len;
  }
};

}  // namespace

void bfle25(const ele25& e, const fvec<int, 4>& sides, const fvec<bool, 4>& is, const strain25& w, double* bmat,
            bending25& o) {
  const normd25& cn = e.normd;
  const double A = e.area(0);
  for (int k = 4; k <= 7; ++k)
    for (int a = 1; a <= 12; ++a)
      for (int d = 1; d <= 3; ++d) b25at(bmat, d, a, k) = 0.0;
  o.bbk = {};
  o.bbg = {};
  double g[4][3] = {};          // own-geometry coefficients G(a, k)
  fmat3<double, 3, 12, 3> q{};  // rotation part of the neighbour sides
  fmat3<double, 3, 4, 3> qb{};  // own part of the branching sides

  for (int j = 1; j <= 4; ++j) {
    const b25side c(e.ns, j);
    const double wk[3] = {c.c1, c.c4, 2.0 * c.c2};
    auto own_terms = [&]() {
      for (int a = 1; a <= 4; ++a) {
        const double n1 = cn(a, 1, j), n2 = cn(a, 2, j);
        g[a - 1][0] += c.c1 * n1 - c.c2 * n2;
        g[a - 1][1] += c.c4 * n1 + c.c2 * n2;
        g[a - 1][2] += 2.0 * c.c2 * n1 + c.c3 * n2;
      }
    };
    switch (sides(j)) {
      case 1: {
        own_terms();
        // rate(gamma_j) = ci (-tb_j . sum N1 v_a + tb_{4+j} . sum M1 v_ln(b,j))
        const double ci = e.ci(j);
        for (int a = 1; a <= 4; ++a)
          for (int d = 1; d <= 3; ++d) o.bbg(d, a, j) += -ci * cn(a, 1, j) * w.tb(d, j);
        for (int b = 1; b <= 4; ++b)
          for (int d = 1; d <= 3; ++d) o.bbg(d, ln(b, j), j) += ci * cn(b, 1, 4 + j) * w.tb(d, 4 + j);
        // Only the side's own and neighbour's nodes move the rotation: a
        // zero entry would add a zero to q and leave bbk zero.
        for (int a = 1; a <= 12; ++a)
          for (int d = 1; d <= 3; ++d) {
            const double v = o.bbg(d, a, j);
            if (v == 0.0) continue;
            for (int k = 1; k <= 3; ++k) q(d, a, k) += -wk[k - 1] * v / A;
            o.bbk(d, a, j) = v / w.dt(j);
          }
        break;
      }
      case 0:
        if (!is(j)) {
          own_terms();
        } else {
          // A restrained side keeps the normal derivative's direction: only
          // the derivatives along the side move.
          for (int a = 1; a <= 4; ++a) {
            const double n2 = cn(a, 2, j);
            g[a - 1][0] -= c.c2 * n2;
            g[a - 1][1] += c.c2 * n2;
            g[a - 1][2] += c.c3 * n2;
          }
        }
        break;
      default:  // branching: the own rotation without the weight ci
        own_terms();
        for (int a = 1; a <= 4; ++a)
          for (int d = 1; d <= 3; ++d) {
            const double v = -cn(a, 1, j) * w.tb(d, j);
            o.bbg(d, a, j) = v;
            for (int k = 1; k <= 3; ++k) qb(d, a, k) += -wk[k - 1] * v / A;
          }
        for (int d = 1; d <= 3; ++d) b25at(bmat, d, fn(j), 7) = -wk[d - 1] / A;
        break;
    }
  }

  for (int k = 1; k <= 3; ++k) {
    for (int a = 1; a <= 4; ++a)
      for (int d = 1; d <= 3; ++d) b25at(bmat, d, a, 3 + k) = -g[a - 1][k - 1] * w.t0[d - 1] / A + qb(d, a, k);
    for (int a = 1; a <= 12; ++a)
      for (int d = 1; d <= 3; ++d) b25at(bmat, d, a, 3 + k) += q(d, a, k);
  }

  // Stabilisation of the neighbour sides: the side's own curvature against
  // the element's mean curvature in the side's normal direction.
  for (int j = 1; j <= 4; ++j) {
    if (sides(j) != 1) continue;
    const b25side c(e.ns, j);
    for (int a = 1; a <= 12; ++a)
      for (int d = 1; d <= 3; ++d)
        o.bbk(d, a, j) = -o.bbk(d, a, j) -
                         (c.nu1 * c.nu1 * q(d, a, 1) + c.nu2 * c.nu2 * q(d, a, 2) + c.nu1 * c.nu2 * q(d, a, 3));
  }
}

void bran25(int nsb, sideb* bhead, const rmat& coora, double* work) {
  sideb* s = bhead;
  for (int ib = 1; ib <= nsb && s; ++ib, s = s->next.get()) {
    const int nn = s->nn;
    double e[3];
    for (int d = 1; d <= 3; ++d) e[d - 1] = coora(d, s->lnods(0)) - coora(d, s->lnods(-1));
    const double le = std::sqrt(b25dot(e, e));
    for (double& v : e) v /= le;
    for (int d = 1; d <= 3; ++d) s->bbr(d, -1) = s->bbr(d, 0) = 0.0;
    double* tau = work;           // tau(3, nn): the slots' normals, signed by their orientation
    double* nrm = work + 3 * nn;  // nrm(3, nn): their outward in-plane normals
    for (int j = 1; j <= nn; ++j) {
      const bool forward = s->lnods(2 * j - 1) >= 1;
      const int p = forward ? -1 : 0, q = forward ? 0 : -1;
      const int n3 = std::abs(s->lnods(2 * j - 1)), n4 = std::abs(s->lnods(2 * j));
      const double c1 = s->c(1, j, nn), c2 = s->c(2, j, nn), c3 = s->c(3, j, nn), c4 = s->c(4, j, nn);
      double dj[3];
      for (int d = 1; d <= 3; ++d)
        dj[d - 1] = c1 * coora(d, s->lnods(p)) + c2 * coora(d, s->lnods(q)) + c3 * coora(d, n3) + c4 * coora(d, n4);
      double* t = tau + 3 * (j - 1);
      double* n = nrm + 3 * (j - 1);
      b25cross(dj, e, t);
      const double lam = std::sqrt(b25dot(t, t));
      for (int d = 0; d < 3; ++d) t[d] /= lam;
      b25cross(e, t, n);
      const double f = s->fc(j, nn) / lam;
      for (int d = 1; d <= 3; ++d) {
        s->bbr(d, p) += f * c1 * t[d - 1];
        s->bbr(d, q) += f * c2 * t[d - 1];
        s->bbr(d, 2 * j - 1) = f * c3 * t[d - 1];
        s->bbr(d, 2 * j) = f * c4 * t[d - 1];
      }
    }
    // The angle changes between consecutive slots, distributed: gamma(k) is
    // slot k's rotation relative to the weighted mean of all slots.
    for (int k = 1; k <= nn; ++k) s->gamma(k) = 0.0;
    for (int j = 1; j <= nn - 1; ++j) {
      const double* tj = tau + 3 * (j - 1);
      const double* nj = nrm + 3 * (j - 1);
      const double* nk = nrm + 3 * j;
      const double alpha = atan4(b25dot(nk, tj), b25dot(nj, nk), s->alph0(j), 0.0);
      for (int k = 1; k <= nn; ++k) s->gamma(k) += s->fc(k, j) * alpha;
    }
  }
}

void bbra25(const double* bmat, const bending25& o, double lb, const fvec<int, 4>& sides, int nbn,
            const fvec<pside, 4>& esi, const fvec<int, 12>& lnods, const fvec<double, 4>& dt,
            const fmat<double, 2, 4>& ns, double* bbr, double* bbrk, double* pb, double* pg) {
  // bbr(3, nbn, 6), bbrk(3, nbn, 4), pb(3, nbn, 3), pg(3, nbn, 4)
  const int ld = 3 * nbn;
  auto at = [ld](double* a, int d, int n, int k) -> double& { return a[(d - 1) + 3 * (n - 1) + ld * (k - 1)]; };
  for (int i = 0; i < 6 * ld; ++i) bbr[i] = 0.0;
  for (int i = 0; i < 4 * ld; ++i) bbrk[i] = pg[i] = 0.0;
  for (int i = 0; i < 3 * ld; ++i) pb[i] = 0.0;
  for (int a = 1; a <= 4; ++a)
    for (int d = 1; d <= 3; ++d) {
      for (int k = 1; k <= 6; ++k) at(bbr, d, a, k) = bmat[(d - 1) + 3 * (a - 1) + 36 * (k - 1)];
      for (int j = 1; j <= 4; ++j) at(bbrk, d, a, j) = o.bbg(d, a, j);
    }
  int n = 5;
  for (int j = 1; j <= 4; ++j) {
    if (sides(j) == 1) {
      for (int m = 0; m < 2; ++m)
        for (int d = 1; d <= 3; ++d) {
          for (int k = 1; k <= 6; ++k) at(bbr, d, n + m, k) = bmat[(d - 1) + 3 * (fn(j) + m - 1) + 36 * (k - 1)];
          at(bbrk, d, n + m, j) = o.bbg(d, fn(j) + m, j);
        }
      n += 2;
      continue;
    }
    if (sides(j) != -1) continue;
    const sideb& s = *esi(j).p;
    const int m = -lnods(fn(j));
    double qk[3];
    for (int d = 1; d <= 3; ++d) qk[d - 1] = bmat[(d - 1) + 3 * (fn(j) - 1) + 36 * 6];
    double sg = 1.0;
    if (s.lnods(2 * m - 1) < 1) {  // the slot runs the side reversed
      for (double& v : qk) v = -v;
      sg = -1.0;
    }
    // The side's gradient b = bbr / lb added at node column c.
    auto add = [&](int col, int entry) {
      for (int d = 1; d <= 3; ++d) {
        const double b = s.bbr(d, entry) / lb;
        for (int k = 1; k <= 3; ++k) at(pb, d, col, k) += qk[k - 1] * b;
        at(pg, d, col, j) += sg * b;
      }
    };
    // The side's end nodes are the element's own nodes j and j+1 (j+1 and j
    // when the slot runs the side reversed).
    add(sg > 0.0 ? j : nextn(j), -1);
    add(sg > 0.0 ? nextn(j) : j, 0);
    for (int i = 1; i <= s.nn; ++i) {
      if (i == m) {
        add(nextn(j + 1), 2 * i - 1);
        add(nextn(j + 2), 2 * i);
      } else {
        add(n, 2 * i - 1);
        add(n + 1, 2 * i);
        n += 2;
      }
    }
  }
  for (int c = 1; c <= nbn; ++c)
    for (int d = 1; d <= 3; ++d) {
      for (int k = 1; k <= 3; ++k) at(bbr, d, c, 3 + k) += at(pb, d, c, k);
      for (int j = 1; j <= 4; ++j) at(bbrk, d, c, j) += at(pg, d, c, j);
    }
  // Stabilisation of every side from the complete bending rows.
  for (int j = 1; j <= 4; ++j) {
    const double len = std::sqrt(ns(1, j) * ns(1, j) + ns(2, j) * ns(2, j));
    const double n1 = ns(1, j) / len, n2 = ns(2, j) / len;
    for (int c = 1; c <= nbn; ++c)
      for (int d = 1; d <= 3; ++d)
        at(bbrk, d, c, j) = -at(bbrk, d, c, j) / dt(j) -
                            (n1 * n1 * at(bbr, d, c, 4) + n2 * n2 * at(bbr, d, c, 5) + n1 * n2 * at(bbr, d, c, 6));
  }
}

}  // namespace vosk::ele25_db
