#include "mainp/static_db.h"

namespace vosk::static_db {

void reset() {
  spback = sstop = autod = false;
  miter = ittol = sstep = nides = nperi = ipred = lovec = nss = nds = pmin = pmax = pcont = 0;
  tol = tolm = fdamp = 0.0;
}

}  // namespace vosk::static_db
