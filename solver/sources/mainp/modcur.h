// The data file of a continuation after a thickness-control stop. The
// question (go on in a new strategy with slower tool motion, and by how
// much) is kept apart from the writer of "nst.dat" (unit 47): a run never
// waits on the terminal, so in a run the answer is no and nothing is
// written.
//
// "nst.dat" holds one new strategy that a restart with NST from the last
// dump can read: one END_STRATEGY card per strategy run so far, then the
// control data with the end time and the output times stretched by 1/f,
// and the curves stretched in time (load curves keep their values,
// velocity curves are scaled by f), f = 1 - q/100 for a reduction of q %.
#pragma once

#include <istream>

namespace vosk {

// In a run: the question with the batch answer no; nothing is written.
void modcur(double ttime, double endtm, int nstra);

// The question, its answers read line by line from in: Y or N (either
// case; other answers are read again), then, for Y, the reduction q in
// percent (a value that is no number or is 100 or more is asked again).
// The end of the answers is a no. True with q when a new strategy is
// wanted.
bool modcur_ask(std::istream& in, double& q);

// Writes "nst.dat" for the strategy nstra stopped at ttime (its end time
// endtm) and a reduction of q percent; q of 100 or more stops the run.
void modcur_write(double ttime, double endtm, int nstra, double q);

}  // namespace vosk
