// Global flags of the run.
#pragma once

#include <atomic>

namespace vosk::gvar_db {

inline bool actchk = false;  // data-check run (command word CHK)

// ---- used by the report file (wrtrpt) ----
inline int nref = 0;  // refinements reported in the current stage
// ---- end of the report file's values ----

// ---- the main program and the start-up ----
inline bool static_ = false;  // the strategy is pseudo-static (the word STATIC on its time card)
inline int ncpu = 0;          // threads of the parallel loops (command word CPU=; 0 the runtime's choice)
// ---- end of the main program's values ----

// ---- the BST shell return mappings ----
inline constexpr double rtrntl = 1.0e-4;  // relative tolerance on the yield condition
// ---- end of the BST shell's values ----

// ---- internal variables of the shell stress step ----
inline bool elastic = false;  // the run is elastic only: no material keeps internal variables
inline bool updiv = true;     // internal variables are stored in this evaluation of the forces
// Set (never cleared) by the stress step when it computed internal variables
// that updiv kept it from storing; threads set it (mark_newiv), the driver
// clears it. It has a cache line of its own, and threads read it before
// they write it, so that a loop in which every point flows does not pass the
// line from core to core at each point.
alignas(64) inline std::atomic<bool> newiv{false};
inline void mark_newiv() {
  if (!newiv.load(std::memory_order_relaxed)) newiv.store(true, std::memory_order_relaxed);
}
// ---- end of the shell stress step's values ----

// ---- import switches, set by the import driver for the set being read ----
inline bool overw = false;  // the set is written into the existing set of the same name
inline int fimpo = 0;       // unit of the export file being imported
inline bool renum = false;  // node labels of the file are renumbered
inline bool seque = false;  // renumbering FROM (by position in the set's node list), else ADD
inline int lab1 = 0;        // label base of the renumbering: FROM n gives n - 1, ADD n gives n
inline bool inter = false;  // the element block carries Gauss-point internal variables
// ---- end of the import switches ----

void reset();

}  // namespace vosk::gvar_db
