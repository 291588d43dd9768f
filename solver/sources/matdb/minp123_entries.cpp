// Readers of material types 1, 2 and 3.
// Each entry stops the run with a clear message until its reader is built.
#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

void minp_01(mater&) { runend("MINP01: MATERIAL TYPE 1 NOT AVAILABLE"); }
void minp_02(mater&) { runend("MINP02: MATERIAL TYPE 2 NOT AVAILABLE"); }
void minp_03(mater&) { runend("MINP03: MATERIAL TYPE 3 NOT AVAILABLE"); }

}  // namespace vosk::mat_dba
