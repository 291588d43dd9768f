/*
 * Owns the chains of BEAM2 sets and of their elements, and resolves the attachment of a node to an
 * element. An attachment is found by label or by position in space. It is kept either as the
 * element's two nodes or as a pair of list positions, which the one-argument point_ele11e later
 * turns into four line nodes. The positions count along the chains from 1, so list order is part
 * of the stored data.
 */
#include "beam2/ele11_db.h"

#include "auxil/chain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "input/runend.h"

namespace vosk::ele11_db {

ele11::~ele11() {
  drop_chain(next);
}

// The body drops only the sets that follow; this set's elements and branching nodes go afterwards,
// when its members are destroyed.
ele11_set::~ele11_set() {
  drop_chain(next);
}

nodei::~nodei() { drop_chain(next); }

void ini_ele11(std::unique_ptr<ele11_set>& h, ele11_set*& t) {
  drop_chain(h);
  t = nullptr;
}

// Appending leaves the positions of earlier sets unchanged, and tied nodes hold these in lnods(2).
void add_ele11(std::unique_ptr<ele11_set> set) { append_chain(head, tail, std::move(set)); }

void add_ele11(std::unique_ptr<ele11_set> set, std::unique_ptr<ele11_set>& h, ele11_set*& t) {
  append_chain(h, t, std::move(set));
}

bool srch_ele11(const std::unique_ptr<ele11_set>& h, ele11_set*& anter, ele11_set*& posic, std::string_view name) {
  const std::string_view want = trim(name);
  posic = find_chain(h, anter, [want](const ele11_set& s) { return trim(s.sname) == want; });
  return posic != nullptr;
}

// Each later set moves down one position, so a stored lnods(2) beyond the removed set no longer
// names the same set.
void del_ele11(std::unique_ptr<ele11_set>& h, ele11_set*& anter, ele11_set*& posic) {
  // The elements and the branching nodes go with the set record (their
  // chains are freed in a loop); the module tail never names a freed set.
  unlink_chain(h, tail, anter, posic).reset();
  anter = posic = nullptr;
}

void ini_ele11e(std::unique_ptr<ele11>& h, ele11*& t) {
  drop_chain(h);
  t = nullptr;
}

std::unique_ptr<ele11> new_ele11e() { return std::make_unique<ele11>(); }

void add_ele11e(std::unique_ptr<ele11> elm, ele11_set& set) {
  append_chain(set.head, set.tail, std::move(elm));
  ++set.nelem;
}

void add_ele11e(std::unique_ptr<ele11> elm, std::unique_ptr<ele11>& h, ele11*& t) {
  append_chain(h, t, std::move(elm));
}

bool srch_ele11e(const std::unique_ptr<ele11>& h, ele11*& anter, ele11*& posic, int kelem) {
  posic = find_chain(h, anter, [kelem](const ele11& e) { return e.numel == kelem; });
  return posic != nullptr;
}

// The element count of a set is not lowered here, although add_ele11e raises it when given a set.
void del_ele11e(std::unique_ptr<ele11>& h, ele11*& t, ele11* anter, ele11*& posic) {
  unlink_chain(h, t, anter, posic).reset();
  posic = anter ? anter->next.get() : nullptr;
}

std::unique_ptr<ele11> cut_ele11e(std::unique_ptr<ele11>& h, ele11* anter, ele11*& posic) {
  ele11* keep_tail = nullptr;  // the caller mends the tail
  std::unique_ptr<ele11> e = unlink_chain(h, keep_tail, anter, posic);
  posic = nullptr;
  return e;
}

void comm11(int indic, int& nelem, int& nstre, int& nbn, int& ngaus, int& nreqs, int& narch, std::string& elsnam,
            ele11_set& elset) {
  if (indic != 0) {
    elsnam = elset.sname;
    nelem = elset.nelem;
    nstre = elset.nstre;
    nbn = elset.nbn;
    ngaus = elset.ngaus;
    nreqs = elset.nreqs;
    narch = elset.narch;
    return;
  }
  // The cut comes before the trim, so blanks that end the first 30 characters are dropped too.
  elset.sname = std::string(trim(std::string_view(elsnam).substr(0, std::min<std::size_t>(30, elsnam.size()))));
  elset.nelem = nelem;
  elset.nstre = nstre;
  elset.nbn = nbn;
  elset.ngaus = ngaus;
  elset.nreqs = nreqs;
  elset.narch = narch;
}

// At most one turn is taken off, so p must itself be an angle within about one turn. With a = 0, b
// = -1 and p = -3 the difference 6.1416 becomes -0.1416.
double atan3(double a, double b, double p) {
  constexpr double twopi = 6.283185307179586;
  double r = std::atan2(a, b) - p;
  if (r > 3.14) r -= twopi;
  if (r < -3.14) r += twopi;
  return r;
}

namespace {

// Positions are stored because the neighbour slots of the element are filled by toar11 and may not
// be known yet.
void store(ivec& lnods, const ele11& e, bool simple, int nset, int iel) {
  if (simple) {
    lnods(1) = e.lnods[1];
    lnods(2) = e.lnods[2];
    return;
  }
  lnods(1) = -1;
  lnods(2) = nset;
  lnods(3) = iel;
}

}  // namespace

void point_ele11e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound) {
  sfound = efound = false;
  int nset = 0;
  const ele11_set* s = find_named(head, sname, nset);
  if (!s) return;
  sfound = true;
  int iel = 0;
  for (const ele11* e = s->head.get(); e; e = e->next.get()) {
    ++iel;
    if (e->numel != kelem) continue;
    efound = true;
    store(lnods, *e, simple, nset, iel);
    return;
  }
}

bool point_ele11e(ivec& lnods) {
  // Both positions are read first, since the loop below overwrites slots 2 and 3.
  const int nset = lnods(2), iel = lnods(3);
  const ele11_set* s = nth_in_chain(head, nset);
  if (!s) return false;
  const ele11* e = nth_in_chain(s->head, iel);
  if (!e) return false;
  // Slots 1 and 4 may come out as 0 or as a negative branching index, so the caller must test them
  // before using them as nodes.
  for (int i = 1; i <= 4; ++i) lnods(i) = e->lnods[std::size_t(i) - 1];
  return true;
}

void search_ele11(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple) {
  sfound = efound = false;
  int nset = 0;
  const ele11_set* s = find_named(head, sname, nset);
  if (!s) return;
  sfound = true;
  // kelem is a node filter on entry and an element label on exit; it keeps its entry value when
  // nothing is found.
  const int mnode = kelem;
  const double xs[2] = {x(1, sl), x(2, sl)};

  double dmin = std::numeric_limits<double>::max();
  const ele11* chosen = nullptr;
  int chosen_at = 0;
  int iel = 0;
  for (const ele11* e = s->head.get(); e; e = e->next.get()) {
    ++iel;
    const int n1 = e->lnods[1], n2 = e->lnods[2];
    if (mnode > 0 && n1 != mnode && n2 != mnode) continue;
    const double d[2] = {xs[0] - (x(1, n1) + x(1, n2)) / 2.0, xs[1] - (x(2, n1) + x(2, n2)) / 2.0};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    // The negated test also skips an element whose distance is not a number.
    if (!(l < dmin)) continue;
    const double t[2] = {x(1, n2) - x(1, n1), x(2, n2) - x(2, n1)};
    const double ls = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    if (!(ls > 0.0)) continue;  // an element of no length holds no point
    // sp runs from -1 at the first node to 1 at the second. For nodes (0,0) and (4,0) and a point
    // (3,1), d is (1,1) and sp is 2*4/16 = 0.5. The limit 1.05 lets the projection pass an end by
    // 0.1 here, 5 % of the half length.
    const double sp = 2.0 * (t[0] * d[0] + t[1] * d[1]) / ls / ls;
    if (!(std::abs(sp) < 1.05)) continue;
    chosen = e;
    chosen_at = iel;
    // After an element of length 4, a later one with its mid-point 3 away can still replace it,
    // even if the first was nearer.
    dmin = ls;  // later elements must have their mid-point within this one's length
  }
  if (!chosen) return;
  efound = true;
  kelem = chosen->numel;
  store(lnods, *chosen, simple, nset, chosen_at);
}

void reset() {
  // Freeing the sets leaves tail dangling, so it is cleared with them.
  head.reset();
  tail = nullptr;
}

}  // namespace vosk::ele11_db
