// SOLID element sets.
#include "solid/ele05_db.h"
#include "testkit/testkit.h"

namespace {

const vosk::testkit::reset_entry solid_resets{&vosk::ele05_db::reset};

}  // namespace
