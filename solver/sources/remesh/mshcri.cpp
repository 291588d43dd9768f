// No remeshing or refinement criteria exist yet: nothing is ever due.
#include "remesh/mshcri.h"

namespace vosk {

void mshcri(int, double, double, bool& actmsh, bool& endmsh) {
  actmsh = false;
  endmsh = false;
}

}  // namespace vosk
