// Sections used by a BST set (task SECDAT): the distinct section positions
// matno of the elements, in order of first appearance, from ivect(1) on.
// Entries after the last one written keep what the caller put there (a
// caller clears the array to learn the count); a set without elements writes
// none. The array grows, keeping its entries, when it is too short.
#include <algorithm>

#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void secd12(ele12_set& elset, ivec& ivect) {
  int written = 0;
  for (const ele12& e : elset.elems) {
    if (written > 0 && e.matno == ivect(written)) continue;
    bool known = false;
    for (int k = 1; k < written && !known; ++k) known = ivect(k) == e.matno;
    if (known) continue;
    if (written == ivect.size()) ivect.resize(written + 1);
    ivect(++written) = e.matno;
  }
}

}  // namespace vosk::ele12_db
