// TSOLAG element sets.
#include "testkit/testkit.h"

#include "tsolag/ele27_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry tsolaginput_resets{&ele27_db::reset};

}  // namespace
