// Activation of the degrees of freedom of a SOLID set's nodes.
#include "mainp/npo_db.h"
#include "solid/ele05_db.h"

namespace vosk::ele05_db {

// Every translation of every node of the set becomes active (0), whatever
// code it held; codes beyond ndime are left alone.
void acvdf5(int ndime, int nelem, imat& ifpre, const imat& lnods) {
  npo_db::need_three_translations(ifpre, "ACVDF5", "SOLID");
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= 8; ++k) {
      const int n = lnods(k, e);
      for (int i = 1; i <= ndime; ++i) ifpre(i, n) = 0;
    }
}

}  // namespace vosk::ele05_db
