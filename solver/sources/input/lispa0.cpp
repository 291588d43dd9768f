/*
 * Puts the shared card state, counters and unit numbers back to the values their declarations
 * give.
 */
#include "input/lispa0.h"

namespace vosk::lispa0 {

void reset() {
  card.clear();
  words = farray<std::string, 1>(maxpos);
  param = rvec(maxpos);
  names = farray<std::string, 1>(maxnames);
  nnwor = 0;
  nnpar = 0;
  nwopa = 0;
  ludat = 4;
  lures = 3;
  uf = 62;
}

}  // namespace vosk::lispa0
