// What the contact algorithms share around their force step and in the
// mean-force records of their force history (".ctc", unit 41): the contact
// time increment, the resets of a committing pseudo-static pass, the
// contact time summed over the force steps and the mean force of every pair
// since the last record, and the normal-force and gap fields of a pair
// (".fc4", unit 44).
//
// Each algorithm keeps the values in its own module (ctime, timpr, surtf)
// and hands them over as a totals; its pair records have press and presn
// (the accumulated normal force times the time increment of each slave
// node), wrink, ncnod, rssdb (the gap in its last row: 3 in space, 2 in a
// plane), mingp and next.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"

namespace vosk::contact_totals {

struct totals {
  double& ctime;  // contact increment of the input: 0 the step's, negative the first step's
  double& timpr;  // contact time of the force steps since the last force record
  rmat& surtf;    // (ncomp, npair) force totals (force times increment) of the pairs
  int ncomp = 3;  // force components: 3 in space, 2 in a plane
};

// The contact time increment: the fixed one, else the step's.
inline double increment(double ctime, double dtcal) { return ctime != 0.0 ? ctime : dtcal; }

// The divisor that turns the pairs' sums of normal force times increment
// (presn) into the normal forces of their field records: the contact time
// of the force steps since the last record and one increment more (dtcal
// the output's increment). A pseudo-static stage starts the sums again at
// each committing pass, which then adds the forces of the accepted state
// times the relaxation's unit step: they are written as they are.
inline double field_divisor(double ctime, double timpr, double dtcal) {
  if (gvar_db::static_) return 1.0;
  const double d = timpr + increment(ctime, dtcal);
  return d == 0.0 ? 1.0 : d;
}

// One force step: step(dtime, td) with the contact increment and the
// thermal time factor (the thermal increment, 1 without one). A negative
// increment of the input takes this step's and keeps it for the run. A
// pseudo-static stage passes the relaxation's unit step, which its contact
// takes whatever the input's increment (a penalty of a time increment would
// not match its masses); its committing passes start the sums again first.
template <class Pair, class Step>
void force_step(const totals& t, Pair* head, int npair, double dtcal, Step step) {
  const double td = ctrl_db::tdtime != 0.0 ? ctrl_db::tdtime : 1.0;
  if (t.ctime < 0.0 && !gvar_db::static_) t.ctime = dtcal;
  const double dtime = gvar_db::static_ ? dtcal : increment(t.ctime, dtcal);
  if (gvar_db::static_ && gvar_db::updiv) {
    int i = 0;
    for (Pair* p = head; p && i < npair; p = p->next.get(), ++i)
      if (p->press && p->presn.allocated()) p->presn.fill(0.0);
    if (t.surtf.allocated()) t.surtf.fill(0.0);
    t.timpr = 0.0;
  }
  step(dtime, td);
  t.timpr += dtime;
}

// The force record of a history time: the time, then per pair (column j of
// surtf, which has a column for each) its mean force over the contact time,
// or its raw totals when no force step came since the last record; the
// impulses of the pairs become their share of one increment (in a
// pseudo-static stage they stay those of the accepted state, see
// field_divisor). The sums then start again. A failed write stops the run
// with failure.
template <class Pair>
void mean_forces(const totals& t, Pair* head, int npair, double dtcal, double ttime, int unit,
                 std::string_view failure) {
  const auto put = [&](const fio::record& r) {
    if (fio::write_record(unit, r) != 0) runen2(failure);
  };
  const double dtime = increment(t.ctime, dtcal);
  fio::record r;
  put(r.r8(ttime));
  int j = 0;
  for (Pair* p = head; p && j < npair; p = p->next.get()) {
    ++j;
    r.clear();
    if (t.timpr > 0.0) {
      for (int k = 1; k <= t.ncomp; ++k) r.r8(t.surtf(k, j) / t.timpr);
      put(r);
      if (p->press && !gvar_db::static_)
        for (int i = 1; i <= p->presn.size(); ++i) p->presn(i) = p->presn(i) / (t.timpr + dtime) * dtime;
    } else {
      for (int k = 1; k <= t.ncomp; ++k) r.r8(t.surtf(k, j));
      put(r);
    }
  }
  if (t.surtf.allocated()) t.surtf.fill(0.0);
  t.timpr = 0.0;
}

// The fields of one pair on unit: with press its normal forces over
// divisor, with wrink its gaps (row gap_row of rssdb) and then its smallest
// gaps, one record each.
template <class Pair>
void pair_fields(const Pair& p, double divisor, int unit, std::string_view failure, int gap_row = 3) {
  const auto put = [&](const fio::record& r) {
    if (fio::write_record(unit, r) != 0) runen2(failure);
  };
  const int n = p.ncnod;
  fio::record r;
  if (p.press) {
    for (int i = 1; i <= n; ++i) r.r8(p.presn(i) / divisor);
    put(r);
  }
  if (p.wrink) {
    r.clear();
    for (int i = 1; i <= n; ++i) r.r8(p.rssdb(gap_row, i));
    put(r);
    r.clear();
    for (int i = 1; i <= n; ++i) r.r8(p.mingp(i));
    put(r);
  }
}

}  // namespace vosk::contact_totals
