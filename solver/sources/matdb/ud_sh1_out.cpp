// The output hook of the user-defined shell material. This build holds no
// user shell model (the shell sections refuse one), so the hook gives zeros.
#include "matdb/ud_sh1_out.h"

namespace vosk {

void ud_sh1_out(double& p1, double& p2, double& s1, double& s2, double* user, int nuser, int /*nlayr*/,
                const rvec& /*props*/, const rmat& /*gausv*/) {
  p1 = p2 = s1 = s2 = 0.0;
  for (int k = 0; k < nuser; ++k) user[k] = 0.0;
}

}  // namespace vosk
