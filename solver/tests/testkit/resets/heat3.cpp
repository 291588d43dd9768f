// HEAT2 and HEAT3 element sets.
#include "testkit/testkit.h"

#include "ele21/ele21_db.h"
#include "ele22/ele22_db.h"

namespace {

const vosk::testkit::reset_entry heat3_resets{&vosk::ele22_db::reset, &vosk::ele21_db::reset};

}  // namespace
