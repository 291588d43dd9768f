// Connectivity of a BST set (task SLNODS): lnod becomes 3 x nelem (kept when
// it has that shape already) and column k takes the vertices of the k-th
// element of the list.
#include <algorithm>

#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void slnods12(ele12_set& elset, imat& lnod) {
  const int n = std::min(elset.nelem, int(elset.elems.size()));
  if (!lnod.allocated() || lnod.size(1) != 3 || lnod.size(2) != n) lnod.allocate(3, n);
  for (int k = 1; k <= n; ++k)
    for (int v = 1; v <= 3; ++v) lnod(v, k) = elset.elem(k).lnods(v);
}

}  // namespace vosk::ele12_db
