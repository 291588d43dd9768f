// TLBST element sets.
#include "testkit/testkit.h"

#include "tlbst/ele24_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry tlbstinput_resets{&ele24_db::reset};

}  // namespace
