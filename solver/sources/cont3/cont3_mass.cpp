// The mass of the contact-3 surfaces that carry a density: it gives mass to
// surfaces without elements of their own (rigid tools), which the penalty
// stiffness of their contacts needs.
#include "auxil/vector_helpers.h"
#include "cont3/cont3_db.h"

namespace vosk::cont3_db {

void surms3(rmat& emass, const rmat& x) {
  for (const surf3_db* s = shead.get(); s; s = s->next.get())
    if (s->density > 0.0) csmas3(s->lcseg, x, emass, s->nsegm, s->density);
}

void csmas3(const imat& lcseg, const rmat& x, rmat& emass, int nsegm, double density) {
  for (int s = 1; s <= nsegm; ++s) {
    const int na = lcseg(1, s), nb = lcseg(2, s), nc = lcseg(3, s);
    double ab[3], ac[3], t[3];
    for (int k = 1; k <= 3; ++k) {
      ab[k - 1] = x(k, nb) - x(k, na);
      ac[k - 1] = x(k, nc) - x(k, na);
    }
    vecpro(ab, ac, t);
    double a2;  // twice the triangle's area
    vecuni(3, t, a2);
    const double m = a2 * density / 6.0;  // a third of the triangle's mass
    for (int k = 1; k <= 3; ++k) {
      emass(k, na) += m;
      emass(k, nb) += m;
      emass(k, nc) += m;
    }
  }
}

}  // namespace vosk::cont3_db
