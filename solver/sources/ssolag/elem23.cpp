// The dispatcher of the SSOLAG element sets (element type 23), on the
// dispatcher of the solid-shell sets (solid_shell_dispatch.h).
#include "ssolag/elem23.h"

#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_dispatch.h"

namespace vosk {

void elem23(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/,
            double* raux1) {
  solid_shell::dispatch<ele23_db::family>(task, elsnam, dtime, ttime, istop, ivect, lnod, flag1, flag2, raux1);
}

}  // namespace vosk
