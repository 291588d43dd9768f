// No tied nodes are read yet, so the pass declares nothing.
#include "mainp/rfdp_db.h"

namespace vosk {

void rdrfdp(pass_ivec&, pass_ivec&, pass_rvec&, int&) {}

}  // namespace vosk
