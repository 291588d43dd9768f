// The switch-on count of a BST set in its restart section: the count the
// internal forces keep for the set.
#include "bst/restart12.h"

#include "bst/resv12.h"

namespace vosk::ele12_db {

int plasf_count(const ele12_set& elset) { return resv12_count(elset); }

void set_plasf_count(const ele12_set& elset, int count) { resv12_count(elset) = count; }

}  // namespace vosk::ele12_db
