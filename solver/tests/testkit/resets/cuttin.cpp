// Trimming: the cutting modules of the three- and two-dimensional cut.
#include "testkit/testkit.h"

#include "cuttin/cut2_db.h"
#include "cuttin/cut_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry cuttin_resets{&cut_db::reset, &cut2_db::reset};

}  // namespace
