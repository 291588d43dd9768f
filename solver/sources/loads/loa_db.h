// Load sets.
#pragma once

#include "auxil/farray.h"

namespace vosk::loa_db {

// ---- read by the explicit step loop ----
inline int ifloa = 0;  // load sets with follower loads (pressures, fluids, hydroforming)
inline int icloa = 0;  // load sets with centrifugal loads
// ---- end of the step loop's values ----

void reset();  // no load sets (tests)

// After a renumbering converts the node references of every one of the
// nload load sets to the new numbering (old number n is label oldlb(n)) and
// drops the loads on nodes that no longer exist. No load set exists yet.
void updlon_lo(int nload, const ivec& oldlb);

// ---- restart section (unit 50 / 51) ----
// No load set can be read yet, so the section holds no record.
void dump_lo(int ndime, int ndofn, int nload);
void rest_lo(int ndime, int ndofn, int nload);
// ---- end of the restart section ----

}  // namespace vosk::loa_db
