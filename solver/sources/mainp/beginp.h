// The start of a run: the command words (from the command line or from
// "coman.dat"), the kind of run, the file names, the restart dump interval,
// the screen progress interval, the memory parameter and the thread count;
// then the run log, the start banner, the data file and the first record of
// the report.
#pragma once

#include <span>
#include <string>

namespace vosk {

// args: the program's own path, then the command-line words. On return:
// actio "NEW", "RESTAR" or "NSTRA0"; nrest the restart dump interval
// (positive seconds, negative steps, 0 none); cpui the clock at the start;
// kstep the screen progress interval in steps.
//
// Returns false when the run ends here without running: the version was
// asked for (status 0), or the command words hold an error, which has been
// shown on the screen with the usage text or its own message (status 1).
bool beginp(std::span<const std::string> args, std::string& actio, int& nrest, double& cpui, int& kstep,
            int& status);

// The usage text, to the screen.
void usage_text();

}  // namespace vosk
