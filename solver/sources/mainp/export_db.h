// Export of element sets to files that a later run imports.
#pragma once

namespace vosk::export_db {

inline int neset = 0;  // element sets requested for export in the strategy

void exp_data();  // reads the EXPORT block of the strategy
void export_();   // writes every requested set to its export file

void reset();

// ---- restart section (unit 50 / 51) ----
// No export request can be read yet, so the section holds no record.
void dump_exp_data();
void rest_exp_data();
// ---- end of the restart section ----

}  // namespace vosk::export_db
