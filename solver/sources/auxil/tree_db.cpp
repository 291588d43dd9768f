/*
 * Insertion and lookup take the same descent by sort value, and insertion sets the up links that
 * let the destructor climb back without recursion or a stack.
 */
#include "auxil/tree_db.h"

namespace vosk {

tr_nod::~tr_nod() {
  tr_nod* p = this;
  for (;;) {
    if (p->min) {
      p = p->min.get();
    } else if (p->max) {
      p = p->max.get();
    } else {
      // Back at the starting node with both links empty, so the members' own destruction has
      // nothing left to recurse into.
      if (p == this) break;
      tr_nod* q = p->up;
      if (q->min.get() == p)
        q->min.reset();  // p is a leaf: its destructor has nothing below it
      else
        q->max.reset();
      // The parent is examined again: it may still have a max subtree, or now be a leaf itself.
      p = q;
    }
  }
}

namespace tree_db {

std::unique_ptr<tr_nod> new_trnod() { return std::make_unique<tr_nod>(); }

tr_nod* add_trnod(std::unique_ptr<tr_nod> new_, std::unique_ptr<tr_nod>& headt) {
  if (!new_) return nullptr;
  new_->up = nullptr;
  if (!headt) {
    headt = std::move(new_);
    return headt.get();
  }
  tr_nod* p = headt.get();
  for (;;) {
    std::unique_ptr<tr_nod>* side;
    if (p->srt < new_->srt)
      side = &p->max;
    else if (p->srt > new_->srt)
      side = &p->min;
    else
      return nullptr;  // already present: new_ goes
    if (!*side) {
      // Set before the move, which leaves new_ null.
      new_->up = p;
      *side = std::move(new_);
      return side->get();
    }
    p = side->get();
  }
}

int schr_trnod(int srt, const tr_nod* headt) {
  const tr_nod* p = headt;
  while (p) {
    if (p->srt < srt)
      p = p->max.get();
    else if (p->srt > srt)
      p = p->min.get();
    else
      return p->lbl;
  }
  // A node whose stored number is 0 gives the same result as an absent one.
  return 0;
}

void dalloc_trnod(std::unique_ptr<tr_nod>& headt) { headt.reset(); }

}  // namespace tree_db
}  // namespace vosk
