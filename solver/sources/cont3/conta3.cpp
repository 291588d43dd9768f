// The contact-3 task dispatcher and the time records of its history files:
// ".ctc" (unit 41) the mean force of every pair over the contact time since
// the last record, ".fc4" (unit 44) the normal forces and gaps of the pairs
// that ask for them, ".fw4" (unit 45) the nodal wear work.
#include "cont3/conta3.h"

#include <string>
#include <string_view>

#include "cont3/cont3_db.h"
#include "cont4/conta4.h"
#include "cont4/initial_check.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/contact_totals.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int c3t_ctc = 41;
constexpr int c3t_fc4 = 44;
constexpr int c3t_fw4 = 45;

void c3t_write(int unit, const fio::record& r) {
  if (fio::write_record(unit, r) != 0) runen2("conta3: writing error.");
}

contact_totals::totals c3t_totals() { return {cont3_db::ctime, cont3_db::timpr, cont3_db::surtf}; }

void c3t_forces(double dtcal, double ttime, const rmat* velnp) {
  using namespace cont3_db;
  const double disma = cont4_db::displacementbound(velnp, dtcal);
  contact_totals::force_step(c3t_totals(), headp.get(), npair, dtcal, [&](double dtime, double td) {
    celmn3_entry(ttime, dtime, td, disma, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::coorb, npo_db::coort);
  });
}

// Time record and the mean force of every pair; the sums start again.
void c3t_outdy1(double dtcal, double ttime) {
  using namespace cont3_db;
  // The force totals have a column for every pair.
  if (!surtf.allocated() || surtf.size(2) < npair) surtf.resize(3, npair);
  contact_totals::mean_forces(c3t_totals(), headp.get(), npair, dtcal, ttime, c3t_ctc, "conta3: writing error.");
}

// Per pair its normal forces and its gaps, then the nodal wear work.
void c3t_outdy2(double dtcal) {
  using namespace cont3_db;
  const double divisor = contact_totals::field_divisor(ctime, timpr, dtcal);
  int j = 0;
  for (const pair3_db* p = headp.get(); p && j < npair; p = p->next.get(), ++j)
    contact_totals::pair_fields(*p, divisor, c3t_fc4, "conta3: writing error.");
  if (wear) {
    const int npoin = ctrl_db::npoin;
    if (!wwear.allocated() || wwear.size() < npoin) wwear.resize(npoin);
    fio::record r;
    c3t_write(c3t_fw4, r.reals(wwear.data(), npoin));
  }
}

}  // namespace

void conta3(ctask itask, double* dtcal, double* ttime, int iwrit, int* /*neq*/, rmat* velnp, int* maxve,
            std::string* sname) {
  const double dt = dtcal ? *dtcal : 0.0;
  const double tt = ttime ? *ttime : 0.0;
  if (contact_input(itask)) {
    cont3_db::cinpu3(maxve ? *maxve : ctrl_db::memo, iwrit, ctrl_db::npoin, npo_db::coord, ctrl_db::top,
                     ctrl_db::bottom);
    return;
  }
  switch (itask) {
    case ctask::LUMASS:
      cont3_db::surms3(npo_db::emass, npo_db::coord);
      break;
    case ctask::FORCES:
      c3t_forces(dt, tt, velnp);
      break;
    case ctask::DUMPIN:
      cont3_db::cdump3(ctrl_db::npoin);
      break;
    case ctask::RESTAR:
      cont3_db::crest3(ctrl_db::npoin);
      break;
    case ctask::UPDLON:
      cont3_db::cupdl3();
      break;
    case ctask::UPDSEG:
      cont3_db::cupsg3(sname ? std::string_view(*sname).substr(0, 30) : std::string_view());
      break;
    case ctask::OUTDY1:
      c3t_outdy1(dt, tt);
      break;
    case ctask::OUTDY2:
      c3t_outdy2(dt);
      break;
    case ctask::WRTSUR:
      cont3_db::prsur3(iwrit);
      break;
    case ctask::INITIA: {
      // the positions the analysis starts from: initial displacements are
      // still pending here, added to coora by the first results output
      rmat a, b, t;
      namespace ic = initial_check;
      cont3_db::celmn3p(tt, ic::start_positions(npo_db::coora, a), ic::start_positions(npo_db::coorb, b),
              ic::start_positions(npo_db::coort, t));
      break;
    }
    default:
      break;
  }
}

}  // namespace vosk
