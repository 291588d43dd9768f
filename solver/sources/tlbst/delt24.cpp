// Critical time increment (task INCDLT) and lumped mass (task LUMASS) of a
// TLBST set: every element takes the closed form of its base material, with
// no reference side length and no element mass scaling, and its mass from
// the density of that material times the section thickness.
#include "lbst/rf_time_step.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void delt24(int nelem, const ele24* heade, double& deltc, const rmat& coord) {
  rf_time_step::delt_closed(nelem, heade, deltc, coord);
}

void luma24(const ele24* heade, rmat& ymass, double& sumat) {
  rf_time_step::luma(heade, ymass, sumat, rf_time_step::base_surface_density);
}

}  // namespace vosk::ele24_db
