#include "mainp/sms_db.h"

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::sms_db {

void updlon_sms() {}

// Sum over the fibre's nodes and the translational directions of the
// equation mass (or the nodal mass of a direction without equation),
// divided by (1 - alpha) and by ndime.
void fibre_mass(const rmat& emass) {
  const int ndime = ctrl_db::ndime;
  for (int i = 1; i <= sms_nf; ++i) {
    double m = 0.0;
    for (int j = 1; j <= sms_nnf; ++j) {
      const int n = sms_fibre(j, i);
      if (n == 0) break;
      for (int d = 1; d <= ndime; ++d) {
        const int k = npo_db::ifpre(d, n);
        m += k >= 1 ? npo_db::ymass(k) : emass(d, n);
      }
    }
    sms_mf(1, i) = m / (1.0 - sms_mf(2, i)) / ndime;
  }
}

void reset() {
  selective_mass_scaling = false;
  sms_nf = sms_nnf = 0;
  sms_fibre.deallocate();
  sms_mf.deallocate();
  sms_faux.deallocate();
}

}  // namespace vosk::sms_db
