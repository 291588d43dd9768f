// The dispatcher of the TSSOLA element sets (element type 28), on the
// dispatcher of the solid-shell sets (ssolag/solid_shell_dispatch.h).
#include "tssolag/elem28.h"

#include "ssolag/solid_shell_dispatch.h"
#include "tssolag/ele28_db.h"

namespace vosk {

void elem28(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/,
            double* raux1) {
  solid_shell::dispatch<ele28_db::family>(task, elsnam, dtime, ttime, istop, ivect, lnod, flag1, flag2, raux1);
}

}  // namespace vosk
