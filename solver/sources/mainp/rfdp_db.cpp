#include "mainp/rfdp_db.h"

#include "auxil/chain.h"

#include <cmath>
#include <utility>

namespace vosk::rfdp_db {

rfdp_nod::~rfdp_nod() {
  drop_chain(next);
}

void ini_rfdp(std::unique_ptr<rfdp_nod>& head, rfdp_nod*& tail) {
  head.reset();
  tail = nullptr;
  nrfdp = 0;
}

void add_rfdp(std::unique_ptr<rfdp_nod> rec, std::unique_ptr<rfdp_nod>& head, rfdp_nod*& tail) {
  rec->next.reset();
  rfdp_nod* raw = rec.get();
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = raw;
  nrfdp = head.get() == raw ? 1 : nrfdp + 1;
}

int master_slots(int ndime, bool planar) { return planar ? ndime : 3 * ndime - 3; }

namespace {

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// m += s [v]x, [v]x the matrix of w -> v x w.
void add_skew(double m[3][3], double s, const double* v) {
  m[0][1] -= s * v[2];
  m[0][2] += s * v[1];
  m[1][0] += s * v[2];
  m[1][2] -= s * v[0];
  m[2][0] -= s * v[1];
  m[2][1] += s * v[0];
}

bool good_node(int n, const rmat& x) { return n >= 1 && n <= x.size(2); }

// The three-dimensional part common to both interpolations: with the
// weights N_k, the derivative matrices A_k of the area vector a and a
// itself, the position and the factors F_k = N_k I + d/|a| (I - n n^T) A_k.
bool finish_3d(int nk, const double* w, const double (*xk)[3], double (*amat)[3][3], const double* a, double d,
               tie_map& out) {
  const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (!(na > 0.0) || !std::isfinite(na)) return false;
  out.na = na;
  for (int i = 0; i < 3; ++i) out.n[i] = a[i] / na;
  const double* n = out.n;
  for (int i = 0; i < 3; ++i) {
    double p = d * n[i];
    for (int k = 0; k < nk; ++k) p += w[k] * xk[k][i];
    out.x[i] = p;
  }
  const double dl = d / na;
  for (int k = 0; k < nk; ++k) {
    const double(&A)[3][3] = amat[k];
    for (int j = 0; j < 3; ++j) {
      const double na_j = n[0] * A[0][j] + n[1] * A[1][j] + n[2] * A[2][j];
      for (int i = 0; i < 3; ++i) out.f[k][i][j] = (i == j ? w[k] : 0.0) + dl * (A[i][j] - n[i] * na_j);
    }
  }
  out.nk = nk;
  return true;
}

bool planar_3d(const ivec& lnods, const rvec& par, const rmat& x, tie_map& out) {
  double xk[3][3];
  for (int k = 0; k < 3; ++k) {
    const int nd = lnods(k + 1);
    if (!good_node(nd, x)) return false;
    out.node[k] = nd;
    for (int i = 0; i < 3; ++i) xk[k][i] = x(i + 1, nd);
  }
  // e_1 = x3 - x2, e_2 = x1 - x3, e_3 = x2 - x1; a = e_1 x e_2 and the
  // derivative of a with respect to x_k is w -> e_k x w.
  double e[3][3];
  for (int i = 0; i < 3; ++i) {
    e[0][i] = xk[2][i] - xk[1][i];
    e[1][i] = xk[0][i] - xk[2][i];
    e[2][i] = xk[1][i] - xk[0][i];
  }
  double a[3];
  cross(e[0], e[1], a);
  const double w[3] = {par(1), par(2), 1.0 - par(1) - par(2)};
  double amat[3][3][3] = {};
  for (int k = 0; k < 3; ++k) add_skew(amat[k], 1.0, e[k]);
  return finish_3d(3, w, xk, amat, a, par(3), out);
}

bool patch_3d(const ivec& lnods, const rvec& par, const rmat& x, tie_map& out) {
  const double xi = par(1), eta = par(2), d = par(3);
  const double l1 = 1.0 - xi - eta, l[3] = {l1, xi, eta};
  double w[6] = {l[0] + l[1] * l[2], l[1] + l[2] * l[0], l[2] + l[0] * l[1],
                 l[0] * (l[0] - 1.0) / 2.0, l[1] * (l[1] - 1.0) / 2.0, l[2] * (l[2] - 1.0) / 2.0};
  double wx[6] = {eta - 1.0, 1.0 - eta, l1 - xi, 0.5 - l1, xi - 0.5, 0.0};
  double we[6] = {xi - 1.0, l1 - eta, 1.0 - xi, 0.5 - l1, 0.0, eta - 0.5};
  for (int k = 0; k < 3; ++k)
    if (!good_node(lnods(k + 1), x)) return false;
  // An absent patch node is corner i mirrored across side j-k: its weight
  // leaves corner i and goes to corners j and k.
  bool present[6] = {true, true, true, false, false, false};
  for (int i = 0; i < 3; ++i) {
    const int nd = lnods(i + 4);
    if (nd > 0) {
      if (!good_node(nd, x)) return false;
      present[i + 3] = true;
      continue;
    }
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    for (double* v : {w, wx, we}) {
      v[i] -= v[i + 3];
      v[j] += v[i + 3];
      v[k] += v[i + 3];
    }
  }
  int nk = 0;
  double xk[6][3], wk[6], wxk[6], wek[6];
  for (int s = 0; s < 6; ++s) {
    if (!present[s]) continue;
    const int nd = lnods(s + 1);
    out.node[nk] = nd;
    for (int i = 0; i < 3; ++i) xk[nk][i] = x(i + 1, nd);
    wk[nk] = w[s];
    wxk[nk] = wx[s];
    wek[nk] = we[s];
    ++nk;
  }
  double t1[3] = {}, t2[3] = {};
  for (int k = 0; k < nk; ++k)
    for (int i = 0; i < 3; ++i) {
      t1[i] += wxk[k] * xk[k][i];
      t2[i] += wek[k] * xk[k][i];
    }
  double a[3];
  cross(t1, t2, a);
  for (int i = 0; i < 3; ++i) {
    out.t1[i] = t1[i];
    out.t2[i] = t2[i];
  }
  // The derivative of a = t1 x t2 with respect to x_k: w -> dN_k/deta t1 x w
  // - dN_k/dxi t2 x w.
  double amat[6][3][3] = {};
  for (int k = 0; k < nk; ++k) {
    add_skew(amat[k], wek[k], t1);
    add_skew(amat[k], -wxk[k], t2);
  }
  return finish_3d(nk, wk, xk, amat, a, d, out);
}

// Two dimensions: n = (-t_y, t_x)/|t| and dn/dx_k = -c_k t^ n^T / |t|, c_k the
// derivative of t with respect to x_k.
bool line_2d(int nk, const double* w, const double* c, const double (*xk)[2], double d, tie_map& out) {
  double t[2] = {0.0, 0.0};
  for (int k = 0; k < nk; ++k)
    for (int i = 0; i < 2; ++i) t[i] += c[k] * xk[k][i];
  const double lt = std::sqrt(t[0] * t[0] + t[1] * t[1]);
  if (!(lt > 0.0) || !std::isfinite(lt)) return false;
  out.na = lt;
  out.t1[0] = t[0];
  out.t1[1] = t[1];
  out.t1[2] = 0.0;
  const double th[2] = {t[0] / lt, t[1] / lt};
  out.n[0] = -th[1];
  out.n[1] = th[0];
  out.n[2] = 0.0;
  for (int i = 0; i < 2; ++i) {
    double p = d * out.n[i];
    for (int k = 0; k < nk; ++k) p += w[k] * xk[k][i];
    out.x[i] = p;
  }
  out.x[2] = 0.0;
  for (int k = 0; k < nk; ++k)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) out.f[k][i][j] = (i == j ? w[k] : 0.0) - d * c[k] * th[i] * out.n[j] / lt;
  out.nk = nk;
  return true;
}

}  // namespace

bool evaluate(int ndime, bool plan, const ivec& lnods, const rvec& rfpar, const rmat& x, tie_map& out) {
  out.nk = 0;
  if (ndime == 3) return plan ? planar_3d(lnods, rfpar, x, out) : patch_3d(lnods, rfpar, x, out);
  if (ndime != 2) return false;
  const int nk = plan ? 2 : 3;
  double xk[3][2];
  for (int k = 0; k < nk; ++k) {
    const int nd = lnods(k + 1);
    if (!good_node(nd, x)) return false;
    out.node[k] = nd;
    for (int i = 0; i < 2; ++i) xk[k][i] = x(i + 1, nd);
  }
  if (plan) {
    const double w[2] = {rfpar(1), 1.0 - rfpar(1)}, c[2] = {-1.0, 1.0};
    return line_2d(2, w, c, xk, rfpar(2), out);
  }
  const double s = rfpar(1);
  const double w[3] = {(s * s - s) / 2.0, 1.0 - s * s, (s * s + s) / 2.0};
  const double c[3] = {s - 0.5, -2.0 * s, s + 0.5};
  return line_2d(3, w, c, xk, rfpar(2), out);
}

void reset() {
  rfd_head.reset();
  rfd_tail = nullptr;
  nrfdp = 0;
  planar = false;
}

}  // namespace vosk::rfdp_db
