// Sliding nodes: a slave node that slides along and turns about the first
// axis of its master's nodal system. Their input is not part of the program
// yet; the numbering reaches them through the pass inisld.
#pragma once

#include <string>

#include "mainp/eqnums.h"

namespace vosk::nsld_db {

inline int nnsld = 0;  // sliding nodes

void reset();  // no sliding node (tests)

}  // namespace vosk::nsld_db

namespace vosk {

// The sliding-node pass of the numbering (protocol in eqnums.h); j is the
// running slave number.
void inisld(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j);

// Reads one SLIDING block (its opening card is the current card).
void rdsldn(int iwrit, std::string& actio);

}  // namespace vosk
