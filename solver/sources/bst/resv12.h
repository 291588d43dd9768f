// The internal forces of a BST set (task RESVPL, ele12_db::resv12, declared
// in ele12_db.h) and the set's call counter of the plasticity switch-on
// frequency.
#pragma once

#include "bst/ele12_db.h"

namespace vosk::ele12_db {

// The number of internal-force evaluations of the set so far. Every set
// counts its own calls, so that with PLASF > 1 each set sees the real time
// at every PLASF-th of its own evaluations, however many sets there are.
// The count lives with the set for the whole run (a set deleted and a new
// one read in its place start from 0).
int& resv12_count(const ele12_set& elset);

// Back to the start state: no counts (tests).
void reset_resv12();

}  // namespace vosk::ele12_db
