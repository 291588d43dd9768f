// Results output at output times. Each call decides, on the measured value
// of ecdis (below 0 time function -ecdis, 0 to 10 the time, 11 and above the
// travel of dof ecdis mod 10 of node ecdis div 10), whether to write a
// history output (one record to each node history file, the energies, the
// contact and element history files) and whether to write a complete output
// (one step of .f17 and .f16), then writes what was decided.
//
// inicia forces history output; foutp forces both and bypasses the skip of
// the call that follows a complete output; endst is not used; istop becomes
// 1 when the nodal thickness check stops the run; zeroc goes to the contact
// algorithms with their complete output.
#pragma once

namespace vosk {

void outdyn(bool inicia, bool foutp, int ecdis, int& istop, bool endst, bool zeroc = false);

// The measured value of the last history output by time or travel (kept for
// the whole run); back to 0 (tests).
void reset_outdyn();

}  // namespace vosk
