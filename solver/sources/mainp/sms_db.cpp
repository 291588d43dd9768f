// Selective mass scaling: the fibre masses of the explicit update. Its input
// block is not part of this program yet: without the block the card goes back
// to the next reader; a block stops the run with a clear message.
#include "mainp/sms_db.h"

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "input/c_input.h"
#include "input/runend.h"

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

void read_sms_inf(const std::string&, int) {
  c_input::listen("INPDAT");
  if (!c_input::exists("SMSINF")) {
    c_input::backs = true;
    return;
  }
  runend("READ_SMS_INF: SELECTIVE MASS SCALING IS NOT AVAILABLE");
}

}  // namespace vosk::sms_db
