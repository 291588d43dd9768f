// Critical time increment (task INCDLT), lumped mass (task LUMASS) and
// pseudo-static scaled mass (task SLUMAS) of an NBST set: those of every
// rotation-free triangle (rf_time_step), the element's shape-function
// derivatives read from a and b.
#include "lbst/rf_time_step.h"
#include "nbst/geometry13.h"

namespace vosk::ele13_db {

namespace {

void delt13_grad(const ele13& e, int i, double& ai, double& bi) {
  ai = e.a(i);
  bi = e.b(i);
}

}  // namespace

void delt13(int nelem, const ele13* heade, double& deltc, const rmat& coord) {
  rf_time_step::delt(nelem, heade, deltc, coord, delt13_grad, false);
}

void luma13(const ele13* heade, rmat& ymass, double& sumat) { rf_time_step::luma(heade, ymass, sumat); }

void slum13(int nelem, const ele13* heade, rmat& ymass, const rmat& coord, double dtscal) {
  rf_time_step::slum(nelem, heade, ymass, coord, dtscal, delt13_grad);
}

}  // namespace vosk::ele13_db
