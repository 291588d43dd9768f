// Initial Gauss-point values of an NBST set (task INIGAU): the INIG13 block
// of the rotation-free shells (rf_initial_values.h); ZEROAL releases the
// internal variables, so that the elements hold none, as new elements.
#include "lbst/rf_initial_values.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

void inig13(ele13* heade, int nelem, int iwrit, int& plstr) {
  rf_initial_values(heade, nelem, iwrit, plstr, "INIG13", true);
}

}  // namespace vosk::ele13_db
