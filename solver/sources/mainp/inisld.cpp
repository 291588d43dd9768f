// No sliding nodes are read yet, so the pass declares nothing.
#include "mainp/nsld_db.h"

namespace vosk {

void inisld(pass_ivec&, pass_ivec&, pass_rvec&, int&) {}

}  // namespace vosk
