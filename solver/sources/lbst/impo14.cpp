// Elements of an LBST set read from the binary export file on the import
// unit gvar_db::fimpo (task IMPORT), after the set input has taken X2, as
// LBST and TLBST share it (lbst/twin_records.h); a new LBST element gets
// gausv of its section's size, as its element card would give it.
#include "lbst/ele14_db.h"
#include "lbst/twin_records.h"

namespace vosk::ele14_db {

void impo14(int nelem, std::unique_ptr<ele14>& heade, ele14*& taile) {
  lbst_twin::import_elements<family>(nelem, heade, taile);
}

}  // namespace vosk::ele14_db
