// The contact-2 step: the pairs active at the current time, the growth
// factor of the displacement bound, the renewal of each master's geometry
// on a pair's first active step and every freq steps, the coordinates of
// each side, and each pair's search and forces.
#include "cont2/cont2_db.h"

namespace vosk::cont2_db {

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
    if (p->freq > 0 && istep % p->freq == 0) master->cxc = true;
    const rmat& coorm = side(p->mtsur);
    if (p->auto_) {
      csrfc2a(ipair, coorm, oldis, ffdis, *p, *master, dtime, emass, fcont, true, td);
      continue;
    }
    surf2_db* slave = surface_at(p->islav);
    if (!slave || slave->ncnod <= 0) continue;
    csrfc2(ipair, side(p->slsur), coorm, oldis, ffdis, *p, *master, *slave, dtime, emass, fcont, true, td);
  }
}

}  // namespace vosk::cont2_db
