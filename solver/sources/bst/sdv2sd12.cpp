// Side codes of a BST set (task SDV2SD): column k of lnod takes ldv2sd(1:3)
// of the k-th element of the list. An array too small for the set is made
// 3 x nelem first, so nothing is written past its end.
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void sdv2sd12(ele12_set& elset, imat& lnod) {
  const int n = int(elset.elems.size());
  if (lnod.size(1) != 3 || lnod.size(2) < n) lnod.allocate(3, n);
  for (int k = 1; k <= n; ++k)
    for (int v = 1; v <= 3; ++v) lnod(v, k) = elset.elem(k).ldv2sd(v);
}

}  // namespace vosk::ele12_db
