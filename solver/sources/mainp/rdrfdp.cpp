// rdrfdp: the tied-node pass of the numbering. Each slave is projected on
// its master in the reference configuration (npo_db::coord): directly for a
// planar master, by Gauss-Newton iteration for a patch; the parameters go to
// rfpar, and the linearised map gives the slave equations.
#include <algorithm>
#include <cmath>
#include <string>

#include "beam2/ele11_db.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/rfdp_db.h"
#include "nbst/ele13_db.h"

namespace vosk {

namespace {

constexpr int rdrfdp_run_log = 55;
constexpr double tolerance = 0.0001;  // on the parameter step of the iterations
constexpr int max_iterations = 100;   // a patch projection that has not converged by then keeps its last iterate

void rdrfdp_out(const std::string& s) { wline(lispa0::lures, s); }

std::string warning_head(int label) { return " Warning slave node " + fmt::I(label, 5); }

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

[[noreturn]] void degenerate(int label) {
  runend("RDRFDP: the master of tied node " + std::to_string(label) + " is degenerate (no normal)");
}

void not_converged(int label) {
  wline(rdrfdp_run_log, warning_head(label) + " projection not converged in " + std::to_string(max_iterations) +
                     " iterations, last iterate kept");
}

[[noreturn]] void no_projection(int label) {
  runend("RDRFDP: tied node " + std::to_string(label) + " cannot be projected on its master");
}

struct context {
  int ndime = 0;
  int slave = 0;  // internal number
  int label = 0;
  double xs[3] = {};
  const rmat* x = nullptr;
};

void planar_3d(const context& c, rfdp_db::rfdp_nod& r) {
  const rmat& x = *c.x;
  double p[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) p[k][i] = x(i + 1, r.lnods(k + 1));
  double e1[3], e2[3], e3[3], rv[3];
  for (int i = 0; i < 3; ++i) {
    e1[i] = p[2][i] - p[1][i];
    e2[i] = p[0][i] - p[2][i];
    e3[i] = p[1][i] - p[0][i];
    rv[i] = c.xs[i] - p[0][i];
  }
  double a[3];
  cross(e1, e2, a);
  const double na = std::sqrt(dot3(a, a));
  if (!(na > 0.0) || !std::isfinite(na)) degenerate(c.label);
  const double n[3] = {a[0] / na, a[1] / na, a[2] / na};
  const double d = dot3(rv, n);
  double w[3];
  cross(e3, rv, w);
  const double l3 = dot3(w, n) / na;
  cross(e2, rv, w);
  const double l2 = dot3(w, n) / na;
  const double l1 = 1.0 - l2 - l3;
  if (l1 < 0.0 || l1 > 1.0 || l2 < 0.0 || l2 > 1.0 || l3 < 0.0 || l3 > 1.0)
    wline(rdrfdp_run_log, warning_head(c.label) + " proyects out of the segment" + fmt::F(l1, 7, 4) + fmt::F(l2, 7, 4) +
                       fmt::F(l3, 7, 4));
  r.rfpar(1) = l1;
  r.rfpar(2) = l2;
  r.rfpar(3) = d;
}

void patch_3d(const context& c, rfdp_db::rfdp_nod& r) {
  if (r.lnods(4) == -1 && !ele13_db::point_ele13e(r.lnods))
    runend("RDRFDP: the master element of tied node " + std::to_string(c.label) + " is no longer there");
  rvec par(3);
  par(1) = par(2) = 1.0 / 3.0;
  rfdp_db::tie_map m;
  double rv[3] = {}, n[3] = {};
  bool converged = false;
  for (int it = 0; it < max_iterations && !converged; ++it) {
    par(3) = 0.0;
    if (!rfdp_db::evaluate(3, false, r.lnods, par, *c.x, m)) degenerate(c.label);
    // The dual vectors of the tangents: g1 = (t2 x n)/|a|, g2 = (n x t1)/|a|.
    double g1[3], g2[3];
    cross(m.t2, m.n, g1);
    cross(m.n, m.t1, g2);
    for (int i = 0; i < 3; ++i) {
      rv[i] = c.xs[i] - m.x[i];
      n[i] = m.n[i];
    }
    const double dxi = dot3(rv, g1) / m.na, deta = dot3(rv, g2) / m.na;
    par(1) += dxi;
    par(2) += deta;
    if (!std::isfinite(par(1)) || !std::isfinite(par(2))) no_projection(c.label);
    converged = std::abs(dxi) + std::abs(deta) < tolerance;
  }
  if (!converged) not_converged(c.label);
  const double xi = par(1), eta = par(2), l1 = 1.0 - xi - eta;
  r.rfpar(1) = xi;
  r.rfpar(2) = eta;
  r.rfpar(3) = dot3(rv, n);
  if (xi < 0.0 || xi > 1.0 || eta < 0.0 || eta > 1.0 || l1 < 0.0 || l1 > 1.0)
    wline(rdrfdp_run_log, warning_head(c.label) + " proyect out of the segment" + fmt::F(xi, 7, 4) + fmt::F(eta, 7, 4) +
                       fmt::F(l1, 7, 4));
}

void planar_2d(const context& c, rfdp_db::rfdp_nod& r) {
  const rmat& x = *c.x;
  const int a = r.lnods(1), b = r.lnods(2);
  const double t[2] = {x(1, b) - x(1, a), x(2, b) - x(2, a)};
  const double l = std::sqrt(t[0] * t[0] + t[1] * t[1]);
  if (!(l > 0.0) || !std::isfinite(l)) degenerate(c.label);
  const double th[2] = {t[0] / l, t[1] / l}, n[2] = {-th[1], th[0]};
  const double rv[2] = {c.xs[0] - x(1, a), c.xs[1] - x(2, a)};
  const double s = 2.0 * (th[0] * rv[0] + th[1] * rv[1]) / l - 1.0;
  if (std::abs(s) > 1.0) wline(rdrfdp_run_log, warning_head(c.label) + " proyects out of the segment" + fmt::F(s, 7, 4));
  r.rfpar(1) = (1.0 - s) / 2.0;
  r.rfpar(2) = rv[0] * n[0] + rv[1] * n[1];
}

void patch_2d(const context& c, rfdp_db::rfdp_nod& r) {
  const rmat& x = *c.x;
  double s = 0.0;
  if (r.lnods(1) == -1) {
    // The element's line (previous node, its two nodes, next node) gives the
    // three nodes of the patch on the side the slave lies.
    ivec line(4);
    line(2) = r.lnods(2);
    line(3) = r.lnods(3);
    if (!ele11_db::point_ele11e(line))
      runend("RDRFDP: the master element of tied node " + std::to_string(c.label) + " is no longer there");
    const int prev = line(1), a = line(2), b = line(3), next = line(4);
    const double t[2] = {x(1, b) - x(1, a), x(2, b) - x(2, a)};
    const double l = std::sqrt(t[0] * t[0] + t[1] * t[1]);
    if (!(l > 0.0) || !std::isfinite(l)) degenerate(c.label);
    const double rv[2] = {c.xs[0] - x(1, a), c.xs[1] - x(2, a)};
    const double sp = 2.0 * (t[0] * rv[0] + t[1] * rv[1]) / l / l - 1.0;
    bool ahead = sp >= 0.0;
    const bool wanted = ahead ? next > 0 : prev > 0;
    if (!wanted) {
      if ((ahead ? prev : next) <= 0) {
        rdrfdp_out(" No neighbour element for the patch of slave node " + std::to_string(c.label));
        runend("Kinematic constraints: invalid data ");
      }
      ahead = !ahead;
    }
    s = ahead ? sp - 1.0 : sp + 1.0;
    if (!wanted) wline(rdrfdp_run_log, warning_head(c.label) + " near a border of the patch" + fmt::F(s, 7, 4));
    if (ahead) {
      r.lnods(1) = a;
      r.lnods(2) = b;
      r.lnods(3) = next;
    } else {
      r.lnods(1) = prev;
      r.lnods(2) = a;
      r.lnods(3) = b;
    }
  }
  rvec par(2);
  rfdp_db::tie_map m;
  double rv[2] = {}, t[2] = {};
  bool converged = false;
  for (int it = 0; it < max_iterations && !converged; ++it) {
    par(1) = s;
    par(2) = 0.0;
    if (!rfdp_db::evaluate(2, false, r.lnods, par, x, m)) degenerate(c.label);
    for (int i = 0; i < 2; ++i) {
      rv[i] = c.xs[i] - m.x[i];
      t[i] = m.t1[i];
    }
    const double ds = (rv[0] * t[0] + rv[1] * t[1]) / (t[0] * t[0] + t[1] * t[1]);
    s += ds;
    if (!std::isfinite(s)) no_projection(c.label);
    converged = std::abs(ds) < tolerance;
  }
  if (!converged) not_converged(c.label);
  r.rfpar(1) = s;
  r.rfpar(2) = (t[0] * rv[1] - t[1] * rv[0]) / std::sqrt(t[0] * t[0] + t[1] * t[1]);
}

}  // namespace

void rdrfdp(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& jj) {
  const int ndime = ctrl_db::ndime;
  const bool planar = rfdp_db::planar;
  const bool echo = outp_db::iwrit == 1;
  const rmat& x = npo_db::coord;
  imat& ifpre = npo_db::ifpre;
  const ivec& label = npo_db::label;
  const int npoin = ctrl_db::npoin;
  rdrfdp_out("");
  rdrfdp_out("");
  rdrfdp_out("   Slave/Master nodes Data");
  if (echo) {
    rdrfdp_out("");
    rdrfdp_out("");
    rdrfdp_out("   Slave Node  Master Nodes");
  }
  if (ndime != 2 && ndime != 3) runend("RDRFDP: tied nodes need a model of 2 or 3 dimensions");
  if (x.size(1) < ndime || x.size(2) < npoin || ifpre.size(1) < ndime || ifpre.size(2) < npoin)
    runen3("RDRFDP: THE NODAL ARRAYS ARE NOT SET UP");

  for (rfdp_db::rfdp_nod* r = rfdp_db::rfd_head.get(); r; r = r->next.get()) {
    context c;
    c.ndime = ndime;
    c.slave = r->slave;
    c.x = &x;
    if (c.slave < 1 || c.slave > npoin) runend("RDRFDP: a tied node is not a node of the mesh");
    c.label = label(c.slave);
    for (int i = 1; i <= ndime; ++i) {
      c.xs[i - 1] = x(i, c.slave);
      if (ifpre(i, c.slave) < 0) {
        rdrfdp_out(" DOF already declared Slave:  Node" + fmt::I(c.label, 6) + " DOF" + fmt::I(i, 2));
        runend("RDRFPD: Inconsistent Input Data    ");
      }
    }
    // Master nodes must be nodes of the mesh (placeholders of an element are
    // replaced by the projection).
    const int m = r->lnods.size();
    const bool placeholder = !planar && r->lnods(ndime == 3 ? 4 : 1) == -1;
    for (int k = 1; k <= m; ++k) {
      const int n = r->lnods(k);
      const bool slot_of_placeholder = placeholder && (ndime == 3 ? k >= 4 : true);
      if (slot_of_placeholder) continue;
      if (n > npoin || (n < 1 && !(ndime == 3 && !planar && k > 3)))
        runend("RDRFDP: a master node of tied node " + std::to_string(c.label) + " is not a node of the mesh");
    }

    if (ndime == 3)
      planar ? planar_3d(c, *r) : patch_3d(c, *r);
    else
      planar ? planar_2d(c, *r) : patch_2d(c, *r);

    rfdp_db::tie_map map;
    if (!rfdp_db::evaluate(ndime, planar, r->lnods, r->rfpar, x, map)) degenerate(c.label);
    for (int i = 1; i <= ndime; ++i) {
      ifpre(i, c.slave) = -jj;
      int p = npsdf(jj);
      for (int k = 0; k < map.nk; ++k)
        for (int j = 1; j <= ndime; ++j) {
          nesdf(p) = 10 * map.node[k] + j;
          ftsdf(p) = map.f[k][i - 1][j - 1];
          ++p;
        }
      npsdf(jj + 1) = p;
      ++jj;
    }

    if (echo) {
      std::string line = fmt::I(c.label, 10);
      for (int k = 1; k <= std::min(m, 6); ++k) {
        const int n = r->lnods(k);
        line += fmt::I(n >= 1 && n <= npoin ? label(n) : 0, 8);
      }
      rdrfdp_out(line);
    }
  }
}

}  // namespace vosk
