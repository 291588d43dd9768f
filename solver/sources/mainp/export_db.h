// Export of element sets to files that a later run imports.
#pragma once

namespace vosk::export_db {

inline int neset = 0;  // element sets requested for export in the strategy

void exp_data();  // reads the EXPORT block of the strategy
void export_();   // writes every requested set to its export file

void reset();

}  // namespace vosk::export_db
