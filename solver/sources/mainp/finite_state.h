// The guard of the results against values that are not finite: a step
// that has blown up (an unstable increment, a degenerate element) must not
// reach the result files as NaN and end as a normal run.
#pragma once

#include <string>

namespace vosk {

// "DTUSER" while the user's increment is the step in force, else "DTSCAL":
// the value a stop for an unstable step advises to lower.
std::string step_factor_name();

// Stops the run (runen3) when a current coordinate (npo_db::coora) or a
// nodal velocity (npo_db::velnp) is not finite, naming the first such node
// by its label and the time ttime. Arrays not allocated are not checked.
void check_finite_state(double ttime);

}  // namespace vosk
