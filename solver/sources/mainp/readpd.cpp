// No dependent pairs are read yet, so the pass declares nothing.
#include "mainp/ndp_db.h"

namespace vosk {

void readpd(pass_ivec&, pass_ivec&, pass_rvec&, int&) {}

}  // namespace vosk
