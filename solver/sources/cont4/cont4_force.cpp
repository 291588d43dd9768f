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

void force4(int isn, slavecolumn<int> issdb, slavecolumn<double> rssdb, const imat& lcseg, int indco,
            const cprop4& cprop, const rmat& x, slavecolumn<double> prdat, double dtime, const rmat& emass,
            forceblock4& eresf, bool cursl, dimin normalatnode, int icnod, bool press, bool wear, wearblock4& lwear,
            int mtdof, int sldof, const rvec& area, double td, double cutof, bool& massless, heatblock4* heat) {
  const bool commit = gvar_db::updiv;
  const double g = prdat(1), s = prdat(5), t = prdat(6), r = 1.0 - s - t;
  const int iseg = issdb(1);
  const int nd[3] = {lcseg(1, iseg), lcseg(2, iseg), lcseg(3, iseg)};
  const double wt[3] = {r, s, t};
  eresf = {};
  massless = false;
  if (heat) heat->n = 0;

  // 1-2. Stiffness from the masses: the slave's, or the master nodes' shares
  // for a massless slave.
  const double ms = force_mass(emass, isn);
  double dd = ms != 0.0 ? 1.0 / ms : 0.0;
  if (dd == 0.0)
    for (int i = 0; i < 3; ++i) {
      const double mi = force_mass(emass, nd[i]);
      if (mi > 0.0) dd += wt[i] * wt[i] / mi;
    }
  if (dd == 0.0) {
    massless = true;
    return;
  }
  const double k = 1.0 / (2.0 * dd * dtime * dtime);

  // 3. Penalty value (a length; positive for a penetration).
  double pnltc;
  if (ctrl_db::autocff)
    pnltc = -cprop(1) * g * (1.0 + g / cprop(11));
  else if (ctrl_db::flag_autopnlt)
    pnltc = -cprop(1) * g;
  else
    pnltc = -cprop(1) * g * (1.0 + g / cutof);

  // 4. Contact normal. A vanishing mean normal is left at zero.
  dim vn{prdat(2), prdat(3), prdat(4)};
  if (cursl && indco == 0) {
    dim m{0.5 * (prdat(2) - normalatnode[0]), 0.5 * (prdat(3) - normalatnode[1]), 0.5 * (prdat(4) - normalatnode[2])};
    const double l = force_norm(m);
    vn = l > 0.0 ? dim{m[0] / l, m[1] / l, m[2] / l} : dim{0.0, 0.0, 0.0};
  } else if (cursl && indco == 2) {
    vn = {-normalatnode[0], -normalatnode[1], -normalatnode[2]};
  }

  // 5. Normal force.
  for (int q = 0; q < 3; ++q) {
    eresf(q + 1, 0) = pnltc * vn[std::size_t(q)];
    if (indco != 1)
      for (int i = 0; i < 3; ++i) eresf(q + 1, i + 1) = -wt[i] * pnltc * vn[std::size_t(q)];
  }

  // 6. Friction coefficient by the friction state.
  double mu;
  if (issdb(3) <= 0) {
    if (commit) {
      issdb(3) = 1;
      mu = cprop(3);
    } else {
      mu = cprop(6);
    }
  } else {
    mu = issdb(3) == 1 ? cprop(3) : cprop(6);
  }
  double work = 0.0;  // frictional work of the step
  if (mu != 0.0) {
    if (!(prdat(7) != 11.0 && issdb(2) > 0 && issdb(4) > 11)) {
      // 7. No friction: the stick point follows the node.
      if (commit) {
        rssdb(1) = s;
        rssdb(2) = t;
        issdb(2) = iseg;
      }
    } else {
      // 8. Friction with the memory of the stick point.
      const double mun = mu * pnltc, kt = cprop(2);
      const double* x1 = x.ptr(1, nd[0]);
      const double* x2 = x.ptr(1, nd[1]);
      const double* x3 = x.ptr(1, nd[2]);
      const dim t1{x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
      const dim t2{x3[0] - x1[0], x3[1] - x1[1], x3[2] - x1[2]};
      const double so = rssdb(1), to = rssdb(2);
      dim ts{0.0, 0.0, 0.0};
      double ft = 0.0, eslip = 0.0;
      if (issdb(2) == iseg) {
        const double ds = s - so, dt = t - to;
        const dim u{ds * t1[0] + dt * t2[0], ds * t1[1] + dt * t2[1], ds * t1[2] + dt * t2[2]};
        const double tslip = force_norm(u);
        if (tslip > 0.0) ts = {u[0] / tslip, u[1] / tslip, u[2] / tslip};
        if (kt * tslip > mun && tslip > 0.0) {  // sliding: the stick point is pulled along
          ft = mun;
          const double l = mun / kt;
          eslip = tslip - l;
          if (commit) {
            rssdb(1) = s - ds * l / tslip;
            rssdb(2) = t - dt * l / tslip;
            issdb(3) = 2;
          }
        } else {
          ft = kt * tslip;
          if (commit) issdb(3) = 1;
        }
      } else {
        const int mo = issdb(2);
        const double* y1 = x.ptr(1, lcseg(1, mo));
        const double* y2 = x.ptr(1, lcseg(2, mo));
        const double* y3 = x.ptr(1, lcseg(3, mo));
        dim u;
        for (int q = 0; q < 3; ++q) {
          const double xo = (1.0 - so - to) * y1[q] + so * y2[q] + to * y3[q];
          const double xc = r * x1[q] + s * x2[q] + t * x3[q];
          u[std::size_t(q)] = xc - xo;
        }
        dim nt = geomdim::crossproduct_2dim_dim(t1, t2);
        const double a = force_norm(nt);
        nt = {nt[0] / a, nt[1] / a, nt[2] / a};
        const double un = geomdim::innerproduct_2dim_dim(u, nt);
        u = {u[0] - un * nt[0], u[1] - un * nt[1], u[2] - un * nt[2]};
        const double tslip = force_norm(u);
        if (tslip > 0.0) ts = {u[0] / tslip, u[1] / tslip, u[2] / tslip};
        double l;
        if (kt * tslip > mun) {
          l = mun / kt;
          ft = mun;
          eslip = tslip - l;
          if (commit) issdb(3) = 2;
        } else {
          l = tslip;
          ft = kt * tslip;
          if (commit) issdb(3) = 1;
        }
        if (commit) {  // the stick point in the current triangle, l behind the node
          rssdb(1) = s - l * geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(ts, t2), nt) / a;
          rssdb(2) = t - l * geomdim::innerproduct_2dim_dim(geomdim::crossproduct_2dim_dim(t1, ts), nt) / a;
        }
      }
      if (cursl && indco != 1 && ft != 0.0) {
        const double tv = geomdim::innerproduct_2dim_dim(ts, vn);
        dim w{ts[0] - tv * vn[0], ts[1] - tv * vn[1], ts[2] - tv * vn[2]};
        const double l = force_norm(w);
        ts = l > 0.0 ? dim{w[0] / l, w[1] / l, w[2] / l} : dim{0.0, 0.0, 0.0};
      }
      for (int q = 0; q < 3; ++q) {
        eresf(q + 1, 0) -= ft * ts[std::size_t(q)];
        if (indco != 1)
          for (int i = 0; i < 3; ++i) eresf(q + 1, i + 1) += wt[i] * ft * ts[std::size_t(q)];
      }
      work = eslip != 0.0 ? std::abs(ft * eslip * k) : 0.0;
      if (commit) issdb(2) = iseg;
    }
  }

  // 9. Normal impulse of the pressure output.
  if (press) prdat(1) = pnltc * k * dtime;

  // 10. Scaling to forces (INDCON 1: the slave column only).
  for (int c = 0; c <= 3; ++c)
    if (c == 0 || indco != 1)
      for (int q = 1; q <= 3; ++q) eresf(q, c) *= k;

  // 11. Wear of a sliding node.
  if (wear && issdb(3) == 2 && commit) {
    lwear[0] = work;
    for (int i = 0; i < 3; ++i) lwear[std::size_t(i + 1)] = wt[i] * work;
  }

  // 12. Heat: conduction through the contact and friction heat.
  auto flow = [&](int eq, double v) {
    if (heat)
      heat->add(eq, v);
    else
      npo_db::tresi(eq) += v;
  };
  if (ctrl_db::therm) {
    const int es = npo_db::iftmp(sldof, isn);
    int ei[3];
    for (int i = 0; i < 3; ++i) ei[i] = npo_db::iftmp(mtdof, nd[i]);
    if (cprop(7) > 0.0) {
      const double h = cprop(7) * std::pow(pnltc * area(icnod) / cprop(9), cprop(8));
      double tm = 0.0;
      for (int i = 0; i < 3; ++i) tm += wt[i] * npo_db::tempe(mtdof, nd[i]);
      const double q = h * (npo_db::tempe(sldof, isn) - tm);
      if (es > 0) flow(es, q);
      for (int i = 0; i < 3; ++i)
        if (ei[i] > 0) flow(ei[i], -wt[i] * q);
    }
    if (issdb(3) == 2) {
      const double qf = work / td;
      if (es > 0) flow(es, -cprop(10) * qf);
      for (int i = 0; i < 3; ++i)
        if (ei[i] > 0) flow(ei[i], -wt[i] * (1.0 - cprop(10)) * qf);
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
