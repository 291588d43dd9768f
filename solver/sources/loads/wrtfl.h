// The fluid-volume result file (unit 52): a header when the mesh of a
// strategy is written and one record per history output.
#pragma once

namespace vosk {

// Opens the fluid-volume file and writes its header. No load set carries
// fluid loads yet (loa_db::ifloa stays 0), so there is nothing to write.
void wrtfl0();
// Appends the volumes and pressures of the fluid sets at ttime; nothing while
// no load set carries follower loads.
void wrtfl1(double ttime);

}  // namespace vosk
