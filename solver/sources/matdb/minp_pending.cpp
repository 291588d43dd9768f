// The entry that the reader of type 1 calls and that does not exist yet: the
// yield-locus files of a type-1 material are not written.
#include "matdb/minp_123.h"

namespace vosk::mat_dba {

void printyield(mater&) {}

}  // namespace vosk::mat_dba
