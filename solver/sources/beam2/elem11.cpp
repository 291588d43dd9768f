// The dispatcher of the BEAM2 element sets (element type 11).
//
// With no BEAM2 set every task returns at once. SEARCH (and SURFAC) do
// nothing when flag2 is already true (an earlier type answered) and set it
// when a set bears the name asked. A word that is none of the tasks below
// does nothing.
#include "beam2/elem11.h"

#include <string>

#include "beam2/ele11_db.h"
#include "input/runend.h"
#include "mainp/close1.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

using ele11_db::ele11_set;

// The set named elsnam answers a search; false when flag2 was already set
// or the name is another's.
bool beam2_answers(const ele11_set& set, std::string_view elsnam, bool* flag2) {
  if (!flag2 || *flag2) return false;
  *flag2 = trim(elsnam) == trim(set.sname);
  return *flag2;
}

}  // namespace

void elem11(etask task, const ivec& /*nelms*/, std::string_view elsnam, double* dtime, double* ttime, int* istop,
            ivec* /*ivect*/, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (!ele11_db::head) return;
  int no_status = 0;
  int& status = istop ? *istop : no_status;
  for (ele11_set* set = ele11_db::head.get(); set; set = set->next.get()) {
    int nelem = 0, nstre = 0, nbn = 0, ngaus = 0, nreqs = 0, narch = 0;
    std::string sname;
    ele11_db::comm11(1, nelem, nstre, nbn, ngaus, nreqs, narch, sname, *set);
    switch (task) {
      case etask::GAUSSC: {
        const stop_element at(set->sname, 0);
        ele11_db::gaus11(nstre, nbn, ctrl_db::ntype, ngaus, npo_db::iffix, npo_db::coord, status, set->shap,
                         set->head, set->gauss, set->nhead, set->nptr, set->strai);
        break;
      }
      case etask::CLOSEF:
        close1(nreqs, narch);
        break;
      case etask::LUMASS: {
        const stop_element at(set->sname, 0);
        ele11_db::luma11(nelem, npo_db::emass, outp_db::sumat, set->head, ctrl_db::ntype, npo_db::coord);
        break;
      }
      case etask::NEW:
      case etask::NSTRA1:
      case etask::NSTRA2:
        ele11_db::acvd11(npo_db::ifpre, set->head, set->lside, nelem, set->nbn, set->nhead, set->ntail, set->nptr);
        break;
      case etask::RESVPL:
        ele11_db::resv11(*set, ctrl_db::ntype, npo_db::iffix, npo_db::coora, npo_db::resid, status, ttime ? *ttime : 0.0,
                         ctrl_db::bottom, ctrl_db::top, npo_db::coorb, npo_db::coort, npo_db::ifact);
        break;
      case etask::INCDLT:
        if (dtime) ele11_db::delt11(nelem, *dtime, set->head, npo_db::coora);
        break;
      case etask::DUMPIN:
        ele11_db::dump11(*set);
        break;
      case etask::WRTPOS:
        ele11_db::mase11(nstre, nreqs, nelem, narch, ctrl_db::ntype, ngaus, set->ngrqs, sname, set->head);
        set->narch = narch;
        set->reqs.clear();  // found again at the first history output
        break;
      case etask::OUTDYN: {
        const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
        if (b1 || b2)
          ele11_db::outd11(b1, b2, nelem, nstre, nreqs, narch, ctrl_db::ntype, ngaus, outp_db::iwrit, set->ngrqs,
                           ttime ? *ttime : 0.0, set->head, set->stint, set->shap, sname, set->reqs);
        break;
      }
      case etask::SEARCH:
        if (flag2 && *flag2) return;
        if (beam2_answers(*set, elsnam, flag2)) return;
        break;
      case etask::SURFAC:
        if (flag2 && *flag2) return;
        if (beam2_answers(*set, elsnam, flag2)) {
          ele11_db::surf11(set->head, nelem);
          return;
        }
        break;
      case etask::UPDLON:
        ele11_db::updl11(*set, npo_db::oldlb);
        break;
      default:  // other words
        break;
    }
  }
}

}  // namespace vosk
