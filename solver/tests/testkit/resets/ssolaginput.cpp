// SSOLAG element sets.
#include "testkit/testkit.h"

#include "ssolag/ele23_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry ssolaginput_resets{&ele23_db::reset};

}  // namespace
