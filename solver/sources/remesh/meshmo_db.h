// Remeshing and refinement strategy data: the counts of mesh modifications
// done in the current strategy, which name the result files of the stage.
#pragma once

#include <memory>
#include <vector>

#include "auxil/farray.h"

namespace vosk::meshmo_db {

inline int nrmstra = 0;  // remeshings done in the current strategy (0 at a new strategy)
inline int nrfstra = 0;  // refinements done in the current strategy (0 at a new strategy)

// ---- node list of one element set ----
// Labels of the nodes of one set (element task "NODSET" fills it anew) and
// their count.
inline ivec nodset;
inline int numpo = 0;
// nodset = label(n) of every node n marked in used (indexed 0 to npoin),
// ascending in n; numpo their count.
void set_nodset(const std::vector<char>& used, const ivec& label);
// ---- end of the node list ----

// ---- Gauss-point values handed to the remeshing ----
// (nvar, ngaus, nelem): the Gauss-point values of the old mesh of the set
// being remeshed, point g of element e in sg_old(:, g, e); the element
// task "INTVAR" fills it anew.
inline rarr3 sg_old;
// ---- end of the Gauss-point values ----

// ---- used by the control cards ----
inline int r_nrfset = 0;  // element sets with remeshing data (0 at the first strategy)
inline int f_nrfset = 0;  // element sets with refinement data (0 at the first strategy)
// ---- end of the control cards' values ----

// ---- read by the strategy loop ----
// Per-set remesh and refine requests; they exist only when remeshing or
// refinement data were given.
inline std::unique_ptr<lvec> r_meshmo, f_meshmo;
inline int ntrmstra = 0;  // remeshings done in the run
inline int ntrfstra = 0;  // refinements done in the run
// ---- end of the strategy loop's values ----

void reset();

// ---- restart section (unit 50 / 51) ----
// No remeshing or refinement data can be read yet, so the section holds no
// record.
void dump_meshmo();
void rest_meshmo();
// ---- end of the restart section ----

}  // namespace vosk::meshmo_db

namespace vosk {

// Reads the MESHMO block that may follow the control block; the MESHMO card
// is the current card.
void rdmeshmo();

}  // namespace vosk
