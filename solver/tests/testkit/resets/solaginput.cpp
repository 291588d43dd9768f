// SOLAG element sets.
#include "testkit/testkit.h"

#include "solag/ele18_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry solaginput_resets{&ele18_db::reset};

}  // namespace
