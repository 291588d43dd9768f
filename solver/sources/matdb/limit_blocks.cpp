// The FLCDEF and TFCDEF blocks: a curve of points given right after the card
// that names it (a section card, or ENDSEC for the curve of label 0),
// closed by a limit card and ENDFLC / ENDTFC.
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/timing.h"
#include "matdb/flc_db.h"
#include "matdb/tfc_db.h"

namespace vosk {

namespace {

using row4 = std::array<double, 4>;

// The first four numbers of every card up to the end card; the last of them
// is the limit card, so at least one card must come before the end card.
std::vector<row4> read_rows(std::string_view subr, std::string_view endkey, std::string_view who) {
  std::vector<row4> rows;
  for (;;) {
    c_input::listen(subr);
    if (c_input::exists(endkey)) break;
    rows.push_back({lispa0::param(1), lispa0::param(2), lispa0::param(3), lispa0::param(4)});
  }
  if (rows.empty()) runend(std::string(who) + ": LIMIT CARD EXPECTED BEFORE " + std::string(endkey));
  return rows;
}

// The label of the block: the caller's unless LABEL says otherwise (then a
// warning and the caller's label follows the card).
int block_label(int& lbl, std::string_view echo, std::string_view kind) {
  const int card = c_input::getint("LABEL", lbl, echo);
  if (card != lbl) {
    wline(lispa0::lures, "Warning: Non coincident " + std::string(kind) + " labels " + fmt::I(lbl, 5) +
                             fmt::I(card, 5));
    lbl = card;
  }
  return lbl;
}

void replaced_warning(std::string_view kind, int lbl) {
  wline(lispa0::lures, "Warning: " + std::string(kind) + " with label " + inttoch(lbl, 0) +
                           " exists and old curve will be deleted.");
}

}  // namespace

void rdflc(int& lbl) {
  c_input::listen("RDFLC ");
  if (!c_input::exists("FLCDEF")) {
    c_input::backs = true;
    return;
  }
  auto f = flc_db::new_flc();
  f->lbl = block_label(lbl, " FLC LABEL ........................", "FLC");

  bool found = false;
  flc_db::flc_tp* old = nullptr;
  flc_db::srch_flc(flc_db::hpflc, lbl, found, old);
  if (found) {
    replaced_warning("FLC", lbl);
    flc_db::del_flc(old, flc_db::hpflc, flc_db::tpflc);  // the count stays
  } else {
    ++flc_db::nflc;
  }
  if (c_input::exists("PORCEN")) {
    f->sttyp = 2;
  } else if (c_input::exists("LOGARI")) {
    f->sttyp = 3;
  }

  const std::vector<row4> rows = read_rows("RDFLC ", "ENDFLC", "RDFLC");
  f->npt = static_cast<int>(rows.size()) - 1;
  f->cv.allocate(2, f->npt);
  for (int i = 1; i <= f->npt; ++i) {
    const row4& c = rows[i - 1];
    switch (f->sttyp) {
      case 2:
        f->cv(1, i) = 0.01 * c[0];
        f->cv(2, i) = 0.01 * c[1];
        break;
      case 3:
        f->cv(1, i) = std::exp(c[0]) - 1.0;
        f->cv(2, i) = std::exp(c[1]) - 1.0;
        break;
      default:
        f->cv(1, i) = c[0];
        f->cv(2, i) = c[1];
    }
  }
  const row4& l = rows.back();
  f->lmm = 0.01 * l[0];
  f->lmps = std::numbers::pi * l[1] / 180.0;
  f->lmls = f->sttyp == 2 ? 0.01 * l[2] : (f->sttyp == 3 ? std::exp(l[2]) - 1.0 : l[2]);
  f->lmt = 0.01 * l[3];
  flc_db::add_flc(std::move(f), flc_db::hpflc, flc_db::tpflc);  // a replacement goes to the tail
}

void rdtfc(int& lbl) {
  c_input::listen("RDTFC ");
  if (!c_input::exists("TFCDEF")) {
    c_input::backs = true;
    return;
  }
  auto t = tfc_db::new_tfc();
  t->lbl = block_label(lbl, " TFC LABEL ........................", "TFC");

  bool found = false;
  tfc_db::tfc_tp* old = nullptr;
  tfc_db::srch_tfc(tfc_db::hptfc, lbl, found, old);
  if (found) {
    replaced_warning("TFC", lbl);
    tfc_db::del_tfc(old, tfc_db::hptfc, tfc_db::tptfc);
  } else {
    ++tfc_db::ntfc;
  }

  const std::vector<row4> rows = read_rows("RDTFC ", "ENDTFC", "RDTFC");
  t->npt = static_cast<int>(rows.size()) - 1;
  t->cv.allocate(2, t->npt);
  for (int i = 1; i <= t->npt; ++i) {
    t->cv(1, i) = rows[i - 1][0];  // triaxiality
    t->cv(2, i) = rows[i - 1][1];  // fracture strain
  }
  const row4& l = rows.back();
  t->lmm = 0.01 * l[0];
  t->lmps = std::numbers::pi * l[1] / 180.0;
  t->lmls = l[2];
  t->lmt = 0.01 * l[3];
  tfc_db::add_tfc(std::move(t), tfc_db::hptfc, tfc_db::tptfc);
}

}  // namespace vosk
