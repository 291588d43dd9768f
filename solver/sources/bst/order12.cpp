// Side matching of a BST set for trimming (task EORDER): the neighbour
// entries lside(1:3) are found afresh by a direct match of sides. Side i of
// an element runs from vertex i to vertex nextn(i); its neighbour is a later
// element that runs the same side the other way (consistent orientation).
// For each later element only its first unmatched side that starts at the
// right vertex is looked at. Patch nodes and side codes stay as they are.
#include <algorithm>

#include "bst/ele12_db.h"

namespace vosk::ele12_db {

void order12(ele12_set& elset) {
  const int n = std::min(elset.nelem, int(elset.elems.size()));
  for (int p = 1; p <= n; ++p) elset.elem(p).lside = fvec<int, 3>{};
  for (int p = 1; p < n; ++p) {
    ele12& e = elset.elem(p);
    for (int i = 1; i <= 3; ++i) {
      if (e.lside(i) != 0) continue;
      const int a = e.lnods(i), b = e.lnods(nextn(i));
      for (int q = p + 1; q <= n && e.lside(i) == 0; ++q) {
        ele12& f = elset.elem(q);
        for (int j = 1; j <= 3; ++j) {
          if (f.lside(j) != 0 || f.lnods(j) != b) continue;
          if (f.lnods(nextn(j)) == a) {
            e.lside(i) = q;
            f.lside(j) = p;
          }
          break;
        }
      }
    }
  }
}

}  // namespace vosk::ele12_db
