// Critical time increment of an LBST set (task INCDLT), with the reference
// side length and the automatic element mass scaling; and the lumped and
// the pseudo-static scaled masses of the set (tasks LUMASS, SLUMAS). The
// increment and the lumped mass are those of every rotation-free triangle
// (rf_time_step); LBST keeps its element's derivatives in column 0.
#include <algorithm>

#include "lbst/ele14_db.h"
#include "lbst/rf_time_step.h"

namespace vosk::ele14_db {

namespace {

void delt14_grad(const ele14& e, int i, double& ai, double& bi) {
  ai = e.a(i, 0);
  bi = e.b(i, 0);
}

}  // namespace

void delt14(int nelem, const ele14* heade, double& deltc, const rmat& coord) {
  rf_time_step::delt(nelem, heade, deltc, coord, delt14_grad, true);
}

void factor14(int /*nelem*/, const ele14* /*heade*/, double& factor, const rmat& /*coord*/) { factor = 1.0; }

void luma14(const ele14* heade, rmat& ymass, double& sumat) { rf_time_step::luma(heade, ymass, sumat); }

void slum14(int nelem, const ele14* heade, rmat& ymass, const rmat& coord, double dtscal) {
  rf_time_step::slum(nelem, heade, ymass, coord, dtscal, delt14_grad, true);
}

}  // namespace vosk::ele14_db
