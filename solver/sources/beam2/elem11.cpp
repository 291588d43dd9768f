// The dispatcher of the BEAM2 element sets (element type 11).
//
// With no BEAM2 set every task returns at once. SEARCH (and SURFAC) do
// nothing when flag2 is already true (an earlier type answered) and set it
// when a set bears the name asked. A word that is none of the tasks below
// does nothing. The geometry, masses, time step, forces, results,
// renumbering, surfaces and restart records of BEAM2 sets are not part of
// the program yet: those tasks stop the run when they reach a set, so that
// no run goes on without what they should have done.
#include "beam2/elem11.h"

#include <string>

#include "beam2/ele11_db.h"
#include "input/runend.h"
#include "mainp/close1.h"

namespace vosk {

namespace {

using ele11_db::ele11_set;

[[noreturn]] void beam2_not_available(etask task) {
  runen3("ELEM11: TASK " + std::string(elemnt_word(task)) + " OF BEAM2 SETS IS NOT AVAILABLE");
}

// The set named elsnam answers a search; false when flag2 was already set
// or the name is another's.
bool beam2_answers(const ele11_set& set, std::string_view elsnam, bool* flag2) {
  if (!flag2 || *flag2) return false;
  *flag2 = trim(elsnam) == trim(set.sname);
  return *flag2;
}

}  // namespace

void elem11(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* /*dtime*/, double* /*ttime*/,
            int* /*istop*/, ivec* /*ivect*/, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele11_db::head) return;
  for (ele11_set* set = ele11_db::head.get(); set; set = set->next.get()) {
    int nelem = 0, nstre = 0, nbn = 0, ngaus = 0, nreqs = 0, narch = 0;
    std::string sname;
    ele11_db::comm11(1, nelem, nstre, nbn, ngaus, nreqs, narch, sname, *set);
    switch (task) {
      case etask::CLOSEF:
        close1(nreqs, narch);
        break;
      case etask::SEARCH:
        if (flag2 && *flag2) return;
        if (beam2_answers(*set, elsnam, flag2)) return;
        break;
      case etask::SURFAC:
        if (flag2 && *flag2) return;
        if (beam2_answers(*set, elsnam, flag2)) beam2_not_available(task);
        break;
      case etask::OUTDYN:
        if ((flag1 && *flag1) || (flag2 && *flag2)) beam2_not_available(task);
        break;
      case etask::GAUSSC:
      case etask::LUMASS:
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
      case etask::UPDLON:
      case etask::RESVPL:
      case etask::DUMPIN:
      case etask::WRTPOS:
      case etask::INCDLT:
        beam2_not_available(task);
      default:  // other words
        break;
    }
  }
}

}  // namespace vosk
