// The contact-4 step driver: once per step every active pair is searched
// with the coordinates and connectivity of its sides and its property
// vector; the one-pair entries do the same for one given pair.
#include <cmath>
#include <vector>

#include "cont4/cont4_db.h"
#include "cont4/cont4_force.h"
#include "cont4/cont4_pairsearch.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

// The triangles of a master and their neighbours, from the side it is
// used from: a negative side code works on the reversed copies.
struct drv_sides {
  const imat& lcseg;
  const imat& nhseg;
  const imat& nhsegside;
};
drv_sides drv_connectivity(const surf3_db& s, int side) {
  if (side < 0) return {s.lcseb, s.nhseb, s.nhsebside};
  return {s.lcseg, s.nhseg, s.nhsegside};
}

// The curvature table handed to the search: the search takes the curvature
// of a curved master from the surface itself.
const rmat drv_nocurvature;

}  // namespace

const rmat& cont4_db::sidecoordinates(int side, const rmat& coord, const rmat& coorb, const rmat& coort) {
  if (side == 2) return coort;
  if (side == -2) return coorb;
  return coord;
}

void cont4_db::surtf_columns() {
  if (surtf.allocated() && surtf.size(1) == 3 && surtf.size(2) >= npair) return;
  surtf.deallocate();
  surtf.allocate(3, npair > 0 ? npair : 0);
}

void cont4_db::cprop_pair3(const pair3_db& pair, cprop4& cprop) {
  const bool autop = ctrl_db::flag_autopnlt;
  cprop(1) = autop ? pair.autopnlt.alpha : pair.npenal;
  cprop(2) = autop ? pair.autopnlt.alpha : pair.tpenal;
  cprop(3) = pair.static_;
  cprop(4) = pair.cutoff;
  cprop(5) = pair.nvisco;
  cprop(6) = pair.kinet;
  cprop(7) = pair.hcont;
  cprop(8) = pair.econt;
  cprop(9) = pair.hv;
  cprop(10) = pair.rec;
  cprop(11) = pair.d_hard;
}

void cont4_db::csrfc4(int ipair, const rmat& coors, const rmat& coorm, double disma, double ffdis, pair3_db& pair,
                      surf3_db& master, surf3_db& slave, double dtime, const rmat& emass, rmat& fcont, bool cmpfr,
                      double td, bool* contact) {
  cprop4 cprop;
  cprop_pair3(pair, cprop);
  const drv_sides m = drv_connectivity(master, pair.mtsur);
  cscf4a(m.lcseg, m.nhseg, m.nhsegside, pair.ncnod, slave.lcnod, pair.issdb, pair.rssdb, coors, coorm, disma, ffdis, fcont,
         &surtf(1, ipair), emass, pair.indcon, cprop, dtime, master.nsegm, pair.freq, slave.curved, master.curved,
         drv_nocurvature, pair.press, pair.presn, wear, pair.wrink, pair.mingp, cmpfr, slave.area, pair.mtdof,
         pair.sldof, td, pair, master, slave, ipair, pair.prdat, contact);
}

void cont4_db::csrfc4a(int ipair, const rmat& coora, double disma, double ffdis, pair3_db& pair, surf3_db& surf,
                       double dtime, const rmat& emass, rmat& fcont, bool cmpfr, double td) {
  cprop4 cprop;
  cprop_pair3(pair, cprop);
  const drv_sides m = drv_connectivity(surf, pair.mtsur);
  const double maxdi = double(pair.freq) / 5.0 * disma;
  cscf4aa(m.lcseg, m.nhseg, m.nhsegside, pair.ncnod, surf.lcnod, pair.issdb, pair.rssdb, coora, disma, ffdis, maxdi, fcont,
          &surtf(1, ipair), emass, cprop, dtime, surf.nsegm, pair.freq, pair.press, pair.presn, pair.wrink, pair.mingp,
          cmpfr, surf.area, pair.mtdof, pair.sldof, td, pair, surf.nr, surf, ipair, pair.prdat);
}

void cont4_db::celmn4(double ttime, double dtime, double td, double disma, const rmat& coord, const rmat& emass,
                      rmat& fcont, const rmat& coorb, const rmat& coort) {
  // Displacement ratio: how much of this step's bound the previous one
  // covered (1 when the bound did not grow, or grew by less than 2.5 %).
  if (disma > oldis) {
    ffdis = oldis / disma;
    if (ffdis > 0.975) ffdis = 1.0;
  } else {
    ffdis = 1.0;
  }
  oldis = disma;

  surtf_columns();

  // The active pairs of two surfaces, all met before, run their steps
  // together (cscf4a_pairs): the same results as one after the other. A
  // step with a self-contact pair or a pair met for the first time (its
  // initial check comes before its forces, after the pairs before it) runs
  // the pairs one after the other.
  static std::vector<pairstep4> together;
  together.clear();
  bool apart = false;
  {
    int jpair = 0;
    for (pair3_db* pair = headp.get(); pair && jpair < npair && !apart; pair = pair->next.get()) {
      ++jpair;
      if (!(pair->start <= ttime && ttime <= pair->end)) continue;
      surf3_db* master = surfaceat(pair->imast);
      if (!master || master->nsegm <= 0) continue;
      if (!pair->prev || pair->auto_) {
        apart = true;
        break;
      }
      surf3_db* slave = surfaceat(pair->islav);
      if (!slave || slave->ncnod <= 0) continue;
      const drv_sides m = drv_connectivity(*master, pair->mtsur);
      together.push_back({jpair, pair, master, slave, &m.lcseg, &m.nhseg, &m.nhsegside,
                          &sidecoordinates(pair->slsur, coord, coorb, coort),
                          &sidecoordinates(pair->mtsur, coord, coorb, coort)});
    }
  }
  if (!apart && together.size() >= 2) {
    cscf4a_pairs(together.data(), int(together.size()), oldis, dtime, emass, fcont, td);
    return;
  }

  int ipair = 0;
  for (pair3_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (!(pair->start <= ttime && ttime <= pair->end)) continue;
    surf3_db* master = surfaceat(pair->imast);
    if (!master || master->nsegm <= 0) continue;
    // A pair met here for the first time (its window opened after the
    // start of the strategy) gets its cut-offs, gap limits and penalty
    // start values as the initial check gives them, before any force.
    if (!pair->prev) celmn4p_pair(ipair, *pair, *master, ttime, coord, coorb, coort);
    const rmat& coorm = sidecoordinates(pair->mtsur, coord, coorb, coort);
    if (pair->auto_) {
      csrfc4a(ipair, coorm, oldis, ffdis, *pair, *master, dtime, emass, fcont, true, td);
      continue;
    }
    surf3_db* slave = surfaceat(pair->islav);
    if (!slave || slave->ncnod <= 0) continue;
    const rmat& coors = sidecoordinates(pair->slsur, coord, coorb, coort);
    csrfc4(ipair, coors, coorm, oldis, ffdis, *pair, *master, *slave, dtime, emass, fcont, true, td);
  }
}

}  // namespace vosk
