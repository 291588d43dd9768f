// Dependent-node pairs of the input.
#pragma once

namespace vosk::ndp_db {

inline int nndp = 0;  // dependent-node pairs

void reset();  // none (tests)

}  // namespace vosk::ndp_db
