// The sections of a SOLID set (task SECDAT).
#include <string>

#include "input/runend.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

// Positions (codes mod 1000) in order of first appearance; a position is
// looked for in the list only where it changes from one element to the next.
// An empty set lists nothing.
void secd05(const ivec& matno, int nelem, ivec& secs) {
  if (nelem < 1) return;
  const int room = int(secs.size());
  int ns = 0;
  auto append = [&](int p) {
    if (ns >= room) runen3("SECD05: A SOLID SET USES MORE THAN " + std::to_string(room) + " SECTIONS");
    secs(++ns) = p;
  };
  append(matno(1) % 1000);
  int last = secs(1);
  for (int e = 2; e <= nelem; ++e) {
    const int p = matno(e) % 1000;
    if (p == last) continue;
    last = p;
    bool listed = false;
    for (int k = 1; k <= ns && !listed; ++k) listed = secs(k) == p;
    if (!listed) append(p);
  }
}

}  // namespace vosk::ele05_db
