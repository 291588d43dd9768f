// Contact 3: the pair and surface lists, the module values and the contact
// step that the force task calls.
#include "testkit/testkit.h"

#include "cont3/cont3_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry resets{&cont3_db::reset};

}  // namespace
