// Tied nodes: slave nodes held on a master element or on master nodes by
// projection factors. Their input is not part of the program yet; the
// numbering reaches them through the pass rdrfdp.
#pragma once

#include <string>

#include "mainp/eqnums.h"

namespace vosk::rfdp_db {

inline int nrfdp = 0;  // tied nodes

void reset();  // no tied node (tests)

}  // namespace vosk::rfdp_db

namespace vosk {

// The tied-node pass of the numbering (protocol in eqnums.h); jj is the
// running slave number.
void rdrfdp(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& jj);

// Reads one RFNDEP block (its opening card is the current card).
void rdrfd0(int iwrit, std::string& actio);

}  // namespace vosk
