// The contact-1 step: the pairs active at the current time, the set-up of
// one pair, its slave-node loop and the nearest-segment search. Pairs run in
// list order and slave nodes in the order of the slave's node list, on the
// main thread, so every addition to fcont comes in one fixed order.
#include "cont1/cont1_db.h"
#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

void celmn1(double ttime, double dtime, const rmat& coord, const rmat& emass, rmat& fcont, const rmat& velnp) {
  int ipair = 0;
  for (pair1_db* pair = headp.get(); pair; pair = pair->next.get()) {
    ++ipair;
    if (ttime < pair->start || ttime > pair->end) continue;
    const surf1_db* master = surface_at(pair->imast);
    if (!master || master->nsegm <= 0) continue;
    // A pair met here for the first time (its window opened after the
    // start of the strategy) gets the initial check first, which marks it.
    if (!pair->prev) celmn1p_pair(ipair, *pair, *master, ttime, coord);
    const surf1_db* slave = surface_at(pair->islav);
    if (!slave || slave->ncnod <= 0) continue;
    csrfc1(ipair, coord, *pair, *master, *slave, dtime, emass, fcont, velnp, true);
  }
}

void csrfc1(int ipair, const rmat& coord, pair1_db& pair, const surf1_db& master, const surf1_db& slave, double dtime,
            const rmat& emass, rmat& fcont, const rmat& velnp, bool cmpfr) {
  if (pair.ncnod <= 0) return;
  cprop1 cprop;
  cprop(1) = pair.npenal;
  cprop(2) = pair.tpenal;
  cprop(3) = pair.static_;
  cprop(4) = pair.kinet;
  cprop(5) = master.diam;
  cprop(6) = slave.diam;
  cprop(7) = pair.nvisco;
  // The slave line runs inside the master line: in contact beyond dd from
  // the master axis.
  const double dd = (master.diam - slave.diam) / 2.0;
  pair.visits.size_for(master.nsegm);
  cscf1a(master.lcseg, pair.ncnod, slave.lcnod, pair.issdb, pair.rssdb, coord, fcont, {&surtf(1, ipair)}, emass,
         pair.indcon, cprop, dd, dtime, master.nsegm, pair.press, pair.presn, velnp, pair.visits, cmpfr);
}

void cscf1a(const imat& lcseg, int ncnod, const ivec& lcnod, imat& issdb, rmat& rssdb, const rmat& coord,
            rmat& fcont, fcolumn<double> surtf, const rmat& emass, int indco, const cprop1& cprop, double dd,
            double dtime, int nsegm, bool press, rvec& presn, const rmat& velnp, seg_visits& visits, bool cmpfr) {
  if (nsegm < 1) return;  // a master line without segments touches nothing
  const int nd = ctrl_db::ndime;
  prdat1 prdat;
  int first = 1;  // where the next global search starts
  for (int j = 1; j <= ncnod; ++j) {
    const int isn = lcnod(j);
    double xs[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nd; ++k) xs[k] = coord(k + 1, isn);
    int nearn = issdb(1, j);
    // A node without a segment (or with one the line no longer has) is
    // searched for from where the pair's last search ended.
    if (nearn < 1 || nearn > nsegm) {
      nearn = first;
      nearst(lcseg, nsegm, nearn, xs, coord);
      first = nearn;
    }
    const double gprev = rssdb(2, j);  // the gap of the step before
    projt1(xs, nearn, coord, isn, lcseg, {&rssdb(1, j)}, {&issdb(1, j)}, prdat, dd, nsegm, visits);
    if (prdat(1) >= 0.0 || !cmpfr) continue;
    force1(isn, {&issdb(1, j)}, {&rssdb(1, j)}, lcseg, indco, cprop, coord, prdat, dtime, emass, fcont, velnp, surtf,
           j, press, gprev);
    if (indco == 0) cont3_db::ubcnfr(isn, nearn, dtime, lcseg);
    if (press) presn(j) += prdat(1);
  }
}

void nearst(const imat& lcseg, int nsegm, int& nearn, const double* xs, const rmat& coord) {
  const int nd = ctrl_db::ndime;
  // Squared distance of xs from the midpoint of segment s.
  const auto d2 = [&](int s) {
    const int a = lcseg(1, s), b = lcseg(2, s);
    double d = 0.0;
    for (int k = 1; k <= nd; ++k) {
      const double e = xs[k - 1] - (coord(k, a) + coord(k, b)) / 2.0;
      d += e * e;
    }
    return d;
  };
  int k = nearn;
  double dmin = d2(k);
  // Upward, a tie moving on; the last segment ends the search.
  bool up = false;
  while (k < nsegm) {
    const double dn = d2(k + 1);
    if (dn > dmin) break;
    ++k;
    dmin = dn;
    up = true;
  }
  if (!up && k < nsegm)
    // Downward, only to a strictly nearer segment.
    while (k > 1) {
      const double dn = d2(k - 1);
      if (dn >= dmin) break;
      --k;
      dmin = dn;
    }
  nearn = k;
}

}  // namespace vosk::cont1_db
