// Dependent nodes and node-defined rigid bodies: the pairs (slave, master)
// read from the NDEPDN blocks and the bodies read from the RIGIDB blocks.
#pragma once

#include <string>

namespace vosk::ndp_db {

inline int nndp = 0;  // dependent-node pairs read from the input

}  // namespace vosk::ndp_db

namespace vosk {

// Reads one NDEPDN block (its opening card is the current card).
void readp0(int iwrit, std::string& actio);

// Reads one RIGIDB block (its opening card is the current card).
void rearb0(int iwrit, std::string& actio);

}  // namespace vosk
