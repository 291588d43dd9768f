// Export block of an LBST set (task EXPORT), written on the open export unit.
//
// Binary form (unit 46):
//   X1 (14, set name(30))
//   X2 (nelem, angdf, logst, nonrg, locax)
//   per element, list order:
//     X3 (numel, secno, 3 vertex labels, 3 patch labels (0 on a free side),
//         angle)
//     itask 1 only:
//     X4 (nv, nl) of the values that follow, (0, 0) without gausv
//     X5 the nv x nl values, layer by layer (only when both are positive)
//     X6 stint(1:10)
// With the springback option X4 is (4, nlayr) for every element and X5
// holds per layer the elastic strains 2 e(i) - gausv(i, l), i = 1..3, and
// gausv(4, l), e being the logarithmic strain at the layer's height; an
// element without internal variables gives 2 e(i) and 0.
//
// Card form (unit 10): itask 0 the set and element cards, itask 1 the
// blocks of internal variables and of integrated values. Value lines are an
// integer field of five columns and at most seven E12.4 values; a layer with
// more values, and the ten integrated values of an element, go on over
// further lines whose integer field is blank.
#include <algorithm>
#include <string>

#include "auxil/shape_functions.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/ele14_db.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/npo_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele14_db {

namespace {
namespace expo14_block {

constexpr int card_unit = 10, binary_unit = 46;
constexpr int type_code = 14;
constexpr int values_per_line = 7;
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

  void at(int m, bool need_heights) {
    if (m != matno) {
      if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
        runen3("EXPO14: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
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

int node_label(int n) { return n > 0 ? npo_db::label(n) : 0; }

// gausv(i, l) where the element holds it, else 0.
double stored(const ele14& e, int i, int l) {
  return e.gausv.allocated() && i <= e.gausv.size(1) && l <= e.gausv.size(2) ? e.gausv(i, l) : 0.0;
}

// X4 and X5 of the springback option.
void elastic_strains(const ele14& e, const section_data& sec, std::string_view sname) {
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

void binary(const ele14_set& elset, int itask) {
  wrec(binary_unit, fio::record().i4(type_code).text(elset.sname, 30));
  wrec(binary_unit, fio::record().i4(elset.nelem).r8(elset.angdf).l4(elset.logst).l4(elset.nonrg).i4(elset.locax));
  const bool springback = itask == 1 && spb_db::spbrvs;
  section_data sec;
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, springback);
    fio::record r;
    r.i4(e->numel).i4(sec.secno);
    for (int v = 1; v <= 6; ++v) r.i4(node_label(e->lnods(v)));
    r.r8(e->angle);
    wrec(binary_unit, r);
    if (itask != 1) continue;
    if (springback) {
      elastic_strains(*e, sec, elset.sname);
    } else {
      const int nv = e->gausv.allocated() ? int(e->gausv.size(1)) : 0;
      const int nl = e->gausv.allocated() ? int(e->gausv.size(2)) : 0;
      wrec(binary_unit, fio::record().i4(nv).i4(nl));
      if (nv > 0 && nl > 0) wrec(binary_unit, fio::record().reals(e->gausv.data(), e->gausv.size()));
    }
    wrec(binary_unit, fio::record().reals(e->stint.data(), 10));
  }
}

// Lines of at most seven values after the integer field head (five columns);
// further lines begin with a blank field.
void value_lines(std::string head, const double* v, int n) {
  int k = 0;
  do {
    std::string s = std::move(head);
    for (int c = 0; c < values_per_line && k < n; ++c, ++k) s += fmt::E(v[k], 12, 4);
    wline(card_unit, s);
    head = fmt::X(5);
  } while (k < n);
}

char axis_letter(int locax) { return locax == 1 ? 'X' : locax == 2 ? 'Y' : 'Z'; }

void definition_cards(const ele14_set& elset) {
  wline(card_unit,
        "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: LBST   NELEM:" + fmt::I(elset.nelem, 7));
  wline(card_unit, fmt::X(10) + "NREQS = 0   ANGLE: " + fmt::E(elset.angdf, 12, 4) + "  " +
                       (elset.logst ? "" : "SMALL") + " LOCAL = " + axis_letter(elset.locax));
  section_data sec;
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    sec.at(e->matno, false);
    std::string s = fmt::I(e->numel, 7) + fmt::I(sec.secno, 3) + fmt::X(3);
    for (int v = 1; v <= 3; ++v) s += fmt::I(node_label(e->lnods(v)), 7);
    wline(card_unit, s + fmt::E(e->angle, 12, 4));
  }
}

void state_cards(const ele14_set& elset) {
  wline(card_unit, "INTERNAL_VARIABLES");
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    if (!e->gausv.allocated()) continue;
    wline(card_unit, fmt::I(e->numel, 10));
    const int nv = int(e->gausv.size(1));
    for (int l = 1; l <= int(e->gausv.size(2)); ++l) value_lines(fmt::I(l, 5), e->gausv.data() + std::ptrdiff_t(l - 1) * nv, nv);
  }
  wline(card_unit, "END_INTERNAL");
  wline(card_unit, "STINT_VARIABLE");
  for (const ele14* e = elset.head.get(); e; e = e->next.get()) {
    wline(card_unit, fmt::I(e->numel, 10));
    value_lines(fmt::X(5), e->stint.data(), 10);
  }
  wline(card_unit, "STINT_VARIABLE");
}

}  // namespace expo14_block
}  // namespace

void expo14(const ele14_set& elset, bool ascii, int itask) {
  using namespace expo14_block;
  if (!ascii)
    binary(elset, itask);
  else if (itask == 0)
    definition_cards(elset);
  else if (itask == 1)
    state_cards(elset);
}

}  // namespace vosk::ele14_db
