// No export requests are read yet, so there is nothing to write.
#include "mainp/export_db.h"

namespace vosk::export_db {

void exp_data() {}
void export_() {}
void reset() { neset = 0; }

}  // namespace vosk::export_db
