// BSQ element sets.
#include "testkit/testkit.h"

#include "bsq/ele25_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry bsqinput_resets{&ele25_db::reset};

}  // namespace
