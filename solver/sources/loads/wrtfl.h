// The fluid-volume result file ".vol" (unit 52, unformatted records): a
// header per opening, then the volume and pressure of every fluid set (a
// load set with follower segments and a centre node or water-bag mode:
// "INFLAT", "TUBHYD" and "WATERB") at every history output.
#pragma once

namespace vosk {

// Opens the fluid-volume file and writes its header: a record of the number
// of fluid sets and 2 (values per set and output), then one record per fluid
// set with its label (30 characters). Nothing without a fluid set. While the
// unit is connected the header follows the records already written; a fresh
// connection writes from the start of the file, or, with at_end (a run
// restarted inside its strategy, whose file came back with the dump), after
// the volume history written before the dump.
void wrtfl0(bool at_end = false);

// Appends a record of ttime and one (volume, pressure) record per fluid set;
// for a water bag the pressure is its fluid level. Nothing while no set has
// follower loads or no fluid set exists.
void wrtfl1(double ttime);

}  // namespace vosk
