// Export block of an LBST set (task EXPORT), written on the open export
// unit in the layout LBST shares with TLBST (lbst/twin_records.h): X1
// carries the type 14, pass 1 with the springback option writes the
// elastic strains of every layer, and the exported element cards give the
// vertex labels in 7 columns.
#include "lbst/ele14_db.h"
#include "lbst/twin_records.h"

namespace vosk::ele14_db {

void expo14(const ele14_set& elset, bool ascii, int itask) { lbst_twin::export_set<family>(elset, ascii, itask); }

}  // namespace vosk::ele14_db
