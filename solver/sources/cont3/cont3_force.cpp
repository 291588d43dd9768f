// The contact force of one slave node of contact algorithm 3, and the
// contact force limiter that contact algorithms 1, 2 and 3 share.
//
// force3: a penalty normal force scaled by the critical stiffness of the
// explicit step (so npenal and tpenal are fractions of it), Coulomb friction
// with an elastic stick range and a remembered stick point, optional viscous
// damping in both directions, the friction work that feeds wear, and, in
// thermal analyses, contact heat conduction and friction heat.
#include <algorithm>
#include <cmath>

#include "auxil/vector_helpers.h"
#include "cont3/cont3_db.h"
#include "cont3/friction_memory.h"
#include "cont3/slave_sums.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont3_db {

namespace {

constexpr int c3f_prescribed = -10000000;  // codes below it are prescribed rows

// Largest of the three mass components of node n.
double c3f_mass(const rmat& emass, int n) { return std::max({emass(1, n), emass(2, n), emass(3, n)}); }

// The velocity of a master of a dependent degree of freedom: an equation's
// or a prescribed row's.
double c3f_master_velocity(int m) {
  if (m > 0) return npo_db::veloc(m);
  if (m < c3f_prescribed) return kinc_db::velor(-m + c3f_prescribed, kinc_db::nvelr + 1);
  return 0.0;
}

// Speed of node n: the length of its first three velocity components (those
// it does not have count as 0).
double c3f_speed(int n) {
  const int nc = std::min(3, ctrl_db::ndofn);
  double s = 0.0;
  for (int i = 1; i <= nc; ++i) {
    const double v = dof_velocity(npo_db::ifpre(i, n));
    s += v * v;
  }
  return std::sqrt(s);
}

}  // namespace

double dof_velocity(int q) {
  if (q > 0 || q < c3f_prescribed) return c3f_master_velocity(q);
  if (q == 0 || q == c3f_prescribed) return 0.0;
  double v = 0.0;
  for (int e = kinc_db::npsdf(-q); e < kinc_db::npsdf(-q + 1); ++e)
    v += kinc_db::ftsdf(e) * c3f_master_velocity(kinc_db::nesdf(e));
  return v;
}

void zero_mass_stop(int isn, std::span<const int> masters, std::string_view message, bool summary) {
  std::vector<fmt::ld_item> items{"  Error in nodal mass ", isn};
  for (int m : masters) items.emplace_back(m);
  fio::screen(fmt::ld_list(items));
  items = {"  Error in nodal mass, Internal numbers are: Slave ", isn, "  Master segment "};
  for (int m : masters) items.emplace_back(m);
  wline(lispa0::lures, fmt::ld_list(items));
  wline(lispa0::lures, fmt::ld("  Check data, at least one surface Must have mass"));
  if (summary) runen3(message);
  runend(message);
}

bool force3(int isn, fcolumn<int> issdb, fcolumn<double> rssdb, fcolumn<double> vscdb, const imat& lcseg, int indco,
            const cprop3& cprop, const rmat& x, fcolumn<double> prdat, double dtime, const rmat& emass, eresf3& eresf,
            bool cursl, const rmat& tn, int icnod, bool press, bool wear, lwear3& lwear, int mtdof, int sldof,
            const rvec& area, double td, nodal_ops* ops) {
  const bool commit = gvar_db::updiv;
  const bool masters = indco != 1;  // the master nodes receive forces
  const int nearn = issdb(1);
  const int m[3] = {lcseg(1, nearn), lcseg(2, nearn), lcseg(3, nearn)};
  const double g = prdat(1);
  const double lam[3] = {1.0 - prdat(5) - prdat(6), prdat(5), prdat(6)};

  // Inverse contact mass: the slave's, or for a massless slave the master
  // nodes' shares by their weights.
  double dinv = 0.0;
  const double ms = c3f_mass(emass, isn);
  if (ms != 0.0) {
    dinv = 1.0 / ms;
  } else {
    for (int k = 0; k < 3; ++k) {
      const double mk = c3f_mass(emass, m[k]);
      if (mk > 0.0) dinv += lam[k] * lam[k] / mk;
    }
  }
  if (dinv == 0.0) {
    if (ops) return false;
    zero_mass_stop(isn, m, "CONTA3: zero masses in contact pair");
  }
  // The critical stiffness of the step; the forces below are formed without
  // it and scaled by it at the end.
  const double pnltc = 1.0 / (2.0 * dinv * dtime * dtime);

  // Normal force: both g and the cut-off are negative, so the coefficient
  // grows with the depth and doubles at the cut-off.
  // The damping of the gap's change (NVISCO) takes the chatter out of a
  // node drawn over a faceted tool; a contact never pulls.
  const double kn = cprop(1) * (1.0 + g / cprop(4));
  double fn = -g * kn;
  if (cprop(11) > 0.0) fn = std::max(fn - cprop(11) * kn * (g - vscdb(1)), 0.0);

  // Contact normal: of a curved slave the mean of the master normal and the
  // reversed slave normal, or the reversed slave normal alone when only the
  // master receives forces.
  double n[3] = {prdat(2), prdat(3), prdat(4)};
  if (cursl && indco == 0) {
    for (int q = 0; q < 3; ++q) n[q] = (prdat(q + 2) - tn(q + 1, icnod)) / 2.0;
    double l;
    vecuni(3, n, l);
  } else if (cursl && indco == 2) {
    for (int q = 0; q < 3; ++q) n[q] = -tn(q + 1, icnod);
  }

  eresf = {};
  for (int q = 1; q <= 3; ++q) {
    eresf(q, 0) = fn * n[q - 1];
    if (masters)
      for (int k = 1; k <= 3; ++k) eresf(q, k) = -lam[k - 1] * fn * n[q - 1];
  }

  // Friction coefficient by the contact state (friction_memory): a first
  // contact becomes a sticking one when the step is committed, a node that
  // comes back to the tool within the memory slides on.
  const double mu = friction_memory::coefficient(issdb(3), issdb(2), cprop(3), cprop(6), commit);

  double work = 0.0;  // friction work of the step
  if (mu != 0.0) {
    if (issdb(2) <= 0) {
      // No stick point yet: it is recorded here, no friction in this step.
      if (commit) {
        rssdb(1) = lam[1];
        rssdb(2) = lam[2];
      }
    } else {
      int state = issdb(3);
      double so = rssdb(1), to = rssdb(2);
      const friction_memory::slip_result f = friction_memory::stick_slip(
          x, lcseg, nearn, lam[1], lam[2], issdb(2), so, to, state, cprop(2), mu * fn, commit, cprop(12), &vscdb(2));
      if (commit) {
        issdb(3) = state;
        rssdb(1) = so;
        rssdb(2) = to;
      }
      double d[3] = {f.dir[0], f.dir[1], f.dir[2]};
      if (cursl && masters && f.ft != 0.0) {
        // A curved slave's normal is not the segment's: the slip direction
        // goes into the plane normal to the contact normal.
        const double dn = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        for (int q = 0; q < 3; ++q) d[q] -= dn * n[q];
        double l;
        vecuni(3, d, l);
      }
      for (int q = 1; q <= 3; ++q) {
        eresf(q, 0) -= f.ft * d[q - 1];
        if (masters)
          for (int k = 1; k <= 3; ++k) eresf(q, k) += lam[k - 1] * f.ft * d[q - 1];
      }
      work = f.slip != 0.0 ? std::abs(f.ft * f.slip * pnltc) : 0.0;
    }
    if (commit) issdb(2) = nearn;
  }

  if (press) prdat(1) = fn * pnltc * dtime;

  for (int c = 0; c <= 3; ++c)
    for (int q = 1; q <= 3; ++q) eresf(q, c) *= pnltc;

  if (wear && issdb(3) == 2 && commit) {
    lwear(0) = work;
    for (int k = 1; k <= 3; ++k) lwear(k) = lam[k - 1] * work;
  }

  if (ctrl_db::therm) {
    const int es = npo_db::iftmp(sldof, isn);
    int ek[3];
    for (int k = 0; k < 3; ++k) ek[k] = npo_db::iftmp(mtdof, m[k]);
    rvec& tresi = npo_db::tresi;
    // A flow into equation e: into tresi, or handed on as an operation.
    const auto put = [&](int e, double v) {
      if (e <= 0) return;
      if (ops)
        push_value(*ops, op_heat, slave_loop::other(e), v);
      else
        tresi(e) += v;
    };
    const rmat& temp = npo_db::tempe;
    if (cprop(7) > 0.0) {
      // Conductance from the contact pressure (the force before the
      // stiffness factor); a pulling force conducts as no pressure.
      const double h = cprop(7) * std::pow(std::max(fn, 0.0) * area(icnod) / cprop(9), cprop(8));
      double tm = 0.0;
      for (int k = 0; k < 3; ++k) tm += lam[k] * temp(mtdof, m[k]);
      const double q = h * (temp(sldof, isn) - tm);
      put(es, q);
      for (int k = 0; k < 3; ++k) put(ek[k], -(lam[k] * q));
    }
    if (issdb(3) == 2) {
      // Friction heat: the share rec to the slave, the rest to the master.
      const double p = work / td;
      put(es, -(cprop(10) * p));
      for (int k = 0; k < 3; ++k) put(ek[k], -(lam[k] * (1.0 - cprop(10)) * p));
    }
  }
  return true;
}

double limit_bound(int isn, int nearn, double dtime, const imat& lcseg) {
  const rmat& em = npo_db::emass;
  // Component k of the slave's mass and of the segment's k-th node.
  const int nn = int(lcseg.size(1));
  double ms = 0.0, mm = 0.0;
  for (int k = 1; k <= nn; ++k) {
    ms += em(k, isn) * em(k, isn);
    mm += em(k, lcseg(k, nearn)) * em(k, lcseg(k, nearn));
  }
  ms = std::sqrt(ms);
  mm = std::sqrt(mm);
  const double vs = c3f_speed(isn), vm = c3f_speed(lcseg(nn, nearn));
  // Slow contact is never limited.
  if (std::max(vs, vm) < 7.0) return 0.0;
  return std::max({(ms + mm) * std::abs(vs - vm), ms * vs, mm * vm}) / dtime;
}

void limit_force(rmat& fc, int isn, double bound) {
  if (!(bound > 0.0)) return;
  const int nd = ctrl_db::ndime;
  double f = 0.0;
  for (int k = 1; k <= nd; ++k) f += fc(k, isn) * fc(k, isn);
  f = std::sqrt(f);
  if (f > bound) {
    const double r = bound / f;
    for (int k = 1; k <= nd; ++k) fc(k, isn) *= r;
  }
}

void ubcnfr(int isn, int nearn, double dtime, const imat& lcseg) {
  limit_force(npo_db::fcont, isn, limit_bound(isn, nearn, dtime, lcseg));
}

bool slave_sums::apply(const nodal_op& op) const {
  switch (op.kind) {
    case op_force:
      for (int k = 1; k <= nd; ++k) (*fcont)(k, op.key) -= op.v[k - 1];
      return true;
    case op_limit:
      limit_force(*fcont, op.key, op.v[0]);
      return true;
    case op_wear:
      (*wwear)(op.key) += op.v[0];
      return true;
    case op_heat:
      (*tresi)(slave_loop::other_index(op.key)) += op.v[0];
      return true;
    default:
      return false;
  }
}

}  // namespace vosk::cont3_db
