// Restart and export records of a TLBST set, in the layout LBST shares with
// TLBST (lbst/twin_records.h): S2 carries "TLBST ", there is no S5 (the
// node count of the element cards ends S4), E1 has 13 integers (no side
// codes) and E2 46 reals (stra1 holds the metric alone); pwork is not
// kept, so a restarted element starts with zeros: it needs none, as the
// internal forces of every step write it before the heat residual of that
// step reads it, and a restart goes on with the heat residual of the dump
// (the preliminary computations do not run again). The export writes the
// type 24, the vertex labels of its cards in 10 columns, and has no
// elastic-strain form for the springback option.
#include <memory>

#include "input/runend.h"
#include "lbst/twin_records.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void dump24(const ele24_set& elset) { lbst_twin::dump<family>(elset); }

void rest24(int nelem, int nreqs, ele24_set& elset) { lbst_twin::rest<family>(nelem, nreqs, elset); }

void expo24(const ele24_set& elset, bool ascii, int itask) { lbst_twin::export_set<family>(elset, ascii, itask); }

void family::no_springback() { runen3("SPBACK: spring-forward with TLBST Not possible yet"); }

void impo24(int nelem, std::unique_ptr<ele24>& heade, ele24*& taile) {
  lbst_twin::import_elements<family>(nelem, heade, taile);
}

void copy_ele24e(const ele24& elold, ele24& elnew) { lbst_twin::copy_record<family>(elold, elnew); }

}  // namespace vosk::ele24_db
