// Closing a result unit that was opened only when something was requested.
#pragma once

namespace vosk {

// Closes unit narch, keeping its file, when nreqs > 0; nothing otherwise
// (the unit may never have been opened).
void close1(int nreqs, int narch);

}  // namespace vosk
