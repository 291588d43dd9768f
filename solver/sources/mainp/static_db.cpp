/*
 * Returns the stage's module state to its start values: scalars are cleared, arrays give up their
 * storage, and the saved loop state is rebuilt from its member defaults.
 */
#include "mainp/static_db.h"

namespace vosk::static_db {

void reset() {
  spback = sstop = autod = false;
  miter = ittol = sstep = nides = nperi = ipred = lovec = nss = nds = pmin = pmax = pcont = 0;
  tol = tolm = fdamp = 0.0;
  sitep = jstep = str_type = nldof = 0;
  lambd = olamb = llamb = ltime = rfnor = kem = dn0 = 0.0;
  disax.deallocate();
  resid_o.deallocate();
  eqres.deallocate();
  smass.deallocate();
  locsy.deallocate();
  saved = loop_state{};
  smass_restored = false;
}

}  // namespace vosk::static_db
