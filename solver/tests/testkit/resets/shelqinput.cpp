// SHELQ element sets.
#include "testkit/testkit.h"

#include "shelq/ele06_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry shelqinput_resets{&ele06_db::reset};

}  // namespace
