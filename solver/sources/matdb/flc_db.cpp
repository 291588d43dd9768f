// The forming-limit curve list: records, the built-in curve and the restart
// section.
#include "matdb/flc_db.h"

#include <cmath>
#include <numbers>

#include "input/fio.h"
#include "input/runend.h"
#include "matdb/rest_io.h"

namespace vosk::flc_db {

flc_tp::~flc_tp() {
  while (next) {
    std::unique_ptr<flc_tp> after = std::move(next->next);
    next = std::move(after);
  }
}

void reset() {
  hpflc.reset();
  tpflc = nullptr;
  nflc = 0;
}

std::unique_ptr<flc_tp> new_flc() { return std::make_unique<flc_tp>(); }

void add_flc(std::unique_ptr<flc_tp> r, std::unique_ptr<flc_tp>& head, flc_tp*& tail) {
  if (!r) return;
  flc_tp* raw = r.get();
  if (!head) {
    head = std::move(r);
  } else {
    tail->next = std::move(r);
  }
  tail = raw;
}

void srch_flc(const std::unique_ptr<flc_tp>& head, int lbl, bool& found, flc_tp*& flc) {
  for (flc_tp* f = head.get(); f; f = f->next.get()) {
    if (f->lbl == lbl) {
      found = true;
      flc = f;
      return;
    }
  }
  found = false;
  flc = nullptr;
}

void del_flc(flc_tp*& elm, std::unique_ptr<flc_tp>& head, flc_tp*& tail) {
  if (!elm) return;
  const int lbl = elm->lbl;
  elm = nullptr;
  flc_tp* prev = nullptr;
  for (std::unique_ptr<flc_tp>* link = &head; *link; link = &(*link)->next) {
    if ((*link)->lbl == lbl) {
      std::unique_ptr<flc_tp> gone = std::move(*link);
      *link = std::move(gone->next);
      if (tail == gone.get()) tail = prev;
      return;  // gone and its points are released here
    }
    prev = link->get();
  }
}

// The built-in curve, label 0, given in fractions.
void ini_flc_db() {
  static constexpr double pts[7][2] = {{-0.2, 0.53}, {-0.1, 0.44}, {0.0, 0.34}, {0.05, 0.28},
                                       {0.1, 0.33},  {0.2, 0.38},  {0.4, 0.47}};
  auto f = new_flc();
  f->lbl = 0;
  f->sttyp = 1;
  f->npt = 7;
  f->cv.allocate(2, 7);
  for (int j = 1; j <= 7; ++j) {
    f->cv(1, j) = pts[j - 1][0];
    f->cv(2, j) = pts[j - 1][1];
  }
  f->lmm = 0.1;
  f->lmps = std::numbers::pi / 36.0;
  f->lmls = 0.005;
  f->lmt = 0.2;
  add_flc(std::move(f), hpflc, tpflc);
  ++nflc;
}

// Restart section: (nflc); per curve (lbl, sttyp, npt), the points when
// npt > 0 (minor then major strain, point by point), (lmm, lmps, lmls, lmt).
void dump_flc() {
  const int u = matdb_io::unit_out;
  wrec(u, fio::record().i4(nflc));
  for (const flc_tp* f = hpflc.get(); f; f = f->next.get()) {
    wrec(u, fio::record().i4(f->lbl).i4(f->sttyp).i4(f->npt));
    if (f->npt > 0) wrec(u, fio::record().reals(f->cv.data(), 2 * std::ptrdiff_t(f->npt)));
    wrec(u, fio::record().r8(f->lmm).r8(f->lmps).r8(f->lmls).r8(f->lmt));
  }
}

// Reads the section into an empty list (a list left from before is dropped,
// so the restarted run holds exactly the dumped curves).
void rest_flc() {
  static constexpr const char* who = "REST_FLC";
  reset();
  fio::record_in r;
  matdb_io::read(r, who);
  const int n = r.i4();
  for (int k = 1; k <= n; ++k) {
    auto f = new_flc();
    matdb_io::read(r, who);
    f->lbl = r.i4();
    f->sttyp = r.i4();
    f->npt = r.i4();
    if (f->npt < 0) matdb_io::damaged(who);
    if (f->npt > 0) {
      matdb_io::read(r, who);
      matdb_io::fits(r, 2LL * f->npt, 8, who);
      f->cv.allocate(2, f->npt);
      r.reals(f->cv.data(), 2 * std::ptrdiff_t(f->npt));
    }
    matdb_io::read(r, who);
    f->lmm = r.r8();
    f->lmps = r.r8();
    f->lmls = r.r8();
    f->lmt = r.r8();
    add_flc(std::move(f), hpflc, tpflc);
    ++nflc;
  }
}

}  // namespace vosk::flc_db
