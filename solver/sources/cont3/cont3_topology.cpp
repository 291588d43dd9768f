// Topology of a contact-3 master surface: the triangle across each edge, by
// shared nodes and, on a surface that is not declared conforming, by
// coincident border edges; and the aspect-ratio warnings of a data-check
// run.
#include <algorithm>
#include <cmath>

#include "cont3/cont3_db.h"
#include "cont4/surface_kernels.h"

namespace vosk::cont3_db {

void mastd3(int nsegm, int nnseg, const imat& lcseg, imat& nhseg, std::optional<bool> confor, const rmat* x) {
  if (!nhseg.allocated() || nhseg.size(1) < nnseg || nhseg.size(2) < nsegm) nhseg.allocate(nnseg, nsegm);
  link_shared_sides(nsegm, lcseg, nhseg);
  if (!confor || *confor || !x) return;

  // The border edges left, triangle by triangle and edge by edge.
  imat ni;
  const int ns = border_sides(nsegm, lcseg, nhseg, 4, ni);
  if (ns < 2) return;
  mastda(ns, ni, *x, nhseg);
}

void mastda(int ns, const imat& ni, const rmat& x, imat& nhseg) {
  // Midpoint y, length l, unit tangent t and best ratio r of every edge.
  rmat y(3, ns), t(3, ns);
  rvec l(ns), r(ns);
  for (int i = 1; i <= ns; ++i) {
    const int a = ni(3, i), b = ni(4, i);
    double d[3], dd = 0.0;
    for (int k = 1; k <= 3; ++k) {
      y(k, i) = (x(k, a) + x(k, b)) / 2.0;
      d[k - 1] = x(k, b) - x(k, a);
      dd += d[k - 1] * d[k - 1];
    }
    l(i) = std::sqrt(dd);
    for (int k = 1; k <= 3; ++k) t(k, i) = d[k - 1] / l(i);
    r(i) = 10.0;
  }
  for (int i = 1; i <= ns; ++i) {
    const double* ti = t.ptr(1, i);
    for (int j = i + 1; j <= ns; ++j) {
      double d[3];
      for (int k = 0; k < 3; ++k) d[k] = y(k + 1, j) - y(k + 1, i);
      if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) > 0.5 * (l(i) + l(j))) continue;
      const double* tj = t.ptr(1, j);
      // Nearly opposite directions, within about 20 degrees.
      if (-(ti[0] * tj[0] + ti[1] * tj[1] + ti[2] * tj[2]) < 0.94) continue;
      const double pr = ti[0] * d[0] + ti[1] * d[1] + ti[2] * d[2];
      double e2 = 0.0;  // the midpoints' distance across edge i, squared
      for (int k = 0; k < 3; ++k) {
        const double c = d[k] - pr * ti[k];
        e2 += c * c;
      }
      if (!(std::sqrt(e2) < 0.1 * std::max(l(i), l(j)))) continue;
      // Strict comparisons: on a tie the candidate found first stays.
      if (std::abs(pr / l(i)) < r(i)) {
        r(i) = std::abs(pr / l(i));
        nhseg(ni(2, i), ni(1, i)) = ni(1, j);
      }
      if (std::abs(pr / l(j)) < r(j)) {
        r(j) = std::abs(pr / l(j));
        nhseg(ni(2, j), ni(1, j)) = ni(1, i);
      }
    }
  }
}

void chckar(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label) {
  aspect_ratio_check(nsegm, nnseg, lnods, x, label, 7, 6);
}

}  // namespace vosk::cont3_db
