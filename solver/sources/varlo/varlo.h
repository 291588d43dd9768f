// The launcher hook: whether the run was started by the outside launcher
// (command word QVL), where the launcher's info file is, and the unit on
// which the run appends its progress to that file (the "Begin strategy"
// lines of the main program and the step lines of the progress line).
//
// The configuration file is the project part of the output base name with
// ".varlo.cfg" (unit 2020): lines of up to 300 characters, an optional
// "ARLO_CONFIG" line, lines "KEY = value" or "KEY: value", and an optional
// "END_ARLO_CONFIG" after which nothing is read. The key
// "VARLO_INFO_FILE_PATH" names the info file, which is only ever opened and
// appended to (unit 2021).
#pragma once

#include <string>

namespace vosk::varlo {

inline bool varlorunning = false;     // the run was started by the launcher (command word QVL)
inline std::string varloinfofilepath;  // path of the launcher's info file (200 characters)

void setvarlostatus(bool flag);
bool getvarlostatus();
// Reads the configuration file; a missing one writes that the file is
// required to the screen and the run log and stops the run.
void readvarloconfigfile();
// Opens the info file at its end when a file of that path exists; otherwise
// it stays unopened and the launcher lines are not written.
void openvarloinfofile();
void closevarloinfofile();
int getunitvarloinfofile();  // the unit of the info file

void reset();

}  // namespace vosk::varlo
