// NBST sets: the list operations, the copy of an element, the angle
// function and the services that attach a node to an NBST element.
#include "nbst/ele13_db.h"

#include <cmath>
#include <limits>
#include <utility>

#include "auxil/chain.h"

namespace vosk::ele13_db {

void ini_ele13(std::unique_ptr<ele13_set>& h, ele13_set*& t) {
  // The tail does not own its set, so it has to be cleared together with the chain or it would
  // name freed memory.
  drop_chain(h);
  t = nullptr;
}

void del_ele13(std::unique_ptr<ele13_set>& h, ele13_set*& t, ele13_set*& anter, ele13_set*& posic) {
  lists::del(h, t, anter, posic);  // the emptied record goes with the returned holder
}

void ini_ele13e(std::unique_ptr<ele13>& h, ele13*& t) {
  drop_chain(h);
  t = nullptr;
}

void del_ele13e(std::unique_ptr<ele13>& h, ele13*& t, ele13* anter, ele13*& posic) {
  // The returned holder is the only owner of the element once it is unlinked, so the reset frees
  // it here. posic then dangles until the next statement replaces it.
  unlink_chain(h, t, anter, posic).reset();
  posic = anter ? anter->next.get() : nullptr;
}

// The list's tail is not touched: after cutting the last element it still
// names the element now held by the caller.
std::unique_ptr<ele13> cut_ele13e(std::unique_ptr<ele13>& h, ele13* anter, ele13*& posic) {
  std::unique_ptr<ele13>& link = anter ? anter->next : h;
  std::unique_ptr<ele13> gone;
  // The cut happens only when posic really follows anter, or is the head without one. Otherwise
  // the list stays whole and the caller gets a null holder.
  if (posic && link.get() == posic) {
    gone = std::move(link);
    // Moving next out of the cut element closes the gap and leaves its own next null, so freeing
    // it later does not take the rest of the list along.
    link = std::move(gone->next);
  }
  posic = nullptr;
  return gone;
}

void copy_ele13e(const ele13& o, ele13& n) {
  n.numel = o.numel;
  n.matno = o.matno;
  n.lnods = o.lnods;
  n.lside = o.lside;
  n.area1 = o.area1;
  n.lb = o.lb;
  n.angle = o.angle;
  n.a = o.a;
  n.b = o.b;
  n.c = o.c;
  n.cd = o.cd;
  n.a0 = o.a0;
  n.ci = o.ci;
  n.gamma = o.gamma;
  n.stra1 = o.stra1;
  n.stint = o.stint;
  n.usage = o.usage;
  n.stres = o.stres;  // farray copies allocate their own storage
  n.gausv = o.gausv;
  n.mems = o.mems;
  // These pointers do not own their records; the copy may use them only while the branching-side
  // list they point into lives.
  n.si = o.si;
  n.bend = o.bend;
  n.k0 = o.k0;
}

double atan4(double a, double b, double c, double d) {
  constexpr double pi = 3.141592653589793, twopi = 6.283185307179586;
  double x = std::atan2(a, b) - c;
  // One turn at most is added or removed. With a = -0.1, b = -1, c = 0 and d = 3.1, x starts near
  // -3.04, lies 6.14 below d and becomes about 3.24.
  if (x - d > pi)
    x -= twopi;
  else if (x - d < -pi)
    x += twopi;
  return x;
}

namespace {

void store(ivec& lnods, const ele13& e, bool simple, int nset, int iel) {
  for (int i = 1; i <= 3; ++i) lnods(i) = e.lnods(i);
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
  // Both positions are taken out first because the loop below overwrites entries 5 and 6. A second
  // call on the same lnods would therefore read patch entries as positions.
  const int nset = lnods(5), iel = lnods(6);
  const ele13_set* s = nth_in_chain(head, nset);
  if (!s) return false;
  const ele13* e = nth_in_chain(s->head, iel);
  if (!e) return false;
  for (int i = 4; i <= 6; ++i) lnods(i) = e->lnods(i);
  return true;
}

void search_ele13(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple) {
  sfound = efound = false;
  int nset = 0;
  const ele13_set* s = find_named(head, sname, nset);
  if (!s) return;
  sfound = true;
  // kelem comes in as a node number and leaves as an element label, so a caller must set it again
  // before another search.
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
    // The bound follows the last element examined, even one rejected below, and may grow: squared
    // distances 9 and then 16 give 18 and then 32.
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
    // The negated test also skips an area that is not a number.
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
    // The three coordinates sum to one, so a point outside shows up in more than one of them: l2 =
    // 1.1 and l3 = 0.05 give l1 = -0.15, which passes the limits with an excess of 0.15 + 0.1 =
    // 0.25.
    const double l[3] = {1.0 - l2 - l3, l2, l3};
    bool inside = true;
    double excess = 0.0;
    for (const double li : l) {
      if (!(li > -0.2 && li < 1.2)) inside = false;
      if (li < 0.0) excess -= li;
      if (li > 1.0) excess += li - 1.0;
    }
    // The strict comparison keeps the earlier element when two have the same excess.
    if (!inside || !(excess < best)) continue;
    best = excess;
    chosen = e;
    chosen_at = iel;
    if (excess == 0.0) break;
  }
  // Without a candidate kelem and lnods keep their values, while sfound stays true.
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
