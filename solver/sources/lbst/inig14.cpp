// Initial Gauss-point values of an LBST set (task INIGAU): the INIG14 block
// of the rotation-free shells (rf_initial_values.h); ZEROAL clears the
// values that the elements hold.
#include "lbst/ele14_db.h"
#include "lbst/rf_initial_values.h"

namespace vosk::ele14_db {

void inig14(ele14* heade, int nelem, int iwrit, int& plstr, bool /*nonrg*/) {
  rf_initial_values(heade, nelem, iwrit, plstr, "INIG14", false);
}

}  // namespace vosk::ele14_db
