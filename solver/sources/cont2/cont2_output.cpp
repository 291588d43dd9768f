// The contact mass of the contact-2 surfaces that carry a density, and the
// fixed part of their post-processing output (task "WRTSUR"): the history
// file headers and the surfaces to save, with internal node numbers.
#include <numbers>

#include "auxil/vector_helpers.h"
#include "cont2/cont2_db.h"
#include "mainp/contact_headers.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont2_db {

void surms2(rmat& emass, const rmat& x) {
  const bool axisymmetric = ctrl_db::ntype == 3;
  for (const surf2_db* s = shead.get(); s; s = s->next.get()) {
    if (!(s->density > 0.0)) continue;
    for (int j = 1; j <= s->nsegm; ++j) {
      const int a = s->lcseg(1, j), b = s->lcseg(2, j);
      double d[2] = {x(1, b) - x(1, a), x(2, b) - x(2, a)};
      double l;
      vecuni(2, d, l);
      // Half the segment's line mass to each end; in axisymmetry the ring
      // it sweeps at its mean radius (the first coordinate).
      double m = l * s->density * 0.5;
      if (axisymmetric) m *= std::numbers::pi * (x(1, a) + x(1, b));
      emass(1, a) += m;
      emass(2, a) += m;
      emass(1, b) += m;
      emass(2, b) += m;
    }
  }
}

void prsur2(int flag) {
  contact_headers::write_headers(flag, headp.get(), npair, shead.get(), wear, surface_at,
                                 {.labels18 = false, .name18 = 30, .nnode = 2});
}

}  // namespace vosk::cont2_db
