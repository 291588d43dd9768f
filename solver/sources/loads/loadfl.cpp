// No load set carries follower or centrifugal loads yet (loa_db::ifloa and
// loa_db::icloa stay 0), so there is nothing to add.
#include "loads/loadfl.h"

namespace vosk {

void loadfl(double, int&) {}
void loadce(double, int&) {}

}  // namespace vosk
