// The dispatcher of the SHELQ element sets (element type 6).
//
// Every task runs for every set in list order, except the three that
// address one set by name: SEARCH, SURFAC and DELETE look at the sets only
// while flag2 (the answer flag) is false, set it to whether the set's name
// is elsnam, and end at that set. A word that is none of the tasks below
// does nothing.
#include "shelq/elemt6.h"

#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "shelq/ele06_db.h"

namespace vosk {

namespace {

using namespace ele06_db;

bool name_directed6(etask t) { return t == etask::SEARCH || t == etask::SURFAC || t == etask::DELETE; }

void set_task6(etask task, ele06_set& set, int& istop, double* dtime, double ttime, bool b1, bool b2) {
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      acvdf6(npo_db::ifpre, set.elems);
      break;
    case etask::UPDLON:
      updlo6(set, npo_db::oldlb);
      break;
    case etask::CLOSEF:
      close1(set.nreqs, set.narch);
      break;
    case etask::DUMPIN:
      dump06(set);
      break;
    case etask::GAUSSC:
      gauss6(npo_db::coord, npo_db::eule0, istop, set);
      break;
    case etask::LUMASS:
      lumas6(set.elems, npo_db::emass, npo_db::coord, outp_db::sumat, outp_db::iwrit);
      break;
    case etask::OUTDYN:
      if (b1 || b2) outdy6(b1, b2, set, outp_db::iwrit, ttime);
      break;
    case etask::WRTPOS:
      masel6(set);
      break;
    case etask::RESVPL:
      resvp6(set, npo_db::coora, npo_db::euler, npo_db::resid, istop, ctrl_db::bottom, ctrl_db::top,
             npo_db::coorb, npo_db::coort, npo_db::ifact);
      break;
    case etask::INCDLT:
      if (dtime) codel6(set.elems, *dtime, npo_db::coora);
      break;
    default:
      break;
  }
}

}  // namespace

void elemt6(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* flag1, bool* flag2) {
  if (sets.empty()) return;
  int local = 0;
  int& stop = istop ? *istop : local;
  const double time = ttime ? *ttime : 0.0;
  const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;

  if (name_directed6(task)) {
    if (flag2 && *flag2) return;  // an earlier type has answered
    ele06_set* set = srch_ele06(elsnam);
    if (!set) return;
    if (flag2) *flag2 = true;
    if (task == etask::SURFAC) {
      surf06(set->elems, set->nelem);
    } else if (task == etask::DELETE) {
      del_ele06(set);
      esets_db::nelms(6) -= 1;
    }
    return;
  }
  // Index walk: no task of this kind adds or removes sets.
  for (std::size_t k = 0; k < sets.size(); ++k) set_task6(task, *sets[k], stop, dtime, time, b1, b2);
}

}  // namespace vosk
