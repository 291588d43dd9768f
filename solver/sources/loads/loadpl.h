// The LOAD_DATA block of a strategy.
#pragma once

namespace vosk {

// Reads the optional LOAD_DATA block of the strategy (up to END_LOAD_DATA);
// without it the inherited load sets stay as they are.
void loadpl();

// Reads the DELETE, MODIFY and LOAD_SET parts of the block: iwrit 1 echoes
// the input tables to the listing; nload (the number of load sets) follows
// the sets deleted and added.
void rdload(int iwrit, int ndime, int ndofn, int& nload);

}  // namespace vosk
