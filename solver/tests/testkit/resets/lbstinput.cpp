// LBST element sets.
#include "testkit/testkit.h"

#include "lbst/ele14_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry lbstinput_resets{&ele14_db::reset};

}  // namespace
