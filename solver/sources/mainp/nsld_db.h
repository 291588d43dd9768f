// Sliding nodes.
#pragma once

namespace vosk::nsld_db {

inline int nnsld = 0;  // sliding nodes

void reset();  // none (tests)

}  // namespace vosk::nsld_db
