// Parameters of the pseudo-static (dynamic-relaxation) stage, as the time card
// of a STATIC strategy sets them. The running state of the relaxation loop
// and its restart section join them when that loop is built.
#pragma once

namespace vosk::static_db {

inline bool spback = false;  // springback form of the stage (SPRING)
inline int miter = 0;        // largest number of iterations of a step
inline int ittol = 0;        // convergence measure: 1 force, 2 kinetic energy, 3 their product
inline double tol = 0.0;     // convergence tolerance
inline double tolm = 0.0;    // looser tolerance once a step reaches miter
inline int sstep = 0;        // steps of the stage
inline double fdamp = 0.0;   // bound of the change of a damping coefficient per re-tuning
inline bool sstop = false;   // a failed step stops the stage
inline bool autod = false;   // damping sets are re-tuned automatically
inline int nides = 0;        // iteration interval of progress, norm growth and commits
inline int nperi = 0;        // fewest iterations before the convergence test
inline int ipred = 0;        // order of the displacement predictor
inline int lovec = 0;        // followed solicitation: k load set k, -k velocity set k, 0 none
inline int nss = 0;          // sub-steps per step of the displacement strategy
inline int nds = 0;          // steps of the displacement strategy
inline int pmin = 0;         // shortest damping period, in iterations
inline int pmax = 0;         // longest damping period, in iterations
inline int pcont = 0;        // control point: node label times 10 plus degree of freedom

void reset();  // start values (tests)

// ---- restart section (unit 50 / 51), present while a pseudo-static stage runs ----
// One record of the stage parameters above; the relaxation loop's own state
// joins it when that loop is built.
void dump_static(int neq, int ndime, int npoin);
void rest_static(int neq, int ndime, int npoin);
// ---- end of the restart section ----

}  // namespace vosk::static_db
