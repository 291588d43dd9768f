// Entries that the readers of types 1 and 2 call and that do not exist yet:
// a type-2 material with the BBC 2003 yield function is refused at input.
#include "input/runend.h"
#include "matdb/minp_123.h"

namespace vosk::mat_dba {

void bbcpar(rvec&) {
  runend("BBCPAR: the BBC03 yield function is not available yet for material type 2");
}

}  // namespace vosk::mat_dba
