// The contact-2 step: the pairs active at the current time, the growth
// factor of the displacement bound, the renewal of each master's geometry
// on a pair's first active step and every freq steps, the coordinates of
// each side, and each pair's search and forces.
#include "cont2/cont2_db.h"

#include <algorithm>
#include <cmath>

namespace vosk::cont2_db {

double largest_penalty_factor(const pair2_db& p) {
  return p.npenal > 0.0 ? std::max(1.0, rebuild_penalty_ceiling / p.npenal) : 1.0;
}

void penalty_after_rebuild(pair2_db& p, double f) {
  p.flast = f;
  if (p.pleft <= 0) return;
  const double part = 1.0 / p.pleft;
  p.pscal += (1.0 - p.pscal) * part;
  if (p.psnod.allocated())
    for (int i = 1; i <= p.psnod.size(); ++i) p.psnod(i) += (1.0 - p.psnod(i)) * part;
  if (--p.pleft == 0) {
    p.pscal = 1.0;
    p.psnod.deallocate();
  }
}

void celmn2(double ttime, double dtime, double td, double disma, rmat& x, rmat& emass, rmat& fcont, rmat& coorb,
            rmat& coort) {
  ++istep;
  // A bound that grew by more than 2.5 % shortens the sleep of far nodes in
  // proportion; the first step after the lists were emptied (oldis 0) wakes
  // every sleeping node.
  if (disma > oldis) {
    ffdis = oldis / disma;
    if (ffdis > 0.975) ffdis = 1.0;
  } else {
    ffdis = 1.0;
  }
  oldis = disma;
  if (!surtf.allocated() || surtf.size(2) < npair) surtf.resize(2, npair);

  // Side codes 1 and -1 are the current coordinates, 2 the top and -2 the
  // bottom surface of the sheet.
  const auto side = [&](int code) -> const rmat& { return code == 2 ? coort : code == -2 ? coorb : x; };
  int ipair = 0;
  for (pair2_db* p = headp.get(); p && ipair < npair; p = p->next.get()) {
    ++ipair;
    if (!(p->start <= ttime && ttime <= p->end)) continue;
    surf2_db* master = surface_at(p->imast);
    if (!master || master->nsegm <= 0) continue;
    // The flag belongs to the surface: set here, it stays set for the next
    // pair of the same master when this one does not search.
    // A pair met here for the first time (its window opened after the
    // start of the strategy) gets the initial check first, which marks it
    // and renews its master's geometry.
    if (!p->prev) celmn2p_pair(ipair, *p, *master, ttime, x, coorb, coort);
    // After a rebuild of the slave that search has matched the new nodes
    // and found their gaps: they start in balance with their state.
    if (p->fref > 0.0 && !p->auto_ && dtime > 0.0)
      if (const surf2_db* slave = surface_at(p->islav); slave && slave->ncnod > 0)
        balance_after_rebuild(*p, *master, *slave, side(p->slsur), side(p->mtsur), emass, fcont, dtime);
    if (p->freq > 0 && istep % p->freq == 0) master->cxc = true;
    const rmat& coorm = side(p->mtsur);
    if (p->auto_) {
      csrfc2a(ipair, coorm, oldis, ffdis, *p, *master, dtime, emass, fcont, true, td);
      continue;
    }
    surf2_db* slave = surface_at(p->islav);
    if (!slave || slave->ncnod <= 0) continue;
    const double s1 = surtf(1, ipair), s2 = surtf(2, ipair);
    csrfc2(ipair, side(p->slsur), coorm, oldis, ffdis, *p, *master, *slave, dtime, emass, fcont, true, td);
    if (dtime > 0.0) penalty_after_rebuild(*p, std::hypot(surtf(1, ipair) - s1, surtf(2, ipair) - s2) / dtime);
  }
}

}  // namespace vosk::cont2_db
