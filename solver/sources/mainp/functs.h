// Time functions: the value of a curve of the packed curve table at a time
// (load, velocity, output and every other named time function), and the
// interpolation of a sampled accelerogram.
#pragma once

#include <span>

namespace vosk {

// Value at ttime of curve iload (its position in curv_db). 0 for a negative
// time, for iload 0, for an unknown type code and outside the curve's
// [start, end] interval. Safe to call from parallel loops: the table-search
// cache of table curves is kept per thread and never changes a result.
//
// A curve number that does not exist, or a curve whose parameters refer back
// to itself, stops the run through runen3. Inside a parallel loop the stop
// cannot be made there: functs then records it, returns 0, and the loop
// makes it after the loop through functs_pending_stop.
double functs(int iload, double ttime);

// The position in its loop of the iteration about to call functs, set by a
// parallel loop on each thread: of the stops recorded inside the loop, the
// one of the earliest position is made, as a serial loop would make it.
void functs_loop_position(long long k);

// Makes the stop that functs recorded inside a parallel loop, if any (the
// earliest loop position wins); returns when there is none.
void functs_pending_stop();

// Base acceleration at ttime from nacce samples accer[0..nacce-1] taken every
// afact time units from time 0 (sample k, counted from 1, at (k-1)*afact):
// linear interpolation, 0 at or before time 0 and from the last sample on.
double functa(std::span<const double> accer, double afact, int nacce, double ttime);

}  // namespace vosk
