// The eigenproblem definition of an implicit eigenvalue strategy: the
// element set whose natural frequencies and modes the outside implicit
// solver computes, how many and in which range, the mass form, the linear
// solver and the restraints; and the eigenpairs the results run imports.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk::eigp_db {

inline std::string eignam;    // name of the element set handed to the solver (30)
inline int etype = 0;         // element type of that set (stored only)
inline int nfix = 0;          // rows of the restraint table fixsp
inline int npos = 0;          // NFIXP: stored and echoed only
inline bool add_bc = true;    // ADD: the exported set carries its boundary conditions
inline bool lumpd = false;    // LUMPED: lumped mass
inline int neign = 0;         // NEIGEN: eigenvalues required
inline int normv = 0;         // NORMAL: eigenvector normalisation code
inline double fqmin = 0.0;    // FRQMIN: lowest frequency of the search
inline double fqmax = 0.0;    // FRQMAX: highest frequency of the search
inline bool eigwt = false;    // EIGWRI
inline std::string solty = "PARALE";  // linear solver, as in the springback block (6)
inline int fredu = 0;
inline int nproc = 0;
inline int idire = 0;
inline int epcgs = 0;
inline imat fixsp;            // the restraint table: label, then ndofn+1 codes per row
inline int nfix_pos = 0;      // nothing fills the fixings by coordinates here
inline imat fix_by_pos;

// Eigenpairs imported by the results run.
inline int neigv = 0;
inline rvec egval;                 // (neigv)
inline rarr3 egvec;  // (ndofn, npoin, neigv)

// Reads the eigenproblem block after the strategy card, up to and including
// END_STRATEGY; spfile as for the springback block (skipped to its
// END_EIGENPROBLEM card).
void ineigp(int ndofn, bool& spfile);

// The optional BOUNDA block and the restraint table fixsp, with the nodes
// kept across remeshing merged in.
void rdeigp(int ndofn);

void reset();  // the load values (tests)

}  // namespace vosk::eigp_db
