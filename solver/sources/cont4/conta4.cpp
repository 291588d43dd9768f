// The contact-4 task dispatcher and the time records of its history files:
// ".ctc" (unit 41) the mean force of every pair over the contact time since
// the last record, ".fc4" (unit 44) the pressures and gaps of the pairs that
// ask for them, ".fw4" (unit 45) the nodal wear.
#include "cont4/conta4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "auxil/loop_threads.h"
#include "cont4/cont4_db.h"
#include "cont4/initial_check.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/contact_totals.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c4t_ctc = 41;
constexpr int c4t_fc4 = 44;
constexpr int c4t_fw4 = 45;

void c4t_write(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("conta4: writing error.");
}

contact_totals::totals c4t_totals() { return {cont4_db::ctime, cont4_db::timpr, cont4_db::surtf}; }

void c4t_forces(double dtcal, double ttime, const rmat* velnp) {
  using namespace cont4_db;
  const double disma = displacementbound(velnp, dtcal);
  contact_totals::force_step(c4t_totals(), headp.get(), npair, dtcal, [&](double dtime, double td) {
    celmn4(ttime, dtime, td, disma, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb, npo_db::coort);
  });
}

// Time record and the mean force of every pair; the sums start again.
void c4t_outdy1(double dtcal, double ttime) {
  cont4_db::surtf_columns();
  contact_totals::mean_forces(c4t_totals(), cont4_db::headp.get(), cont4_db::npair, dtcal, ttime, c4t_ctc,
                              "conta4: writing error.");
}

// Nodal wear, then per pair its pressures and its gaps.
void c4t_outdy2(double dtcal, const bool* flag1) {
  using namespace cont4_db;
  const double auxil = contact_totals::field_divisor(ctime, timpr, dtcal);
  const bool reset = flag1 && *flag1;
  fio::record r;
  if (wear) c4t_write(c4t_fw4, r.reals(npo_db::wwear.data(), ctrl_db::npoin));
  int ipair = 0;
  for (pair3_db* p = headp.get(); p && ipair < npair; p = p->next.get(), ++ipair) {
    if (p->press && reset)
      for (int i = 1; i <= p->ncnod; ++i) p->presn(i) = 0.0;
    contact_totals::pair_fields(*p, auxil, c4t_fc4, "conta4: writing error.");
  }
}

}  // namespace

double cont4_db::displacementbound(const rmat* velnp, double dtcal, double diagonal) {
  if (!velnp || !velnp->allocated() || velnp->size() == 0) return 0.0;
  // One pass over all entries. The nodal velocities were just made node by
  // node in the explicit update's blocks (velnpo): the pass takes the same
  // blocks of nodes on the same threads, so that each reads what it wrote
  // (from the main thread alone, the values of the other threads' blocks
  // came from their caches: 1.2 ns an entry). The extremes are the same on
  // any thread count.
  const double* v = velnp->data();
  const long long n = velnp->size(), rows = velnp->size(1), nodes = n / rows;
  double vmax = -std::numeric_limits<double>::infinity();
  double vmin = std::numeric_limits<double>::infinity();
  // Four extremes side by side, so that each comparison waits for the one
  // four entries back only (a maximum does not depend on the order either:
  // the entries that decide are the same, a NaN entry is passed over as
  // before, and of two zeros either gives the same spread).
  const auto extremes = [v](long long b, long long e, double& hi, double& lo) {
    double h[4] = {hi, hi, hi, hi}, l[4] = {lo, lo, lo, lo};
    long long i = b;
    for (; i + 4 <= e; i += 4)
      for (int k = 0; k < 4; ++k) {
        h[k] = std::max(h[k], v[i + k]);
        l[k] = std::min(l[k], v[i + k]);
      }
    for (; i < e; ++i) {
      h[0] = std::max(h[0], v[i]);
      l[0] = std::min(l[0], v[i]);
    }
    hi = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
    lo = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
  };
  const int nth = update_threads(nodes, int(rows));
  if (nth == 1) {
    extremes(0, n, vmax, vmin);
  } else {
    // Each thread's extremes of its block, then those of the blocks.
    static std::vector<std::array<double, 2>> part;
    if (int(part.size()) < nth) part.resize(std::size_t(nth));
    int used = 1;
    run_working(nth, [&](int tid, int nt) {
      std::array<double, 2>& p = part[std::size_t(tid)];
      p = {vmax, vmin};
      extremes(rows * (nodes * tid / nt), rows * (nodes * (tid + 1) / nt), p[0], p[1]);
      if (tid == 0) used = nt;
    });
    for (int t = 0; t < used; ++t) {
      vmax = std::max(vmax, part[std::size_t(t)][0]);
      vmin = std::min(vmin, part[std::size_t(t)][1]);
    }
  }
  // Only NaN entries: no spread is known.
  if (vmax < vmin) return 0.0;
  return std::abs(vmax - vmin) * 11.0 * dtcal * diagonal;
}

void conta4(ctask itask, double* dtcal, double* ttime, int iwrit, int* /*neq*/, rmat* velnp, int* maxve,
            std::string* sname, bool* flag1) {
  using namespace cont4_db;
  const double dt = dtcal ? *dtcal : 0.0;
  const double tt = ttime ? *ttime : 0.0;
  if (contact_input(itask)) {
    cinpu4(maxve ? *maxve : ctrl_db::memo, iwrit, ctrl_db::npoin, npo_db::coord, ctrl_db::top, ctrl_db::bottom);
    return;
  }
  switch (itask) {
    case ctask::LUMASS:
      surms4(npo_db::emass, npo_db::coord);
      break;
    case ctask::FORCES:
      c4t_forces(dt, tt, velnp);
      break;
    case ctask::DUMPIN:
      cdump4(ctrl_db::npoin);
      break;
    case ctask::RESTAR:
      // The section brings the pairs' totals and the contact time back as
      // they were dumped, so the next force record is the uninterrupted one.
      crest4(ctrl_db::npoin);
      surtf_columns();
      break;
    case ctask::UPDLON:
      cupdl4();
      break;
    case ctask::UPDSEG: {
      const std::string name = sname ? sname->substr(0, std::min<std::size_t>(sname->size(), 30)) : std::string();
      cupsg4(name, flag1 ? *flag1 : false);
      break;
    }
    case ctask::OUTDY1:
      c4t_outdy1(dt, tt);
      break;
    case ctask::OUTDY2:
      c4t_outdy2(dt, flag1);
      break;
    case ctask::INITIA: {
      // the positions the analysis starts from: initial displacements are
      // still pending here, added to coora by the first results output
      rmat a, b, t;
      namespace ic = initial_check;
      celmn4p(tt, ic::start_positions(npo_db::coora, a), ic::start_positions(npo_db::coorb, b),
              ic::start_positions(npo_db::coort, t));
      break;
    }
    case ctask::WRTSUR:
      prsur4(iwrit);
      break;
    default:
      break;
  }
}

}  // namespace vosk
