// The springback definition of an implicit springback strategy: which
// element set the outside implicit solver unloads, with which step and
// iteration counts, which linear solver, which restraints and which loads.
// inspbk reads the block; the data-file writer of the strategy turns the
// module into the solver's data file.
//
// At most one implicit strategy runs in one run (the run ends after it), so
// the module starts from its load values.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk::spb_db {

inline std::string spbnam;    // name of the element set handed to the solver (30)
inline int etype = 0;         // element type of that set, as the task SEARCH answers it
inline int nfix = 0;          // rows of the restraint table fixsp
inline int npos = 0;          // NFIXP: stored and echoed only
inline bool add_bc = true;    // ADD: the exported set carries its boundary conditions
inline int nstep = 0;         // load steps of the implicit analysis
inline int niter = 0;         // iterations per step
inline int pstep = 0;         // post-processing output every so many steps
inline bool sprngs = false;   // SPRING: the solver works with springs
inline int fwrit = 0;         // FWRIT (with SPRING)
inline int nattm = 0;         // NATTM: most attempts in one step (with SPRING)
inline bool spbgrav = false;  // GRAVIT: the gravity load goes to the solver
inline bool spbrbst = false;  // STFDGN: enables RGFRZ and RGMTZ
inline double rgfrz = 0.0;    // RGFRZ (with STFDGN)
inline double rgmtz = 0.0;    // RGMTZ (with STFDGN)
inline bool spbrvs = false;   // REVERS: read by the export writers of the set
inline std::string solty = "PARALE";  // linear solver of the implicit analysis (6)
inline int fredu = 0;         // REDUC: fill-in reducing ordering method
inline int nproc = 0;         // NPROC: processors of the reduction
inline int idire = 0;         // 1 for the iterative solver
inline int epcgs = 0;         // CGSEP: exponent of the iterative solver's tolerance
inline int nfix_pos = 0;      // rows of fix_by_pos
inline imat fix_by_pos;       // fixings by coordinates: label, then ndofn+1 codes per row
inline imat fixsp;            // the restraint table: label, then ndofn+1 codes per row

// Reads the springback block after the strategy card, up to and including
// END_STRATEGY. spfile is true when the solver's result file (the output
// base name with ".sbf_s") exists: the block is then skipped to its
// END_SPRING_BACK card.
void inspbk(int ndofn, bool& spfile);

// The optional FIXING block: restraints given by node label or by position,
// merged per node of the set into fix_by_pos in the set's node order.
void readfixingsbycoordinates();

// The optional BOUNDA block and the restraint table fixsp, with the fixings
// by coordinates and the nodes kept across remeshing merged in.
void rdspbk(int ndofn);

void reset();  // the load values (tests)

}  // namespace vosk::spb_db
