// The TTR2D dispatcher and set input on the shared core of the plane
// triangles (tri2d_tasks.h, tri2d_sets.h).
#include "ttr2d/elem19.h"

#include <string>

#include "input/runend.h"
#include "tr2d/tri2d_tasks.h"

namespace vosk {

void elem19(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* ivect, imat** lnod, rmat* /*rmat*/, bool* flag1, bool* flag2,
            std::vector<std::string>* /*strvec*/) {
  tri2d::dispatch<tri2d::ttr2d_family>(task, elsnam, dtime, ttime, istop, ivect, flag1, flag2, lnod);
}

void inpd19(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  const std::string_view t = trim(task);
  if (t == "INPUT") return tri2d::set_input<tri2d::ttr2d_family>(iwrit, elsnam, nelms);
  if (t == "RESTAR") return tri2d::restart_input<tri2d::ttr2d_family>(elsnam);
  runend("INPD19: NON-EXISTENT TASK .");
}

}  // namespace vosk
