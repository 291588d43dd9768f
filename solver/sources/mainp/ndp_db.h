// Dependent nodes and node-defined rigid bodies: pairs of slave and master
// nodes that move together, and bodies whose nodes follow a master node.
// Their input is not part of the program yet; the numbering reaches them
// through the pass readpd and the coding of the bodies, rigidb.
#pragma once

#include <string>
#include <string_view>

#include "mainp/eqnums.h"

namespace vosk::ndp_db {

inline int nndp = 0;  // input dependent pairs

void reset();  // no pair (tests)

}  // namespace vosk::ndp_db

namespace vosk {

// The dependent-node pass of the numbering (protocol in eqnums.h): the input
// pairs, the body nodes of RIGID element sets and of rigid bodies become
// slave degrees of freedom. j is the running slave number.
void readpd(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j);

// Rigid bodies defined by nodes. The action words of a full numbering ("NEW",
// "NSTRA1", "NSTRA2") code every body; "RIGBDY" gathers every body's mass on
// its master; any other word does nothing.
void rigidb(std::string_view task);

// ---- input ----
// Reads one NDEPDN block (its opening card is the current card).
void readp0(int iwrit, std::string& actio);
// Reads one RIGIDB block (its opening card is the current card).
void rearb0(int iwrit, std::string& actio);

}  // namespace vosk
