// The projection of one contact-1 slave node onto the master line: the walk
// along the segment numbering with the tolerance band at the segment ends,
// the corner rules, and the gap to the master line's diameter.
#include <array>
#include <cmath>

#include "cont1/cont1_db.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

namespace {

// The band beyond each end of a segment, a hundredth of its length, in
// which a foot point still counts for the segment's end: local coordinates
// above c1p_before and below c1p_beyond.
constexpr double c1p_before = -0.01, c1p_beyond = 1.01;

}  // namespace

void projt1(const double* xs, int& nearn, const rmat& coord, int /*isn*/, const imat& lcseg, fcolumn<double> rssdb,
            fcolumn<int> issdb, prdat1& prdat, double dd, int nsegm, seg_visits& visits) {
  const int nd = ctrl_db::ndime;
  visits.start();
  // The candidate: a segment on which the foot point fell just outside an
  // end, with its offset vstar.
  bool cand = false;
  double vstar[3] = {0.0, 0.0, 0.0};
  // The segment evaluated last: offset v of the node from its axis, unit
  // tangent t, length len.
  double v[3] = {0.0, 0.0, 0.0}, t[3] = {0.0, 0.0, 0.0}, len = 0.0;
  // The accepted segment, local coordinate and offset.
  int acc = 0;
  double axi = 0.0, av[3] = {0.0, 0.0, 0.0};
  const auto take = [&](int s, double xi, const double* off) {
    acc = s;
    axi = xi;
    for (int k = 0; k < 3; ++k) av[k] = off[k];
  };
  const auto mean = [&] {
    std::array<double, 3> m;
    for (std::size_t k = 0; k < 3; ++k) m[k] = (vstar[k] + v[k]) / 2.0;
    return m;
  };
  // No segment will do: the next step searches anew.
  const auto lost = [&] {
    prdat = prdat1{};
    issdb(1) = issdb(2) = issdb(3) = 0;
    rssdb(2) = 0.0;
  };

  while (acc == 0) {
    if (visits.count >= nsegm) return lost();
    visits.visit(nearn);
    const int a = lcseg(1, nearn), b = lcseg(2, nearn);
    double e[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nd; ++k) {
      e[k] = coord(k + 1, b) - coord(k + 1, a);
      d[k] = xs[k] - coord(k + 1, a);
    }
    len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    // A segment of zero length has no axis.
    if (len == 0.0) return lost();
    for (int k = 0; k < 3; ++k) t[k] = e[k] / len;
    const double p = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
    const double xi = p / len;
    for (int k = 0; k < 3; ++k) v[k] = d[k] - p * t[k];

    int dir = 0;  // the move: -1 backward, +1 forward
    if (xi >= 0.0 && xi <= 1.0) {
      take(nearn, xi, v);
      break;
    } else if (xi < 0.0) {
      if (xi > c1p_before) {
        if (cand) {
          take(nearn, 0.0, mean().data());
          break;
        }
        for (int k = 0; k < 3; ++k) vstar[k] = v[k];
        cand = true;
      } else if (cand) {
        // The node lies in the outer corner behind the candidate's end. A
        // candidate number outside the line (a line folded back on itself)
        // leaves the node on this segment's first node with its own offset.
        if (nearn > 1)
          take(nearn - 1, 1.0, vstar);
        else
          take(nearn, 0.0, v);
        break;
      }
      dir = -1;
    } else {
      if (xi < c1p_beyond) {
        if (cand) {
          take(nearn, 1.0, mean().data());
          break;
        }
        for (int k = 0; k < 3; ++k) vstar[k] = v[k];
        cand = true;
      } else if (cand) {
        if (nearn < nsegm)
          take(nearn + 1, 0.0, vstar);
        else
          take(nearn, 1.0, v);
        break;
      }
      dir = 1;
    }

    // The first segment not yet visited in the direction of the move.
    int k = nearn + dir;
    while (k >= 1 && k <= nsegm && visits.seen(k)) k += dir;
    if (k >= 1 && k <= nsegm) {
      nearn = k;
      continue;
    }
    // None left: the line ends here. Within the band the node belongs to the
    // line's end; beyond it the node is out of contact and keeps its records.
    nearn = dir < 0 ? 1 : nsegm;
    if (!cand) {
      prdat(1) = 0.0;
      return;
    }
    take(nearn, dir < 0 ? 0.0 : 1.0, v);
  }

  nearn = acc;
  const double r = std::sqrt(av[0] * av[0] + av[1] * av[1] + av[2] * av[2]);
  const double g = dd - r;
  issdb(1) = nearn;
  rssdb(2) = g;
  if (g >= 0.0) {
    // Out of contact: the sticking point is kept over a few steps, counted
    // in the friction state (2 + steps), then forgotten with the state, so
    // that a node that leaves the wall for a step or two touches it again
    // with its friction.
    prdat(1) = g;
    const int out = issdb(3) > 2 ? issdb(3) - 2 : 0;
    if (issdb(2) != 0 && out < c1_keep_steps)
      issdb(3) = 2 + out + 1;
    else
      issdb(2) = issdb(3) = 0;
    return;
  }
  if (r == 0.0) {
    // On the axis (a master no wider than the slave): no normal, no force.
    prdat(1) = 0.0;
    return;
  }
  prdat(1) = g;
  prdat(2) = axi;
  for (int k = 0; k < 3; ++k) {
    prdat(3 + k) = -av[k] / r;
    prdat(6 + k) = t[k];
  }
  prdat(9) = len;
}

}  // namespace vosk::cont1_db
