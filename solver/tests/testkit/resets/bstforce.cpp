// BST internal forces: the per-set call counts.
#include "testkit/testkit.h"

#include "bst/resv12.h"

namespace {

using namespace vosk;
const testkit::reset_entry bstforce_resets{&ele12_db::reset_resv12};

}  // namespace
