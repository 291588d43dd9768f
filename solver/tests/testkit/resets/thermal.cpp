// Fixed and prescribed temperatures, the heat step.
#include "testkit/testkit.h"

#include "therm/ift_db.h"
#include "therm/thermal.h"

namespace {

const vosk::testkit::reset_entry thermal_resets{&vosk::ift_db::reset, &vosk::thermal::reset};

}  // namespace
