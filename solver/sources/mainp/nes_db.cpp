/*
 * Collects constraint entries in an owning list with a raw tail for appending, then copies them in
 * order into the table nesdat.
 */
#include "mainp/nes_db.h"

#include "auxil/chain.h"

#include <utility>

namespace vosk::nes_db {

nes_nod::~nes_nod() {
  drop_chain(next);
}

void ini_nes(std::unique_ptr<nes_nod>& head, nes_nod*& tail) {
  head.reset();
  tail = nullptr;
}

void add_nes(std::unique_ptr<nes_nod> rec, std::unique_ptr<nes_nod>& head, nes_nod*& tail) {
  rec->next.reset();
  nes_nod* raw = rec.get();
  if (tail)
    tail->next = std::move(rec);
  else
    head = std::move(rec);
  tail = raw;
}

void store_nes(std::unique_ptr<nes_nod>& head) {
  int i = 0;
  // The size test ends the copy once nesdat is full; records beyond it are freed without being
  // stored.
  for (const nes_nod* p = head.get(); p && i < nesdat.size(); p = p->next.get()) {
    ++i;
    nesdat(i) = {p->node, p->ndof, p->factor};
  }
  head.reset();
}

void reset() {
  nesdat.deallocate();
  nnes = 0;
}

}  // namespace vosk::nes_db
