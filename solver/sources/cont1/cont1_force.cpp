// The contact force of one contact-1 slave node: a mass-scaled penalty
// force towards the master axis and Coulomb friction along the master line
// through a sticking point that follows the node from segment to segment.
#include <algorithm>
#include <cmath>

#include "cont1/cont1_db.h"
#include "cont3/cont3_db.h"
#include "cont3/slave_sums.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

namespace {

// The largest translational mass entry of node n.
double c1f_mass(const rmat& emass, int n, int nd) {
  double m = emass(1, n);
  for (int k = 2; k <= nd; ++k) m = std::max(m, emass(k, n));
  return m;
}

}  // namespace

bool force1(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, const imat& lcseg, int indco, const cprop1& cprop,
            const rmat& coord, prdat1& prdat, double dtime, const rmat& emass, rmat& fcont, const rmat& /*velnp*/,
            fcolumn<double> surtf, int /*j*/, bool press, double gprev, nodal_ops* ops) {
  const int nd = ctrl_db::ndime;
  const double g = prdat(1), xi = prdat(2), len = prdat(9);
  const double* n = &prdat(3);
  const double* t = &prdat(6);
  const int c = issdb(1);
  const int a = lcseg(1, c), b = lcseg(2, c);
  const double wa = 1.0 - xi, wb = xi;  // shape functions of the foot point

  // The penalty and its damping on the change of the gap since the step
  // before; a contact does not pull.
  const double pn = std::max(cprop(1) * (-g) - cprop(7) * cprop(1) * (g - gprev), 0.0);

  // Inverse contact mass: the slave's own, or for a massless slave the
  // master nodes' shares by their weights.
  double w = 0.0;
  if (const double ms = c1f_mass(emass, isn, nd); ms != 0.0) {
    w = 1.0 / ms;
  } else {
    const double ma = c1f_mass(emass, a, nd), mb = c1f_mass(emass, b, nd);
    if (ma > 0.0) w += wa * wa / ma;
    if (mb > 0.0) w += wb * wb / mb;
  }
  if (w == 0.0) {
    if (ops) return false;
    const int masters[2] = {a, b};
    cont3_db::zero_mass_stop(isn, masters, "CONTA1: zero masses in contact pair", true);
  }
  const double k = 1.0 / (2.0 * w * dtime * dtime);

  const bool masters = indco != 1;  // the master nodes receive forces
  double fs[3], fa[3] = {0.0, 0.0, 0.0}, fb[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < 3; ++i) fs[i] = pn * n[i];
  if (masters)
    for (int i = 0; i < 3; ++i) {
      fa[i] = -wa * pn * n[i];
      fb[i] = -wb * pn * n[i];
    }

  // Friction: the static coefficient until the node has stuck or slipped
  // once, the kinetic one after; none at all for a zero coefficient.
  const double mu = issdb(3) == 0 ? cprop(3) : cprop(4);
  if (mu != 0.0) {
    const double spos = xi * len;  // the foot point along the contact segment
    if (issdb(2) == 0) {
      // No sticking point yet: it is set at the foot point, no friction now.
      issdb(2) = c;
      rssdb(1) = spos;
    } else {
      // The sticking point measured from the contact segment's first node:
      // from a later segment the contact segment's length is added, from an
      // earlier one that segment's own length taken off.
      const int c0 = issdb(2);
      double s0 = rssdb(1);
      if (c0 > c) {
        s0 += len;
      } else if (c0 < c) {
        const int a0 = lcseg(1, c0), b0 = lcseg(2, c0);
        double l0 = 0.0;
        for (int i = 1; i <= nd; ++i) l0 += (coord(i, b0) - coord(i, a0)) * (coord(i, b0) - coord(i, a0));
        s0 -= std::sqrt(l0);
      }
      if (c0 != c) {
        issdb(2) = c;
        rssdb(1) = s0;
      }
      const double slip = spos - s0;
      const double sgn = slip > 0.0 ? 1.0 : slip < 0.0 ? -1.0 : 0.0;
      const double tpenal = cprop(2);
      const double trial = tpenal * std::abs(slip), flim = mu * pn;
      double f;
      if (trial > flim) {
        // Slip: the sticking point is pulled along so that the spring
        // stands at the limit.
        f = flim;
        rssdb(1) = spos - (flim / tpenal) * sgn;
        issdb(3) = 2;
      } else {
        f = trial;
        issdb(3) = 1;
      }
      const double ft = f * sgn;
      for (int i = 0; i < 3; ++i) {
        fs[i] -= ft * t[i];
        if (masters) {
          fa[i] += wa * ft * t[i];
          fb[i] += wb * ft * t[i];
        }
      }
    }
  }

  // The impulse that the slave exerts on the master side, whatever side
  // receives the forces.
  if (press) prdat(1) = k * pn * dtime;
  double ks[3], ka[3], kb[3];
  for (int i = 0; i < 3; ++i) {
    ks[i] = k * fs[i];
    ka[i] = k * fa[i];
    kb[i] = k * fb[i];
  }
  for (int i = 1; i <= nd; ++i) surtf(i) -= ks[i - 1] * dtime;
  if (ops) {
    if (indco != 2) cont3_db::push_force(*ops, isn, ks, nd);
    if (masters) {
      cont3_db::push_force(*ops, a, ka, nd);
      cont3_db::push_force(*ops, b, kb, nd);
    }
    return true;
  }
  // fcont carries the sign of the internal forces: a force is subtracted.
  if (indco != 2)
    for (int i = 1; i <= nd; ++i) fcont(i, isn) -= ks[i - 1];
  if (masters)
    for (int i = 1; i <= nd; ++i) {
      fcont(i, a) -= ka[i - 1];
      fcont(i, b) -= kb[i - 1];
    }
  return true;
}

}  // namespace vosk::cont1_db
