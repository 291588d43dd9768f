// The restart section of the export requests: empty while the EXPORT block is
// not read.
#include "mainp/export_db.h"

namespace vosk::export_db {

void dump_exp_data() {}
void rest_exp_data() {}

}  // namespace vosk::export_db
