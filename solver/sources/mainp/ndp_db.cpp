/*
 * Builds two singly linked lists, one of dependent-node pairs and one of rigid bodies, in input
 * order. The head pointer owns the whole chain, while a raw tail pointer lets a record be appended
 * without walking the list. Pairs then move from their chain into the columns of ndpdat.
 */
#include "mainp/ndp_db.h"

#include "mainp/ctrl_db.h"

namespace vosk::ndp_db {

namespace {

// Unlinks the chain after rec record by record, so that a long chain is not
// released by one destructor call per record on the stack.
template <class T>
void release_chain(std::unique_ptr<T>& next) {
  while (next) next = std::move(next->next);
}

}  // namespace

ndp_nod::~ndp_nod() { release_chain(next); }
rigid_body::~rigid_body() { release_chain(next); }

void ini_ndp(std::unique_ptr<ndp_nod>& head, ndp_nod*& tail) {
  head.reset();
  tail = nullptr;
}

void add_ndp(std::unique_ptr<ndp_nod> rec, std::unique_ptr<ndp_nod>& head, ndp_nod*& tail) {
  rec->next.reset();
  // The address is taken before the move, because rec is null afterwards and tail must point at
  // the appended record.
  ndp_nod* p = rec.get();
  // A null tail is what marks an empty list, so head and tail have to be cleared together.
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = p;
}

void store_ndp(std::unique_ptr<ndp_nod>& head) {
  int n = 0;
  for (const ndp_nod* p = head.get(); p; p = p->next.get()) {
    ++n;
    ndpdat(1, n) = p->slave;
    ndpdat(2, n) = p->master;
  }
  head.reset();
}

void del_ndp(std::unique_ptr<ndp_nod>& head, ndp_nod*& tail) { ini_ndp(head, tail); }

void ini_rgb(std::unique_ptr<rigid_body>& head, rigid_body*& tail) {
  head.reset();
  tail = nullptr;
}

void add_rgb(std::unique_ptr<rigid_body> rec, std::unique_ptr<rigid_body>& head, rigid_body*& tail) {
  rec->next.reset();
  rigid_body* p = rec.get();
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = p;
}

void del_rgb(std::unique_ptr<rigid_body>& head, rigid_body*& tail) { ini_rgb(head, tail); }

bool with_rotations() {
  // With ndime 3, ndofn 3 and neulr 9 the result is false, since six codes are needed.
  return ctrl_db::neulr != 0 && ctrl_db::ndofn >= (ctrl_db::ndime == 2 ? 3 : 6);
}

void reset() {
  nndp = 0;
  ndpdat.deallocate();
  ini_rgb(head_rgb, tail_rgb);
}

}  // namespace vosk::ndp_db
