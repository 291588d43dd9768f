// A TSSOLA set in the files that outlive a run: its restart section (dump28
// writes it, the set input and rest28 read it back) and its block of the
// export file (expo28 writes it, the set input and impo28 read the binary
// form).
//
// Restart section, unit 50 (the driver reads S1 to S3):
//   S1  "ELSET "
//   S2  "TSSOLA", set name (C30)
//   S3  nelem
//   S4  nelem, nreqs, narch, ngaus (I4), gauss, small (L4), plstr (I4),
//       angdf (R8), locax (I4), btscal, beta(3), psg(2, 2) (R8), isg(2, 2)
//       (I4): 120 bytes
//   S5  initialminthickness (R8), iscomputedinitialminthickness (L4)
// per element, head to tail:
//   E1  numel, matno, lnods(8), size1, size2 (I4), the extents of gausv
//       (0 and 0 without it)
//   E2  angle, dvol(3), cdq(4, 2, 4, 2), cartd(8), nfdas(8, 4, 2),
//       area(4, 2), jacin(2, 2, 2), alpha (R8): 157 reals
//   E3  stint(6, ngaus) (R8)
//   E4  gausv(size1, size2) (R8)                  size1 > 0 (empty for size2 0)
//   E5  strpl(7, ngaus), pwork(3, ngaus) (R8)
// after the last element:
//   S6  ngrqs(1:nreqs) (I4)                       nreqs > 0
// Not in the file: ehb and fac (kept as created) and the heat terms therf
// (formed by the forces of a step and used by the heat residual of the same
// step); an element's own gauss flag is the set's.
//
// Export block, binary form (unit 46):
//   B1  28 (I4), set name (C30)
//   B2  nelem, ngaus (I4), angdf (R8), small (L4), locax (I4), beta(3) (R8)
// per element, list order:
//   E1  numel, section number, labels of the 8 nodes (I4), angle (R8)
//   with internal variables (itask 1) only:
//   E1b alpha (R8)
//   E2  nvare (I4), the first extent of gausv (0 without it)
//   E3  gausv(1:nvare, 1:ngaus) (R8)              nvare > 0
// Card form (unit 10): itask 0 the set card, the options card over two
// lines and one card per element, any other value the block of the
// internal variables.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"
#include "tsolag/thermal_solid_files.h"
#include "tssolag/ele28_db.h"

namespace vosk::ele28_db {

namespace {

constexpr std::string_view rs28_who = "REST28";
constexpr int rs28_e2_reals = 1 + 3 + 64 + 8 + 64 + 8 + 8 + 1;

void rs28_put(fio::record& r) {
  wrec(thermal_solid::dump_unit, r);
  r.clear();
}

int ex28_count(const ele28* heade) {
  int n = 0;
  for (const ele28* e = heade; e; e = e->next.get()) ++n;
  return n;
}

}  // namespace

void dump28(const ele28_set& elset) {
  const int nelem = ex28_count(elset.head.get());
  const std::ptrdiff_t ng = elset.ngaus;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP28: THE TSSOLA SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  fio::record r;
  r.text("ELSET ", 6);
  rs28_put(r);
  r.text("TSSOLA", 6).text(elset.sname, 30);
  rs28_put(r);
  r.i4(nelem);
  rs28_put(r);
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).i4(elset.ngaus).l4(elset.gauss).l4(elset.small).i4(elset.plstr);
  r.r8(elset.angdf).i4(elset.locax).r8(elset.btscal).reals(elset.beta.data(), 3).reals(elset.psg.data(), 4);
  r.ints(elset.isg.data(), 4);
  rs28_put(r);
  r.r8(elset.initialminthickness).l4(elset.iscomputedinitialminthickness);
  rs28_put(r);
  for (const ele28* e = elset.head.get(); e; e = e->next.get()) {
    thermal_solid::dump_element_head(r, *e);
    rs28_put(r);
    r.r8(e->angle).reals(e->dvol.data(), 3).reals(e->cdq.data(), 64).reals(e->cartd.data(), 8);
    r.reals(e->nfdas.data(), 64).reals(e->area.data(), 8).reals(e->jacin.data(), 8).r8(e->alpha);
    rs28_put(r);
    r.reals(e->stint.data(), 6 * ng);
    rs28_put(r);
    if (e->gausv.allocated() && e->gausv.size(1) > 0) {
      r.reals(e->gausv);
      rs28_put(r);
    }
    r.reals(e->strpl.data(), 7 * ng).reals(e->pwork.data(), 3 * ng);
    rs28_put(r);
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    rs28_put(r);
  }
}

void rest28_set(ele28_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus) {
  constexpr std::string_view who = "INPD28";
  const std::string of_set = " OF THE TSSOLA SET " + std::string(trim(elset.sname));
  const std::string s4 = "RECORD S4" + of_set;
  fio::record_in r = ele18_db::rest18_record(who, s4, 120);
  nelem = rest_range(who, s4, "ELEMENT COUNT", r.i4(), 0, 2147483647);
  nreqs = rest_range(who, s4, "REQUEST COUNT", r.i4(), 0, 2147483647);
  narch = r.i4();
  ngaus = rest_range(who, s4, "GAUSS-POINT COUNT", r.i4(), 2, maxgp);
  elset.gauss = r.l4();
  elset.small = r.l4();
  elset.plstr = r.i4();
  elset.angdf = r.r8();
  elset.locax = rest_range(who, s4, "LOCAL AXIS", r.i4(), 0, 3);
  elset.btscal = r.r8();
  r.reals(elset.beta.data(), 3);
  r.reals(elset.psg.data(), 4);
  r.ints(elset.isg.data(), 4);
  for (int k = 0; k < 4; ++k) rest_range(who, s4, "THICKNESS POINT", elset.isg.data()[k], 1, ngaus);
  r = ele18_db::rest18_record(who, "RECORD S5" + of_set, 12);
  elset.initialminthickness = r.r8();
  elset.iscomputedinitialminthickness = r.l4();
}

void rest28(int nelem, int nreqs, std::unique_ptr<ele28>& heade, ele28*& taile, ivec& ngrqs, int ngaus, bool gauss) {
  const std::ptrdiff_t ng = ngaus;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele28> e;
    new_ele28e(e);
    const std::string at = " OF ELEMENT " + std::to_string(k) + " OF THE TSSOLA SET";
    int size1 = 0, size2 = 0;
    thermal_solid::rest_element_head(*e, size1, size2, rs28_who, "RECORD E1" + at);
    fio::record_in r = ele18_db::rest18_record(rs28_who, "RECORD E2" + at, 8 * rs28_e2_reals);
    e->angle = r.r8();
    r.reals(e->dvol.data(), 3);
    r.reals(e->cdq.data(), 64);
    r.reals(e->cartd.data(), 8);
    r.reals(e->nfdas.data(), 64);
    r.reals(e->area.data(), 8);
    r.reals(e->jacin.data(), 8);
    e->alpha = r.r8();
    r = ele18_db::rest18_record(rs28_who, "RECORD E3" + at, std::size_t(48 * ngaus));
    r.reals(e->stint.data(), 6 * ng);
    if (size1 > 0) thermal_solid::rest_variables(*e, size1, size2, rs28_who, "RECORD E4" + at);
    r = ele18_db::rest18_record(rs28_who, "RECORD E5" + at, std::size_t(80 * ngaus));
    r.reals(e->strpl.data(), 7 * ng);
    r.reals(e->pwork.data(), 3 * ng);
    e->gauss = gauss;
    add_ele28e(std::move(e), heade, taile);
  }
  if (nreqs > 0) rest_requests(thermal_solid::read_unit, rs28_who, "RECORD S6 OF THE TSSOLA SET", nreqs, ngrqs);
}

namespace {

void ex28_binary(const ele28_set& elset, int itask) {
  constexpr int u = thermal_solid::binary_unit;
  fio::record r;
  wrec(u, r.i4(28).text(elset.sname, 30));
  r.clear();
  r.i4(ex28_count(elset.head.get())).i4(elset.ngaus).r8(elset.angdf).l4(elset.small).i4(elset.locax);
  wrec(u, r.reals(elset.beta.data(), 3));
  int matno = -1, secno = 0;
  for (const ele28* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = thermal_solid::section_at(matno, "EXPO28").secno;
    }
    r.clear();
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= 8; ++i) r.i4(thermal_solid::node_label(e->lnods(i)));
    wrec(u, r.r8(e->angle));
    if (itask != 1) continue;
    r.clear();
    wrec(u, r.r8(e->alpha));
    thermal_solid::export_variables(*e);
  }
}

void ex28_cards(const ele28_set& elset) {
  constexpr int u = thermal_solid::card_unit;
  wline(u, "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: TSSOLAG  NELEM:" +
               fmt::I(ex28_count(elset.head.get()), 7));
  wline(u, fmt::X(10) + "NREQS = 0 , NGAUS =" + fmt::I(elset.ngaus, 2) + " ANGLE: " + fmt::E(elset.angdf, 12, 4) +
               " \\");
  std::string s = fmt::X(10) + (elset.small ? "SMALL " : fmt::X(6)) + " BETA =";
  for (int i = 1; i <= 3; ++i) s += fmt::F(elset.beta(i), 10, 6);
  wline(u, s);
  int matno = -1, secno = 0;
  for (const ele28* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = thermal_solid::section_at(matno, "EXPO28").secno;
    }
    s = fmt::I(e->numel, 7) + fmt::I(secno, 3) + fmt::X(3);
    for (int i = 1; i <= 8; ++i) s += fmt::I(thermal_solid::node_label(e->lnods(i)), 7);
    wline(u, s + fmt::E(e->angle, 12, 4));
  }
}

}  // namespace

void expo28(const ele28_set& elset, bool ascii, int itask) {
  if (!ascii)
    ex28_binary(elset, itask);
  else if (itask == 0)
    ex28_cards(elset);
  else
    thermal_solid::variable_cards(elset.head.get());
}

void impo28(int nelem, int ngaus, std::unique_ptr<ele28>& heade, ele28*& taile) {
  constexpr std::string_view who = "IMPO28";
  ele28* old = heade.get();
  thermal_solid::import_sections sec(who);
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = thermal_solid::import_exact(10 * 4 + 8, who);
    const int numel = r.i4();
    const int isec = r.i4();
    int labels[8];
    r.ints(labels, 8);
    const double angle = r.r8();
    ele28* e = old;
    std::unique_ptr<ele28> fresh;
    if (gvar_db::overw) {
      if (!old)
        runend("IMPO28: THE EXPORT FILE HOLDS MORE ELEMENTS THAN THE SET TO OVERWRITE (" + std::to_string(k - 1) +
               ")");
      thermal_solid::label_changed(old->numel, numel);
      sec.position(old->matno);
      old = old->next.get();
    } else {
      new_ele28e(fresh);
      e = fresh.get();
      e->numel = numel;
      e->angle = angle;
      thermal_solid::import_nodes(*e, labels, who);
      sec.file(isec);
      e->matno = sec.matno;
      e->gauss = false;  // the geometry is not in the file
    }
    if (gvar_db::inter) {
      e->alpha = thermal_solid::import_exact(8, who).r8();
      thermal_solid::import_variables(*e, sec.nv, ngaus, who);
    }
    if (fresh) add_ele28e(std::move(fresh), heade, taile);
  }
}

}  // namespace vosk::ele28_db
