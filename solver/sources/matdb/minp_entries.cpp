// Readers of material types 4 to 7, 9, 12, 30, 91 and 92.
// Each entry stops the run with a clear message until its reader is built.
#include <string>

#include "input/runend.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

void minp_04(mater&) { runend("MINP04: MATERIAL TYPE 4 NOT AVAILABLE"); }
void minp_05(mater&) { runend("MINP05: MATERIAL TYPE 5 NOT AVAILABLE"); }
void minp_06(mater&) { runend("MINP06: MATERIAL TYPE 6 NOT AVAILABLE"); }
void minp_07(mater&) { runend("MINP07: MATERIAL TYPE 7 NOT AVAILABLE"); }
void minp_09(mater&) { runend("MINP09: MATERIAL TYPE 9 NOT AVAILABLE"); }
void minp_12(mater&) { runend("MINP12: MATERIAL TYPE 12 NOT AVAILABLE"); }
void minp_30(mater&) { runend("MINP30: MATERIAL TYPE 30 NOT AVAILABLE"); }
void minp_91(mater& mat) {
  runend("MINP91: MATERIAL TYPE " + std::to_string(mat.mtype) + " NOT AVAILABLE");
}

}  // namespace vosk::mat_dba
