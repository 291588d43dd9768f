// TSSOLA element sets.
#include "testkit/testkit.h"

#include "tssolag/ele28_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry tssolaginput_resets{&ele28_db::reset};

}  // namespace
