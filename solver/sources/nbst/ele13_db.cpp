#include "nbst/ele13_db.h"

#include "auxil/chain.h"

#include <cmath>
#include <limits>
#include <utility>

#include "input/runend.h"

namespace vosk::ele13_db {

ele13::~ele13() {
  drop_chain(next);
}

ele13_set::~ele13_set() {
  drop_chain(next);
}

void add_ele13(std::unique_ptr<ele13_set> set) { append_chain(head, tail, std::move(set)); }

void add_ele13e(std::unique_ptr<ele13> elm, ele13_set& set) {
  append_chain(set.head, set.tail, std::move(elm));
  ++set.nelem;
}

namespace {

void store(ivec& lnods, const ele13& e, bool simple, int nset, int iel) {
  for (int i = 1; i <= 3; ++i) lnods(i) = e.lnods[std::size_t(i) - 1];
  if (simple) return;
  lnods(4) = -1;
  lnods(5) = nset;
  lnods(6) = iel;
}

}  // namespace

void point_ele13e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound) {
  sfound = efound = false;
  int nset = 0;
  const ele13_set* s = find_named(head, sname, nset);
  if (!s) return;
  sfound = true;
  int iel = 0;
  for (const ele13* e = s->head.get(); e; e = e->next.get()) {
    ++iel;
    if (e->numel != kelem) continue;
    efound = true;
    store(lnods, *e, simple, nset, iel);
    return;
  }
}

bool point_ele13e(ivec& lnods) {
  const int nset = lnods(5), iel = lnods(6);
  const ele13_set* s = nth_in_chain(head, nset);
  if (!s) return false;
  const ele13* e = nth_in_chain(s->head, iel);
  if (!e) return false;
  for (int i = 4; i <= 6; ++i) lnods(i) = e->lnods[std::size_t(i) - 1];
  return true;
}

void search_ele13(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple) {
  sfound = efound = false;
  int nset = 0;
  const ele13_set* s = find_named(head, sname, nset);
  if (!s) return;
  sfound = true;
  const int mnode = kelem;
  const double xs[3] = {x(1, sl), x(2, sl), x(3, sl)};

  double best = 1.0;  // the sum of what the area coordinates lie outside 0..1
  double bound = std::numeric_limits<double>::max();
  const ele13* chosen = nullptr;
  int chosen_at = 0;
  int iel = 0;
  for (const ele13* e = s->head.get(); e; e = e->next.get()) {
    ++iel;
    const int* nd = e->lnods.data();
    if (mnode > 0 && nd[0] != mnode && nd[1] != mnode && nd[2] != mnode) continue;
    double p[3][3];
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) p[k][i] = x(i + 1, nd[k]);
    double q = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double c = (p[0][i] + p[1][i] + p[2][i]) / 3.0 - xs[i];
      q += c * c;
    }
    if (q > bound) continue;
    bound = 2.0 * q;

    double e21[3], e31[3], r[3];
    for (int i = 0; i < 3; ++i) {
      e21[i] = p[1][i] - p[0][i];
      e31[i] = p[2][i] - p[0][i];
      r[i] = xs[i] - p[0][i];
    }
    double n[3] = {e21[1] * e31[2] - e21[2] * e31[1], e21[2] * e31[0] - e21[0] * e31[2],
                   e21[0] * e31[1] - e21[1] * e31[0]};
    const double a2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(a2 > 0.0)) continue;  // a degenerate triangle holds no point
    for (double& v : n) v /= a2;
    const double rn = r[0] * n[0] + r[1] * n[1] + r[2] * n[2];
    for (int i = 0; i < 3; ++i) r[i] -= rn * n[i];
    // L3 = ((x2-x1) x r).n / 2A, L2 = (r x (x3-x1)).n / 2A
    const double l3 = ((e21[1] * r[2] - e21[2] * r[1]) * n[0] + (e21[2] * r[0] - e21[0] * r[2]) * n[1] +
                       (e21[0] * r[1] - e21[1] * r[0]) * n[2]) /
                      a2;
    const double l2 = ((r[1] * e31[2] - r[2] * e31[1]) * n[0] + (r[2] * e31[0] - r[0] * e31[2]) * n[1] +
                       (r[0] * e31[1] - r[1] * e31[0]) * n[2]) /
                      a2;
    const double l[3] = {1.0 - l2 - l3, l2, l3};
    bool inside = true;
    double excess = 0.0;
    for (const double li : l) {
      if (!(li > -0.2 && li < 1.2)) inside = false;
      if (li < 0.0) excess -= li;
      if (li > 1.0) excess += li - 1.0;
    }
    if (!inside || !(excess < best)) continue;
    best = excess;
    chosen = e;
    chosen_at = iel;
    if (excess == 0.0) break;
  }
  if (!chosen) return;
  efound = true;
  kelem = chosen->numel;
  store(lnods, *chosen, simple, nset, chosen_at);
}

void reset() {
  head.reset();
  tail = nullptr;
}

}  // namespace vosk::ele13_db
