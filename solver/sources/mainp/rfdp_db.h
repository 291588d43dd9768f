// Nodes tied to rigid foundations.
#pragma once

namespace vosk::rfdp_db {

inline int nrfdp = 0;  // tied nodes

void reset();  // none (tests)

}  // namespace vosk::rfdp_db
