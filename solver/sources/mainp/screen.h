// What the user sees of a run: the start banner, the progress line of the
// step loop (and its line in the run log), and a flush hook for output units.
#pragma once

#include <string_view>

namespace vosk {

// The start banner on the screen and in the run log; task "BEGINP" for a new
// run, "RESTAR" for a restart. Sets name_db::prognm; cpui receives the
// process clock, the reference of all later elapsed times.
void screin(std::string_view task, double& cpui);

// The progress line of step istep. With tflag set it only takes the step,
// the clock and the time as the reference of the estimate to the end of the
// stage, and clears tflag. Otherwise it writes the run-log line and the
// screen line: on a terminal the screen line overwrites the previous one (a
// carriage return and no line end), elsewhere it is an ordinary line.
void screen(int istep, double dtime, double ttime, double cpui, double endtm, bool& tflag);

// Flush hook for unit n: output units are written through at once, so there
// is nothing to do.
void flushf(int n);

// Back to the start state (tests): no progress reference.
void reset_screen();

}  // namespace vosk
