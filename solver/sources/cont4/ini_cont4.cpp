// The cube side of a box for a given cube count.
#include "cont4/ini_cont4.h"

#include <cmath>

namespace vosk::ini_cont4 {

void comp_ri_cscm(geomdim::dimin pmin, geomdim::dimin pmax, int n) {
  double dx = pmax[0] - pmin[0], dy = pmax[1] - pmin[1], dz = pmax[2] - pmin[2];
  const double b = (dx + dy + dz) / 3.0 * 0.1;  // from the extents before the replacement
  if (dx < 1e-10) dx = b;
  if (dy < 1e-10) dy = b;
  if (dz < 1e-10) dz = b;
  const double r = std::pow(double(n) / ((dy / dx) * (dz / dx)), 0.333333333);
  // A box without extent gives no number: 3 cubes, as for a small count.
  const int k = !(r >= 3.0) ? 3 : r < 2.0e9 ? int(r) : 2000000000;
  ri = dx / k;
}

void reset() {
  contmem = 0.0;
  ncubesmax = 0;
  ri = 0.0;
  set_cont4 = false;
}

}  // namespace vosk::ini_cont4
