// Side neighbours of a BST set (task SLSIDE): column k of lnod takes
// lside(1:3) of the k-th element of the list. An array too small for the set
// is made 3 x nelem first, so nothing is written past its end.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void slside12(ele12_set& elset, imat& lnod) {
  const int n = int(elset.elems.size());
  if (lnod.size(1) != 3 || lnod.size(2) < n) lnod.allocate(3, n);
  for (int k = 1; k <= n; ++k)
    for (int v = 1; v <= 3; ++v) lnod(v, k) = elset.elem(k).lside(v);
}

}  // namespace vosk::ele12_db
