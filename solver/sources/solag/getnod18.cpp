// The nodes of a SOLAG set in order of first appearance.
#include <vector>

#include "mainp/ctrl_db.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// The elements are taken by list position, 1 to nelem.
void getnod18(const ele18_set& elset, ivec& nodes) {
  const int npoin = ctrl_db::npoin;
  std::vector<char> seen(std::size_t(npoin > 0 ? npoin : 0) + 1, 0);
  std::vector<int> found;
  int k = 0;
  for (const ele18* e = elset.head.get(); e && k < elset.nelem; e = e->next.get(), ++k) {
    if (!e->active) continue;
    for (int i = 1; i <= 8; ++i) {
      const int n = e->lnods(i);
      if (seen[std::size_t(n)]) continue;
      seen[std::size_t(n)] = 1;
      found.push_back(n);
    }
  }
  nodes = ivec(int(found.size()));
  for (std::size_t j = 0; j < found.size(); ++j) nodes(int(j) + 1) = found[j];
}

}  // namespace vosk::ele18_db
