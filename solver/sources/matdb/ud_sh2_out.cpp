// The output hook of the user-defined material of the rotation-free shells.
// This build holds no user shell model, so the hook leaves the values as
// the caller set them (zeros).
#include "matdb/ud_sh2_out.h"

namespace vosk {

void ud_sh2_out(double& /*p1*/, double& /*p2*/, double& /*s1*/, double& /*s2*/, double* /*add*/, int /*nadd*/,
                int /*nlayr*/, const rvec& /*props*/, const double* /*stint*/, const rmat& /*gausv*/,
                double /*thick*/) {}

}  // namespace vosk
