// The node list of a SOLID set (task NODSET).
#include <vector>

#include "solid/ele05_db.h"

namespace vosk::ele05_db {

// The nodes of every element are marked in a table of npoin flags; their
// labels are listed in ascending internal number, each once.
void nods05(int npoin, int nelem, int& numpo, ivec& nodset, const imat& lnods, const ivec& label) {
  std::vector<char> used(std::size_t(npoin > 0 ? npoin : 0) + 1, 0);
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 8; ++k) used[std::size_t(lnods(k, e))] = 1;
  numpo = 0;
  for (int n = 1; n <= npoin; ++n) numpo += used[std::size_t(n)];
  nodset = ivec(numpo);
  int j = 0;
  for (int n = 1; n <= npoin; ++n)
    if (used[std::size_t(n)]) nodset(++j) = label(n);
}

}  // namespace vosk::ele05_db
