// The dispatcher of the TSSOLA element sets (element type 28), on the
// dispatcher of the solid-shell sets (ssolag/solid_shell_dispatch.h); the
// tasks that write files come first (tsolag/thermal_solid_tasks.h).
#include "tssolag/elem28.h"

#include "ssolag/solid_shell_dispatch.h"
#include "tsolag/thermal_solid_tasks.h"
#include "tssolag/ele28_db.h"

namespace vosk {

void elem28(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/,
            double* raux1) {
  if (thermal_solid::file_task<ele28_db::family>(task, elsnam, ttime, istop, flag1, flag2)) return;
  solid_shell::dispatch<ele28_db::family>(task, elsnam, dtime, ttime, istop, ivect, lnod, flag1, flag2, raux1);
}

}  // namespace vosk
