// Contact 1: the pair and surface lists and the module values.
#include "testkit/testkit.h"

#include "cont1/cont1_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry cont1_resets{&cont1_db::reset};

}  // namespace
