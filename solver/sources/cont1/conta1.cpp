// The contact-1 task dispatcher, the coordinates of its initial check, and
// the time records of its history files: ".ctc" (unit 41) the mean force
// (x, y, z) of every pair over the contact time since the last record,
// ".fc4" (unit 44) the mean normal forces of the slave nodes of the pairs
// that ask for them.
#include "cont1/conta1.h"

#include "cont1/cont1_db.h"
#include "cont4/initial_check.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/contact_totals.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c1t_ctc = 41;
constexpr int c1t_fc4 = 44;
constexpr const char* c1t_failure = "conta1: writing error.";

contact_totals::totals c1t_totals() { return {cont1_db::ctime, cont1_db::timpr, cont1_db::surtf, 3}; }

// The force totals have a column for every pair.
void c1t_columns() {
  using namespace cont1_db;
  if (!surtf.allocated() || surtf.size(1) != 3 || surtf.size(2) < npair) surtf.resize(3, npair > 0 ? npair : 0);
}

void c1t_forces(double dtcal, double ttime, const rmat* velnp) {
  using namespace cont1_db;
  static const rmat no_velocities;
  c1t_columns();
  contact_totals::force_step(c1t_totals(), headp.get(), npair, dtcal, [&](double dtime, double /*td*/) {
    celmn1(ttime, dtime, npo_db::coora, npo_db::emass, npo_db::fcont, velnp ? *velnp : no_velocities);
  });
}

void c1t_outdy1(double dtcal, double ttime) {
  c1t_columns();
  contact_totals::mean_forces(c1t_totals(), cont1_db::headp.get(), cont1_db::npair, dtcal, ttime, c1t_ctc,
                              c1t_failure);
}

// Per pair with press its mean normal forces; nothing starts again here.
void c1t_outdy2(double dtcal) {
  using namespace cont1_db;
  const double divisor = contact_totals::field_divisor(ctime, timpr, dtcal);
  int j = 0;
  fio::record r;
  for (const pair1_db* p = headp.get(); p && j < npair; p = p->next.get(), ++j) {
    if (!p->press) continue;
    r.clear();
    const int have = p->presn.allocated() ? p->presn.size() : 0;
    for (int i = 1; i <= p->ncnod; ++i) r.r8(i <= have ? p->presn(i) / divisor : 0.0);
    if (fio::write_record(c1t_fc4, r) != 0) runen2(c1t_failure);
  }
}

}  // namespace

void conta1(ctask itask, double* dtcal, double* ttime, int iwrit, int* /*neq*/, rmat* velnp, int* maxve,
            std::string* /*sname*/) {
  const double dt = dtcal ? *dtcal : 0.0;
  const double tt = ttime ? *ttime : 0.0;
  if (contact_input(itask)) {
    cont1_db::cinpu1(maxve ? *maxve : ctrl_db::memo, iwrit);
    return;
  }
  switch (itask) {
    case ctask::LUMASS:
      cont1_db::surms1(npo_db::emass, npo_db::coord);
      break;
    case ctask::FORCES:
      c1t_forces(dt, tt, velnp);
      break;
    case ctask::DUMPIN:
      cont1_db::cdump1();
      break;
    case ctask::RESTAR:
      // The section brings the contact time and the pairs' totals back as
      // they were dumped, so the next force record is the uninterrupted one.
      cont1_db::crest1(ctrl_db::npoin);
      c1t_columns();
      break;
    case ctask::OUTDY1:
      c1t_outdy1(dt, tt);
      break;
    case ctask::OUTDY2:
      c1t_outdy2(dt);
      break;
    case ctask::UPDLON:
      cont1_db::cupdl1();
      break;
    case ctask::INITIA:
      c1t_columns();
      {
        // the positions the analysis starts from: a wire laid onto its tube
        // by INITIA = 1 or displacement cards is still pending here
        rmat x;
        cont1_db::celmn1p(tt, initial_check::start_positions(npo_db::coora, x));
      }
      break;
    case ctask::WRTSUR:
      cont1_db::prsur1(iwrit);
      break;
    default:
      break;
  }
}

}  // namespace vosk
