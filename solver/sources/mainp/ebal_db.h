// The energy balance of the explicit step loop. Every step adds the work of
// the nodal force vectors over the step's displacement increment: the
// internal forces (whatever the element families put into resid, their
// stabilisation and hourglass forces included) by the trapezoidal rule,
// the contact forces, the loads, the damping and the reactions at the
// prescribed degrees of freedom at the middle of the step, the kinetic
// energy from the equations' lumped masses. Work of the internal, contact
// and damping forces is energy the model absorbs; that of the loads and of
// the prescribed motions is energy put in. The central-difference update
// keeps
//
//   kinetic + internal + contact + damping - loads - prescribed = start
//
// up to the difference between the trapezoidal and the midpoint rule for
// the internal work, a small part of the energy in play on a stable step;
// an unstable step makes energy from nothing, which grows without bound.
// The balance error is that difference over the energy put into the model
// (its kinetic energy at the start and every increment of the loads', the
// prescribed motions' and the contacts' work, and any internal energy it
// gives back), and a run whose error exceeds ctrl_db::ebtol stops.
//
// The internal forces can give back no more than the model stored: a body
// that starts unstressed and springs back releases at most the internal
// work done on it before. Where the store at the strategy's start is known
// (the run's first strategy, unstressed, and the explicit strategies that
// follow it in the same run), the energy the internal forces release beyond
// it is energy made from nothing too: it joins the error and stays out of
// its scale. (A step that blows up makes its kinetic energy through the
// internal forces: the sum alone balances while the mesh flies apart.)
//
// Every sum runs over fixed blocks of nodes or equations, added in block
// order, so that the figures are the same bits on any thread count.
#pragma once

#include <string>

#include "auxil/farray.h"

namespace vosk::fio {
class record;
class record_in;
}  // namespace vosk::fio

namespace vosk::ebal_db {

// ---- the strategy's sums ----
inline double ekin = 0.0;   // kinetic energy at the middle of the last step
inline double wint = 0.0;   // work of the internal forces
inline double wcon = 0.0;   // work of the contact (and friction) forces
inline double wdmp = 0.0;   // work of the damping
inline double wext = 0.0;   // work of the loads
inline double wpre = 0.0;   // work of the prescribed motions (their reactions)
inline double ebase = 0.0;  // the balance at the start (the kinetic energy of the initial velocities)
inline double einput = 0.0;  // energy put in: the start plus every increment of loads, motions and contacts
inline double emaxer = 0.0;  // largest balance error of the strategy
inline double etime = 0.0;   // time of that error
inline double efloor = 0.0;  // the energy of rounding errors, the least energy put in that counts
// The internal energy the model can hold at the strategy's start (the
// internal work of the run's earlier strategies), infinite where it is not
// known: after a strategy this balance did not keep (an implicit one) or a
// restart from a dump without it, with temperatures (a coupled thermal
// analysis, thermal loads), Gauss-point states imported, an initial state
// of the element cards (initial_state), or internal forces at the first
// step (springs closing a gap, an initial displacement field).
inline double estore = 0.0;
// Set where the model's input gives it an initial state whose energy is
// not known (a TRUSS prestress).
inline bool initial_state = false;

// The balance error: the energy made from nothing over the energy put in.
double balance_error();

// A new start of the step loop: the first step of a strategy clears the
// sums and takes the kinetic energy of the velocities as the start; a
// continuation (after a restart or a mesh change) takes the balance as it
// now stands as its start, so that only what follows counts. The first
// step after it has no increment of its own before it.
void begin(bool new_strategy);
// A restart inside the strategy: the sums of the dump go on as they are.
void resume();

// The step loop's three points: before the update (explit, with the forces
// of the step and the increments of the step before), after the update of
// the velocities and positions, and after the internal forces of the end
// of the step (which also checks the balance and stops the run when it is
// beyond ctrl_db::ebtol).
void follower_loads_before();
void before_update();
void loads_before(const double* total);
void damping_before();
void damping_after();
void viscous_damping(const rvec& damp, const rvec& veloc, const rvec& force);
void after_update(const double* total);
void after_forces();

// Output: one line to the run log and one to the energy history file at an
// output time; the summary of the strategy at its end.
void write_output(double time);
void write_summary();

// The sums in the control section of the restart dump.
void dump(fio::record& r);
void restore(fio::record_in& r);

void reset();

}  // namespace vosk::ebal_db
