// Parameters and running state of the pseudo-static (dynamic-relaxation)
// stage: what the time card of a STATIC strategy sets, the counters, load
// factors and norms the relaxation loop keeps from step to step, the
// converged displacement history of the predictor and the work arrays of
// the relaxation. Its restart section lets a dumped stage go on where it
// stopped.
#pragma once

#include "auxil/farray.h"

namespace vosk::static_db {

// ---- set by the control data ----
inline bool spback = false;  // springback form of the stage (SPRING); not in records 1 to 4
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

// ---- kept by the relaxation loop ----
inline int sitep = 0;      // step of the stage, from 1
inline int jstep = 0;      // step within the current strategy, from 1
inline int str_type = 0;   // 0 followed solicitation, 1 load strategy, 2 displacement strategy
inline double lambd = 0.0;  // current load factor
inline double olamb = 0.0;  // load factor of the last accepted step
inline double llamb = 0.0;  // load factor of the last failed step
inline double ltime = 0.0;  // time of the last failed step
inline double rfnor = 0.0;  // reference residual norm of the force ratio
inline double kem = 0.0;    // largest kinetic-energy measure of the stage
inline int nldof = 0;       // carried in the restart section only; always 0
inline double dn0 = 0.0;    // carried in the restart section only; always 0

inline rmat disax;    // (neq+1, 3) converged history: u(n-k) - u(n), row neq+1 the load factor
inline rmat resid_o;  // (ndime, npoin) stored nodal residual (translational rows)
inline rvec eqres;    // (neq) equation residual of the current iteration
inline rmat smass;    // (ndofn, npoin) fictitious nodal masses
inline rmat locsy;    // (neulr, npoin) nodal systems at the last commit (neulr = 9 or 1 only)

// ---- loop state carried by the restart section behind its four records ----
// The loop owns this state while it runs and copies it here before every
// dump (keep_loop_state); a restarted loop takes it back from here.
struct loop_state {
  bool chkin = false;   // the kinetic-energy peak is still watched
  double dl2 = 0.0;     // squared length of the load-strategy increment
  bool ready = false;   // the load strategy has been set up
  double lambda = 0.0;  // load factor at the set-up of the load strategy
  ivec lind;            // loaded equations, ascending
  rvec fn;              // their weights: sign(f) lambda / sum |f|
  long long cplen = 0;  // bytes of "disp_cp.prn" written when the dump was taken
};
inline loop_state saved;
// The section read at a restart carried the scaled mass of the dumped run
// (smass above); the loop uses it instead of building a new one.
inline bool smass_restored = false;

void reset();  // start values (tests)

// ---- restart section (unit 50 / 51), present while a pseudo-static stage runs ----
// Records 1 to 4: the integer and logical parameters and counters, the real
// parameters and loop values (ltime twice), disax and resid_o. Behind them:
// record 5 the springback switch, the kinetic-peak watch, the load-strategy
// switch and the counts (neq, ndofn, npoin, number of loaded equations);
// record 6 dl2, lambda and the length of "disp_cp.prn"; record 7 the loaded
// equations; record 8 their weights; record 9 smass.
void dump_static(int neq, int ndime, int npoin);
void rest_static(int neq, int ndime, int npoin);
// ---- end of the restart section ----

}  // namespace vosk::static_db
