// Control values of the model: dimensions, degrees of freedom, time, step
// counters and the flags of the strategy.
#pragma once

#include <string>

namespace vosk::ctrl_db {

inline std::string text;  // title of the problem / strategy (99 characters)
inline int nstra = 0;     // current strategy (stage) number

// ---- used by the report file (wrtrpt); saved in the restart file ----
inline int elapsed = 0;  // wall-clock seconds of the run, added up at every restart dump
inline int elapstg = 0;  // wall-clock seconds of the current stage
// ---- end of the report file's values ----

void reset();

}  // namespace vosk::ctrl_db

// ---------------------------------------------------------------------------
// Values read by the nodal database, the element-set registry and the output
// control (declared here until the complete control database lands; the
// declarations of that module take their place).
namespace vosk::ctrl_db {

inline int ndime = 0;   // space dimensions
inline int ndofn = 0;   // mechanical degrees of freedom per node
inline int ndoft = 0;   // temperature degrees of freedom per node
inline int neulr = 0;   // values of a nodal local system (0 none)
inline int npoin = 0;   // nodes
inline int npoio = 0;   // nodes before the last renumbering
inline int neq = 0;     // mechanical equations
inline int neqt = 0;    // temperature equations
inline int nload = 0;   // load sets
inline int nheat = 0;   // heat-input entries
inline int nacce = 0;   // accelerogram points
inline int ndimc = 0;   // contact-force components per node
inline int numct = 0;   // contact kinds with pairs
inline bool aemsc = true;                    // mass scaling by reference length
inline double rleng = 0.0;                   // reference length of that scaling
inline bool itemp = false;                   // nodal temperatures exist
inline bool therm = false;                   // coupled thermal analysis
inline bool isactiveautorefinement = false;  // hexahedral auto-refinement active
inline bool echo_chnode = true;              // chnode warns about unknown labels

}  // namespace vosk::ctrl_db
