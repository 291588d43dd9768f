// The pseudo-static relaxation loop of a strategy.
#pragma once

#include <string>

namespace vosk {

void pstatic(int& ircon, int nrest, int& istop, std::string& actio, int ecdis);

// What stops a pseudo-static stage before its first iteration on its data
// alone (its counts, a rigid motion its kinematic conditions leave free),
// for a data check (CHK), which relaxes nothing.
void pstatic_data_check();

}  // namespace vosk
