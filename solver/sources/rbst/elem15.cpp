// The dispatcher of the RBST element sets (element type 15). Every set is
// visited in list order; a task word that is none of those below does
// nothing. SLNODS and SEARCH only tell whether a set of the name exists.
#include "rbst/elem15.h"

#include <algorithm>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "rbst/ele15_db.h"

namespace vosk {

void elem15(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime,
            int* istop, ivec* /*ivect*/, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (task == etask::SLNODS || task == etask::SEARCH) {
    // A set of the name is found (SLNODS: but gives no connectivity, so
    // selective mass scaling refuses the type; SEARCH: so the callers that
    // look a set up by name, as the temperature loads do, find its type).
    if (flag2 && !*flag2)
      for (const auto& s : ele15_db::sets)
        if (trim(s->sname) == trim(elsnam)) *flag2 = true;
    return;
  }
  const bool f1 = flag1 && *flag1, f2 = flag2 && *flag2;
  for (const auto& s : ele15_db::sets) {
    ele15_db::ele15_set& set = *s;
    const int nelem = int(set.elems.size());
    switch (task) {
      case etask::GAUSSC: {
        set.stint = rmat(10, std::max(nelem, 1));
        int ierr = 0;
        const stop_element at(set.sname, 0);
        ele15_db::gaus15(set, npo_db::coord, npo_db::iffix, istop ? *istop : ierr);
        break;
      }
      case etask::LUMASS:
        ele15_db::luma15(set, npo_db::emass, outp_db::sumat);
        break;
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        ele15_db::acvd15(npo_db::ifpre, set);
        break;
      case etask::OUTDYN:
        if (f1 || f2) {
          if (set.stint.size(1) != 10 || set.stint.size(2) < nelem) set.stint = rmat(10, std::max(nelem, 1));
          ele15_db::outd15(f1, f2, set, outp_db::iwrit, ttime ? *ttime : 0.0);
        }
        break;
      case etask::RESVPL: {
        int ierr = 0;
        ele15_db::resv15(set, npo_db::iffix, npo_db::coora, npo_db::resid, istop ? *istop : ierr, ctrl_db::bottom,
                         ctrl_db::top, npo_db::coorb, npo_db::coort, npo_db::ifact);
        break;
      }
      case etask::DUMPIN:
        ele15_db::dump15(set);
        break;
      case etask::WRTPOS:
        ele15_db::mase15(set);
        break;
      case etask::INCDLT:
        if (dtime) ele15_db::delt15(set, *dtime, npo_db::coora);
        break;
      case etask::UPDLON:
        ele15_db::updl15(set, npo_db::oldlb);
        break;
      default:
        break;
    }
  }
}

}  // namespace vosk
