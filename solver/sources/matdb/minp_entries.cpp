// Reader of material type 4.
// The entry stops the run with a clear message until its reader is built.
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

void minp_04(mater&) { runend("MINP04: MATERIAL TYPE 4 NOT AVAILABLE"); }

}  // namespace vosk::mat_dba
