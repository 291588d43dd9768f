// The contact-2 task dispatcher and the time records of its history files:
// ".ctc" (unit 41) the mean force (x, y) of every pair over the contact time
// since the last record, ".fc4" (unit 44) the pressures and gaps of the
// pairs that ask for them, ".fw4" (unit 45) the nodal wear.
#include "cont2/conta2.h"

#include "cont2/cont2_db.h"
#include "cont4/conta4.h"
#include "cont4/initial_check.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/contact_totals.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c2t_ctc = 41;
constexpr int c2t_fc4 = 44;
constexpr int c2t_fw4 = 45;
constexpr const char* c2t_failure = "conta2: writing error.";

contact_totals::totals c2t_totals() { return {cont2_db::ctime, cont2_db::timpr, cont2_db::surtf, 2}; }

// The force totals have a column for every pair.
void c2t_columns() {
  using namespace cont2_db;
  if (!surtf.allocated() || surtf.size(1) != 2 || surtf.size(2) < npair) surtf.resize(2, npair > 0 ? npair : 0);
}

void c2t_forces(double dtcal, double ttime, const rmat* velnp) {
  using namespace cont2_db;
  const double disma = cont4_db::displacementbound(velnp, dtcal, cont4_db::diagonal2);
  contact_totals::force_step(c2t_totals(), headp.get(), npair, dtcal, [&](double dtime, double td) {
    celmn2(ttime, dtime, td, disma, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb, npo_db::coort);
  });
}

// Time record and the mean force of every pair; the sums start again.
void c2t_outdy1(double dtcal, double ttime) {
  c2t_columns();
  contact_totals::mean_forces(c2t_totals(), cont2_db::headp.get(), cont2_db::npair, dtcal, ttime, c2t_ctc,
                              c2t_failure);
}

// Per pair its pressures and its gaps, then the nodal wear. Nothing starts
// again here.
void c2t_outdy2(double dtcal) {
  using namespace cont2_db;
  const double divisor = contact_totals::field_divisor(ctime, timpr, dtcal);
  int j = 0;
  for (const pair2_db* p = headp.get(); p && j < npair; p = p->next.get(), ++j)
    contact_totals::pair_fields(*p, divisor, c2t_fc4, c2t_failure, 2);
  if (wear) {
    const int npoin = ctrl_db::npoin;
    if (!wwear.allocated() || wwear.size() < npoin) wwear.resize(npoin);
    fio::record r;
    if (fio::write_record(c2t_fw4, r.reals(wwear.data(), npoin)) != 0) runen2(c2t_failure);
  }
}

}  // namespace

void conta2(ctask itask, double* dtcal, double* ttime, int iwrit, int* /*neq*/, rmat* velnp, int* maxve,
            std::string* /*sname*/) {
  const double dt = dtcal ? *dtcal : 0.0;
  const double tt = ttime ? *ttime : 0.0;
  if (contact_input(itask)) {
    cont2_db::cinpu2(maxve ? *maxve : ctrl_db::memo, iwrit, ctrl_db::npoin, npo_db::coord, ctrl_db::top,
                     ctrl_db::bottom);
    return;
  }
  switch (itask) {
    case ctask::LUMASS:
      cont2_db::surms2(npo_db::emass, npo_db::coord);
      break;
    case ctask::FORCES:
      c2t_forces(dt, tt, velnp);
      break;
    case ctask::DUMPIN:
      cont2_db::cdump2(ctrl_db::npoin);
      break;
    case ctask::RESTAR:
      // The section brings the step count, the contact time and the pairs'
      // totals back as they were dumped, so the next force record is the
      // uninterrupted one.
      cont2_db::crest2(ctrl_db::npoin);
      c2t_columns();
      break;
    case ctask::UPDLON:
      cont2_db::cupdl2();
      break;
    case ctask::OUTDY1:
      c2t_outdy1(dt, tt);
      break;
    case ctask::OUTDY2:
      c2t_outdy2(dt);
      break;
    case ctask::INITIA: {
      // the positions the analysis starts from: initial displacements are
      // still pending here, added to coora by the first results output
      rmat a, b, t;
      namespace ic = initial_check;
      cont2_db::celmn2p(tt, ic::start_positions(npo_db::coora, a), ic::start_positions(npo_db::coorb, b),
              ic::start_positions(npo_db::coort, t));
      break;
    }
    case ctask::WRTSUR:
      cont2_db::prsur2(iwrit);
      break;
    default:
      break;
  }
}

}  // namespace vosk
