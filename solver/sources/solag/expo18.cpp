// Export block of a SOLAG set (task EXPORT), on the open export unit.
//
// Binary form (unit 46), after the driver's node list:
//   B1  18 (I4)
//   B2  nelem, ngaus (I4), angdf(3) (R8), small, shell (L4)
// per element, list order:
//   E1  numel, section number, the labels of the 8 nodes (I4), angle(3) (R8)
//   with internal variables (itask 1) only:
//   E2  nv (I4): 7 in the springback reverse form, else the first extent of
//       gausv, 0 without it
//   E3  nv x ngaus reals, point by point (only when nv > 0)
//   E4  exist_gsp0 (L4)
//   E5  g0(3, 3, ngaus), E6 stran0(6, ngaus), E7 tstran0(2, ngaus), E8 press0
//       (R8), only with exist_gsp0
//   then always:
//   E9  gauss, E10 active, E11 split, E12 isabletobesplit (L4), E13 reflevel
//       (1 byte), E14 neighbors(2, 6), E15 children(4) (I4), E16 reflength
// The springback reverse form (spb_db::spbrvs) writes for each point
// stint(k)/gm + gausv(k), k = 1..6, and gausv(7), gm being half the third
// elastic property of the section's base material; gausv terms the element
// does not hold are 0.
//
// Card form (unit 10): itask 0 the set and element cards, any other value
// the blocks of internal variables and of the refinement offsets; lines of
// at most 88 columns, in the layout the set input and the INIG18 block
// read back.
#include <algorithm>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "input/value_lines.h"
#include "mainp/npo_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"
#include "solag/exchange18.h"

namespace vosk::ele18_db {

namespace {

constexpr int ex18_card_unit = 10, ex18_binary_unit = 46;

// The section of the element's position, fetched again only when the
// position changes; gm only when the springback form asks for it.
struct ex18_section {
  int matno = -1;
  int secno = 0;
  double gm = 0.0;

  void at(int m, bool need_gm) {
    if (m == matno) return;
    if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
      runen3("EXPO18: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    matno = m;
    secno = s.secno;
    if (!need_gm) return;
    if (!s.mtbas) runen3("EXPO18: springback reverse form needs a single-material section");
    if (s.mtbas->prope.size() < 3 || !(s.mtbas->prope(3) > 0.0))
      runen3("EXPO18: THE BASE MATERIAL OF SECTION " + std::to_string(secno) + " HAS NO SHEAR MODULUS");
    gm = 0.5 * s.mtbas->prope(3);
  }
};

int ex18_label(int n) { return n > 0 && n <= npo_db::label.size() ? npo_db::label(n) : 0; }

// gausv(i, g) where the element holds it, else 0.
double ex18_stored(const ele18& e, int i, int g) {
  return e.gausv.allocated() && i <= e.gausv.size(1) && g <= e.gausv.size(2) ? e.gausv(i, g) : 0.0;
}

void ex18_binary(const ele18_set& elset, int itask) {
  const bool springback = itask == 1 && spb_db::spbrvs;
  const int ngaus = elset.ngaus;
  int nelem = 0;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  fio::record r;
  auto put = [&r] {
    wrec(ex18_binary_unit, r);  // a failed write stops through runen2
    r.clear();
  };
  r.i4(18);
  put();
  r.i4(nelem).i4(ngaus).reals(elset.angdf.data(), 3).l4(elset.small).l4(elset.shell);
  put();
  ex18_section sec;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, springback);
    r.i4(e->numel).i4(sec.secno);
    for (int i = 1; i <= 8; ++i) r.i4(ex18_label(e->lnods(i)));
    r.reals(e->angle.data(), 3);
    put();
    if (itask == 1) {
      if (springback) {
        r.i4(7);
        put();
        for (int g = 1; g <= ngaus; ++g) {
          for (int k = 1; k <= 6; ++k) r.r8(e->stint(k, g) / sec.gm + ex18_stored(*e, k, g));
          r.r8(ex18_stored(*e, 7, g));
        }
        put();
      } else {
        const int nv = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
        r.i4(nv);
        put();
        if (nv > 0) {
          for (int g = 1; g <= ngaus; ++g)
            for (int i = 1; i <= nv; ++i) r.r8(ex18_stored(*e, i, g));
          put();
        }
      }
      r.l4(e->exist_gsp0);
      put();
      if (e->exist_gsp0) {
        values18(r, e->g0, 9 * std::ptrdiff_t(ngaus));
        put();
        values18(r, e->stran0, 6 * std::ptrdiff_t(ngaus));
        put();
        values18(r, e->tstran0, 2 * std::ptrdiff_t(ngaus));
        put();
        r.r8(e->press0);
        put();
      }
    }
    for (bool b : {e->gauss, e->active, e->split, e->isabletobesplit}) {
      r.l4(b);
      put();
    }
    r.bytes(&e->reflevel, 1);
    put();
    r.ints(e->neighbors.data(), 12);
    put();
    r.ints(e->children.data(), 4);
    put();
    r.r8(e->reflength);
    put();
  }
}

// Card form: lines of at most 88 columns that the set input and the
// initial Gauss-point values read back, a card continued over two or more
// lines by a final "/". Integers are right-aligned in their field, widened
// when a value needs it so that a blank always parts it from the item
// before; reals in E12.4.
std::string ex18_int(long long v, int w) {
  const int digits = int(std::to_string(v).size());
  return fmt::I(v, std::max(w, digits + 1));
}

// A point line: g in 5 columns, then n values of an array of the element
// (a(i, g) at data[(g - 1) n + i - 1]), 0 where the array ends.
template <class A>
void ex18_point_line(int g, const A& a, int n) {
  std::vector<double> v(std::size_t(std::max(n, 0)));
  const std::ptrdiff_t at = std::ptrdiff_t(g - 1) * n;
  for (int i = 0; i < n; ++i) v[std::size_t(i)] = a.allocated() && at + i < a.size() ? a.data()[at + i] : 0.0;
  continued_value_lines(ex18_card_unit, fmt::I(g, 5), v.data(), n);
}

// The set card, the options card (the counts, the solid-shell form, the
// strain measure and the default angles, on two lines) and two lines per
// element: label, section and nodes 1 to 4; nodes 5 to 8 and the angles.
void ex18_cards(const ele18_set& elset) {
  int nelem = 0;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) ++nelem;
  wline(ex18_card_unit,
        "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: SOLAG  NELEM:" + fmt::I(nelem, 7));
  // OFFAUT keeps the set's form as exported: the aspect-ratio rule has
  // already had its say.
  wline(ex18_card_unit, fmt::X(10) + "NREQS = 0  NNODE = 8  NGAUS =" + fmt::I(elset.ngaus, 2) +
                            (elset.shell ? "  SHELL  OFFAUT" : "") + (elset.small ? "  SMALL" : "") + " /");
  wline(ex18_card_unit, fmt::X(10) + "ALPHA =" + fmt::E(elset.angdf(1), 12, 4) + "  BETA =" +
                            fmt::E(elset.angdf(2), 12, 4) + "  GAMMA =" + fmt::E(elset.angdf(3), 12, 4));
  ex18_section sec;
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, false);
    std::string s = ex18_int(e->numel, 10) + ex18_int(sec.secno, 6);
    for (int i = 1; i <= 4; ++i) s += ex18_int(ex18_label(e->lnods(i)), 11);
    wline(ex18_card_unit, s + " /");
    s.clear();
    for (int i = 5; i <= 8; ++i) s += ex18_int(ex18_label(e->lnods(i)), 11);
    for (int i = 1; i <= 3; ++i) s += fmt::E(e->angle(i), 12, 4);
    wline(ex18_card_unit, s);
  }
}

// The internal variables (the element card carries NVARE, the rows of
// every point list) and the refinement offsets.
void ex18_state_cards(const ele18_set& elset) {
  const int ngaus = elset.ngaus;
  wline(ex18_card_unit, "INTERNAL_VARIABLES");
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    if (!e->gausv.allocated()) continue;
    const int nvar = int(e->gausv.size(1));
    wline(ex18_card_unit, ex18_int(e->numel, 10) + "  NVARE = " + std::to_string(nvar));
    for (int g = 1; g <= ngaus; ++g) ex18_point_line(g, e->gausv, nvar);
  }
  wline(ex18_card_unit, "END_INTERNAL");
  wline(ex18_card_unit, "INTERNAL_g0_VARIABLES");
  for (const ele18* e = elset.head.get(); e; e = e->next.get()) {
    if (!e->exist_gsp0) continue;
    const std::string label = ex18_int(e->numel, 10);
    wline(ex18_card_unit, label);
    for (int g = 1; g <= ngaus; ++g) ex18_point_line(g, e->g0, 9);
    wline(ex18_card_unit, label);
    for (int g = 1; g <= ngaus; ++g) ex18_point_line(g, e->stran0, 6);
    for (int g = 1; g <= ngaus; ++g) ex18_point_line(g, e->tstran0, 2);
    wline(ex18_card_unit, label + fmt::E(e->press0, 12, 4));
  }
  wline(ex18_card_unit, "END_INTERNAL_g0");
}

}  // namespace

void expo18(const ele18_set& elset, bool ascii, int itask) {
  if (!ascii)
    ex18_binary(elset, itask);
  else if (itask == 0)
    ex18_cards(elset);
  else
    ex18_state_cards(elset);
}

}  // namespace vosk::ele18_db
