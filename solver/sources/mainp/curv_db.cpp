// The curve database holds only its packed table so far; the curve reader is
// not built yet, so a curve definition stops the run instead of being skipped.
#include "mainp/curv_db.h"

#include "input/runend.h"

namespace vosk::curv_db {

void reset() {
  nlcur = 0;
  numpac = 0;
  curnam.deallocate();
  curpa.deallocate();
}

}  // namespace vosk::curv_db

namespace vosk {

void rdcurv(std::string_view, std::string_view) { runend("RDCURV: CURVE INPUT NOT AVAILABLE"); }

}  // namespace vosk
