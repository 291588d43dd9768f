// The elements of a BST set read back from the restart unit 51 (records E1
// to E3 of each element, see dump12), appended to the set's list. The layer
// count of an element is that of its section, restored earlier in the same
// file; a section position, a record length, a node or a neighbour
// position that does not fit stops the run instead of building a damaged
// set.
#include <string>

#include "bst/ele12_db.h"
#include "input/fio.h"
#include "input/restart_check.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

namespace {

constexpr int rest12_unit = 51;
constexpr const char* who = "REST12";

}  // namespace

void rest12(int nelem, int /*nreqs*/, int /*narch*/, ele12_list& list, ivec& /*ngrqs*/) {
  int matno = 0, nlayr = 0;
  for (int k = 1; k <= nelem; ++k) {
    ele12 e = new_ele12();
    fio::record_in r = rrec(rest12_unit, who);
    e.numel = r.i4();
    e.nvare = r.i4();
    e.matno = r.i4();
    if (k == 1 || e.matno != matno) {
      matno = e.matno;
      if (matno < 1 || matno > mat_dba::psecs.size() || !mat_dba::psecs(matno).p ||
          mat_dba::psecs(matno).p->iprop.size() < 1)
        runen3("REST12: SECTION POSITION " + std::to_string(matno) + " OF ELEMENT " + std::to_string(e.numel) +
               " NOT FOUND AT RESTART");
      // The section gives the layers and, through its base material, the
      // Gauss-point rows.
      const mat_dba::section& sec = *mat_dba::psecs(matno).p;
      const std::string at = "SECTION POSITION " + std::to_string(matno) + " OF ELEMENT " + std::to_string(k);
      rest_require(sec.iprop.size() >= 1 && (sec.secty == 15 || sec.mtbas), who, at,
                   "A SECTION WITHOUT ITS LAYERS OR ITS MATERIAL");
      nlayr = rest_range(who, at, "LAYER COUNT", sec.iprop(1), 1, 99999);
    }
    const int rows = e.nvare > 0 ? e.nvare : 0, cols = nlayr > 0 ? nlayr : 0;

    // The label; the Gauss-point rows size the element record.
    const std::string e1 = "RECORD E1 OF ELEMENT " + std::to_string(k) + " OF THE BST SET";
    rest_range(who, e1, "ELEMENT LABEL", e.numel, 1, 2147483647);
    rest_range(who, e1, "GAUSS-POINT VARIABLES", e.nvare, 0, 99999);

    r = rrec(rest12_unit, who);
    if (r.length() != 12 * 4 + (12 + std::size_t(rows) * std::size_t(cols)) * 8)
      runen3("REST12: ELEMENT RECORD OF ELEMENT " + std::to_string(e.numel) +
             " DOES NOT FIT ITS SECTION AT RESTART");
    e.gausv.allocate(rows, cols);
    r.ints(e.lnods.data(), 6);
    r.ints(e.lside.data(), 3);
    r.ints(e.ldv2sd.data(), 3);
    r.reals(e.elvar.data(), 12);
    r.reals(e.gausv.data(), e.gausv.size());
    // Vertices are nodes of the model, patch nodes nodes or 0 (a free side),
    // neighbours positions in the set or 0.
    const std::string e2 = "RECORD E2 OF ELEMENT " + std::to_string(e.numel) + " OF THE BST SET";
    const int npoin = ctrl_db::npoin;
    for (int v = 1; v <= 3; ++v) rest_range(who, e2, "NODE", e.lnods(v), 1, npoin);
    for (int v = 4; v <= 6; ++v) rest_range0(who, e2, "PATCH NODE", e.lnods(v), 1, npoin);
    for (int v = 1; v <= 3; ++v) rest_range0(who, e2, "NEIGHBOUR POSITION", e.lside(v), 1, nelem);

    r = rrec(rest12_unit, who);
    e.esdv = r.i4();
    add_ele12e(std::move(e), list);
  }
}

}  // namespace vosk::ele12_db
