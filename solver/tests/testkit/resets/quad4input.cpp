// QUAD4 element sets.
#include "quad4/ele03_db.h"
#include "testkit/testkit.h"

namespace {

const vosk::testkit::reset_entry quad4_resets{&vosk::ele03_db::reset};

}  // namespace
