// SHELT element sets.
#include "testkit/testkit.h"

#include "shelt/ele07_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry sheltinput_resets{&ele07_db::reset};

}  // namespace
