// The model part of an explicit strategy: imported sets, geometry, materials
// and sections, deleted and new element sets, kinematic and temperature
// conditions, concentrated masses and selective mass scaling, read in that
// fixed order after the control cards.
#pragma once

#include <string>

namespace vosk {

// actio is the strategy's action word: "NEW" for the first strategy of a
// problem (unchanged here), "NSTRA0" for a later one, which becomes "NSTRA2"
// when element sets are deleted or defined and "NSTRA1" when only kinematic
// or temperature conditions are read. Input errors stop the run.
void inpdat(std::string& actio);

}  // namespace vosk
