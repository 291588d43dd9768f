// The triaxiality-fracture curve list: records and the restart section.
#include "matdb/tfc_db.h"

#include "input/fio.h"
#include "input/runend.h"
#include "matdb/rest_io.h"

namespace vosk::tfc_db {

// Frees the chain in a loop, because the implicit destructor would recurse once per curve and a
// long list could exhaust the stack. Each successor is detached before its owner dies.
tfc_tp::~tfc_tp() {
  while (next) {
    std::unique_ptr<tfc_tp> after = std::move(next->next);
    next = std::move(after);
  }
}

void reset() {
  hptfc.reset();
  tptfc = nullptr;
  ntfc = 0;
}

std::unique_ptr<tfc_tp> new_tfc() { return std::make_unique<tfc_tp>(); }

// Takes ownership and appends in constant time, so tail must be the last node whenever head is
// set. A null record is ignored, and ntfc is left to the caller.
void add_tfc(std::unique_ptr<tfc_tp> r, std::unique_ptr<tfc_tp>& head, tfc_tp*& tail) {
  if (!r) return;
  tfc_tp* raw = r.get();
  if (!head) {
    head = std::move(r);
  } else {
    tail->next = std::move(r);
  }
  tail = raw;
}

// Removes the first curve with elm's label, which is not elm itself if an earlier curve shares
// that label. The label is copied first because elm is cleared; ntfc is not changed.
void del_tfc(tfc_tp*& elm, std::unique_ptr<tfc_tp>& head, tfc_tp*& tail) {
  if (!elm) return;
  const int lbl = elm->lbl;
  elm = nullptr;
  tfc_tp* prev = nullptr;
  // Walking the owning pointers lets the head be unlinked like an inner node.
  for (std::unique_ptr<tfc_tp>* link = &head; *link; link = &(*link)->next) {
    if ((*link)->lbl == lbl) {
      std::unique_ptr<tfc_tp> gone = std::move(*link);
      *link = std::move(gone->next);
      // prev is still null when the head goes, so removing the sole curve leaves a null tail.
      if (tail == gone.get()) tail = prev;
      return;
    }
    prev = link->get();
  }
}

// Restart section: (ntfc); per curve (lbl, npt), the points when npt >= 1
// (triaxiality then strain, point by point), (lmm, lmps, lmls, lmt).
void dump_tfc() {
  const int u = matdb_io::unit_out;
  // rest_tfc reads exactly this many curves, so ntfc must equal the length of the list.
  wrec(u, fio::record().i4(ntfc));
  for (const tfc_tp* t = hptfc.get(); t; t = t->next.get()) {
    wrec(u, fio::record().i4(t->lbl).i4(t->npt));
    if (t->npt >= 1) wrec(u, fio::record().reals(t->cv.data(), 2 * std::ptrdiff_t(t->npt)));
    wrec(u, fio::record().r8(t->lmm).r8(t->lmps).r8(t->lmls).r8(t->lmt));
  }
}

// Reads the section into an empty list.
void rest_tfc() {
  static constexpr const char* who = "REST_TFC";
  reset();
  fio::record_in r;
  matdb_io::read(r, who);
  const int n = r.i4();
  for (int k = 1; k <= n; ++k) {
    auto t = new_tfc();
    matdb_io::read(r, who);
    t->lbl = r.i4();
    t->npt = r.i4();
    if (t->npt < 0) matdb_io::damaged(who);
    if (t->npt >= 1) {
      matdb_io::read(r, who);
      // The count is formed in 64 bits because 2 * npt can overflow an int.
      matdb_io::fits(r, 2LL * t->npt, 8, who);
      t->cv.allocate(2, t->npt);
      r.reals(t->cv.data(), 2 * std::ptrdiff_t(t->npt));
    }
    matdb_io::read(r, who);
    t->lmm = r.r8();
    t->lmps = r.r8();
    t->lmls = r.r8();
    t->lmt = r.r8();
    add_tfc(std::move(t), hptfc, tptfc);
    ++ntfc;
  }
}

}  // namespace vosk::tfc_db
