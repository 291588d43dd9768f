#include "matdb/wrt_mat_db.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"

namespace vosk {

namespace {

constexpr int f17 = 17;

// Integer property k of a section, 0 when the section holds fewer.
int iprop_or_0(const mat_dba::section& s, int k) { return s.iprop.size() >= k ? s.iprop(k) : 0; }

// The curve labels a section names: the FLC in iprop(3) for SOLID, SHELL1
// and SHELL2; the TFC in iprop(4) (SOLID, SHELL1) or iprop(5) (SHELL2).
int flc_label(const mat_dba::section& s) {
  return s.secty == 0 || s.secty == 11 || s.secty == 12 ? iprop_or_0(s, 3) : 0;
}
int tfc_label(const mat_dba::section& s) {
  if (s.secty == 0 || s.secty == 11) return iprop_or_0(s, 4);
  if (s.secty == 12) return iprop_or_0(s, 5);
  return 0;
}

}  // namespace

void wrflc(int lbl, int iout) {
  bool found = false;
  flc_db::flc_tp* c = nullptr;
  flc_db::srch_flc(flc_db::hpflc, lbl, found, c);
  if (!found) {
    wrec(iout, fio::record().i4(lbl).i4(1).i4(0));
    wrec(iout, fio::record().r8(0.0).r8(0.0).r8(0.0).r8(0.0));
    wrec(iout, fio::record());
    return;
  }
  wrec(iout, fio::record().i4(c->lbl).i4(c->sttyp).i4(c->npt));
  // The curve is held in engineering strain as a fraction; it goes back in
  // the measure of its input.
  auto back = [st = c->sttyp](double e) { return st == 2 ? 100.0 * e : st == 3 ? std::log(1.0 + e) : e; };
  if (c->sttyp < 1 || c->sttyp > 3) return;
  wrec(iout, fio::record().r8(c->lmm).r8(c->lmps).r8(back(c->lmls)).r8(c->lmt));
  fio::record pts;
  for (int i = 1; i <= c->npt; ++i) pts.r8(back(c->cv(1, i))).r8(back(c->cv(2, i)));
  wrec(iout, pts);
}

void wrtfc(int lbl, int iout) {
  bool found = false;
  tfc_db::tfc_tp* c = nullptr;
  tfc_db::srch_tfc(tfc_db::hptfc, lbl, found, c);
  if (!found) return;
  wrec(iout, fio::record().i4(c->lbl).i4(c->npt));
  wrec(iout, fio::record().r8(c->lmm).r8(c->lmps).r8(c->lmls).r8(c->lmt));
  fio::record pts;
  for (int i = 1; i <= c->npt; ++i) pts.r8(c->cv(1, i)).r8(c->cv(2, i));
  wrec(iout, pts);
}

namespace mat_dba {

void wrt_mat_db() {
  const int ns = nusect;
  if (psecs.size() < ns) runen3("WRT_MAT_DB: the section pointers do not cover every section");
  std::vector<int> flcs(std::size_t(std::max(ns, 0)), 0);
  std::vector<int> flclbl;
  for (int j = 1; j <= ns; ++j) {
    const section& s = *psecs(j).p;
    if (s.mabas < 0) continue;  // no base material: 0, and no label of its own
    flcs[std::size_t(j - 1)] = flc_label(s);
    if (std::find(flclbl.begin(), flclbl.end(), flc_label(s)) == flclbl.end()) flclbl.push_back(flc_label(s));
  }
  fio::record r;
  r.ints(flcs.data(), std::ptrdiff_t(flcs.size())).i4(int(flclbl.size()));
  wrec(f17, r);
  for (int lbl : flclbl) wrflc(lbl, f17);

  for (int j = 1; j <= ns; ++j) {
    const section& s = *psecs(j).p;
    const int ni = s.secdef(1), nr = s.secdef(2);
    if (s.iprop.size() < ni || s.rprop.size() < nr)
      runen3("WRT_MAT_DB: section " + std::to_string(s.secno) + " holds fewer properties than its counts");
    wrec(f17, fio::record().i4(s.secno).i4(s.secty).i4(ni).i4(nr).i4(s.secdef(3)));
    wrec(f17, fio::record().ints(s.iprop.data(), std::max(ni, 0)));
    wrec(f17, fio::record().reals(s.rprop.data(), std::max(nr, 0)));
    wrtfc(tfc_label(s), f17);
  }
}

}  // namespace mat_dba

}  // namespace vosk
