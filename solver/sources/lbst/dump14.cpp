// Restart section of an LBST set: written by dump14 (task DUMPIN) on unit
// 50, read back by the set input (S4, S5) and rest14 (the rest) on unit 51,
// in the layout that LBST shares with TLBST (lbst/twin_records.h): S5 is
// initialminthickness (R8), iscomputedinitialminthickness (L4), nnode (I4),
// and E1 carries the side-division codes ldv2sd(1:3) after lside.
#include "lbst/ele14_db.h"
#include "lbst/twin_records.h"

namespace vosk::ele14_db {

void dump14(const ele14_set& elset) { lbst_twin::dump<family>(elset); }

void rest14(int nelem, int nreqs, ele14_set& elset) { lbst_twin::rest<family>(nelem, nreqs, elset); }

}  // namespace vosk::ele14_db
