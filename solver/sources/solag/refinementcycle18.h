// The refinement cycle of one SOLAG set: the once-per-set preparation at the
// end of the model input, and the refinement itself, a loop of split passes
// between two parts of a stage. Both run on the main thread.
#pragma once

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Once per set (iscomputedinitialcomputation): the reference lengths and
// levels of its elements and nodes, its initial largest length-to-thickness
// ratio, the levels and smallest length a refinement may reach, which
// elements may be split, and the run's largest ratio and thickness raised to
// the set's. A set whose initial minimum thickness is unknown or not
// positive stops the run: its ratios would be meaningless.
void initialcomputation18(ele18_set& elset);

// Refines a set whose last check asked for it: up to
// "maxNumberOfRefinementInLoop" passes, each marking the elements to split
// under the marked nodes of its blank, spreading the marks under the
// one-level rule, splitting them and rebuilding the blank surface, while the
// check of the refined blank still asks for more. With debugging on, the
// elements of each pass and the final mesh go to diagnostic files.
void autorefinement18(ele18_set& elset);

}  // namespace vosk::ele18_db
