// The HISTORY block of a strategy: the nodes of the history files and the
// elements of the usage-factor output (outp_db); with base excitation
// active, the accelerograms of the files accel.x, accel.y and accel.z.
#pragma once

namespace vosk {

void histor();

}  // namespace vosk
