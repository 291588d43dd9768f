// No damping cards are read yet.
#include "mainp/damp_db.h"

namespace vosk::damp_db {

void updlon_damp() {}
void rddamp(int) {}
void gres_damp(int, int, int, const imat&) {}

void reset() {
  dtype = 1;
  ndamp = 0;
  damp.deallocate();
  dampr.deallocate();
  dispr.deallocate();
  stifr.deallocate();
}

}  // namespace vosk::damp_db
