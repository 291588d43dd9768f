// Activation of the degrees of freedom of a SOLAG set (tasks NEW, NSTRA1,
// NSTRA2) and its output-skip weights.
#include "mainp/npo_db.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// A code other than 1 (fixed, or freed by another set already) stays.
void acvd18(imat& ifpre, const ele18* heade, int skipkey, ivec& skipnodes) {
  npo_db::need_three_translations(ifpre, "ACVD18", "SOLAG");
  for (const ele18* e = heade; e; e = e->next.get()) {
    if (!e->active) continue;
    for (int i = 1; i <= 8; ++i) {
      const int n = e->lnods(i);
      if (ifpre(1, n) == 1)
        for (int j = 1; j <= 3; ++j) ifpre(j, n) = 0;
      if (skipkey != 0) skipnodes(n) += skipkey;
    }
  }
}

}  // namespace vosk::ele18_db
