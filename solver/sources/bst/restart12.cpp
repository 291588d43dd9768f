// The switch-on count of a BST set in its restart section. The internal
// forces keep no count of their own in this build, so a set always stands
// at 0 and a restored count has nothing to go to.
#include "bst/restart12.h"

namespace vosk::ele12_db {

int plasf_count(const ele12_set& /*elset*/) { return 0; }

void set_plasf_count(const ele12_set& /*elset*/, int /*count*/) {}

}  // namespace vosk::ele12_db
