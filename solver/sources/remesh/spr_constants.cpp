/*
 * Puts the shared patch-recovery settings back to their initial values; only reset also clears the
 * card values.
 */
#include "remesh/spr_constants.h"

namespace vosk::spr_constants {

void set_spr_constants() {
  scp_center_only = false;
  scp_only_once = true;
}

void reset() {
  nelem = needs = neigh_l = n_patch = nvarg = 0;
  scp_shap_default = scp_n_default = 0;
  set_spr_constants();
}

}  // namespace vosk::spr_constants
