// Fixed and prescribed temperatures of thermal analyses. The thermal input
// is not part of the program yet.
#pragma once

namespace vosk::ift_db {

// Restart section (unit 50 / 51), present in thermal problems only. No
// temperature condition can be read yet, so it holds no record.
void dump_ift();
void rest_ift();

}  // namespace vosk::ift_db
