// Branching sides of an NBST set at each force evaluation: the rotations of
// the elements around each side, and the strain matrix of an element over
// the patch its branching sides give it.
#include <cmath>

#include "nbst/kernels13.h"

namespace vosk::ele13_db {

namespace {

inline double br13dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

inline void br13cross(const double* u, const double* v, double* w) {
  w[0] = u[1] * v[2] - u[2] * v[1];
  w[1] = u[2] * v[0] - u[0] * v[2];
  w[2] = u[0] * v[1] - u[1] * v[0];
}

}  // namespace

// For each side: with the unit side vector l (from lnods(-1) to lnods(0)),
// element j's height vector p_j (its weights c(:, j) on the two side nodes
// and its opposite node) gives the normal n_j = (p_j x l)/|p_j x l| and the
// in-plane direction d_j = l x n_j; theta_j is the angle from element j to
// element j + 1 about l less its reference alph0(j), kept within half a turn,
// and gamma = fc(:, 1..nn-1) theta. The derivative vectors are
// fc(j, nn)/(h_j ls) n_j with the weights c(:, j), ls the side length scaled
// by alph0(nn).
// The sides are independent: a serial loop (the force routine calls this
// from its serial part).
void bran13(int nsb, sideb* bhead, const rmat& coora) {
  constexpr double pi = 3.141592653589793, twopi = 6.283185307179586;
  sideb* s = bhead;
  for (int ib = 1; ib <= nsb && s; ++ib, s = s->next.get()) {
    const int nn = s->nn;
    const double* xa = &coora(1, s->lnods(-1));
    const double* xb = &coora(1, s->lnods(0));
    double l[3] = {xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]};
    const double len = std::sqrt(br13dot(l, l));
    for (double& v : l) v /= len;
    const double ls = len * s->alph0(nn);
    for (int d = 1; d <= 3; ++d) s->bb(d, -1) = 0.0, s->bb(d, 0) = 0.0;
    for (int k = 1; k <= nn; ++k) s->gamma(k) = 0.0;
    // Normal and in-plane direction of the previous element.
    double nprev[3] = {0, 0, 0}, dprev[3] = {0, 0, 0};
    for (int j = 1; j <= nn; ++j) {
      const double* xo = &coora(1, std::abs(s->lnods(j)));
      const double c1 = s->c(1, j), c2 = s->c(2, j), c3 = s->c(3, j);
      double p[3], n[3];
      for (int d = 0; d < 3; ++d) p[d] = c1 * xa[d] + c2 * xb[d] + c3 * xo[d];
      br13cross(p, l, n);
      const double h = std::sqrt(br13dot(n, n));
      for (double& v : n) v /= h;
      const double f = s->fc(j, nn) / (h * ls);
      for (int d = 1; d <= 3; ++d) {
        s->bb(d, -1) += f * c1 * n[d - 1];
        s->bb(d, 0) += f * c2 * n[d - 1];
        s->bb(d, j) = f * c3 * n[d - 1];
      }
      if (j > 1) {
        double theta = std::atan2(br13dot(dprev, n), br13dot(nprev, n)) - s->alph0(j - 1);
        if (theta > pi)
          theta -= twopi;
        else if (theta < -pi)
          theta += twopi;
        for (int k = 1; k <= nn; ++k) s->gamma(k) += s->fc(k, j - 1) * theta;
      }
      br13cross(l, n, dprev);
      for (int d = 0; d < 3; ++d) nprev[d] = n[d];
    }
  }
}

// bmat's strain components 1-3 (membrane) and the curvatures 4-6 go over to
// the extended patch. A branching side i adds, with the weights r that
// bfle13 left in bmat(1, 3 + i, 4..6), the side's derivative vectors (per
// unit thickness ratio): those of the side nodes to the element's vertices
// on the side (P the end vertex hh(3, i), Q the start hh(2, i), exchanged
// and with r negated when the element runs the side the other way), its own
// to vertex i and those of the other elements to new slots.
void bbra13(const double* bmat, double lb, const int* sides, int nbn, const fvec<pside, 3>& esi, double* bx,
            const int* ln) {
  auto out = [bx, nbn](int d, int n, int j) -> double& {
#ifdef VOSK_BOUNDS_CHECK
    if (n < 1 || n > nbn) farray_bounds_fault(2, n, 1, nbn);
#endif
    return bx[(d - 1) + 3 * (n - 1) + 3 * nbn * (j - 1)];
  };
  auto in = [bmat](int d, int n, int j) { return bmat[(d - 1) + 3 * (n - 1) + 18 * (j - 1)]; };
  for (int j = 1; j <= 6; ++j)
    for (int n = 1; n <= nbn; ++n)
      for (int d = 1; d <= 3; ++d) out(d, n, j) = n <= 3 ? in(d, n, j) : 0.0;
  int slot = 4;
  for (int i = 1; i <= 3; ++i) {
    if (sides[i - 1] == 1) {
      for (int j = 1; j <= 6; ++j)
        for (int d = 1; d <= 3; ++d) out(d, slot, j) = in(d, 3 + i, j);
      ++slot;
      continue;
    }
    if (sides[i - 1] != -1) continue;
    const sideb& s = *esi(i).p;
    double r[3] = {in(1, 3 + i, 4), in(1, 3 + i, 5), in(1, 3 + i, 6)};
    const int own = -ln[i - 1];
    int p = hh(3, i), q = hh(2, i);
    if (s.lnods(own) < 1) {
      const int w = p;
      p = q;
      q = w;
      for (double& v : r) v = -v;
    }
    // Adds the side's vector k over the thickness ratio to slot n.
    auto add = [&](int n, int k) {
      for (int d = 1; d <= 3; ++d) {
        const double v = s.bb(d, k) / lb;
        for (int j = 1; j <= 3; ++j) out(d, n, 3 + j) += r[j - 1] * v;
      }
    };
    add(p, -1);
    add(q, 0);
    for (int k = 1; k <= s.nn; ++k) {
      if (k == own) {
        add(i, k);
      } else {
        add(slot, k);
        ++slot;
      }
    }
  }
}

}  // namespace vosk::ele13_db
