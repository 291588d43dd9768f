// Contact 4: the pair and surface lists and the scratch of the cube search.
#include "testkit/testkit.h"

#include "cont4/cont4_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry resets{&cont4_db::reset};

}  // namespace
