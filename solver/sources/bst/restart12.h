// The count of a BST set that its restart section carries beside the set
// record: the set's internal-force evaluations so far, on which the
// plasticity switch-on frequency counts.
#pragma once

#include "bst/ele12_db.h"

namespace vosk::ele12_db {

// The count as it stands, for the dump.
int plasf_count(const ele12_set& elset);
// Gives a set read back from the restart file the count of its dump.
void set_plasf_count(const ele12_set& elset, int count);

}  // namespace vosk::ele12_db
