// SPOT sets.
#include "spot/ele01_db.h"
#include "testkit/testkit.h"

namespace {

// Takes the address of the reset, without calling it here.
const vosk::testkit::reset_entry spot_resets{&vosk::ele01_db::reset};

}  // namespace
