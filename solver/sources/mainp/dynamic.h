// The explicit step loop of a strategy: central-difference steps from the
// current time to the end time ctrl_db::endtm. Each step: the critical time
// increment when due, the step counters and the progress line, the
// refinement domains, the contact forces, the follower and centrifugal
// loads, the central-difference update (and the temperatures), the time
// advance with the end test, the internal forces, the mesh-change criteria
// and the refinement check, the regression-test file at the end, the
// results output, and the restart dump when due.
//
//   actio   action word of the strategy loop; "NSTRA0" after every step
//   ircon   restart dump counter, handed to dumpin
//   nrest   dump interval: positive seconds, negative every -nrest steps, 0 none
//   kstep   progress-line interval in steps
//   istop   stop code; 0 go on. 1 after the internal forces (divergence of the
//           stress return) ends the loop after a final output and no dump
//   ecdis   output control code, handed to outdyn
//   actmsh, endmsh  a mesh change is due (set by the criteria); either ends
//           the stage, and actmsh suppresses the forced output and the dump
#pragma once

#include <string>
#include <string_view>

namespace vosk {

void dynamic(std::string& actio, int& ircon, int nrest, int kstep, int& istop, int ecdis, bool& actmsh, bool& endmsh);

// When set, dynamic calls it with the name of each routine it is about to
// call (tests).
inline void (*dynamic_trace)(std::string_view callee) = nullptr;

// Back to the start state: no refinement pending from the first step of a
// strategy (tests).
void reset_dynamic();

}  // namespace vosk
