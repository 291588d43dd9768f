// Contact force of one slave node in a force class: a penalty normal force
// with the stiffness of the nodal masses and the time increment, Coulomb
// friction with an elastic stick range and the memory of the stick point,
// the frictional work (wear, friction heat), the heat conducted through the
// contact and the normal impulse of the pressure output. The gap-disabled
// treatment replaces the gap of a node whose penetration jumped by an
// artificial penetration that grows, unloads and decays slowly.
//
// Runs inside the parallel force loop: writes only the node's own columns
// and the caller's blocks (the loop's caller adds them to the nodal arrays
// in list order).
#include <cmath>
#include <limits>

#include "cont3/cont3_db.h"
#include "cont3/friction_memory.h"
#include "cont4/cont4_force.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont4_db {

namespace {

inline double force_norm(const dim& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Largest of the three masses of node n, from minus infinity.
inline double force_mass(const rmat& emass, int n) {
  double m = -std::numeric_limits<double>::infinity();
  for (int k = 1; k <= 3; ++k) m = std::max(m, emass(k, n));
  return m;
}

}  // namespace

double force4_normal(contact4& c, dim& vn) {
  const cprop4& cprop = c.cprop;
  const double g = c.prdat(1), s = c.prdat(5), t = c.prdat(6), r = 1.0 - s - t;
  const double wt[3] = {r, s, t};

  // 3. Penalty value (a length; positive for a penetration).
  double pnltc;
  if (ctrl_db::autocff)
    pnltc = -cprop(1) * g * (1.0 + g / cprop(11));
  else if (ctrl_db::flag_autopnlt)
    pnltc = -cprop(1) * g;
  else
    pnltc = -cprop(1) * g * (1.0 + g / c.cutof);
  // Damping of the gap's change while the node stays in the tool (not at
  // the touch, whose previous gap may be far): it takes the chatter out of
  // a sheet drawn over a faceted tool, and never pulls.
  if (c.damped && cprop(5) > 0.0 && c.prdat(8) < 0.0) pnltc = std::max(pnltc - cprop(5) * cprop(1) * (g - c.prdat(8)), 0.0);

  // 4. Contact normal. A vanishing mean normal is left at zero.
  vn = {c.prdat(2), c.prdat(3), c.prdat(4)};
  const dimin na = c.normalatnode;
  if (c.cursl && c.indco == 0) {
    dim m{0.5 * (c.prdat(2) - na[0]), 0.5 * (c.prdat(3) - na[1]), 0.5 * (c.prdat(4) - na[2])};
    const double l = force_norm(m);
    vn = l > 0.0 ? dim{m[0] / l, m[1] / l, m[2] / l} : dim{0.0, 0.0, 0.0};
  } else if (c.cursl && c.indco == 2) {
    vn = {-na[0], -na[1], -na[2]};
  }

  // 5. Normal force.
  for (int q = 0; q < 3; ++q) {
    c.eresf(q + 1, 0) = pnltc * vn[std::size_t(q)];
    if (c.indco != 1)
      for (int i = 0; i < 3; ++i) c.eresf(q + 1, i + 1) = -wt[i] * pnltc * vn[std::size_t(q)];
  }
  return pnltc;
}

double force4_friction(contact4& c, double pnltc, dimin vn, double k) {
  const bool commit = gvar_db::updiv;
  const double s = c.prdat(5), t = c.prdat(6), r = 1.0 - s - t;
  const double wt[3] = {r, s, t};
  const int iseg = c.issdb(1);

  // 6. Friction coefficient by the friction state.
  const double mu = friction_memory::coefficient(c.issdb(3), c.issdb(2), c.cprop(3), c.cprop(6), commit);
  if (mu == 0.0) return 0.0;
  if (!(c.prdat(7) != 11.0 && c.issdb(2) > 0 && c.issdb(4) > 11)) {
    // 7. No friction: the stick point follows the node.
    if (commit) {
      c.rssdb(1) = s;
      c.rssdb(2) = t;
      c.issdb(2) = iseg;
    }
    return 0.0;
  }
  // 8. Friction with the memory of the stick point.
  friction_memory::slip_result f = friction_memory::stick_slip(
      c.x, c.lcseg, iseg, s, t, c.issdb(2), c.rssdb(1), c.rssdb(2), c.issdb(3), c.cprop(2), mu * pnltc, commit);
  dim ts{f.dir[0], f.dir[1], f.dir[2]};
  if (c.cursl && c.indco != 1 && f.ft != 0.0) {
    const double tv = geomdim::innerproduct_2dim_dim(ts, vn);
    dim w{ts[0] - tv * vn[0], ts[1] - tv * vn[1], ts[2] - tv * vn[2]};
    const double l = force_norm(w);
    ts = l > 0.0 ? dim{w[0] / l, w[1] / l, w[2] / l} : dim{0.0, 0.0, 0.0};
  }
  for (int q = 0; q < 3; ++q) {
    c.eresf(q + 1, 0) -= f.ft * ts[std::size_t(q)];
    if (c.indco != 1)
      for (int i = 0; i < 3; ++i) c.eresf(q + 1, i + 1) += wt[i] * f.ft * ts[std::size_t(q)];
  }
  if (commit) c.issdb(2) = iseg;
  return f.slip != 0.0 ? std::abs(f.ft * f.slip * k) : 0.0;
}

void force4(contact4& c) {
  const bool commit = gvar_db::updiv;
  const double s = c.prdat(5), t = c.prdat(6), r = 1.0 - s - t;
  const int iseg = c.issdb(1);
  const int nd[3] = {c.lcseg(1, iseg), c.lcseg(2, iseg), c.lcseg(3, iseg)};
  const double wt[3] = {r, s, t};
  c.eresf = {};
  c.massless = false;
  if (c.heat) c.heat->n = 0;

  // 1-2. Stiffness from the masses: the slave's, or the master nodes' shares
  // for a massless slave.
  const double ms = force_mass(c.emass, c.isn);
  double dd = ms != 0.0 ? 1.0 / ms : 0.0;
  if (dd == 0.0)
    for (int i = 0; i < 3; ++i) {
      const double mi = force_mass(c.emass, nd[i]);
      if (mi > 0.0) dd += wt[i] * wt[i] / mi;
    }
  if (dd == 0.0) {
    c.massless = true;
    return;
  }
  const double k = 1.0 / (2.0 * dd * c.dtime * c.dtime);

  dim vn;
  const double pnltc = force4_normal(c, vn);        // 3-5
  const double work = force4_friction(c, pnltc, vn, k);  // 6-8

  // 9. Normal impulse of the pressure output.
  if (c.press) c.prdat(1) = pnltc * k * c.dtime;

  // 10. Scaling to forces (INDCON 1: the slave column only).
  for (int col = 0; col <= 3; ++col)
    if (col == 0 || c.indco != 1)
      for (int q = 1; q <= 3; ++q) c.eresf(q, col) *= k;

  // 11. Wear of a sliding node.
  if (c.wear && c.issdb(3) == 2 && commit) {
    c.lwear[0] = work;
    for (int i = 0; i < 3; ++i) c.lwear[std::size_t(i + 1)] = wt[i] * work;
  }

  // 12. Heat: conduction through the contact and friction heat.
  auto flow = [&](int eq, double v) {
    if (c.heat)
      c.heat->add(eq, v);
    else
      npo_db::tresi(eq) += v;
  };
  if (ctrl_db::therm) {
    const int es = npo_db::iftmp(c.sldof, c.isn);
    int ei[3];
    for (int i = 0; i < 3; ++i) ei[i] = npo_db::iftmp(c.mtdof, nd[i]);
    if (c.cprop(7) > 0.0) {
      const double h = c.cprop(7) * std::pow(pnltc * c.area(c.icnod) / c.cprop(9), c.cprop(8));
      double tm = 0.0;
      for (int i = 0; i < 3; ++i) tm += wt[i] * npo_db::tempe(c.mtdof, nd[i]);
      const double q = h * (npo_db::tempe(c.sldof, c.isn) - tm);
      if (es > 0) flow(es, q);
      for (int i = 0; i < 3; ++i)
        if (ei[i] > 0) flow(ei[i], -wt[i] * q);
    }
    if (c.issdb(3) == 2) {
      const double qf = work / c.td;
      if (es > 0) flow(es, -c.cprop(10) * qf);
      for (int i = 0; i < 3; ++i)
        if (ei[i] > 0) flow(ei[i], -wt[i] * (1.0 - c.cprop(10)) * qf);
    }
  }
}

void zeromassstop(int isn, int n1, int n2, int n3) {
  const int masters[3] = {n1, n2, n3};
  cont3_db::zero_mass_stop(isn, masters, "conta4: zero masses in contact pair");
}

void disablecontactnode(int icnod, slavecolumn<int> issdb, slavecolumn<double> rssdb, slavecolumn<double> prdat,
                        pair3_db& pair) {
  const double gg = std::abs(pair.gapdisabledmax);
  auto disable = [&] {
    pair.isabletocontact(icnod) = false;
    rssdb(4) = 0.0;
    rssdb(5) = issdb(4) > 11 ? prdat(8) : -gg / 2000.0;
  };
  if (pair.gapdisabledmax > prdat(1) - prdat(8)) disable();  // the penetration jumped
  if (prdat(7) == 11.0) disable();
}

void gapdisablednode(int /*isn*/, int icnod, slavecolumn<double> prdat, slavecolumn<double> rssdb, pair3_db& pair) {
  const double gg = std::abs(pair.gapdisabledmax), d = rssdb(5);
  double a;
  if (d > 0.0) {  // unloading, down to a tenth
    a = std::max(std::abs(d) - 0.0005 * gg, 0.1 * gg);
    rssdb(5) = a;
  } else if (int(prdat(11)) == 1 && prdat(1) < rssdb(4)) {  // loading: grows, then unloads
    a = std::abs(d) + 0.001 * gg;
    rssdb(5) = a > gg ? a : -a;
  } else {  // decaying; at zero the node may contact again
    a = std::abs(d) - 0.0005 * gg;
    if (a <= 0.0) {
      pair.isabletocontact(icnod) = true;
      a = 0.0005 * gg;
    }
    rssdb(5) = -a;
  }
  prdat(1) = -a;
}

void isgapreducingondisablednode(int /*inode*/, int stepdesactivation, dimin /*vgap*/, double currentgap,
                                 double previousgap, double hasneighbour, bool& loading) {
  if (int(hasneighbour) != 1)
    loading = false;
  else if (stepdesactivation == ctrl_db::istep)
    loading = true;
  else
    loading = std::abs(currentgap) >= std::abs(previousgap);
}

}  // namespace vosk::cont4_db
