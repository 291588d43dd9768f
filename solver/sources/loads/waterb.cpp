// The water-bag fluid model: the initial fill of a bag (waterb_ini) and the
// segment computation shared with the follower step. A bag is the wall of a
// liquid whose level moves from step to step so that the liquid keeps (or,
// filling, reaches) its volume; every wall segment carries the hydrostatic
// pressure gamma times its mean depth below the level.
#include "loads/waterb.h"

#include <algorithm>
#include <numbers>

#include "loads/loadfl.h"
#include "mainp/npo_db.h"

namespace vosk::waterb {

pass start(const loa_db::flpar& f, double gamma) {
  pass p;
  const int mode = f.nodcen;
  p.axisym = mode == 3 || mode == 13 || mode == 23;
  p.closed = mode > 10;
  p.x0 = f.timini;
  p.level = f.press;
  p.gamma = gamma;
  return p;
}

double segment2d(pass& p, const double* x, bool closed_depth) {
  constexpr double pi = std::numbers::pi;
  const double a1 = x[0] - p.x0, b1 = x[2] - p.x0;
  const double a2 = p.level - x[1], b2 = p.level - x[3];
  // Circumference at the mean radius of the part measured (2 pi r), or 1.
  double c = p.axisym ? pi * (a1 + b1) : 1.0;
  if (closed_depth) {
    p.v += (a1 + b1) / 2.0 * (b2 - a2) * c;
    p.xmax = std::max(p.xmax, -std::min(a2, b2));
    return (a2 + b2) / 2.0;
  }
  if (p.closed || (a2 >= 0.0 && b2 >= 0.0)) {
    p.v += (a1 + b1) / 2.0 * (b2 - a2) * c;
    return p.gamma * (a2 + b2) / 2.0;
  }
  if (!(a2 > 0.0 || b2 > 0.0)) return 0.0;  // dry (a crossing at a node counts as dry)
  // The level crosses the segment at the fraction t, abscissa xc.
  const double t = a2 / (a2 - b2);
  const double xc = (1.0 - t) * a1 + t * b1;
  if (b2 > 0.0) {  // the second node is below
    if (p.axisym) c = pi * (xc + b1);
    p.v += (b1 + xc) / 2.0 * b2 * c;
    p.xmax = std::max(p.xmax, xc);
    return p.gamma * (1.0 - t) * b2 / 2.0;
  }
  if (p.axisym) c = pi * (xc + a1);
  p.v -= (a1 + xc) / 2.0 * a2 * c;
  p.xmin = std::min(p.xmin, xc);
  return p.gamma * t * a2 / 2.0;
}

double segment3d(pass& p, const double* x, bool closed_depth) {
  // x(3, 3): node k in column k.
  const double u = (x[0] + x[3] + x[6]) / 3.0 - p.x0;
  const double d1[3] = {x[3] - x[0], x[4] - x[1], x[5] - x[2]};
  const double d2[3] = {x[6] - x[0], x[7] - x[1], x[8] - x[2]};
  const double sx = 0.5 * (d1[1] * d2[2] - d1[2] * d2[1]);
  p.v += u * sx;
  const double h1 = p.level - x[1], h2 = p.level - x[4], h3 = p.level - x[7];
  if (closed_depth) {
    p.xmax = std::max(p.xmax, -std::min({h1, h2, h3}));
    return (h1 + h2 + h3) / 3.0;
  }
  return p.gamma * (h1 + h2 + h3) / 3.0;
}

}  // namespace vosk::waterb

namespace vosk {

void waterb_ini(int numfl, int ndime, loa_db::flpar& flparm, loa_db::foll_seg* headf) {
  (void)numfl;
  const int mode = flparm.nodcen;
  waterb::pass p = waterb::start(flparm, 1.0);
  if (p.closed) p.xmax = -1.0e9;
  const rmat& coora = npo_db::coora;
  for (loa_db::foll_seg* g = headf; g; g = g->next.get()) {
    double x[9] = {};
    const int nn = ndime == 2 ? 2 : 3;
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < ndime; ++i) x[k * ndime + i] = coora(i + 1, g->lnofl[std::size_t(k)]);
    g->fload = ndime == 2 ? waterb::segment2d(p, x, p.closed) : waterb::segment3d(p, x, p.closed);
  }
  flparm.volin = p.v;
  flparm.vol = p.v;
  if (mode == 1) flparm.pext = p.xmax;
  if (mode == 2) flparm.pext = p.xmax - p.xmin;
  if (mode == 3) flparm.pext = 2.0 * std::numbers::pi * p.xmax * p.xmax;
  if (p.closed && flparm.press == 0.0) {
    // The level goes to the highest node; depths are measured from it.
    flparm.press = p.xmax;
    for (loa_db::foll_seg* g = headf; g; g = g->next.get()) g->fload += p.xmax;
  }
}

}  // namespace vosk
