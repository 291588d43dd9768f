// fixdpd: after every position update, each dependent node is put at its
// master plus the lever arm turned by the master's current axes, the
// factors that tie its translations to the master's rotations are renewed
// for those axes, and a slave with a nodal system of its own turns with the
// master's (equation layout in readpd.cpp). The finite rotation keeps the
// lever arm's length however far the master turns.
#include "mainp/fixdpd.h"

#include <cmath>

#include "auxil/vector_helpers.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

constexpr int max_slave = 9999999;

// Position of the first master entry of the slave equations of node s, when
// its first degree of freedom is a slave with the n terms of the layout;
// 0 otherwise (another pass took the degree of freedom over), in which case
// the factors are left alone.
int first_entry(int s, int n) {
  const int c = npo_db::ifpre(1, s);
  if (c >= 0 || c < -max_slave) return 0;
  const int k = -c;
  if (k + 1 > kinc_db::npsdf.size()) return 0;
  const int p = kinc_db::npsdf(k);
  return kinc_db::npsdf(k + 1) - p == n ? p : 0;
}

}  // namespace

void fixdpd(rmat& x, rmat& euler) {
  const int ndime = ctrl_db::ndime;
  const int ndepd = kinc_db::ndepd;
  const bool rot = ndp_db::with_rotations();
  const imat& nndpd = kinc_db::nndpd;
  const rmat& distd = kinc_db::distd;
  rvec& ftsdf = kinc_db::ftsdf;
  const lvec& naeul = npo_db::naeul;

  for (int k = 1; k <= ndepd; ++k) {
    const int s = nndpd(1, k), m = nndpd(2, k);
    const double* D = distd.ptr(1, k);
    if (!rot || !naeul(m)) {
      for (int a = 1; a <= ndime; ++a) x(a, s) = x(a, m) + D[a - 1];
      continue;
    }

    if (ndime == 3) {
      const double* t1 = euler.ptr(1, m);
      const double* t2 = t1 + 3;
      const double* t3 = t1 + 6;
      const int p = first_entry(s, 4);
      if (p > 0) {
        for (int a = 0; a < 3; ++a) {
          const int q = p + 4 * a;
          ftsdf(q + 1) = t3[a] * D[1] - t2[a] * D[2];
          ftsdf(q + 2) = t1[a] * D[2] - t3[a] * D[0];
          ftsdf(q + 3) = t2[a] * D[0] - t1[a] * D[1];
        }
        // The slave's rotations follow right after its translations.
        if (naeul(s) && npo_db::ifpre(4, s) == npo_db::ifpre(1, s) - 3)
          proma1(euler.ptr(1, s), t1, ftsdf.ptr(p + 12), 3, 3, 3);
      }
      for (int a = 0; a < 3; ++a) x(a + 1, s) = x(a + 1, m) + D[0] * t1[a] + D[1] * t2[a] + D[2] * t3[a];
    } else {
      const double alpha = euler(1, m);
      const double ca = std::cos(alpha), sa = std::sin(alpha);
      const int p = first_entry(s, 2);
      if (p > 0) {
        ftsdf(p + 1) = -(sa * D[0] + ca * D[1]);
        ftsdf(p + 3) = ca * D[0] - sa * D[1];
      }
      if (naeul(s)) euler(1, s) = alpha + D[2];
      x(1, s) = x(1, m) + ca * D[0] - sa * D[1];
      x(2, s) = x(2, m) + sa * D[0] + ca * D[1];
    }
  }
}

}  // namespace vosk
