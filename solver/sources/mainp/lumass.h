// Lumped (diagonal) masses of the explicit integration and the automatic
// global mass scaling.
#pragma once

namespace vosk {

// Builds the nodal masses npo_db::emass from the concentrated masses, the
// element sets, the contact algorithms and (when updrig) the rigid bodies;
// prints the total element mass and, with outp_db::iwrit = 1, the mass
// tables; applies ctrl_db::mscal (recomputed first by scale_mass when
// ctrl_db::ascal is on) and, with ctrl_db::aemsc, the nodal factors
// npo_db::emsca (into npo_db::amass); assembles the equation masses and
// leaves their inverses in npo_db::ymass. Every call starts from zero.
// updrig is true in the preliminary computations of a strategy and false
// when the masses are only refreshed after the mass-scaling factors changed.
void lumass(bool updrig);

// The global mass factor of automatic scaling: the thermal critical
// increment over the mechanical one, each with its user factor and cap.
// When the element mass-scaling factors have just grown it first rebuilds
// the masses (lumass(false)); such a rebuild is never nested twice.
void scale_mass(double& mscal);

void reset_lumass();  // back to the start state (tests)

}  // namespace vosk
