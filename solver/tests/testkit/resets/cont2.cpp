// Contact 2: the pair and surface lists and the module values.
#include "testkit/testkit.h"

#include "cont2/cont2_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry resets{&cont2_db::reset};

}  // namespace
