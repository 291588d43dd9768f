// The end-of-run timing services: the CPU-time table of the run, written to
// the timing file at the end, and the clock of the time-based restart dumps.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// Writes the CPU-time table to the timing file (unit 2); slots 21 to 40 of
// time receive the percentages of the rows. A data-check run writes none.
void byebye(rvec& time);

// The restart clock. init true sets its stamp to the current clock (actrst
// is left alone); init false sets actrst when more than tmrst seconds have
// passed since the stamp, and then moves the stamp to now.
void timerst(bool init, int tmrst, bool& actrst);

void reset_timerst();  // back to the start state (tests)

}  // namespace vosk
