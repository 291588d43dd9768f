// c_input::openfi: opens the file that belongs to a unit number. The unit
// decides the name (input directory, output base name, fixed extension),
// the form, the status and the position.
#pragma once

#include <string>

namespace vosk::c_input {

// rest: name part for the units that take one; narch: unit given to a
// history file (unit 21); flag: 1 opens result files at their end; oflag:
// open status of the units that report one (0 success).
void openfi(int nfile, std::string* rest = nullptr, int* narch = nullptr, int* flag = nullptr,
            int* oflag = nullptr);
inline void openfi(int nfile, std::string& rest) { openfi(nfile, &rest); }

// The directory prefix of every name: the input directory and "/", or "./".
std::string dir_prefix();

}  // namespace vosk::c_input
