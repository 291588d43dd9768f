/*
 * Keeps a singly linked list in which each record owns the next, with a raw tail pointer so that
 * appending needs no walk. The list operations take head and tail as arguments and also serve
 * callers' own lists, while the dump and restore work on the shared list and must agree on record
 * order and width.
 */
#include "mainp/ifx_db.h"

#include "auxil/chain.h"

#include <algorithm>

#include "input/fio.h"
#include "input/runend.h"

namespace vosk::ifx_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;

fio::record_in get() { return rrec(uin, "REST_IFX"); }

}  // namespace

ifx_nod::~ifx_nod() {
  drop_chain(next);
}

void ini_ifx(std::unique_ptr<ifx_nod>& h, ifx_nod*& t) {
  h.reset();
  t = nullptr;
}

void new_ifx(std::unique_ptr<ifx_nod>& rec) { rec = std::make_unique<ifx_nod>(); }

void add_ifx(std::unique_ptr<ifx_nod> rec, std::unique_ptr<ifx_nod>& h, ifx_nod*& t) {
  // Frees any successors the record still owns, so that it really is the last one when tail points
  // to it.
  rec->next.reset();
  ifx_nod* raw = rec.get();
  if (t)
    t->next = std::move(rec);
  else
    h = std::move(rec);
  t = raw;
}

void srch_ifx(const std::unique_ptr<ifx_nod>& h, ifx_nod*& anter, ifx_nod*& posic, int label, bool& found) {
  anter = nullptr;
  // Shared by searches on every list, so the next search overwrites it.
  ipos_ifx = 0;
  for (ifx_nod* p = h.get(); p; anter = p, p = p->next.get()) {
    ++ipos_ifx;
    if (p->ifix(1) == label) {
      posic = p;
      found = true;
      return;
    }
  }
  anter = posic = nullptr;
  found = false;
}

void del_ifx(std::unique_ptr<ifx_nod>& h, ifx_nod*& t, ifx_nod*& anter, ifx_nod*& posic) {
  if (unlink_chain(h, t, anter, posic)) anter = posic = nullptr;
}

// The records written are those the list holds, up to nifx; the count
// written is how many there are, so the section always reads back whole.
void dump_ifx() {
  int n = 0;
  for (const ifx_nod* p = head.get(); p && n < nifx; p = p->next.get()) ++n;
  // Label plus codes, within the eight slots of ifix_: nd1 = 6 writes 7 integers.
  const int w = std::min(std::max(nd1, 0), 7) + 1;
  fio::record r;
  r.i4(nd1).i4(n);
  wrec(uout, r);
  int k = 0;
  for (const ifx_nod* p = head.get(); p && k < n; p = p->next.get(), ++k) {
    r.clear();
    r.ints(p->ifix_, w);
    wrec(uout, r);
  }
}

void rest_ifx() {
  ini_ifx(head, tail);
  nifx = 0;
  fio::record_in r = get();
  const int d = r.i4();
  const int n = r.i4();
  // Checked before the loop, since d + 1 integers go into eight slots.
  if (d < 0 || d > 7 || n < 0) runen3("REST_IFX: DAMAGED FIXITY SECTION IN THE RESTART FILE");
  nd1 = d;
  for (int k = 1; k <= n; ++k) {
    r = get();
    std::unique_ptr<ifx_nod> rec;
    new_ifx(rec);
    r.ints(rec->ifix_, d + 1);
    add_ifx(std::move(rec), head, tail);
  }
  // add_ifx does not count records.
  nifx = n;
}

void reset() {
  ini_ifx(head, tail);
  nifx = 0;
  nd1 = 0;
  ipos_ifx = 0;
}

}  // namespace vosk::ifx_db
