// Fixed and prescribed temperatures.
#include "testkit/testkit.h"

#include "therm/ift_db.h"

namespace {

const vosk::testkit::reset_entry thermal_resets{&vosk::ift_db::reset};

}  // namespace
