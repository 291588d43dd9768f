// The dispatcher of the SHREV element sets (element type 9).
//
// Every task runs for every set in list order, except the two that address
// one set by name: SURFAC and DELETE look at the sets only while flag2 (the
// answer flag) is false, set it to whether the set's name is elsnam, and
// end at that set. A SHREV set never answers SEARCH. A word that is none
// of the tasks below does nothing.
#include "shrev/elemt9.h"

#include "input/runend.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "shrev/ele09_db.h"

namespace vosk {

namespace {

using namespace ele09_db;

void set_task9(etask task, ele09_set& set, int& istop, double* dtime, double ttime, bool b1, bool b2) {
  const int ntype = ctrl_db::ntype;
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      acvdf9(npo_db::ifpre, set.elems, npo_db::naeul);
      break;
    case etask::UPDLON:
      updlo9(set, npo_db::oldlb);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::DUMPIN:
      dump09(set);
      break;
    case etask::GAUSSC: {
      const stop_element at(set.sname, 0);
      gauss9(ntype, set, npo_db::coord, npo_db::eule0, istop);
      break;
    }
    case etask::LUMASS: {
      const stop_element at(set.sname, 0);
      lumas9(outp_db::iwrit, ntype, set, npo_db::emass, outp_db::sumat);
      break;
    }
    case etask::OUTDYN:
      if (b1 || b2) outdy9(b1, b2, set, outp_db::iwrit, ntype, ttime);
      break;
    case etask::WRTPOS:
      masel9(ntype, set);
      break;
    case etask::RESVPL: {
      resvp9(ntype, set, npo_db::coora, npo_db::euler, npo_db::resid, nullptr, istop, ctrl_db::bottom, ctrl_db::top,
             npo_db::coorb, npo_db::coort, npo_db::ifact);
      break;
    }
    case etask::INCDLT:
      if (dtime) deltc9(ntype, set, *dtime, npo_db::coora, npo_db::euler);
      break;
    default:
      break;
  }
}

}  // namespace

void elemt9(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (sets.empty()) return;
  int local = 0;
  int& stop = istop ? *istop : local;
  const double time = ttime ? *ttime : 0.0;
  const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;

  if (task == etask::SURFAC || task == etask::DELETE) {
    if (flag2 && *flag2) return;  // an earlier type has answered
    ele09_set* set = srch_ele09(elsnam);
    if (!set) return;
    if (flag2) *flag2 = true;
    if (task == etask::SURFAC) {
      surf09(set->elems, set->nelem);
    } else {
      del_ele09(set);
      esets_db::nelms(9) -= 1;
    }
    return;
  }
  // Index walk: no task of this kind adds or removes sets.
  for (std::size_t k = 0; k < sets.size(); ++k) set_task9(task, *sets[k], stop, dtime, time, b1, b2);
}

}  // namespace vosk
