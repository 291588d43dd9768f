/*
 * Holds the curves in two forms, a linked list that owns the records and a packed table of names
 * and reals, and converts between them. gen_curpa turns the list into the table and rest_curv
 * turns the table back into the list. dump_curv writes the table alone, so a change to the list
 * reaches the restart file only after gen_curpa has run again. getcun searches the table while
 * find_curv and curv_pointer walk the list, so their positions agree only while the list is
 * unchanged since the last packing.
 */
#include "mainp/curv_db.h"

#include "auxil/chain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::curv_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int runlog = 55;

// A curve name as it is compared: its first 30 characters without trailing blanks.
std::string_view key(std::string_view name) {
  return trim(name.substr(0, std::min<std::size_t>(name.size(), namelen)));
}

fio::record_in get() { return rrec(uin, "REST_CURV"); }

[[noreturn]] void damaged() { runen3("REST_CURV: DAMAGED CURVE TABLE IN THE RESTART FILE"); }

}  // namespace

curpar::~curpar() {
  // Each step detaches the successor before the current record goes, so a
  // long list is released in a loop, not by nested destructors.
  drop_chain(next);
}

bool curpar::isactive(double begintime, double endtime) const {
  return isactive_curpar(*this, begintime, endtime);
}

void add_cur(std::unique_ptr<curpar> c, std::unique_ptr<curpar>& head, curpar*& tail) {
  // A successor left on c would hang behind the new tail, and the next append would release it.
  c->next.reset();
  curpar* raw = c.get();
  if (tail)
    tail->next = std::move(c);
  else
    head = std::move(c);
  tail = raw;
}

void del_cur(std::string_view curname) {
  const std::string_view k = key(curname);
  curpar* anter = nullptr;
  for (curpar* p = headcp.get(); p; anter = p, p = p->next.get()) {
    if (key(p->name) != k) continue;
    std::unique_ptr<curpar>& link = anter ? anter->next : headcp;
    // Removing the last record moves the tail back to its predecessor, or to null for a list of
    // one, which add_cur reads as an empty list.
    if (tailcp == p) tailcp = anter;
    std::unique_ptr<curpar> gone = std::move(link);
    link = std::move(gone->next);
    return;
  }
  wline(runlog, " curve " + std::string(k) + " does not exists ");
}

void dalloc_cur(std::unique_ptr<curpar>& head, curpar*& tail) {
  head.reset();
  // The old tail points into the released list; add_cur would link the next curve to it.
  tail = nullptr;
}

void gen_curpa() {
  curnam.deallocate();
  curpa.deallocate();
  // Summed in 64 bits so that the limit is tested before the narrowing to int.
  long long n = 0, total = 0;
  for (const curpar* p = headcp.get(); p; p = p->next.get()) {
    ++n;
    total += p->dim;
  }
  total += n;
  if (total > std::numeric_limits<int>::max()) runen3("GEN_CURPA: THE CURVE TABLE IS TOO LARGE");
  nlcur = int(n);
  numpac = int(total);
  curnam.allocate(nlcur);
  curpa.allocate(numpac);
  // The parameters start behind the nlcur start indices. Two curves of 6 and 10 parameters give
  // numpac = 18, curpa(1) = 3 and curpa(2) = 9, with the values in 3..8 and 9..18.
  int b = nlcur + 1;
  int i = 0;
  for (const curpar* p = headcp.get(); p; p = p->next.get()) {
    ++i;
    curnam(i) = p->name;
    curpa(i) = b;
    for (int j = 1; j <= p->dim; ++j) curpa(b + j - 1) = p->vec(j);
    // A curve defined by points starts its search at its first sample time.
    if (p->dim >= 5 && int(p->vec(1)) == 3) curpa(b + 4) = b + 5;
    b += p->dim;
  }
}

int getcun(std::string_view cnam) {
  const std::string_view k = key(cnam);
  for (int i = 1; i <= int(curnam.size()); ++i)
    if (key(curnam(i)) == k) return i;
  const std::string line = "Curve label" + std::string(k);
  wline(lispa0::lures, line);
  fio::screen(line);
  runend("GETCUN: Curve Label not found");
}

void find_curv(std::string_view name, int& k, curpar*& aux, int kmax) {
  const std::string_view want = key(name);
  k = 1;
  for (curpar* p = headcp.get(); p && k <= kmax; p = p->next.get(), ++k) {
    if (key(p->name) == want) {
      aux = p;
      return;
    }
  }
  aux = nullptr;
  wline(runlog, "curve_name " + std::string(want) + " not found");
  runen3("FINDCURV: curve name not found");
}

void curv_pointer(int npos, curpar*& point) {
  point = nullptr;
  if (npos < 1 || npos > nlcur) return;
  curpar* p = headcp.get();
  // nlcur may exceed the list length after del_cur; the test of p then ends the walk with null.
  for (int i = 1; p && i < npos; ++i) p = p->next.get();
  point = p;
}

bool isactive_curpar(const curpar& c, double begintime, double endtime) {
  if (c.dim < 6) return false;
  // Both comparisons are strict: a curve from 0 to 1 is not active in [1, 2].
  if (!(endtime > c.vec(3) && begintime < c.vec(4))) return false;
  double sum = 0.0;
  for (int i = 6; i + 1 <= c.dim; i += 2) {
    const double t = c.vec(i);
    // Squares keep values of opposite sign from cancelling: 5 and -5 sum to 50, not 0.
    if (t >= begintime && t <= endtime) sum += c.vec(i + 1) * c.vec(i + 1);
  }
  return std::sqrt(sum) != 0.0;
}

// The packed table is written as it stands; its own sizes are the counts, so
// the two records always agree with each other.
void dump_curv() {
  const int n = int(curnam.size());
  const int m = int(curpa.size());
  fio::record r;
  r.i4(n).i4(m);
  wrec(uout, r);
  r.clear();
  for (int i = 1; i <= n; ++i) r.text(curnam(i), namelen);
  if (m > 0) r.reals(curpa.data(), m);
  wrec(uout, r);
}

void rest_curv() {
  dalloc_cur(headcp, tailcp);
  curnam.deallocate();
  curpa.deallocate();
  fio::record_in r = get();
  const int n = r.i4();
  const int m = r.i4();
  if (n < 0 || m < n) damaged();
  r = get();
  // Tested before allocate, so a count that is rejected never sizes an array.
  if (!r.counts_fit(n, namelen)) damaged();
  curnam.allocate(n);
  for (int i = 1; i <= n; ++i) curnam(i) = r.text(namelen);
  if (!r.counts_fit(m, 8)) damaged();
  curpa.allocate(m);
  if (m > 0) r.reals(curpa.data(), m);
  nlcur = n;
  numpac = m;

  // Curve j owns curpa(curpa(j) .. curpa(j+1)-1), the last one up to numpac.
  for (int j = 1; j <= n; ++j) {
    const double b0 = curpa(j);
    const double b1 = j < n ? curpa(j + 1) : double(m) + 1.0;
    // Each start must lie behind the n indices and below the next one, so every curve has at least
    // one parameter. The negated form also rejects a NaN.
    if (!(b0 >= n + 1 && b0 < b1 && b1 <= double(m) + 1.0)) damaged();
    const int lo = int(b0), hi = int(b1) - 1;
    auto c = std::make_unique<curpar>();
    c->name = curnam(j);
    c->dim = hi - lo + 1;
    c->vec.allocate(c->dim);
    for (int i = lo; i <= hi; ++i) c->vec(i - lo + 1) = curpa(i);
    add_cur(std::move(c), headcp, tailcp);
  }
}

void reset() {
  dalloc_cur(headcp, tailcp);
  nlcur = 0;
  curnam.deallocate();
  curpa.deallocate();
  numpac = 0;
}

}  // namespace vosk::curv_db
