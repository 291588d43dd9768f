// PRISM element sets.
#include "testkit/testkit.h"

#include "prism/ele16_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry prisminput_resets{&ele16_db::reset};

}  // namespace
