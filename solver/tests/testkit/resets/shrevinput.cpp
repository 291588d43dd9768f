// SHREV element sets.
#include "testkit/testkit.h"

#include "shrev/ele09_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry shrevinput_resets{&ele09_db::reset};

}  // namespace
