// One relaxation iteration of the pseudo-static loop.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// What the relaxation update keeps from one iteration to the next; owned by
// the pseudo-static loop, one per stage call.
struct sxplit_state {
  imat id_copy;                 // copy of the first ndimc rows of ifpre when ndimc differs from ndofn
  const imat* id = nullptr;     // equation map of the contact forces
  bool ready = false;           // the load strategy has been set up
  double lambda = 0.0;          // load factor at its set-up
  ivec lind;                    // loaded equations, ascending
  rvec fn;                      // sign(f) lambda / sum |f| of each of them
  double least_factor = 0.0;    // the damping factors are taken no lower than this
};

// One iteration: the out-of-balance force eqres (internal plus contact
// forces minus the combined load, column nload+1 of npo_db::force, or in
// the load strategy the load scaled to follow the internal forces), the
// damped velocities (the factors of damp_db::damp, none taken below
// st.least_factor; 1 without that array; none while chkin), the accelerations with the inverse fictitious masses,
// the velocities and the increment ddisp of the step (held on the sphere
// of squared radius dl2 in the load strategy), and the positions through
// coract with the multiplier velfi of the prescribed motion. flag asks for
// the set-up of the contact map and of the load strategy (str_type 1) and
// is cleared once acted on; lambd is the load factor of the load strategy.
// Returns false, having moved nothing, when the load strategy cannot run
// (a zero load factor at its set-up or a zero predicted increment).
bool sxplit(sxplit_state& st, bool& flag, double velfi, rvec& eqres, int str_type, double& lambd, bool chkin,
            double& dl2);

}  // namespace vosk
