// The contact force of one contact-2 slave node: a mass-scaled penalty
// normal force, stick-slip Coulomb friction with an anchor that follows the
// node from segment to segment, the friction work that feeds wear, and, in
// thermal analyses, the heat conducted across the contact and the friction
// heat.
#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"
#include "cont2/cont2_db.h"
#include "cont3/slave_sums.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont2_db {

namespace {

// The larger of the two directional masses of node n.
double c2f_mass(const rmat& emass, int n) { return std::max(emass(1, n), emass(2, n)); }

}  // namespace

void zero_mass(int isn, int n1, int n2) {
  fio::screen(fmt::ld_list({"  Error in nodal mass ", isn, n1, n2}));
  wline(lispa0::lures, fmt::ld_list({"  Error in nodal mass, Internal numbers are: Slave ", isn, "  Master segment ",
                                     n1, n2}));
  wline(lispa0::lures, fmt::ld("  Check data, at least one surface Must have mass"));
  runen3("CONTA2: zero masses in contact pair");
}

namespace {

// The normal force per unit of mass factor of gap g (< 0): both g and the
// cut-off are negative, so it grows faster than the penetration and doubles
// at the cut-off; no cut-off makes it linear.
double c2f_normal(double g, double npenal, double cutoff) {
  const double ratio = cutoff != no_cutoff ? g / cutoff : 0.0;
  return -npenal * g * (ratio + 1.0);
}

}  // namespace

void balance_after_rebuild(pair2_db& p, const surf2_db& master, const surf2_db& slave, const rmat& coors,
                           const rmat& coorm, const rmat& emass, const rmat& fcont, double dtime) {
  const double fref = p.fref;
  p.fref = 0.0;
  p.pleft = penalty_return_steps;
  p.psnod.resize_fill(1.0, p.ncnod);
  const rmat& resid = npo_db::resid;
  if (!resid.allocated() || resid.size(1) < 2 || resid.size(2) < ctrl_db::npoin) return;
  const cprop2 c = pair_properties(p);
  const double top = largest_penalty_factor(p) / p.pscal;
  const imat& lcseg = p.mtsur < 0 ? master.lcseb : master.lcseg;

  // Slave node i in contact with a mass of its own: its segment's first
  // node a, unit tangent vt and length, the force the contact must put on
  // it (in the sense of the motion), its mass factor and the normal force
  // of its gap at the factor 1.
  struct node_state {
    int a;
    double vt[2], lengt, need[2], massf, fn;
  };
  const auto state = [&](int i, node_state& n) {
    const int s = p.issdb(1, i), isn = slave.lcnod(i);
    const double g = p.rssdb(2, i);
    if (s <= 0 || s > master.nsegm || !(g < 0.0)) return false;
    const double ms = c2f_mass(emass, isn);
    if (ms <= 0.0) return false;
    n.a = lcseg(1, s);
    const int b = lcseg(2, s);
    n.vt[0] = coorm(1, b) - coorm(1, n.a);
    n.vt[1] = coorm(2, b) - coorm(2, n.a);
    vecuni(2, n.vt, n.lengt);
    n.need[0] = resid(1, isn) + fcont(1, isn);
    n.need[1] = resid(2, isn) + fcont(2, isn);
    n.massf = ms / (2.0 * dtime * dtime);
    n.fn = c2f_normal(g, c(1), c(4)) * n.massf;
    return n.lengt > 0.0 && n.fn > 0.0;
  };
  // The normal force each node needs: along the master's side vn = (-vt2,
  // vt1), along which it pushes; none for a node pulled off the tool.
  const auto factor = [&](const node_state& n) {
    return std::min(std::max(0.0, n.vt[0] * n.need[1] - n.vt[1] * n.need[0]) / n.fn, top);
  };

  // The balance holds when the internal forces account for the force
  // before the rebuild (a rigid slave, loads on the slave nodes or a
  // dynamic start do not) and the slave is loaded: else every node takes
  // one factor that gives the force before on the carried-over gaps.
  double fgaps = 0.0, fbalance = 0.0;
  node_state n;
  for (int i = 1; i <= p.ncnod; ++i)
    if (state(i, n)) {
      fgaps += n.fn;
      fbalance += factor(n) * n.fn;
    }
  if (!(fgaps > 0.0)) return;
  if (p.indcon == 2 || !(std::abs(fbalance - fref) <= rebuild_balance_tolerance * fref)) {
    p.psnod.fill(std::min(fref / fgaps, top));
    return;
  }
  for (int i = 1; i <= p.ncnod; ++i) {
    if (!state(i, n)) continue;
    const double f = factor(n);
    p.psnod(i) = f;
    // Friction: the anchor behind the contact point that gives the
    // tangential force the node needs (a sticking start), at most the
    // static friction of its normal force.
    const double mu = c(3), tpenal = c(2) * f;
    if (mu <= 0.0 || tpenal <= 0.0 || f == 0.0) continue;
    const double ft = n.need[0] * n.vt[0] + n.need[1] * n.vt[1];
    const double slip = std::min(std::abs(ft), mu * n.fn * f) / (tpenal * n.massf * n.lengt);
    const int isn = slave.lcnod(i);
    const double xita =
        ((coors(1, isn) - coorm(1, n.a)) * n.vt[0] + (coors(2, isn) - coorm(2, n.a)) * n.vt[1]) / n.lengt;
    p.issdb(2, i) = p.issdb(1, i);
    p.issdb(3, i) = 1;
    p.rssdb(1, i) = ft < 0.0 ? xita - slip : xita + slip;
  }
}

bool write_deep_gap(int isn, double g, double gap) {
  return fio::write_line(58, " gap > cutof, node:" + fmt::I(isn, 6) + fmt::E(g, 15, 4) + fmt::E(gap, 15, 4)) == 0;
}

bool force2(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, const imat& lcseg, int indco, const cprop2& cprop,
            const rmat& x, fcolumn<double> prdat, double dtime, const rmat& emass, rmat& fcont, fcolumn<double> surtf,
            bool cursl, const rmat& tn, int icnod, bool press, bool wear, rvec& wwear, int mtdof, int sldof,
            const rvec& area, double td, nodal_ops* ops) {
  const double g = prdat(1);
  const double cutoff = cprop(4);
  // Gaps deeper than the pair's cut-off (the projection accepts them down
  // to its effective cut-off) are noted on the debug file.
  if (cutoff > g) {
    if (ops) {
      nodal_op& o = ops->push(op_deep_gap, slave_loop::ordered);
      o.v[0] = g;
      o.v[1] = rssdb(2);
      o.v[2] = isn;
    } else if (!write_deep_gap(isn, g, rssdb(2))) {
      runen2("");
    }
  }

  const double fc = c2f_normal(g, cprop(1), cutoff);

  // Contact normal: the master's, or for a curved slave the bisector of the
  // master normal and the reversed slave normal (both sides loaded) or the
  // reversed slave normal (master only).
  double n[2] = {prdat(2), prdat(3)};
  if (cursl && indco == 0) {
    n[0] = (prdat(2) - tn(1, icnod)) / 2.0;
    n[1] = (prdat(3) - tn(2, icnod)) / 2.0;
    double l;
    vecuni(2, n, l);
  } else if (cursl && indco == 2) {
    n[0] = -tn(1, icnod);
    n[1] = -tn(2, icnod);
  }
  const double xita = prdat(4);
  const double w1 = 1.0 - xita, w2 = xita;
  const int s = issdb(1);
  const int n1 = lcseg(1, s), n2 = lcseg(2, s);

  // Inverse contact mass: the slave's own, or for a massless slave the
  // master nodes' shares by their weights.
  double minv = 0.0;
  if (const double ms = c2f_mass(emass, isn); ms != 0.0) {
    minv = 1.0 / ms;
  } else {
    const double m1 = c2f_mass(emass, n1), m2 = c2f_mass(emass, n2);
    if (m1 > 0.0) minv += w1 * w1 / m1;
    if (m2 > 0.0) minv += w2 * w2 / m2;
  }
  if (minv == 0.0) {
    if (ops) return false;
    zero_mass(isn, n1, n2);
  }
  const double massf = 1.0 / (2.0 * minv * dtime * dtime);

  const bool masters = indco != 1;  // the master nodes receive forces
  double fs[2] = {fc * n[0], fc * n[1]};
  double f1[2] = {0.0, 0.0}, f2[2] = {0.0, 0.0};
  if (masters)
    for (int k = 0; k < 2; ++k) {
      f1[k] = -w1 * fc * n[k];
      f2[k] = -w2 * fc * n[k];
    }

  // Friction: static after a first or sticking step, kinetic after a
  // sliding one.
  issdb(3) = std::max(issdb(3), 1);
  const double mu = issdb(3) == 1 ? cprop(3) : cprop(6);
  double wfric = 0.0;  // friction work of the step
  if (mu != 0.0) {
    const double tpenal = cprop(2);
    const double frict = mu * fc;
    if (issdb(2) < 1) {
      // No anchor yet: it is set at the contact point, no friction now.
      rssdb(1) = xita;
    } else {
      double tdir[2], slen, ftang, plen = 0.0;
      if (issdb(2) == s) {
        // Anchor on the contact segment: the slip along it.
        const double d = xita - rssdb(1);
        tdir[0] = d * (x(1, n2) - x(1, n1));
        tdir[1] = d * (x(2, n2) - x(2, n1));
        vecuni(2, tdir, slen);
        if (tpenal * slen <= frict) {
          issdb(3) = 1;
          ftang = tpenal * slen;
        } else {
          // Sliding: the anchor is pulled along to frict / tpenal behind.
          issdb(3) = 2;
          ftang = frict;
          plen = slen - frict / tpenal;
          rssdb(1) = xita - d * (frict / tpenal) / slen;
        }
      } else {
        // Anchor on another segment: the move of the contact point since
        // the anchor, without its normal part; the anchor moves onto the
        // contact segment, the elastic slip behind the node.
        const int m1 = lcseg(1, issdb(2)), m2 = lcseg(2, issdb(2));
        const double xi0 = rssdb(1);
        for (int k = 1; k <= 2; ++k)
          tdir[k - 1] = (w1 * x(k, n1) + w2 * x(k, n2)) - ((1.0 - xi0) * x(k, m1) + xi0 * x(k, m2));
        double vt[2] = {x(1, n2) - x(1, n1), x(2, n2) - x(2, n1)}, lengt;
        vecuni(2, vt, lengt);
        const double tn_ = tdir[0] * n[0] + tdir[1] * n[1];
        tdir[0] -= tn_ * n[0];
        tdir[1] -= tn_ * n[1];
        vecuni(2, tdir, slen);
        double e;
        if (tpenal * slen <= frict) {
          issdb(3) = 1;
          ftang = tpenal * slen;
          e = slen;
        } else {
          issdb(3) = 2;
          ftang = frict;
          plen = slen - frict / tpenal;
          e = frict / tpenal;
        }
        rssdb(1) = xita - (vt[0] * tdir[0] + vt[1] * tdir[1]) * e / lengt;
      }
      if (masters && cursl && ftang != 0.0) {
        // A curved slave's normal is not the segment's: the friction acts
        // normal to the contact normal.
        const double dn = tdir[0] * n[0] + tdir[1] * n[1];
        tdir[0] -= dn * n[0];
        tdir[1] -= dn * n[1];
        double l;
        vecuni(2, tdir, l);
      }
      for (int k = 0; k < 2; ++k) {
        fs[k] -= ftang * tdir[k];
        if (masters) {
          f2[k] += w2 * ftang * tdir[k];
          f1[k] += w1 * ftang * tdir[k];
        }
      }
      wfric = plen != 0.0 ? std::abs(plen * ftang * massf) : 0.0;
    }
    issdb(2) = s;
  }

  if (press) prdat(1) = fc * massf * dtime;
  const double ks[2] = {massf * fs[0], massf * fs[1]}, k1[2] = {massf * f1[0], massf * f1[1]},
               k2[2] = {massf * f2[0], massf * f2[1]};
  const bool sliding = issdb(3) == 2;
  for (int k = 1; k <= 2; ++k) surtf(k) -= ks[k - 1] * dtime;
  if (ops) {
    if (indco != 2) cont3_db::push_force(*ops, isn, ks, 2);
    if (masters) {
      cont3_db::push_force(*ops, n1, k1, 2);
      cont3_db::push_force(*ops, n2, k2, 2);
    }
    if (wear && sliding) {
      cont3_db::push_value(*ops, cont3_db::op_wear, isn, wfric);
      cont3_db::push_value(*ops, cont3_db::op_wear, n1, w1 * wfric);
      cont3_db::push_value(*ops, cont3_db::op_wear, n2, w2 * wfric);
    }
  } else {
    if (indco != 2)
      for (int k = 1; k <= 2; ++k) fcont(k, isn) -= ks[k - 1];
    if (masters)
      for (int k = 1; k <= 2; ++k) {
        fcont(k, n1) -= k1[k - 1];
        fcont(k, n2) -= k2[k - 1];
      }
    if (wear && sliding) {
      wwear(isn) += wfric;
      wwear(n1) += w1 * wfric;
      wwear(n2) += w2 * wfric;
    }
  }

  if (ctrl_db::therm) {
    // Temperature equations; a fixed or prescribed temperature receives
    // nothing.
    const int es = npo_db::iftmp(sldof, isn), e1 = npo_db::iftmp(mtdof, n1), e2 = npo_db::iftmp(mtdof, n2);
    rvec& tresi = npo_db::tresi;
    const auto put = [&](int e, double v) {
      if (e <= 0) return;
      if (ops)
        cont3_db::push_value(*ops, cont3_db::op_heat, slave_loop::other(e), v);
      else
        tresi(e) += v;
    };
    if (cprop(7) > 0.0) {
      // A conductance that grows with the contact pressure relative to the
      // hardness, on the temperature jump to the contact point.
      const rmat& t = npo_db::tempe;
      const double h = cprop(7) * std::pow(fc * area(icnod) / cprop(9), cprop(8));
      const double q = h * (t(sldof, isn) - (w1 * t(mtdof, n1) + w2 * t(mtdof, n2)));
      put(es, q);
      put(e1, -w1 * q);
      put(e2, -w2 * q);
    }
    if (sliding) {
      // Friction heat: the share rec to the slave, the rest to the master.
      const double p = wfric / td, rec = cprop(10);
      put(es, -rec * p);
      put(e1, -(1.0 - rec) * w1 * p);
      put(e2, -(1.0 - rec) * w2 * p);
    }
  }
  return true;
}

}  // namespace vosk::cont2_db
