// The sections in use in a SOLAG set (task SECDAT).
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// secs(1) is the section of the first element, active or not; then every
// active element up to the nelem-th whose section differs from the last one
// added and is not listed yet is appended. Comparing with the last added
// value first spares the search along runs of one section.
void secd18(const ele18* heade, int nelem, ivec& secs) {
  if (!heade || nelem < 1) return;
  if (secs.size() < 1) secs.resize(1);
  secs(1) = heade->matno;
  int last = heade->matno, n = 1, k = 1;
  for (const ele18* e = heade->next.get(); e && k < nelem; e = e->next.get(), ++k) {
    if (!e->active || e->matno == last) continue;
    bool listed = false;
    for (int j = 1; j <= n && !listed; ++j) listed = secs(j) == e->matno;
    if (listed) continue;
    if (n >= secs.size()) secs.resize(n + 1);
    secs(++n) = e->matno;
    last = e->matno;
  }
}

}  // namespace vosk::ele18_db
