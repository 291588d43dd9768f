#include "mainp/cmp_slist.h"

namespace vosk {

// The equation numbering builds the list; until it is part of the program
// there are no constraint tables to build it from, so there is nothing to do.
void cmp_slist() {}

}  // namespace vosk
