// The binary records of the LBST triangle and its twin TLBST: the restart
// section of a set (dump on unit 50, read back on unit 51) and its block of
// the export file (records on unit 46, cards on unit 10) with the import
// of the records.
//
// Restart section of a set:
//   S1  "ELSET "
//   S2  type word (F::restart_word), set name S30
//   S3  nelem
//   S4  nelem, nreqs, narch (I4), logst, lside, gauss (L4), plstr (I4),
//       angdf (R8), nonrg (L4), locax (I4)
//   S5  only with F::set_thickness: initialminthickness (R8),
//       iscomputedinitialminthickness (L4)
//   and, at the end of the last of S4 and S5, nnode (I4), the node count
//   of the element cards, so that a set continued after the restart reads
//   its cards as before
// per element, head to tail:
//   E1  numel, matno, lnods(1:6), lside(1:3), [ldv2sd(1:3) with
//       F::side_codes], nvare, nlayr (I4)
//   E2  area1, lb, angle, a(3,0:3), b(3,0:3), ci, stra0, stra1, stint,
//       the curvature's mending bend: q(18), own(9), nbr(27), form, and
//       the form of the free sides' projection, 1 (R8)
//   E3  stres (3, nlayr) (R8)
//   E4  gausv (nvare, nlayr) (R8), only when nvare > 0
// after the last element:
//   H1  ngrqs (I4), only when nreqs > 0
// nvare is 0 for an element without internal variables, whose gausv stays
// unallocated when read back. An E2 record without the mending (written
// before the curvature was mended) is read as well: the element then goes
// on without it, with the bending it was written with. So is one without
// the free sides' form (or the mending): the projection of a single free
// side that such a record holds, which removed the normal curvature, is
// turned into the form of today's, so that the element goes on with it.
//
// Export block, binary form:
//   X1 (F::code, set name(30))
//   X2 (nelem, angdf, logst, nonrg, locax); (nelem, angdf, logst, locax)
//      for a set without nonrg (NBST)
//   per element, list order:
//     X3 (numel, secno, 3 vertex labels, 3 patch labels (0 on a free side),
//         angle)
//     itask 1 only:
//     X4 (nv, nl) of the values that follow, (0, 0) without gausv
//     X5 the nv x nl values, layer by layer (only when both are positive)
//     X6 stint(1:10)
// With the springback option (F::springback) X4 is (4, nlayr) for every
// element and X5 holds per layer the elastic strains 2 e(i) - gausv(i, l),
// i = 1..3, and gausv(4, l), e being the logarithmic strain at the layer's
// height; an element without internal variables gives 2 e(i) and 0. A
// family without it stops the run instead (F::no_springback()).
//
// Card form: itask 0 the set and element cards (the type word and the
// small-strain field after the family, vertex labels in F::card_label_width
// columns), itask 1 the blocks of internal variables
// and of integrated values. Value lines are an integer field of five
// columns and at most seven E12.4 values; a layer with more values, and the
// ten integrated values of an element, go on over further lines whose
// integer field is blank.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/chain.h"
#include "auxil/shape_functions.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/restart_check.h"
#include "lbst/ele14_db.h"
#include "input/runend.h"
#include "input/value_lines.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"

namespace vosk::lbst_twin {

// ---- restart ----

inline void dump_put(const fio::record& r) {
  if (fio::write_record(50, r) != 0) runen2("");
}

template <class F>
constexpr std::size_t e1_ints() {
  return F::side_codes ? 16 : 13;
}

// The curvature's mending of an element in a restart record: q(18),
// own(9), nbr(27), form (R8); read back, a form of no known value stops the
// run (who, record: the reader and the record, for the message).
inline void bend_out(fio::record& r, const ele14_db::bend14& b) {
  r.reals(b.q, 18).reals(b.own, 9).reals(b.nbr, 27).r8(double(b.form));
}
inline void bend_in(fio::record_in& r, ele14_db::bend14& b, std::string_view who, const std::string& record) {
  r.reals(b.q, 18);
  r.reals(b.own, 9);
  r.reals(b.nbr, 27);
  const double form = r.r8();
  rest_require(form == 0.0 || form == 1.0 || form == 2.0, who, record, "A CURVATURE MENDING OF NO KNOWN FORM");
  b.form = int(form);
}

// The reals of E2, in their order.
template <class E>
void e2_fields(fio::record& r, const E& e) {
  r.r8(e.area1).r8(e.lb).r8(e.angle);
  r.reals(e.a.data(), 12).reals(e.b.data(), 12);
  r.reals(e.ci.data(), 3).reals(e.stra0.data(), 3).reals(e.stra1.data(), e.stra1.size());
  r.reals(e.stint.data(), 10);
  bend_out(r, e.bend);
  r.r8(1.0);  // the free sides' projection: no normal moment (axep14)
}

// The single free side of an element read from a record written before the
// free sides' form: its projection m = I - w z^T (removing the normal
// curvature; w = (nx^2, ny^2, 2 nx ny), z = (nx^2, ny^2, nx ny)) was held as
// rows (a1, a2, a3/2), (a2, b1, b2/2), (a3, b2, b3) of a(:,s), b(:,s); it is
// rewritten as today's z in a(:,s), w in b(:,s) (stra14). A side without
// neighbour whose slots hold anything else (a clamped side, two free
// sides) is left as it is: those forms did not change.
template <class E>
void older_free_side(E& e) {
  for (int s = 1; s <= 3; ++s) {
    if (e.lnods(3 + s) != 0) continue;
    const double l = std::sqrt(e.a(s, 0) * e.a(s, 0) + e.b(s, 0) * e.b(s, 0));
    if (!(l > 0.0)) continue;
    const double nx = e.b(s, 0) / l, ny = -e.a(s, 0) / l, nx2 = nx * nx, ny2 = ny * ny;
    const double old[6] = {1.0 - nx2 * nx2,       -nx2 * ny2, -2.0 * nx2 * nx * ny, 1.0 - ny2 * ny2,
                           -2.0 * nx * ny2 * ny, 1.0 - 2.0 * nx2 * ny2};
    const double held[6] = {e.a(1, s), e.a(2, s), e.a(3, s), e.b(1, s), e.b(2, s), e.b(3, s)};
    bool same = true;
    for (int k = 0; k < 6; ++k) same = same && std::abs(held[k] - old[k]) <= 1e-12;
    if (!same) continue;
    const double z[3] = {nx2, ny2, nx * ny}, w[3] = {nx2, ny2, 2.0 * nx * ny};
    for (int i = 1; i <= 3; ++i) {
      e.a(i, s) = z[i - 1];
      e.b(i, s) = w[i - 1];
    }
  }
}

template <class F>
void dump(const typename F::set& elset) {
  using E = typename F::elem;
  // The list gives the count, so that the reader takes exactly the
  // elements that follow.
  int nelem = 0;
  for (const E* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  fio::record r;
  dump_put(r.text("ELSET ", 6));
  r.clear();
  dump_put(r.text(F::restart_word, 6).text(elset.sname, 30));
  r.clear();
  dump_put(r.i4(nelem));
  r.clear();
  r.i4(nelem).i4(elset.nreqs).i4(elset.narch).l4(elset.logst).l4(elset.lside).l4(elset.gauss).i4(elset.plstr);
  r.r8(elset.angdf).l4(elset.nonrg).i4(elset.locax);
  if constexpr (F::set_thickness) {
    dump_put(r);
    r.clear();
    r.r8(elset.initialminthickness).l4(elset.iscomputedinitialminthickness);
  }
  dump_put(r.i4(elset.nnode));

  for (const E* e = elset.head.get(); e; e = e->next.get()) {
    const int nvare = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    const int nlayr = mat_dba::psecs(e->matno).p->iprop(1);
    r.clear();
    r.i4(e->numel).i4(e->matno).ints(e->lnods.data(), 6).ints(e->lside.data(), 3);
    if constexpr (F::side_codes) r.ints(e->ldv2sd.data(), 3);
    dump_put(r.i4(nvare).i4(nlayr));
    r.clear();
    e2_fields(r, *e);
    dump_put(r);
    r.clear();
    dump_put(r.reals(e->stres.data(), e->stres.size()));
    if (nvare > 0) {
      r.clear();
      dump_put(r.reals(e->gausv.data(), e->gausv.size()));
    }
  }
  if (elset.nreqs > 0) {
    r.clear();
    dump_put(r.ints(elset.ngrqs.data(), elset.nreqs));
  }
}

// The nelem element records and the history requests of a set. Every
// count, position and node number read is checked against what it sizes or
// names before it is used; a record of another length than its counts give
// stops the run, so a damaged file never builds a damaged set.
template <class F>
void rest(int nelem, int nreqs, typename F::set& elset) {
  using E = typename F::elem;
  constexpr int unit = 51;
  const std::string_view who = F::restart_name;
  const std::string of_set = std::string(" OF THE ") + std::string(F::type_name) + " SET";
  const int npoin = ctrl_db::npoin;
  const int nsecs = int(mat_dba::psecs.size());
  constexpr std::size_t e2_older = 3 + 12 + 12 + 3 + 3 + decltype(E::stra1)::size() + 10;
  constexpr std::size_t e2_mended = e2_older + 18 + 9 + 27 + 1;
  constexpr std::size_t e2_reals = e2_mended + 1;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<E> e = std::make_unique<E>();
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(k) + of_set;
    fio::record_in r = rrec(unit, who);
    rest_require(r.length() == e1_ints<F>() * 4, who, e1, "A RECORD OF ANOTHER LENGTH");
    e->numel = r.i4();
    e->matno = rest_range(who, e1, "SECTION POSITION", r.i4(), 1, nsecs);
    r.ints(e->lnods.data(), 6);
    r.ints(e->lside.data(), 3);
    if constexpr (F::side_codes) r.ints(e->ldv2sd.data(), 3);
    const int nvare = rest_range(who, e1, "GAUSS-POINT VARIABLES", r.i4(), 0, 99999);
    const int nlayr = std::max(rest_range(who, e1, "LAYER COUNT", r.i4(), -99999, 99999), 0);
    for (int v = 1; v <= 3; ++v) rest_range(who, e1, "NODE", e->lnods(v), 1, npoin);
    for (int v = 4; v <= 6; ++v)
      if (e->lnods(v) > npoin) rest_range0(who, e1, "PATCH NODE", e->lnods(v), 1, npoin);
    for (int v = 1; v <= 3; ++v) rest_range(who, e1, "NEIGHBOUR POSITION", e->lside(v), -nelem, nelem);

    const std::string at = " OF ELEMENT " + std::to_string(e->numel) + of_set;
    r = rrec(unit, who);
    const bool older = r.length() == e2_older * 8, mended = r.length() == e2_mended * 8;
    rest_require(older || mended || r.length() == e2_reals * 8, who, "RECORD E2" + at,
                 "A RECORD OF ANOTHER LENGTH");
    e->area1 = r.r8();
    e->lb = r.r8();
    e->angle = r.r8();
    r.reals(e->a.data(), 12);
    r.reals(e->b.data(), 12);
    r.reals(e->ci.data(), 3);
    r.reals(e->stra0.data(), 3);
    r.reals(e->stra1.data(), e->stra1.size());
    r.reals(e->stint.data(), 10);
    if (!older) bend_in(r, e->bend, who, "RECORD E2" + at);
    if (older || mended) {
      older_free_side(*e);
    } else {
      rest_require(r.r8() == 1.0, who, "RECORD E2" + at, "A FREE-SIDE PROJECTION OF NO KNOWN FORM");
    }

    r = rrec(unit, who);
    rest_require(r.length() == std::size_t(3) * std::size_t(nlayr) * 8, who, "RECORD E3" + at,
                 "A RECORD OF ANOTHER LENGTH");
    e->stres.allocate(3, nlayr);
    r.reals(e->stres.data(), e->stres.size());
    if (nvare > 0) {
      r = rrec(unit, who);
      rest_require(r.length() == std::size_t(nvare) * std::size_t(nlayr) * 8, who, "RECORD E4" + at,
                   "A RECORD OF ANOTHER LENGTH");
      e->gausv.allocate(nvare, nlayr);
      r.reals(e->gausv.data(), e->gausv.size());
    }
    append_chain(elset.head, elset.tail, std::move(e));
  }
  if (nreqs > 0) {
    fio::record_in r = rrec(unit, who);
    rest_require(r.length() == std::size_t(nreqs) * 4, who, "RECORD H1" + of_set, "A RECORD OF ANOTHER LENGTH");
    elset.ngrqs.allocate(nreqs);
    r.ints(elset.ngrqs.data(), nreqs);
  }
}

// ---- record copy ----

// The element record elold copied into elnew, its layer arrays included (an
// array elold lacks is released); the side codes with F::side_codes. What
// the step alone writes (TLBST's pwork) and the list link are not copied.
template <class F>
void copy_record(const typename F::elem& elold, typename F::elem& elnew) {
  elnew.numel = elold.numel;
  elnew.matno = elold.matno;
  elnew.area1 = elold.area1;
  elnew.lb = elold.lb;
  elnew.angle = elold.angle;
  elnew.lnods = elold.lnods;
  elnew.lside = elold.lside;
  if constexpr (F::side_codes) elnew.ldv2sd = elold.ldv2sd;
  elnew.a = elold.a;
  elnew.b = elold.b;
  elnew.ci = elold.ci;
  elnew.bend = elold.bend;
  elnew.stra0 = elold.stra0;
  elnew.stra1 = elold.stra1;
  elnew.stint = elold.stint;
  elnew.stres = elold.stres;
  elnew.gausv = elold.gausv;
}

// ---- export ----

namespace expo {

constexpr int card_unit = 10, binary_unit = 46;
constexpr int max_layers = 7;  // the Gauss-Legendre rules available for the layer heights

// The section of an element's section position, looked up when the
// position changes; with the springback option also its thickness and the
// layer heights as fractions of the thickness (-0.5 to 0.5).
struct section_data {
  int matno = -1;
  int secno = 0, nlayr = 0;
  double thick = 0.0;
  double thf[max_layers] = {};
  bool heights = false;
  std::string_view who;

  void at(int m, bool need_heights) {
    if (m != matno) {
      if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
        runen3(std::string(who) + ": AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
      const mat_dba::section& s = *mat_dba::psecs(m).p;
      matno = m;
      secno = s.secno;
      nlayr = s.iprop.size() >= 1 ? s.iprop(1) : 0;
      thick = s.rprop.size() >= 1 ? s.rprop(1) : 0.0;
      heights = false;
    }
    if (need_heights && !heights) {
      double w[max_layers];
      gaussq(nlayr, thf, w);  // stops the run for a layer count without a rule
      for (int l = 0; l < nlayr; ++l) thf[l] *= 0.5;
      heights = true;
    }
  }
};

inline int node_label(int n) { return n > 0 ? npo_db::label(n) : 0; }

// gausv(i, l) where the element holds it, else 0.
template <class E>
double stored(const E& e, int i, int l) {
  return e.gausv.allocated() && i <= e.gausv.size(1) && l <= e.gausv.size(2) ? e.gausv(i, l) : 0.0;
}

// X4 and X5 of the springback option.
template <class E>
void elastic_strains(const E& e, const section_data& sec, std::string_view sname) {
  wrec(binary_unit, fio::record().i4(4).i4(sec.nlayr));
  const double thnew = sec.thick * e.lb;
  fio::record r;
  for (int l = 1; l <= sec.nlayr; ++l) {
    const double zk = sec.thf[l - 1] * thnew;
    double stran[3];
    for (int i = 0; i < 3; ++i) stran[i] = e.stra1(i + 1) + zk * e.stra1(i + 4);
    double r1 = 0.0, r2 = 0.0, lam[2] = {};
    int ierr = 0;  // a distorted metric leaves stran as it is; the export goes on
    lgst14(stran, r1, r2, lam, sname, ierr);
    for (int i = 1; i <= 3; ++i) r.r8(2.0 * stran[i - 1] - stored(e, i, l));
    r.r8(stored(e, 4, l));
  }
  wrec(binary_unit, r);
}

template <class F>
void binary(const typename F::set& elset, int itask) {
  using E = typename F::elem;
  const bool springback = itask == 1 && spb_db::spbrvs;
  if constexpr (!F::springback) {
    if (springback) F::no_springback();
  }
  wrec(binary_unit, fio::record().i4(F::code).text(elset.sname, 30));
  if constexpr (requires { elset.nonrg; })
    wrec(binary_unit, fio::record().i4(elset.nelem).r8(elset.angdf).l4(elset.logst).l4(elset.nonrg).i4(elset.locax));
  else  // a family without the option (NBST): four fields
    wrec(binary_unit, fio::record().i4(elset.nelem).r8(elset.angdf).l4(elset.logst).i4(elset.locax));
  section_data sec;
  sec.who = F::export_name;
  for (const E* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, springback);
    fio::record r;
    r.i4(e->numel).i4(sec.secno);
    for (int v = 1; v <= 6; ++v) r.i4(node_label(e->lnods(v)));
    r.r8(e->angle);
    wrec(binary_unit, r);
    if (itask != 1) continue;
    if constexpr (F::springback) {
      if (springback) {
        elastic_strains(*e, sec, elset.sname);
        wrec(binary_unit, fio::record().reals(e->stint.data(), 10));
        continue;
      }
    }
    const int nv = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
    const int nl = e->gausv.allocated() ? int(e->gausv.size(2)) : 0;
    wrec(binary_unit, fio::record().i4(nv).i4(nl));
    if (nv > 0 && nl > 0) wrec(binary_unit, fio::record().reals(e->gausv.data(), e->gausv.size()));
    wrec(binary_unit, fio::record().reals(e->stint.data(), 10));
  }
}

// The n values after the field head (five columns) as one card, six values
// a line, continued with " /" (continued_value_lines), so that every line
// stays inside the columns the card reader reads.
inline void value_lines(std::string head, const double* v, int n) {
  continued_value_lines(card_unit, std::move(head), v, n);
}

inline char axis_letter(int locax) { return locax == 1 ? 'X' : locax == 2 ? 'Y' : 'Z'; }

// The type word of the exported set card: the family's F::card_type, LBST
// for the twins (the type the outside implicit solver reads).
template <class F>
constexpr std::string_view card_type() {
  if constexpr (requires { F::card_type; })
    return F::card_type;
  else
    return "LBST";
}

// The small-strain field of the second set card: "SMALL" without
// logarithmic strains; with them nothing, or five blanks for a family with
// F::small_field_blanks (NBST).
template <class F>
std::string small_field(bool logst) {
  if (!logst) return "SMALL";
  if constexpr (requires { F::small_field_blanks; })
    return std::string(5, ' ');
  else
    return "";
}

// The set and element cards; both twins name their sets LBST, the type the
// outside implicit solver reads.
template <class F>
void definition_cards(const typename F::set& elset) {
  using E = typename F::elem;
  wline(card_unit, "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: " + std::string(card_type<F>()) +
                       "   NELEM:" + fmt::I(elset.nelem, 7));
  wline(card_unit, fmt::X(10) + "NREQS = 0   ANGLE: " + fmt::E(elset.angdf, 12, 4) + "  " +
                       small_field<F>(elset.logst) + " LOCAL = " + axis_letter(elset.locax));
  section_data sec;
  sec.who = F::export_name;
  for (const E* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, false);
    std::string s = fmt::I(e->numel, 7) + fmt::I(sec.secno, 3) + fmt::X(3);
    for (int v = 1; v <= 3; ++v) s += fmt::I(node_label(e->lnods(v)), F::card_label_width);
    wline(card_unit, s + fmt::E(e->angle, 12, 4));
  }
}

template <class E>
void state_cards(const E* heade) {
  wline(card_unit, "INTERNAL_VARIABLES");
  for (const E* e = heade; e; e = e->next.get()) {
    if (!e->gausv.allocated()) continue;
    wline(card_unit, fmt::I(e->numel, 10));
    const int nv = int(e->gausv.size(1));
    for (int l = 1; l <= int(e->gausv.size(2)); ++l)
      value_lines(fmt::I(l, 5), e->gausv.data() + std::ptrdiff_t(l - 1) * nv, nv);
  }
  wline(card_unit, "END_INTERNAL");
  wline(card_unit, "STINT_VARIABLE");
  for (const E* e = heade; e; e = e->next.get()) {
    wline(card_unit, fmt::I(e->numel, 10));
    value_lines(fmt::X(5), e->stint.data(), 10);
  }
  wline(card_unit, "STINT_VARIABLE");
}

}  // namespace expo

// EXPORT: the set's block of the export file, the binary records on unit 46
// (ascii false) or the cards on unit 10; itask 1 adds the element state
// (binary) or writes the blocks of internal and integrated values (cards).
template <class F>
void export_set(const typename F::set& elset, bool ascii, int itask) {
  if (!ascii)
    expo::binary<F>(elset, itask);
  else if (itask == 0)
    expo::definition_cards<F>(elset);
  else if (itask == 1)
    expo::state_cards(elset.head.get());
}

// ---- import ----
//
// A new set (gvar_db::overw false) gets nelem elements from the X3 records:
// labels and angles kept, vertex labels renumbered by the import's label
// rule and turned into internal numbers, sections through the file's
// section table mat_dba::snn. The patch entries lnods(4:6), which the patch
// topology rebuilds before the set is used, are taken as the nodes their
// labels name, 0 for a free side or a label the model does not have, so
// that no entry holds a label where a node number belongs. A new
// element gets the layer arrays that the family's element cards give it
// (gausv only with F::card_gausv).
//
// Over an existing set the X3 records are taken by the set's elements in
// list order and change nothing of them; a differing label is noted in the
// run log.
//
// With gvar_db::inter every element then takes its state: X4 (nv, nl) and
// X5 into values 1..nv of layers 1..nl of gausv (the other values stay), or
// gausv released when the file has none for it; X6 into stint.

namespace impo {

// Layer and variable counts of a section.
struct counts {
  int nlayr = 0, nvare = 0;
};

// The most layers, or internal variables a layer, an imported section may
// announce: far beyond any shell section, far below an allocation that
// exhausts the machine.
constexpr int max_import_count = 10000;

inline counts counts_of(const mat_dba::section& s) {
  return {s.iprop.size() >= 1 ? s.iprop(1) : 0, s.iprop.size() >= 2 ? s.iprop(2) : 0};
}

// X4, X5 and X6 into the element, whose section has c.
template <class E>
void read_state(E& e, counts c, std::string_view who) {
  fio::record_in r = import_record(gvar_db::fimpo, who);
  const int nv = r.i4(), nl = r.i4();
  if (nv > 0 && nl > 0) {
    if (nl > c.nlayr || nv > c.nvare) runen3("error in NLAYR or NVARE");
    if (!e.gausv.allocated() || e.gausv.size(1) != c.nvare || e.gausv.size(2) != c.nlayr) {
      e.gausv.deallocate();
      e.gausv.allocate(c.nvare, c.nlayr);
      e.gausv.fill(0.0);
    }
    fio::record_in v = import_record(gvar_db::fimpo, who);
    for (int l = 1; l <= nl; ++l)
      for (int i = 1; i <= nv; ++i) e.gausv(i, l) = v.r8();
  } else {
    e.gausv.deallocate();
  }
  import_record(gvar_db::fimpo, who).reals(e.stint.data(), 10);
}

template <class F>
void overwrite(int nelem, typename F::elem* heade) {
  constexpr int run_log = 55;
  const std::string who(F::import_name);
  typename F::elem* e = heade;
  int matno = -1;
  counts c;
  for (int k = 1; k <= nelem; ++k, e = e->next.get()) {
    if (!e)
      runen3(who + ": THE EXPORT FILE HOLDS MORE ELEMENTS THAN THE SET TO OVERWRITE (" + std::to_string(k - 1) + ")");
    fio::record_in r = import_record(gvar_db::fimpo, who);
    const int numel = r.i4();
    if (numel != e->numel)
      wline(run_log, " import set element label changed from " + fmt::I(e->numel, 6) + " to " + fmt::I(numel, 6));
    if (!gvar_db::inter) continue;
    if (e->matno != matno) {
      matno = e->matno;
      c = counts_of(*mat_dba::psecs(matno).p);
    }
    read_state(*e, c, who);
  }
}

template <class F>
void new_elements(int nelem, std::unique_ptr<typename F::elem>& heade, typename F::elem*& taile) {
  using E = typename F::elem;
  const std::string who(F::import_name);
  int secno = 0, matno = 0;
  bool have_section = false;
  counts c;
  for (int k = 1; k <= nelem; ++k) {
    std::unique_ptr<E> e = std::make_unique<E>();
    fio::record_in r = import_record(gvar_db::fimpo, who);
    e->numel = r.i4();
    const int isec = r.i4();
    for (int v = 1; v <= 6; ++v) e->lnods(v) = r.i4();
    e->angle = r.r8();
    for (int v = 1; v <= 3; ++v) {
      const int label = import_label(e->lnods(v));
      e->lnods(v) = chnode(label);
      if (e->lnods(v) == 0)
        runen3(who + ": NODE " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(e->numel) +
               " DOES NOT EXIST");
    }
    for (int v = 4; v <= 6; ++v) e->lnods(v) = e->lnods(v) > 0 ? chnode_quiet(import_label(e->lnods(v))) : 0;
    if (!have_section || isec != secno) {
      c = counts_of(import_section(isec, matno, who));
      // The counts size every element's layer arrays: a damaged section
      // must not make each element ask for gigabytes.
      if (c.nlayr < 0 || c.nlayr > max_import_count || c.nvare < 0 || c.nvare > max_import_count)
        runen3(who + ": SECTION " + std::to_string(isec) + " OF THE IMPORT FILE IS DAMAGED: " +
               std::to_string(c.nlayr) + " LAYERS, " + std::to_string(c.nvare) + " VARIABLES A LAYER");
      secno = isec;
      have_section = true;
    }
    e->matno = matno;
    // The layer arrays of the section, as the element cards leave them.
    e->stres.allocate(3, c.nlayr);
    e->stres.fill(0.0);
    if (F::card_gausv && c.nvare > 0) {
      e->gausv.allocate(c.nvare, c.nlayr);
      e->gausv.fill(0.0);
    }
    if (gvar_db::inter) read_state(*e, c, who);
    append_chain(heade, taile, std::move(e));
  }
}

}  // namespace impo

// IMPORT: nelem element records from unit gvar_db::fimpo, appended to the
// list or, with gvar_db::overw, taken by the list's elements in order.
template <class F>
void import_elements(int nelem, std::unique_ptr<typename F::elem>& heade, typename F::elem*& taile) {
  if (gvar_db::overw)
    impo::overwrite<F>(nelem, heade.get());
  else
    impo::new_elements<F>(nelem, heade, taile);
}

}  // namespace vosk::lbst_twin
