// SOLID element sets.
#include "testkit/testkit.h"

#include "solid/ele05_db.h"

namespace {

const vosk::testkit::reset_entry solid_resets{&vosk::ele05_db::reset};

}  // namespace
