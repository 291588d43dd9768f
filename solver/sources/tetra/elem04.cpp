// The dispatcher of the TETRA element sets (element type 4).
//
// A task runs in three phases. When some set uses nodal-volume averaging
// (ele04_db::nodvo), the model-wide nodal arrays come first: NEW, NSTRA1 and
// NSTRA2 make them anew, RESVPL computes the nodal forces of every nodal
// element of the model. Then every set in list order does its part. Last,
// NEW, NSTRA1 and NSTRA2 build the patches from the adjacency the sets
// entered, and the GAUSSC that follows a build completes the nodal geometry
// from the element sums. A word that is none of the tasks below does
// nothing; TETRA sets answer none of the tasks that look for one set.
#include "input/runend.h"
#include "tetra/elem04.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "tetra/ele04_db.h"

namespace vosk {

namespace {

using namespace ele04_db;

bool rebuild_task(etask t) { return t == etask::NEW || t == etask::NSTRA1 || t == etask::NSTRA2; }

// One task of one set.
void tetra_on_set(etask task, ele04_set& set, int& istop, double* dtime, double ttime, bool b1, bool b2) {
  switch (task) {
    case etask::NEW:
    case etask::NSTRA1:
    case etask::NSTRA2:
      ops.acvd04(npo_db::ifpre, set.elems, set.lside, set.nodvo);
      break;
    case etask::GAUSSC:
    {
      const stop_element at(set.sname, 0);
      ops.gaus04(set.elems, npo_db::coord, istop, set.gauss, set.angdf, set.nodvo);
      break;
    }
    case etask::LUMASS:
      ops.luma04(set.elems, npo_db::emass, outp_db::sumat);
      break;
    case etask::INCDLT:
      if (!dtime) break;
      if (set.nodvo && built && !nodal_sums) {
        // Both the elements' bound and the patches' bound hold for the
        // nodal-averaged form: the longer step of the two.
        double d = std::numeric_limits<double>::infinity();
        ops.delt04(set.nelem, set.elems, d, npo_db::coora, set.btscal);
        const double p = std::sqrt(patch_step2_04(npo_db::coora)) * set.btscal;
        *dtime = std::min(*dtime, std::max(d, p));
      } else {
        ops.delt04(set.nelem, set.elems, *dtime, npo_db::coora, set.btscal);
      }
      break;
    case etask::OUTDYN:
      if (!b1 && !b2) break;
      stint04(set);
      ops.outd04(b1, b2, outp_db::iwrit, set, ttime);
      break;
    case etask::RESVPL:
      if (set.nodvo)
        ops.resv04e(set, npo_db::coora, npo_db::resid, stab);
      else {
        if (!set.prepared) prepare04(set);
        ops.resv04(set, npo_db::coora, npo_db::resid, istop, ttime, set.small);
      }
      break;
    case etask::WRTPOS:
      ops.mase04(set);
      break;
    case etask::DUMPIN:
      stint04(set);
      ops.dump04(set);
      break;
    case etask::UPDLON:
      stint04(set);  // from the nodes of the numbering it was due in
      ops.updl04(set, npo_db::oldlb);
      break;
    default:
      break;
  }
}

}  // namespace

void elem04(etask task, const ivec& /*nelms*/, std::string_view /*elsnam*/, double* dtime, double* ttime,
            int* istop, ivec* /*ivect*/, bool* flag1, bool* flag2, std::vector<std::string>* /*strvec*/) {
  if (sets.empty()) return;
  if (restored) restore04();
  int local = 0;
  int& stop = istop ? *istop : local;
  const double time = ttime ? *ttime : 0.0;
  const bool b1 = flag1 && *flag1, b2 = flag2 && *flag2;
  const int npoin = ctrl_db::npoin;

  if (nodvo) {
    if (rebuild_task(task)) {
      for (const auto& s : sets) stint04(*s);  // from the nodal stresses about to go
      rebuild04(npoin);
    } else if (task == etask::RESVPL) {
      ops.resv04n(npoin, npo_db::coora, npo_db::resid, stop, time, stab);
    }
  }

  // Index walk: no task of this type adds or removes sets.
  for (std::size_t k = 0; k < sets.size(); ++k) tetra_on_set(task, *sets[k], stop, dtime, time, b1, b2);

  if (nodvo) {
    if (rebuild_task(task)) {
      ops.toar04n(npoin);
    } else if (task == etask::GAUSSC && nodal_sums) {
      ops.gaus04n(npoin, npo_db::coord);
      nodal_sums = false;
    }
  }
}

}  // namespace vosk
