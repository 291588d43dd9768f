// Export block and imported elements of an NBST set (tasks EXPORT, IMPORT),
// in the records of the rotation-free shells (lbst/twin_records.h): X1
// carries the type 13, X2 has no nonrg, the set card names NBST and keeps
// five columns for SMALL; a branching side's patch entry is exported as 0,
// like a free side's. Nothing of the branching sides, the transverse-shear
// arrays or the history requests travels.
#include "lbst/twin_records.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

void expo13(const ele13_set& elset, bool ascii, int itask) { lbst_twin::export_set<family>(elset, ascii, itask); }

void impo13(int nelem, std::unique_ptr<ele13>& heade, ele13*& taile) {
  lbst_twin::import_elements<family>(nelem, heade, taile);
}

}  // namespace vosk::ele13_db
