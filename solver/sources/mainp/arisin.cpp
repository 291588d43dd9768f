// No hanging nodes are read yet, so the pass declares nothing.
#include "mainp/arisin.h"

namespace vosk {

void arisin(int, pass_ivec&, pass_ivec&, pass_rvec&, imat&, int, int&) {}

}  // namespace vosk
