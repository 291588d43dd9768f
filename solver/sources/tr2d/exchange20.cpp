// A TR2D set written to an export file (task EXPORT) and read back from one
// (task IMPORT).
//
// Binary form (unit 46), after the driver's node list:
//   B1  20, set name (30 characters)
//   B2  nelem (I4), angdf (R8), eulrf (L4)
//   B3  per element, list order: numel, section number, the labels of the
//       three vertices and of the three outer nodes (0 for none) (I4), angle
//       (R8)
//   only with itask 1, after each B3:
//   B4  nv (I4): 6 in the springback reverse form, else the length of gausv
//       (0 without it)
//   B5  the nv values (only when nv > 0)
// The springback reverse form (spb_db::spbrvs) writes stint(k) / gm +
// gausv(k) for k = 1..4, 0 and gausv(6), gm being half the shear modulus
// (third elastic property) of the section's base material; gausv terms the
// element does not hold are 0. It is not available for the Eulerian form,
// whose internal variables are not the total form's strains.
//
// Card form (unit 10): itask 0 the set and element cards, which the TR2D set
// input reads back (NOSWAP: the exported corners were swapped already);
// any other itask the block of internal variables, which INIGAU reads back:
// for each element that has them a card with numel and a card of the values
// after a 0 field, six a line and continued (seven would pass column 88).
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "input/value_lines.h"
#include "lbst/twin_records.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"
#include "tr2d/ele20_db.h"
#include "tr2d/tri2d_families.h"

namespace vosk::ele20_db {

namespace {

constexpr int ex20_cards = 10, ex20_binary = 46;
constexpr int im20_run_log = 55;

// The section of an element's position, looked up when the position
// changes; gm only when the springback form asks for it.
struct ex20_section {
  int matno = -1, secno = 0;
  double gm = 0.0;
  void at(int m, bool need_gm) {
    if (m == matno) return;
    if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
      runen3("EXPO20: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
    const mat_dba::section& s = *mat_dba::psecs(m).p;
    matno = m;
    secno = s.secno;
    if (!need_gm) return;
    if (!s.mtbas || s.mtbas->prope.size() < 3 || !(s.mtbas->prope(3) > 0.0))
      runen3("EXPO20: THE BASE MATERIAL OF SECTION " + std::to_string(secno) + " HAS NO SHEAR MODULUS");
    gm = 0.5 * s.mtbas->prope(3);
  }
};

int ex20_label(int n) { return n > 0 && n <= npo_db::label.size() ? npo_db::label(n) : 0; }

// gausv(k) where the element holds it, else 0.
double ex20_stored(const ele20& e, int k) {
  return e.gausv.allocated() && k <= e.gausv.size() ? e.gausv(k) : 0.0;
}

void ex20_binary_form(const ele20_set& set, int itask) {
  const bool springback = itask == 1 && spb_db::spbrvs;
  if (springback && set.eulrf) runen3("SPBACK: TR2D + EULER + REVERSE not available ");
  fio::record r;
  auto put = [&r] {
    wrec(ex20_binary, r);  // a failed write stops through runen2
    r.clear();
  };
  r.i4(20).text(set.sname, 30);
  put();
  r.i4(int(set.elems.size())).r8(set.angdf).l4(set.eulrf);
  put();
  ex20_section sec;
  for (const ele20& e : set.elems) {
    sec.at(e.matno, springback);
    r.i4(e.numel).i4(sec.secno);
    for (int n : e.lnods) r.i4(ex20_label(n));
    r.r8(e.angle);
    put();
    if (itask != 1) continue;
    if (springback) {
      r.i4(6);
      put();
      for (int k = 1; k <= 4; ++k) r.r8(e.stint[std::size_t(k - 1)] / sec.gm + ex20_stored(e, k));
      r.r8(0.0).r8(ex20_stored(e, 6));
      put();
      continue;
    }
    const int nv = e.gausv.allocated() ? int(e.gausv.size()) : 0;
    r.i4(nv);
    put();
    if (nv > 0) {
      r.reals(e.gausv);
      put();
    }
  }
}

void ex20_cards_form(const ele20_set& set) {
  wline(ex20_cards, "  ELS_NAME:" + std::string(trim(set.sname)) +
                        "  ELM_TYPE: TR2D   NELEM:" + fmt::I(int(set.elems.size()), 7));
  wline(ex20_cards, fmt::X(10) + "NREQS = 0   ANGLE: " + fmt::E(set.angdf, 12, 4) + "  " +
                        (set.eulrf ? "EULFRM" : fmt::X(6)) + " NOSWAP ");
  ex20_section sec;
  for (const ele20& e : set.elems) {
    sec.at(e.matno, false);
    std::string s = fmt::I(e.numel, 7) + fmt::I(sec.secno, 3) + fmt::X(3);
    for (int v = 0; v < 3; ++v) s += fmt::I(ex20_label(e.lnods[std::size_t(v)]), 7);
    wline(ex20_cards, s + fmt::E(e.angle, 12, 4));
  }
}

// Six values a line, continued cards (" /") beyond them.
void ex20_state_cards(const ele20_set& set) {
  wline(ex20_cards, "INTERNAL_VARIABLES");
  for (const ele20& e : set.elems) {
    if (!e.gausv.allocated()) continue;
    wline(ex20_cards, fmt::I(e.numel, 10));
    continued_value_lines(ex20_cards, fmt::I(0, 5), e.gausv.data(), int(e.gausv.size()));
  }
  wline(ex20_cards, "END_INTERNAL");
}

// The internal variables a point the section at position matno allows.
int im20_nvmax(int matno) {
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  const int nv = s.iprop.size() >= 2 ? s.iprop(2) : 0;
  if (nv < 0 || nv > lbst_twin::impo::max_import_count)
    runen3("IMPO20: SECTION " + std::to_string(s.secno) + " IS DAMAGED: " + std::to_string(nv) +
           " INTERNAL VARIABLES");
  return nv;
}

// B4 and B5 into the element, whose section allows nvmax values; an
// existing element (overwritten) must hold the values the file gives it.
void im20_state(ele20& e, int nvmax, bool existing) {
  const int nv = import_record(gvar_db::fimpo, "IMPO20").i4();
  if (nv <= 0) {
    e.gausv.deallocate();
    return;
  }
  if (nv > nvmax) runen3("error in NVARE");
  if (e.gausv.allocated() && e.gausv.size() < nv) {
    if (existing)
      runen3("IMPO20: ELEMENT " + std::to_string(e.numel) + " OF THE SET TO OVERWRITE HOLDS " +
             std::to_string(e.gausv.size()) + " INTERNAL VARIABLES, THE EXPORT FILE " + std::to_string(nv));
    e.gausv.deallocate();
  }
  if (!e.gausv.allocated()) {
    e.gausv.allocate(nvmax);
    e.gausv.fill(0.0);
  }
  fio::record_in v = import_record(gvar_db::fimpo, "IMPO20");
  if (v.length() != 8 * std::size_t(nv)) runen3("IMPO20: THE INTERNAL VARIABLES OF ELEMENT " +
                                                std::to_string(e.numel) + " IN THE EXPORT FILE ARE DAMAGED");
  v.reals(e.gausv.data(), nv);
}

}  // namespace

void expo20(const ele20_set& set, bool ascii, int itask) {
  if (!ascii)
    ex20_binary_form(set, itask);
  else if (itask == 0)
    ex20_cards_form(set);
  else
    ex20_state_cards(set);
}

void impo20(int nelem, ele20_set& set) {
  const bool overw = gvar_db::overw;
  int secno = 0, matno = 0, nvmax = 0;
  bool have_section = false;
  tri2d::card_section c;
  for (int k = 1; k <= nelem; ++k) {
    fio::record_in r = import_record(gvar_db::fimpo, "IMPO20");
    if (r.length() != 40) runen3("IMPO20: AN ELEMENT RECORD OF THE EXPORT FILE IS NOT ONE OF A TR2D SET");
    const int numel = r.i4();
    const int isec = r.i4();
    int labels[6];
    for (int& l : labels) l = r.i4();
    const double angle = r.r8();
    if (overw) {
      ele20& e = set.elems[std::size_t(k - 1)];
      if (numel != e.numel)
        wline(im20_run_log,
              " import set element label changed from " + fmt::I(e.numel, 6) + " to " + fmt::I(numel, 6));
      if (!have_section || e.matno != matno) {
        matno = e.matno;
        nvmax = im20_nvmax(matno);
        have_section = true;
      }
      if (gvar_db::inter) im20_state(e, nvmax, true);
      continue;
    }
    ele20 e;
    e.numel = numel;
    e.angle = angle;
    // The outer nodes are found again when the set is activated: the file's
    // may name nodes that the import renumbered or did not bring.
    for (int v = 0; v < 3; ++v) {
      const int label = import_label(labels[v]);
      e.lnods[std::size_t(v)] = chnode_quiet(label);
      if (e.lnods[std::size_t(v)] == 0)
        runen3("IMPO20: NODE LABEL " + std::to_string(label) + " OF IMPORTED ELEMENT " + std::to_string(numel) +
               " IS NOT A NODE OF THE MODEL");
    }
    if (!have_section || isec != secno) {
      int position = 0;
      // the checks of an element card naming the model's section
      c = tri2d::tr2d_family::section_of(import_section(isec, position, "IMPO20").secno, set.eulrf);
      matno = c.matno;
      nvmax = im20_nvmax(matno);
      secno = isec;
      have_section = true;
    }
    e.matno = matno;
    tri2d::tr2d_family::variables(e, c, set.eulrf);  // as its element card would give them
    if (gvar_db::inter) im20_state(e, nvmax, false);
    set.elems.push_back(std::move(e));
  }
}

}  // namespace vosk::ele20_db
