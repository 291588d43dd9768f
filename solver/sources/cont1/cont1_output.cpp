// The contact mass of the contact-1 lines that carry a density, and the
// fixed part of their post-processing output (task "WRTSUR"): the history
// file headers and the surfaces to save, with internal node numbers.
#include "auxil/vector_helpers.h"
#include "cont1/cont1_db.h"
#include "mainp/contact_headers.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

void surms1(rmat& emass, const rmat& coord) {
  const int ndime = ctrl_db::ndime;
  const int ndofn = emass.size(1);
  for (const surf1_db* s = shead.get(); s; s = s->next.get()) {
    if (!(s->density > 0.0)) continue;
    for (int j = 1; j <= s->nsegm; ++j) {
      const int a = s->lcseg(1, j), b = s->lcseg(2, j);
      double d[3] = {0.0, 0.0, 0.0};
      for (int k = 1; k <= ndime; ++k) d[k - 1] = coord(k, b) - coord(k, a);
      double l;
      vecuni(ndime, d, l);
      // Half the segment's line mass to every degree of freedom of each end.
      const double m = 0.5 * s->density * l;
      for (int k = 1; k <= ndofn; ++k) {
        emass(k, a) += m;
        emass(k, b) += m;
      }
    }
  }
}

void prsur1(int flag) {
  contact_headers::write_headers(flag, headp.get(), npair, shead.get(), false, surface_at,
                                 {.labels18 = false, .name18 = 30, .nnode = 2, .ncomp = 3});
}

}  // namespace vosk::cont1_db
