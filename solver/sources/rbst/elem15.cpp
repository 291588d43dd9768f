// The dispatcher of the RBST element sets (element type 15). Every set is
// visited in list order; a task word that is none of those below does
// nothing.
//
// The sets are read and activated (neighbours, bars, active translations).
// The tasks whose operations belong to the family's later stages (the
// initial geometry, the internal forces, the time step, the masses, the
// results, the restart dump) and the renumbering stop the run naming the
// task, so that no run goes on with an RBST set that computes nothing.
#include "rbst/elem15.h"

#include <string>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "rbst/ele15_db.h"

namespace vosk {

namespace {

[[noreturn]] void rbst_not_available(etask task) {
  runen3("ELEM15: TASK " + std::string(elemnt_word(task)) + " OF RBST SETS IS NOT AVAILABLE");
}

}  // namespace

void elem15(etask task, const ivec& /*nelms*/, std::string_view /*elsnam*/, double* /*dtime*/, double* /*ttime*/,
            int* /*istop*/, ivec* /*ivect*/, bool* /*flag1*/, bool* /*flag2*/,
            std::vector<std::string>* /*strvec*/) {
  for (const auto& s : ele15_db::sets) {
    ele15_db::ele15_set& set = *s;
    switch (task) {
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        ele15_db::acvd15(npo_db::ifpre, set);
        break;
      case etask::GAUSSC:
      case etask::LUMASS:
      case etask::OUTDYN:
      case etask::RESVPL:
      case etask::DUMPIN:
      case etask::WRTPOS:
      case etask::INCDLT:
      case etask::UPDLON:
        rbst_not_available(task);
      default:
        break;
    }
  }
}

}  // namespace vosk
