// The dump is counted; its sections are not written yet, and no pointer file
// names it, so nothing offers it for a restart.
#include "mainp/dumpin.h"

namespace vosk {

void dumpin(int& ircon, bool, bool, bool) { ++ircon; }

}  // namespace vosk
