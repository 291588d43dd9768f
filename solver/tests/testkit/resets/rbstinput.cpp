// RBST element sets.
#include "testkit/testkit.h"

#include "rbst/ele15_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry rbstinput_resets{&ele15_db::reset};

}  // namespace
