// A SOLID set after a renumbering of the nodes (task UPDLON).
#include <algorithm>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

// Each node goes from its old internal number to its old label and on to its
// new number. An element that lost a node is dropped; the others move
// forward, in order, with their section codes and Gauss-point columns. The
// requested points follow their elements; those of dropped elements go.
void updlo5(int& nelem, imat& lnods, const ivec& oldlb, ivec& matno, rmat& strsg, ivec& ngrqs, int ngaus, int& nreqs) {
  std::vector<int> moved(std::size_t(std::max(nelem, 0)) + 1, 0);  // new position of each element, 0 dropped
  int j = 0;
  for (int e = 1; e <= nelem; ++e) {
    int n[8];
    bool lost = false;
    for (int k = 1; k <= 8; ++k) {
      n[k - 1] = chnode(oldlb(lnods(k, e)));
      lost = lost || n[k - 1] == 0;
    }
    if (lost) continue;
    ++j;
    moved[std::size_t(e)] = j;
    for (int k = 1; k <= 8; ++k) lnods(k, j) = n[k - 1];
    if (j == e) continue;
    matno(j) = matno(e);
    std::copy(strsg.ptr(1, (e - 1) * ngaus + 1), strsg.ptr(1, (e - 1) * ngaus + 1) + ngaus * nstrsg,
              strsg.ptr(1, (j - 1) * ngaus + 1));
  }
  const int dropped = nelem - j;
  if (dropped == 0) return;
  wline(lispa0::lures, fmt::I(dropped, 10) + " elements deleted" + fmt::I(j, 10) + " remaining");
  nelem = j;

  int kept = 0;
  for (int r = 1; r <= nreqs; ++r) {
    const int p = ngrqs(r);
    const int e = (p - 1) / ngaus + 1, g = (p - 1) % ngaus + 1;
    if (p < 1 || e >= int(moved.size()) || moved[std::size_t(e)] == 0) continue;
    ngrqs(++kept) = (moved[std::size_t(e)] - 1) * ngaus + g;
  }
  nreqs = kept;
}

}  // namespace vosk::ele05_db
