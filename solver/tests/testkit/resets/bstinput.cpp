// BST element sets.
#include "testkit/testkit.h"

#include "bst/ele12_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry bstinput_resets{&ele12_db::reset};

}  // namespace
