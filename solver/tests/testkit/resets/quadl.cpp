// QUADL element sets.
#include "quadl/ele17_db.h"
#include "testkit/testkit.h"

namespace {

const vosk::testkit::reset_entry quadl_resets{&vosk::ele17_db::reset};

}  // namespace
