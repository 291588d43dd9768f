// Export block of a BST set (task EXPORT), written on the open export unit.
//
// Binary form (unit 46):
//   X1 (12, set name(30))
//   X2 (nelem, angdf, plasf, quad)
//   per element, list order:
//     X3 (numel, secno, 3 corner labels, 3 patch labels (0 on a free side),
//         elvar(1:3))
//     X4 (nvare, nlayr, gausv(1:nvare, 1:nlayr))      itask 1 only
// Card form (unit 10): itask 0 writes the set-definition cards (the long
// element cards: angle, area and corner angle as stored, so that the
// geometry is not recomputed when they are read back); itask 1 writes the
// STRESSES block of the Gauss-point initialisation, one line per layer with
// at most seven of its values.
#include <algorithm>
#include <string>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "input/value_lines.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

namespace {
namespace expo12_block {

constexpr int card_unit = 10, binary_unit = 46;
constexpr int type_code = 12;

// Section number of an element's section position, looked up when the
// position changes.
struct section_number {
  int matno = -1;
  int secno = 0;
  int operator()(int m) {
    if (m != matno) {
      if (m < 1 || m > mat_dba::psecs.size() || !mat_dba::psecs(m).p)
        runen3("EXPO12: AN ELEMENT NAMES NO SECTION AT POSITION " + std::to_string(m));
      matno = m;
      secno = mat_dba::psecs(m).p->secno;
    }
    return secno;
  }
};

int node_label(int n) { return n > 0 ? npo_db::label(n) : 0; }

void binary(const ele12_set& elset, int itask) {
  wrec(binary_unit, fio::record().i4(type_code).text(elset.sname, 30));
  wrec(binary_unit, fio::record().i4(elset.nelem).r8(elset.angdf).i4(elset.plasf).l4(elset.quad));
  section_number secno;
  for (const ele12& e : elset.elems) {
    fio::record r;
    r.i4(e.numel).i4(secno(e.matno));
    for (int v = 1; v <= 6; ++v) r.i4(node_label(e.lnods(v)));
    for (int j = 1; j <= 3; ++j) r.r8(e.elvar(j));
    wrec(binary_unit, r);
    if (itask != 1) continue;
    const int nlayr = int(e.gausv.size(2));
    if (e.gausv.size(1) != e.nvare)
      runen3("EXPO12: THE GAUSS-POINT ARRAY OF ELEMENT " + std::to_string(e.numel) + " DOES NOT HOLD NVARE ROWS");
    wrec(binary_unit, fio::record().i4(e.nvare).i4(nlayr).reals(e.gausv.data(), e.gausv.size()));
  }
}

void definition_cards(const ele12_set& elset) {
  wline(card_unit,
        "  ELS_NAME:" + std::string(trim(elset.sname)) + "  ELM_TYPE: BST    NELEM:" + fmt::I(elset.nelem, 7));
  wline(card_unit,
        fmt::X(10) + "NREQS = 0   ANGLE: " + fmt::E(elset.angdf, 12, 4) + " PLASF = " + fmt::I(elset.plasf, 4));
  section_number secno;
  for (const ele12& e : elset.elems) {
    std::string s = fmt::I(e.numel, 7) + fmt::I(secno(e.matno), 3) + fmt::X(3);
    for (int v = 1; v <= 3; ++v) s += fmt::I(node_label(e.lnods(v)), 7);
    s += fmt::E(e.elvar(ev_angle), 12, 4) + fmt::E(e.elvar(ev_area), 12, 4) + fmt::E(e.elvar(ev_corner), 12, 4);
    wline(card_unit, s);
  }
}

void stress_cards(const ele12_set& elset) {
  wline(card_unit, "STRESSES");
  for (const ele12& e : elset.elems) {
    wline(card_unit, fmt::I(e.numel, 10));
    // every value of a layer, six a line continued with " /", so that the
    // card stays inside the columns the card reader reads
    const int rows = int(e.gausv.size(1));
    for (int l = 1; l <= int(e.gausv.size(2)); ++l)
      continued_value_lines(card_unit, fmt::I(l, 5), e.gausv.data() + std::ptrdiff_t(l - 1) * rows, rows);
  }
  wline(card_unit, "END_STRESSES");
}

}  // namespace expo12_block
}  // namespace

void expo12(ele12_set& elset, bool ascii, int itask) {
  using namespace expo12_block;
  if (!ascii)
    binary(elset, itask);
  else if (itask == 0)
    definition_cards(elset);
  else if (itask == 1)
    stress_cards(elset);
}

}  // namespace vosk::ele12_db
