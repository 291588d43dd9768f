// The orientation check of the connectivity of one SOLAG element.
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

namespace {

constexpr int run_log = 55;

// New local node k is old node order(k).
void orient18_renumber(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, const fvec<int, 8>& order) {
  const fvec<int, 8> l = lnods;
  const fmat<double, 3, 8> y = x;
  for (int k = 1; k <= 8; ++k) {
    lnods(k) = l(order(k));
    for (int j = 1; j <= 3; ++j) x(j, k) = y(j, order(k));
  }
}

// |t . e| for e the unit vector from node 1 to node m.
double orient18_along(const double* t, const fmat<double, 3, 8>& x, int m) {
  double e[3] = {x(1, m) - x(1, 1), x(2, m) - x(2, 1), x(3, m) - x(3, 1)};
  double l = 0.0;
  vecuni(3, e, l);
  return std::abs(t[0] * e[0] + t[1] * e[1] + t[2] * e[2]);
}

}  // namespace

// The element is in order when the normal of its bottom face (from the
// mid-side directions u and v) lies within about 30 degrees of the axis
// (|cos| > 0.866). Otherwise, when the edge 1-2 or the edge 1-4 lies along
// the axis, the nodes are turned so that this edge becomes the edge across
// the thickness (1-5).
void check_orientation18(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, int locax, int el) {
  constexpr double limit = 0.866;
  const double t[3] = {locax == 1 ? 1.0 : 0.0, locax == 2 ? 1.0 : 0.0, locax == 1 || locax == 2 ? 0.0 : 1.0};
  double u[3], v[3], n[3];
  for (int j = 1; j <= 3; ++j) {
    u[j - 1] = (x(j, 2) + x(j, 3)) - (x(j, 1) + x(j, 4));
    v[j - 1] = (x(j, 3) + x(j, 4)) - (x(j, 1) + x(j, 2));
  }
  double l = 0.0;
  vecvet3(u, v, n, l);
  if (std::abs(t[0] * n[0] + t[1] * n[1] + t[2] * n[2]) > limit) return;

  if (orient18_along(t, x, 2) > limit) {
    orient18_renumber(lnods, x, fvec<int, 8>{{1, 4, 8, 5, 2, 3, 7, 6}});
  } else if (orient18_along(t, x, 4) > limit) {
    orient18_renumber(lnods, x, fvec<int, 8>{{1, 5, 6, 2, 4, 8, 7, 3}});
  } else {
    std::string line = "WARNING: ORIENTATION IN" + fmt::I(el, 6) + "ELEMENT COULD NOT BE CORRECTED ";
    for (int i = 1; i <= 8; ++i) line += fmt::I(lnods(i), 6);
    wline(run_log, line);
    return;
  }
  wline(run_log, "ORIENTATION IN SOLAG ELEMENT" + fmt::I(el, 6) + " HAS BEEN CORRECTED");
}

}  // namespace vosk::ele18_db
