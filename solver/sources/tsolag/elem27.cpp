// The dispatcher of the TSOLAG element sets (element type 27), on the
// dispatcher of the solid-shell sets (ssolag/solid_shell_dispatch.h): TSOLAG
// answers no task of the initial minimum thickness, and its SLNODS takes
// flag1 as the reordering switch. The tasks that write files come first
// (tsolag/thermal_solid_tasks.h).
#include "tsolag/elem27.h"

#include "ssolag/solid_shell_dispatch.h"
#include "tsolag/ele27_db.h"
#include "tsolag/thermal_solid_tasks.h"

namespace vosk {

void elem27(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, bool* flag1, bool* flag2) {
  if (thermal_solid::file_task<ele27_db::family>(task, elsnam, ttime, istop, flag1, flag2)) return;
  solid_shell::dispatch<ele27_db::family>(task, elsnam, dtime, ttime, istop, ivect, lnod, flag1, flag2, nullptr);
}

}  // namespace vosk
