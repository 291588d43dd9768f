// Drawbeads: the pair list and its counts.
#include "testkit/testkit.h"

#include "drawb/db3_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry drawbead_resets{&db3_db::reset};

}  // namespace
