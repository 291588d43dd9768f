// RIGID sets.
#include "rigid/ele10_db.h"
#include "testkit/testkit.h"

namespace {

// The object is never named again; constructing it is its use.
const vosk::testkit::reset_entry rigid_resets{&vosk::ele10_db::reset};

}  // namespace
