// Contact 4: the pair and surface lists, the scratch of the cube search, its
// memory budget and the generator of its node sample.
#include "testkit/testkit.h"

#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"

namespace {

using namespace vosk;
const testkit::reset_entry resets{&cont4_db::reset};
const testkit::reset_entry search_resets{&cont4_db::resetsearch};
const testkit::reset_entry plot_resets{&cont4_db::resetplots};

}  // namespace
