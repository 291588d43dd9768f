// Centrifugal loads of a step: every node with mass gets the centrifugal
// force of its lumped mass at its current distance from the axis of each
// load set with a centrifugal load.
#include <cmath>

#include "loads/loadfl.h"
#include "mainp/ctrl_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"

namespace vosk {

void loadce(double ttime, int& istop) {
  istop = 0;
  const int ndime = ctrl_db::ndime, npoin = ctrl_db::npoin;
  // The lumped masses carry the mass-scaling factor: the angular speed is
  // divided by it before squaring, so omega^2 m carries 1/mscal overall.
  const double mscal = ctrl_db::mscal > 0.0 ? ctrl_db::mscal : 1.0;
  const double* x = npo_db::coora.data();
  const double* em = npo_db::emass.data();
  double* r = npo_db::resid.data();
  const std::ptrdiff_t ldm = npo_db::emass.size(1), ldr = npo_db::resid.size(1);
  int il = 0;
  for (const loa_db::loa_set* s = loa_db::headls.get(); s && il < ctrl_db::nload; s = s->next.get()) {
    ++il;
    if (s->icent <= 0) continue;
    const double omega = functs(npo_db::loass(il), ttime) * s->factor * s->angvel / mscal;
    const double w2 = omega * omega;
    const double* a = s->apoin.data();
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = s->bpoin[std::size_t(i)] - a[i];
    if (ndime < 3) v[2] = 0.0;
    double lv = 0.0;
    for (int i = 0; i < ndime; ++i) lv += v[i] * v[i];
    lv = std::sqrt(lv);
    if (lv > 0.0)
      for (int i = 0; i < ndime; ++i) v[i] /= lv;
    for (int n = 0; n < npoin; ++n) {
      double m = 0.0;
      for (int i = 0; i < ndime; ++i) m += em[n * ldm + i];
      m /= ndime;
      if (m <= 0.0) continue;
      double d[3] = {0.0, 0.0, 0.0};
      for (int i = 0; i < ndime; ++i) d[i] = a[i] - x[std::ptrdiff_t(n) * ndime + i];
      if (ndime < 3) d[2] = 0.0;
      // c = d x v: its length is the distance from the axis; u = v x c
      // points from the node towards the axis.
      const double cc[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2], d[0] * v[1] - d[1] * v[0]};
      const double dist = std::sqrt(cc[0] * cc[0] + cc[1] * cc[1] + cc[2] * cc[2]);
      double u[3] = {v[1] * cc[2] - v[2] * cc[1], v[2] * cc[0] - v[0] * cc[2], v[0] * cc[1] - v[1] * cc[0]};
      const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
      if (lu == 0.0) continue;  // on the axis
      const double f = w2 * m * dist / lu;
      double* rn = r + std::ptrdiff_t(n) * ldr;
      for (int i = 0; i < ndime; ++i) rn[i] += f * u[i];
    }
  }
}

}  // namespace vosk
