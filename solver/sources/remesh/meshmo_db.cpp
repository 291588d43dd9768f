#include "remesh/meshmo_db.h"

namespace vosk::meshmo_db {

void reset() {
  nrmstra = 0;
  nrfstra = 0;
  r_nrfset = 0;
  f_nrfset = 0;
  r_meshmo.reset();
  f_meshmo.reset();
  ntrmstra = 0;
  ntrfstra = 0;
}

}  // namespace vosk::meshmo_db
