// The stops of the principal-value kernels: made at once outside a parallel
// loop, recorded (the first one kept) inside one and made by
// pending_stop18 after it.
#pragma once

namespace vosk::ele18_db {

inline constexpr int kernels18_write_error = 1;  // a report not written: runen2
inline constexpr int kernels18_hyperfoam = 2;    // a hyperfoam rubber: runen3

void kernels18_stop(int what);

}  // namespace vosk::ele18_db
