// The point and boundary lists of the three-dimensional cut.
#include "cuttin/cut_db.h"

#include <utility>

#include "cuttin/cut2_db.h"

namespace vosk {

namespace {

// Frees a chain from its head one record at a time, so that a long list
// does not free itself recursively.
template <class R>
void cut_free_chain(std::unique_ptr<R>& head) {
  while (head) head = std::move(head->next);
}

template <class R>
void cut_append(std::unique_ptr<R> new_, std::unique_ptr<R>& head, R*& tail) {
  // A successor still hanging on the new record is freed here, so the record is surely the last
  // one once it is linked.
  new_->next.reset();
  R* raw = new_.get();
  // A null tail is what marks the list as empty, so whoever empties the head must null the tail
  // too; a stale tail would link the new record behind a freed one.
  if (tail)
    tail->next = std::move(new_);
  else
    head = std::move(new_);
  tail = raw;
}

template <class R, class Key>
void cut_search(const std::unique_ptr<R>& head, R*& anter, R*& posic, Key key, bool& found) {
  anter = nullptr;
  for (R* p = head.get(); p; p = p->next.get()) {
    if (key(*p)) {
      posic = p;
      found = true;
      return;
    }
    // Trails one record behind p, so that on a hit it is the predecessor cut_unlink needs, and
    // still null when the head itself matches.
    anter = p;
  }
  anter = nullptr;
  posic = nullptr;
  found = false;
}

template <class R>
void cut_unlink(std::unique_ptr<R>& head, R*& tail, R*& anter, R*& posic) {
  if (!posic) return;
  // The pointer that owns posic, either the predecessor's next or the head; anter must be the
  // direct predecessor, as the searches deliver it, or the wrong records are freed.
  std::unique_ptr<R>& owner = anter ? anter->next : head;
  // Compared while posic still exists. Removing the only record sets the tail to null, since anter
  // is null then, which leaves a proper empty list.
  if (tail == posic) tail = anter;
  // The successor is taken out of posic before posic is destroyed, so the rest of the chain
  // survives.
  owner = std::move(posic->next);  // frees posic
  anter = nullptr;
  posic = nullptr;
}

}  // namespace

namespace cut_db {

void reset() {
  ix = 1;
  iy = 2;
  iz = 3;
  relief = false;
  phimin = 0.0;
  ir = 1;
  npoic = 0;
  remove = "INSIDE";
  edgen.deallocate();
  nodbeg = 0;
  nodend = 0;
  delete_nod(headn, tailn);
  del_list_lseg(headl, taill);
}

void ini_nod(std::unique_ptr<node>& head, node*& tail) { delete_nod(head, tail); }

void add_nod(std::unique_ptr<node> new_, std::unique_ptr<node>& head, node*& tail) {
  cut_append(std::move(new_), head, tail);
}

void srch_nod(const std::unique_ptr<node>& head, node*& anter, node*& posic, int number, bool& found) {
  cut_search(head, anter, posic, [number](const node& r) { return r.node == number; }, found);
}

void del_nod(std::unique_ptr<node>& head, node*& tail, node*& anter, node*& posic) {
  cut_unlink(head, tail, anter, posic);
}

void delete_nod(std::unique_ptr<node>& head, node*& tail) {
  cut_free_chain(head);
  tail = nullptr;
}

void ini_lseg(std::unique_ptr<lseg>& head, lseg*& tail) { del_list_lseg(head, tail); }

void add_lseg(std::unique_ptr<lseg> new_, std::unique_ptr<lseg>& head, lseg*& tail) {
  cut_append(std::move(new_), head, tail);
}

void srch_lseg(const std::unique_ptr<lseg>& head, lseg*& anter, lseg*& posic, int number, bool& found) {
  cut_search(head, anter, posic, [number](const lseg& r) { return r.lnods(2) == number; }, found);
}

void del_lseg(std::unique_ptr<lseg>& head, lseg*& tail, lseg*& anter, lseg*& posic) {
  cut_unlink(head, tail, anter, posic);
}

void del_list_lseg(std::unique_ptr<lseg>& head, lseg*& tail) {
  cut_free_chain(head);
  tail = nullptr;
}

}  // namespace cut_db

namespace cut2_db {

void reset() {
  ir = 1;
  xl = {};
  yl = {};
}

}  // namespace cut2_db

}  // namespace vosk
