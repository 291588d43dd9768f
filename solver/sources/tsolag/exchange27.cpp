// A TSOLAG set in the files that outlive a run: its restart section (dump27
// writes it, the set input and rest27 read it back) and its block of the
// export file (expo27 writes it, the set input and impo27 read the binary
// form).
//
// Restart section, unit 50 (the driver reads S1 to S3):
//   S1  "ELSET "
//   S2  "TSOLAG", set name (C30)
//   S3  nelem
//   S4  nelem, nreqs, narch (I4), gauss, shell, stabl (L4), fstab (R8),
//       locax (I4), bbar (L4), plstr (I4), angdf(3), btscal (R8), small
//       (L4), ngaus (I4), and at its end check (L4), so that elements
//       appended to the set after a restart get the orientation check as
//       they would without one: 88 bytes
//   S5  gpc(3, ngaus) (R8)
// per element, head to tail:
//   E1  numel, matno, lnods(8), size1, size2 (I4), the extents of gausv
//       (0 and 0 without it)
//   E2  dvol(ngaus), angle(3), cartd(8, 3, ngaus), stint(6, ngaus) (R8)
//   E3  gausv(size1, size2) (R8)                 size1 > 0 (empty for size2 0)
//   E4  nfdas(2, 8, 4), jacin(2, 2, ngaus) (R8)   the set's shell
//   E5  stabe(3, 4), bmthg(8, 3) (R8)             the set's stabl
//   E6  strpl(7, ngaus), pwork(3, ngaus) (R8)
// after the last element:
//   S6  ngrqs(1:nreqs) (I4)                       nreqs > 0
// nfdas is written whole, as the element holds it (its thickness values in
// the first of the two rows). Not in the file: the elements' heat terms
// therf (formed by the forces of a step and used by the heat residual of
// the same step); an element's own gauss flag is the set's.
//
// Export block, binary form (unit 46):
//   B1  27 (I4)
//   B2  nelem, ngaus (I4), angdf(3) (R8), small, shell, bbar (L4), locax
// per element, list order:
//   E1  numel, section number, labels of the 8 nodes (I4), angle(3) (R8)
//   with internal variables (itask 1) only:
//   E2  nvare (I4), the first extent of gausv (0 without it)
//   E3  gausv(1:nvare, 1:ngaus) (R8)              nvare > 0
// Card form (unit 10): itask 0 the set card, the options card and one card
// per element (its angles on a continuation line, so that no line passes
// the 88 columns the card reader takes), any other value the block of the
// internal variables.
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"
#include "tsolag/ele27_db.h"
#include "tsolag/thermal_solid_files.h"

namespace vosk::ele27_db {

namespace {

constexpr std::string_view rs27_who = "REST27";

void rs27_put(fio::record& r) {
  wrec(thermal_solid::dump_unit, r);
  r.clear();
}

int ex27_count(const ele27* heade) {
  int n = 0;
  for (const ele27* e = heade; e; e = e->next.get()) ++n;
  return n;
}

}  // namespace

void dump27(const ele27_set& elset) {
  // The list gives the count, so that the reader takes exactly the
  // elements that follow.
  const int nelem = ex27_count(elset.head.get());
  const int ngaus = elset.ngaus;
  const std::ptrdiff_t ng = ngaus;
  if (elset.nreqs > elset.ngrqs.size())
    runen3("DUMP27: THE TSOLAG SET " + std::string(trim(elset.sname)) + " HOLDS FEWER HISTORY REQUESTS THAN NREQS");
  fio::record r;
  r.text("ELSET ", 6);
  rs27_put(r);
  r.text("TSOLAG", 6).text(elset.sname, 30);
  rs27_put(r);
  r.i4(nelem);
  rs27_put(r);
  ele18_db::dump18_s4(r, elset, nelem, [&](fio::record& m) { m.i4(elset.locax).l4(elset.bbar); });
  rs27_put(r.l4(elset.check));
  ele18_db::values18(r, elset.gpc, 3 * ng);
  rs27_put(r);
  for (const ele27* e = elset.head.get(); e; e = e->next.get()) {
    thermal_solid::dump_element_head(r, *e);
    rs27_put(r);
    r.reals(e->dvol.data(), ng).reals(e->angle.data(), 3).reals(e->cartd.data(), 24 * ng);
    r.reals(e->stint.data(), 6 * ng);
    rs27_put(r);
    if (e->gausv.allocated() && e->gausv.size(1) > 0) {
      r.reals(e->gausv);
      rs27_put(r);
    }
    if (elset.shell) {
      ele18_db::values18(r, e->nfdas, 64);
      ele18_db::values18(r, e->jacin, 4 * ng);
      rs27_put(r);
    }
    if (elset.stabl) {
      r.reals(e->stabe.data(), 12).reals(e->bmthg.data(), 24);
      rs27_put(r);
    }
    r.reals(e->strpl.data(), 7 * ng).reals(e->pwork.data(), 3 * ng);
    rs27_put(r);
  }
  if (elset.nreqs > 0) {
    r.ints(elset.ngrqs.data(), elset.nreqs);
    rs27_put(r);
  }
}

void rest27_set(ele27_set& elset, int& nelem, int& nreqs, int& narch, int& ngaus) {
  constexpr std::string_view who = "INPD27";
  const std::string of_set = " OF THE TSOLAG SET " + std::string(trim(elset.sname));
  const std::string s4 = "RECORD S4" + of_set;
  fio::record_in r = ele18_db::rest18_record(who, s4, 88);
  ele18_db::rest18_s4(r, elset, nelem, nreqs, narch, ngaus, who, s4, [&](fio::record_in& m) {
    elset.locax = m.i4();
    elset.bbar = m.l4();
  });
  elset.check = r.l4();
  elset.gpc.allocate(3, ngaus);
  r = ele18_db::rest18_record(who, "RECORD S5" + of_set, std::size_t(24 * ngaus));
  r.reals(elset.gpc);
}

void rest27(int nelem, int nreqs, std::unique_ptr<ele27>& heade, ele27*& taile, ivec& ngrqs, int ngaus, bool shell,
            bool stabl, bool gauss) {
  const std::ptrdiff_t ng = ngaus;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<ele27> e;
    new_ele27e(e);
    const std::string at = " OF ELEMENT " + std::to_string(k) + " OF THE TSOLAG SET";
    int size1 = 0, size2 = 0;
    thermal_solid::rest_element_head(*e, size1, size2, rs27_who, "RECORD E1" + at);
    fio::record_in r = ele18_db::rest18_record(rs27_who, "RECORD E2" + at, std::size_t(8 * (31 * ngaus + 3)));
    r.reals(e->dvol.data(), ng);
    r.reals(e->angle.data(), 3);
    r.reals(e->cartd.data(), 24 * ng);
    r.reals(e->stint.data(), 6 * ng);
    if (size1 > 0) thermal_solid::rest_variables(*e, size1, size2, rs27_who, "RECORD E3" + at);
    if (shell) {
      r = ele18_db::rest18_record(rs27_who, "RECORD E4" + at, std::size_t(8 * (64 + 4 * ngaus)));
      e->nfdas.allocate(2, 8, 4);
      e->jacin.allocate(2, 2, ngaus);
      r.reals(e->nfdas);
      r.reals(e->jacin);
    }
    if (stabl) {
      r = ele18_db::rest18_record(rs27_who, "RECORD E5" + at, 36 * 8);
      r.reals(e->stabe.data(), 12);
      r.reals(e->bmthg.data(), 24);
    }
    r = ele18_db::rest18_record(rs27_who, "RECORD E6" + at, std::size_t(80 * ngaus));
    r.reals(e->strpl.data(), 7 * ng);
    r.reals(e->pwork.data(), 3 * ng);
    e->gauss = gauss;
    add_ele27e(std::move(e), heade, taile);
  }
  if (nreqs > 0) rest_requests(thermal_solid::read_unit, rs27_who, "RECORD S6 OF THE TSOLAG SET", nreqs, ngrqs);
}

namespace {

void ex27_binary(const ele27_set& elset, int itask) {
  constexpr int u = thermal_solid::binary_unit;
  fio::record r;
  wrec(u, r.i4(27));
  r.clear();
  r.i4(ex27_count(elset.head.get())).i4(elset.ngaus).reals(elset.angdf.data(), 3);
  wrec(u, r.l4(elset.small).l4(elset.shell).l4(elset.bbar).i4(elset.locax));
  int matno = -1, secno = 0;
  for (const ele27* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = thermal_solid::section_at(matno, "EXPO27").secno;
    }
    r.clear();
    r.i4(e->numel).i4(secno);
    for (int i = 1; i <= 8; ++i) r.i4(thermal_solid::node_label(e->lnods(i)));
    wrec(u, r.reals(e->angle.data(), 3));
    if (itask == 1) thermal_solid::export_variables(*e);
  }
}

void ex27_cards(const ele27_set& elset) {
  constexpr int u = thermal_solid::card_unit;
  wline(u, "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: TSOLAG  NELEM:" +
               fmt::I(ex27_count(elset.head.get()), 7));
  std::string s = fmt::X(10) + "NREQS = 0  NNODE = 8  NGAUS =" + fmt::I(elset.ngaus, 2) + " ANGLE: ";
  for (int i = 1; i <= 3; ++i) s += fmt::E(elset.angdf(i), 12, 4);
  wline(u, s);
  int matno = -1, secno = 0;
  for (const ele27* e = elset.head.get(); e; e = e->next.get()) {
    if (e->matno != matno) {
      matno = e->matno;
      secno = thermal_solid::section_at(matno, "EXPO27").secno;
    }
    s = fmt::I(e->numel, 7) + fmt::I(secno, 3) + fmt::X(3);
    for (int i = 1; i <= 8; ++i) s += fmt::I(thermal_solid::node_label(e->lnods(i)), 7);
    wline(u, s + " \\");
    s.clear();
    for (int i = 1; i <= 3; ++i) s += fmt::E(e->angle(i), 12, 4);
    wline(u, s);
  }
}

}  // namespace

void expo27(const ele27_set& elset, bool ascii, int itask) {
  if (!ascii)
    ex27_binary(elset, itask);
  else if (itask == 0)
    ex27_cards(elset);
  else
    thermal_solid::variable_cards(elset.head.get());
}

void impo27(int nelem, int ngaus, std::unique_ptr<ele27>& heade, ele27*& taile, bool shell) {
  constexpr std::string_view who = "IMPO27";
  ele27* old = heade.get();
  thermal_solid::import_sections sec(who);
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = thermal_solid::import_exact(10 * 4 + 3 * 8, who);
    const int numel = r.i4();
    const int isec = r.i4();
    int labels[8];
    r.ints(labels, 8);
    fvec<double, 3> angle;
    r.reals(angle.data(), 3);
    if (gvar_db::overw) {
      if (!old)
        runend("IMPO27: THE EXPORT FILE HOLDS MORE ELEMENTS THAN THE SET TO OVERWRITE (" + std::to_string(k - 1) +
               ")");
      thermal_solid::label_changed(old->numel, numel);
      sec.position(old->matno);
      if (gvar_db::inter) thermal_solid::import_variables(*old, sec.nv, ngaus, who);
      old = old->next.get();
      continue;
    }
    std::unique_ptr<ele27> e = input_family::new_element(ngaus, shell);
    e->numel = numel;
    e->angle = angle;
    thermal_solid::import_nodes(*e, labels, who);
    sec.file(isec);
    e->matno = sec.matno;
    if (gvar_db::inter) thermal_solid::import_variables(*e, sec.nv, ngaus, who);
    e->gauss = false;  // the geometry is not in the file
    add_ele27e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele27_db
