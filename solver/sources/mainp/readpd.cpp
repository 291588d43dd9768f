// readpd: the dependent-node pass of the numbering (protocol in eqnums.h).
//
// Every dependent node k gets column k of kinc_db::nndpd (slave, master) and
// of kinc_db::distd (its lever arm), and slave equations on its master:
//
//   no rotations   dofs 1..ndime          (m, same dof): 1
//   3-D rotations  dofs 1, 2, 3 (a)       (m, a): 1; (m, 4..6): c(a, 1..3)
//                  own system: dofs 4..6  (m, 4..6): r(a, 1..3) = s_a . t_b
//   2-D rotations  dof 1                  (m, 1): 1; (m, 3): -(sin A D1 + cos A D2)
//                  dof 2                  (m, 2): 1; (m, 3): cos A D1 - sin A D2
//                  own system: dof 3      (m, 3): 1
//
// with t1, t2, t3 the master's axes, s1, s2, s3 the slave's, D the lever
// arm in the master's axes, c(a, b) the motion of slave direction a under
// the master's local rotation b, and A the master's angle. The per-step
// update fixdpd relies on this layout (the first slave's first entry at p,
// the others at p+4, p+8, p+12, p+15, p+18 in 3-D; p+2, p+4 in 2-D).
//
// The input pairs come first, in input order; then the nodes that RIGID
// element sets and rigid bodies coded as -10000000 minus their master, in
// ascending internal number. Their lever arms and rotation factors are set
// by rigbdc when the masses are lumped, after the masters are placed.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk {

namespace {

constexpr int rigid_base = -10000000;  // a rigid-coded node: rigid_base - master

void readpd_out(const std::string& s) { wline(lispa0::lures, s); }

struct term {
  int node;
  int dof;
  double factor;
};

// The running state of the pass: declares slave j on degree of freedom dof
// of node n with its master terms, following the pass protocol.
struct slaves {
  pass_ivec& npsdf;
  pass_ivec& nesdf;
  pass_rvec& ftsdf;
  int& j;

  void declare(int n, int dof, std::initializer_list<term> terms) {
    npo_db::ifpre(dof, n) = -j;
    int p = npsdf(j);
    for (const term& t : terms) {
      nesdf(p) = t.node * 10 + t.dof;
      ftsdf(p) = t.factor;
      ++p;
    }
    npsdf(j + 1) = p;
    ++j;
  }
};

// Internal number of a pair's node; a label that is not a node would make
// the pass write node 0's codes, so it stops the run.
int readpd_node_of(int label, const char* role) {
  const int n = chnode(label);
  if (n < 1) runend(std::string("READPD: ") + role + " node " + std::to_string(label) + " not found");
  return n;
}

// A node that holds only its three Euler angles gets the matrix of its axes.
void ensure_axes(int n) {
  rmat& euler = npo_db::euler;
  for (int i = 4; i <= 9; ++i)
    if (euler(i, n) != 0.0) return;
  const double a[3] = {euler(1, n), euler(2, n), euler(3, n)};
  inrotm(a, euler.ptr(1, n));
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void warn_redefined(int n, int dof, int& count) {
  readpd_out(" DOF already declared Slave:  Node" + fmt::I(npo_db::label(n), 6) + " DOF" + fmt::I(dof, 2));
  ++count;
}

void summary(int count) {
  if (count == 0) return;
  const std::string line = " WARNING: Found DOFs already declared as Slave --> " + fmt::I(count, 6) + " DOFs redefined";
  readpd_out(line);
  fio::screen(line);
}

// The unused rotations of a node without a system of its own: no equation.
void unused_from(int n, int first) {
  for (int i = first; i <= ctrl_db::ndofn; ++i) npo_db::ifpre(i, n) = 1;
}

}  // namespace

void readpd(pass_ivec& npsdf, pass_ivec& nesdf, pass_rvec& ftsdf, int& j) {
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn, npoin = ctrl_db::npoin;
  const int iwrit = outp_db::iwrit;
  const bool rot = ndp_db::with_rotations();
  imat& ifpre = npo_db::ifpre;
  const rmat& x = npo_db::coora;
  rmat& euler = npo_db::euler;
  imat& nndpd = kinc_db::nndpd;
  rmat& distd = kinc_db::distd;
  const int nndp = ndp_db::nndp;
  slaves sl{npsdf, nesdf, ftsdf, j};

  if ((ndime == 3 && ndofn < 6) || (ndime == 2 && ndofn < 3 && iwrit == 1))
    readpd_out(" its not posible to have true dependent nodes in" + fmt::I(ndime, 2) + "-D with only" + fmt::I(ndofn, 2) +
        " DOF");
  if (iwrit == 1 && nndp > 0) {
    readpd_out("");
    readpd_out("");
    readpd_out("   Slave/Master nodes Data");
    readpd_out("");
    readpd_out("   Slave Node     Master Node");
  }

  // The input pairs.
  int redefined = 0;
  for (int i = 1; i <= nndp; ++i) {
    const int ls = ndp_db::ndpdat(1, i), lm = ndp_db::ndpdat(2, i);
    if (iwrit == 1) readpd_out(fmt::I(ls, 10) + fmt::I(lm, 10));
    const int s = readpd_node_of(ls, "slave"), m = readpd_node_of(lm, "master");
    nndpd(1, i) = s;
    nndpd(2, i) = m;
    for (int d = 1; d <= ndofn; ++d)
      if (ifpre(d, s) < 0) warn_redefined(s, d, redefined);

    double d[3] = {0.0, 0.0, 0.0};
    for (int a = 1; a <= ndime; ++a) d[a - 1] = x(a, s) - x(a, m);

    if (!rot) {
      for (int a = 1; a <= ndime; ++a) {
        distd(a, i) = d[a - 1];
        sl.declare(s, a, {{m, a, 1.0}});
      }
      continue;
    }

    lvec& naeul = npo_db::naeul;
    naeul(m) = true;
    const bool own = naeul(s);
    if (ndime == 3) {
      ensure_axes(m);
      if (own) ensure_axes(s);
      const double* t1 = euler.ptr(1, m);
      const double* t2 = t1 + 3;
      const double* t3 = t1 + 6;
      const double D[3] = {dot3(t1, d), dot3(t2, d), dot3(t3, d)};
      for (int a = 1; a <= 3; ++a) distd(a, i) = D[a - 1];
      for (int a = 1; a <= 3; ++a) {
        const int q = a - 1;
        sl.declare(s, a,
                   {{m, a, 1.0},
                    {m, 4, t3[q] * D[1] - t2[q] * D[2]},
                    {m, 5, t1[q] * D[2] - t3[q] * D[0]},
                    {m, 6, t2[q] * D[0] - t1[q] * D[1]}});
      }
      if (!own) {
        unused_from(s, 4);
      } else {
        for (int a = 1; a <= 3; ++a) {
          const double* sa = euler.ptr(3 * a - 2, s);
          sl.declare(s, 3 + a, {{m, 4, dot3(sa, t1)}, {m, 5, dot3(sa, t2)}, {m, 6, dot3(sa, t3)}});
        }
      }
    } else {
      const double alpha = euler(1, m);
      const double ca = std::cos(alpha), sa = std::sin(alpha);
      const double D1 = ca * d[0] + sa * d[1], D2 = -sa * d[0] + ca * d[1];
      distd(1, i) = D1;
      distd(2, i) = D2;
      sl.declare(s, 1, {{m, 1, 1.0}, {m, 3, -(sa * D1 + ca * D2)}});
      sl.declare(s, 2, {{m, 2, 1.0}, {m, 3, ca * D1 - sa * D2}});
      if (!own) {
        unused_from(s, 3);
      } else {
        distd(3, i) = euler(1, s) - alpha;
        sl.declare(s, 3, {{m, 3, 1.0}});
      }
    }
  }
  summary(redefined);

  // The rigid-coded nodes of RIGID sets and rigid bodies.
  const int ndepd = kinc_db::ndepd;
  if (ndepd == nndp) return;
  redefined = 0;
  int k = nndp;
  for (int n = 1; n <= npoin && k < ndepd; ++n) {
    const int c = ifpre(1, n);
    if (c >= rigid_base) continue;
    const int m = rigid_base - c;
    if (m > npoin) runen3("READPD: rigid-body node " + std::to_string(npo_db::label(n)) + " has no master node");
    ++k;
    nndpd(1, k) = n;
    nndpd(2, k) = m;
    for (int d = 1; d <= ndofn; ++d)
      if (ifpre(d, n) > rigid_base - 1) warn_redefined(n, d, redefined);

    if (!rot) {
      for (int a = 1; a <= ndime; ++a) sl.declare(n, a, {{m, a, 1.0}});
      unused_from(n, ndime + 1);
      continue;
    }
    const bool own = npo_db::naeul(n);
    if (ndime == 3) {
      for (int a = 1; a <= 3; ++a) sl.declare(n, a, {{m, a, 1.0}, {m, 4, 0.0}, {m, 5, 0.0}, {m, 6, 0.0}});
      if (!own) {
        unused_from(n, 4);
      } else {
        for (int a = 4; a <= 6; ++a) sl.declare(n, a, {{m, 4, 0.0}, {m, 5, 0.0}, {m, 6, 0.0}});
        unused_from(n, 7);  // no code of the node may stay rigid-coded
      }
    } else {
      sl.declare(n, 1, {{m, 1, 1.0}, {m, 3, 0.0}});
      sl.declare(n, 2, {{m, 2, 1.0}, {m, 3, 0.0}});
      if (!own) {
        unused_from(n, 3);
      } else {
        sl.declare(n, 3, {{m, 3, 1.0}});
        unused_from(n, 4);
      }
    }
  }
  summary(redefined);

  // A rigid-coded node that an input pair took over as its slave is no
  // longer rigid-coded, so the scan finds fewer nodes than were counted.
  // The tables then shrink to the nodes placed, the hanging-node columns
  // moving up behind them, so that no column names node 0.
  if (k < ndepd) {
    const int naris = kinc_db::naris;
    for (int i = 1; i <= naris; ++i)
      for (int r = 1; r <= 3; ++r) nndpd(r, k + i) = nndpd(r, ndepd + i);
    int missing = ndepd - k;
    const int from_bodies = std::min(missing, kinc_db::nrign);
    kinc_db::nrign -= from_bodies;
    missing -= from_bodies;
    kinc_db::ndumn -= std::min(missing, kinc_db::ndumn);
    kinc_db::ndepd = k;
    nndpd.resize(3, std::max(k + naris, 1));
    distd.resize(3, std::max(k, 1));
  }
}

}  // namespace vosk
