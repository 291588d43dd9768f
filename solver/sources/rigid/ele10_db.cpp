// The master node of a rigid body: its dependent nodes coded at a
// numbering, and its placement at the centre of mass with the principal
// axes once the masses are lumped (particle and node-defined bodies by
// rigbdy, element bodies by rigb10).
#include "rigid/ele10_db.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "auxil/vector_helpers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"

namespace vosk::ele10_db {

namespace {

constexpr int rigid_base = -10000000;  // a rigid-coded node: rigid_base - master

void out(const std::string& s) { wline(lispa0::lures, s); }

bool flagged(int n) { return n >= 1 && n <= npo_db::naeul.size() && npo_db::naeul(n); }

// The angular velocity w of the master, held in the axes `before` (3 by 3,
// column by column), re-expressed in the axes `after`: the velocity of its
// rotational equations and its nodal velocity. A master with a rotation
// prescribed or fixed keeps its values: those are the user's, in the axes
// the conditions name.
void respin(const double* before, const double* after, int nmast) {
  if (ctrl_db::ndofn < 6 || !npo_db::ifpre.allocated() || nmast > npo_db::ifpre.ubound(2)) return;
  int eq[3];
  for (int a = 0; a < 3; ++a) {
    eq[a] = npo_db::ifpre(4 + a, nmast);
    if (eq[a] <= 0 || eq[a] > npo_db::veloc.size()) return;
  }
  double w[3], g[3] = {0.0, 0.0, 0.0};
  for (int a = 0; a < 3; ++a) w[a] = npo_db::veloc(eq[a]);
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) g[i] += before[3 * a + i] * w[a];
  for (int b = 0; b < 3; ++b) {
    const double v = after[3 * b] * g[0] + after[3 * b + 1] * g[1] + after[3 * b + 2] * g[2];
    npo_db::veloc(eq[b]) = v;
    if (npo_db::velnp.allocated() && npo_db::velnp.size(1) >= 6 && nmast <= npo_db::velnp.ubound(2))
      npo_db::velnp(4 + b, nmast) = v;
  }
}

// The master's axes become the principal axes of the body's inertia I (3 by
// 3, column by column; its principal values end on the diagonal), matched
// to the axes the master had; they stay a right-handed triad. A master
// whose system still holds its three angles gets their matrix first.
//
// The master's angular velocity is held in its own axes, so turning them
// re-expresses it: a spin given as an initial condition in the axes the
// master had (the global axes, when it was given no system) is the same
// spin in the principal axes.
double* principal_axes(double* I, int nmast) {
  rmat& euler = npo_db::euler;
  double* ll = euler.ptr(1, nmast);
  bool angles_only = true;
  for (int i = 3; i < 9; ++i) angles_only = angles_only && ll[i] == 0.0;
  if (angles_only) {
    const double a[3] = {ll[0], ll[1], ll[2]};
    inrotm(a, ll);
  }
  double before[9];
  std::copy(ll, ll + 9, before);
  princi(3, I, ll);
  double t12[3];
  vecpro(ll, ll + 3, t12);
  if (t12[0] * ll[6] + t12[1] * ll[7] + t12[2] * ll[8] < 0.0)
    for (int i = 6; i < 9; ++i) ll[i] = -ll[i];
  respin(before, ll, nmast);
  return ll;
}

}  // namespace

void acvd10(int nnode, int ndime, int nelem, int& ndumn, const imat& lnods, int nmast, int ndofn, imat& ifpre,
            bool heat) {
  // The body's nodes follow its master in every translation.
  npo_db::need_translations(ifpre, ndime, "ACVD10", "RIGID");
  if (nmast > 0) {
    if (ndime == ndofn)
      out(" WARNING, set NEULR=1 if Rigid Bodies may ROTATE ");
    else if (nmast <= npo_db::naeul.size())
      npo_db::naeul(nmast) = true;
    for (int i = 1; i <= ndofn; ++i) ifpre(i, nmast) = 0;
  }
  if (nmast != 0) {
    for (int e = 1; e <= nelem; ++e)
      for (int k = 1; k <= nnode; ++k) {
        const int n = lnods(k, e);
        // A master listed among its body's nodes stays the master.
        if (n < 1 || n == nmast || ifpre(1, n) < 0) continue;
        for (int i = 1; i <= ndofn; ++i) ifpre(i, n) = rigid_base - nmast;
        ++ndumn;
      }
  }
  if (heat && ctrl_db::therm && npo_db::iftmp.allocated()) {
    for (int e = 1; e <= nelem; ++e)
      for (int k = 1; k <= nnode; ++k)
        if (lnods(k, e) >= 1) npo_db::iftmp(1, lnods(k, e)) = 0;
  }
}

void rigbdy(int nmast, const int* slaves, int nnode, const master_arm* marm) {
  if (nnode < 1) return;
  const int ndime = ctrl_db::ndime, ndofn = ctrl_db::ndofn;
  rmat& emass = npo_db::emass;
  rmat& coora = npo_db::coora;
  rmat& coord = npo_db::coord;
  const bool rotates = ctrl_db::neulr >= 1 && flagged(nmast);

  // Where node n counts: the master as a particle at its place in the body.
  double xm[3] = {0.0, 0.0, 0.0};
  for (int j = 1; j <= ndime; ++j) xm[j - 1] = coora(j, nmast);
  if (marm && marm->known) {
    const double* a = marm->arm;
    if (rotates && ndime == 3) {
      const double* ll = npo_db::euler.ptr(1, nmast);
      for (int j = 0; j < 3; ++j) xm[j] += ll[j] * a[0] + ll[3 + j] * a[1] + ll[6 + j] * a[2];
    } else if (rotates) {
      const double c = std::cos(npo_db::euler(1, nmast)), s = std::sin(npo_db::euler(1, nmast));
      xm[0] += c * a[0] - s * a[1];
      xm[1] += s * a[0] + c * a[1];
    } else {
      for (int j = 0; j < ndime; ++j) xm[j] += a[j];
    }
  }
  const auto place = [&](int n, int j) { return n == nmast ? xm[j - 1] : coora(j, n); };

  // Total mass and centre of mass of the slaves.
  double S[3] = {0.0, 0.0, 0.0};
  double M = 0.0;
  for (int i = 0; i < nnode; ++i) {
    const int n = slaves[i];
    for (int j = 1; j <= ndime; ++j) S[j - 1] += place(n, j) * emass(j, n);
    M += emass(1, n);
  }
  if (M <= 0.0) {
    if (emass(1, nmast) > 0.0) return;
    out("Rigid body without mass, Master node:" + fmt::I(npo_db::label(nmast), 10));
    runen3("RIGBDY: a rigid body without mass defined");
  }

  double moved = 0.0;
  for (int j = 1; j <= ndime; ++j) moved += (coora(j, nmast) - coord(j, nmast)) * (coora(j, nmast) - coord(j, nmast));
  const bool at_start = std::sqrt(moved) < 1.0e-12;
  for (int j = 1; j <= ndime; ++j) {
    coora(j, nmast) = S[j - 1] / M;
    if (at_start) coord(j, nmast) = coora(j, nmast);
  }

  // The master particle's place from the centre, in the axes ll (3-D), the
  // angle theta (2-D) or the global axes; its mass m.
  bool master_listed = false;
  for (int i = 0; i < nnode && !master_listed; ++i) master_listed = slaves[i] == nmast;
  double arm[3] = {0.0, 0.0, 0.0};
  const auto keep_arm = [&](const double* ll, double theta) {
    if (!marm || !master_listed) return;
    double d[3] = {0.0, 0.0, 0.0};
    for (int j = 1; j <= ndime; ++j) d[j - 1] = xm[j - 1] - coora(j, nmast);
    if (ll) {
      for (int a = 0; a < 3; ++a) arm[a] = ll[3 * a] * d[0] + ll[3 * a + 1] * d[1] + ll[3 * a + 2] * d[2];
    } else if (rotates) {
      const double c = std::cos(theta), s = std::sin(theta);
      arm[0] = c * d[0] + s * d[1];
      arm[1] = -s * d[0] + c * d[1];
    } else {
      for (int a = 0; a < 3; ++a) arm[a] = d[a];
    }
    for (int a = 0; a < 3; ++a) marm->arm[a] = arm[a];
    marm->known = true;
  };

  const bool list = outp_db::iwrit == 1;
  if (list) {
    out("");
    out("");
    out("    Rigid_B_Node     X         Y         Z      Mass");
    std::string line = fmt::I(npo_db::label(nmast), 16);
    for (int j = 1; j <= ndime; ++j) line += fmt::F(coora(j, nmast), 10, 3);
    out(line + fmt::F(M, 10, 3));
  }

  if (!rotates) {
    keep_arm(nullptr, 0.0);
    return;
  }

  // The inertia of the body about the master's new position. The master's
  // own rotational masses stay its own.
  double I[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // 3 by 3, column by column
  double I2 = 0.0;
  for (int i = 0; i < nnode; ++i) {
    const int n = slaves[i];
    double d[3] = {0.0, 0.0, 0.0};
    for (int j = 1; j <= ndime; ++j) d[j - 1] = place(n, j) - coora(j, nmast);
    const double m = emass(1, n);
    const auto own = [&](int dof) { return ndofn >= dof && n != nmast ? emass(dof, n) : 0.0; };
    if (ndime == 2) {
      I2 += m * (d[0] * d[0] + d[1] * d[1]) + own(3);
      continue;
    }
    I[0] += m * (d[1] * d[1] + d[2] * d[2]) + own(4);
    I[4] += m * (d[0] * d[0] + d[2] * d[2]) + own(5);
    I[8] += m * (d[0] * d[0] + d[1] * d[1]) + own(6);
    I[1] -= m * d[0] * d[1];
    I[2] -= m * d[0] * d[2];
    I[5] -= m * d[1] * d[2];
  }
  // The master particle's share of the inertia reaches the master's
  // rotations through its own masses: no lever arm ties it to the master.
  const double mm = emass(1, nmast);
  if (ndime == 2) {
    keep_arm(nullptr, npo_db::euler(1, nmast));
    if (master_listed && marm && ndofn >= 3) emass(3, nmast) += mm * (arm[0] * arm[0] + arm[1] * arm[1]);
    if (list) {
      out("Rigid_b_node inertial tensors");
      out(fmt::I(npo_db::label(nmast), 10) + fmt::E(I2, 15, 5));
    }
    return;
  }
  I[3] = I[1];
  I[6] = I[2];
  I[7] = I[5];

  double* ll = principal_axes(I, nmast);
  keep_arm(ll, 0.0);
  if (master_listed && marm && ndofn >= 6) {
    const double a2 = arm[0] * arm[0] + arm[1] * arm[1] + arm[2] * arm[2];
    for (int a = 0; a < 3; ++a) emass(4 + a, nmast) += mm * (a2 - arm[a] * arm[a]);
  }
  if (list) {
    out("Rigid_b_node inertial tensors");
    out(fmt::I(npo_db::label(nmast), 10) + fmt::E(I[0], 15, 5) + fmt::E(I[4], 15, 5) + fmt::E(I[8], 15, 5));
    for (int a = 0; a < 3; ++a)
      out(fmt::X(10) + fmt::E(ll[3 * a], 15, 5) + fmt::E(ll[3 * a + 1], 15, 5) + fmt::E(ll[3 * a + 2], 15, 5));
  }
}

void rigb10(int nelem, const imat& lnods, int nmast, int nnode) {
  if (nelem <= 0 || nnode <= 0 || nmast < 1) return;
  const int ndime = ctrl_db::ndime;
  const rmat& emass = npo_db::emass;
  rmat& coora = npo_db::coora;
  rmat& coord = npo_db::coord;

  // One used flag per node number that the body names, so that a node
  // shared by several elements counts once. The master joins once, with
  // its own mass, even when it is listed among the body's nodes.
  int lo = nmast, hi = nmast;
  for (int e = 1; e <= nelem; ++e)
    for (int k = 1; k <= nnode; ++k) {
      const int n = lnods(k, e);
      if (n < 1) continue;
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  std::vector<char> used(std::size_t(hi - lo + 1), 0);
  // Visits every node of the body once but the master, in element order.
  const auto each_node = [&](auto&& visit) {
    std::fill(used.begin(), used.end(), 0);
    for (int e = 1; e <= nelem; ++e)
      for (int k = 1; k <= nnode; ++k) {
        const int n = lnods(k, e);
        if (n < 1 || n == nmast || used[std::size_t(n - lo)]) continue;
        used[std::size_t(n - lo)] = 1;
        visit(n);
      }
  };

  double F[3] = {0.0, 0.0, 0.0};
  double M = 0.0;
  each_node([&](int n) {
    for (int k = 1; k <= ndime; ++k) F[k - 1] += coora(k, n) * emass(k, n);
    M += emass(1, n);
  });
  out("");
  out("");
  out("    Node" + fmt::X(7) + "X" + fmt::X(14) + "Y" + fmt::X(14) + "Z" + fmt::X(12) + "Mass");
  for (int k = 1; k <= ndime; ++k) F[k - 1] += coora(k, nmast) * emass(k, nmast);
  M += emass(1, nmast);

  double moved = 0.0;
  for (int k = 1; k <= ndime; ++k) moved += (coora(k, nmast) - coord(k, nmast)) * (coora(k, nmast) - coord(k, nmast));
  if (M > 0.0) {
    const bool at_start = std::sqrt(moved) < 1.0e-12;
    std::string row = fmt::I(nmast, 8);
    for (int k = 1; k <= ndime; ++k) {
      coora(k, nmast) = F[k - 1] / M;
      if (at_start) coord(k, nmast) = coora(k, nmast);
      row += fmt::F(coora(k, nmast), 15, 10);
    }
    out(row + fmt::F(M, 15, 10));
  }

  if (ctrl_db::neulr <= 0 || !flagged(nmast)) return;

  // The inertia about the master's position. The master's own mass sits
  // there, so it adds nothing.
  double c[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= ndime; ++k) c[k - 1] = coora(k, nmast);
  double I[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // 3 by 3, column by column
  double I2 = 0.0;
  each_node([&](int n) {
    double r[3] = {0.0, 0.0, 0.0};
    for (int k = 1; k <= ndime; ++k) r[k - 1] = coora(k, n) - c[k - 1];
    const double m = emass(1, n);
    if (ndime == 2) {
      I2 += m * (r[0] * r[0] + r[1] * r[1]);
      return;
    }
    const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) I[3 * j + i] += m * ((i == j ? r2 : 0.0) - r[i] * r[j]);
  });
  out("    node inertial tensors");
  if (ndime == 2) {
    out(fmt::I(nmast, 7) + fmt::E(I2, 15, 5));
    return;
  }
  const double* ll = principal_axes(I, nmast);
  out(fmt::I(nmast, 7) + fmt::E(I[0], 15, 5) + fmt::E(I[4], 15, 5) + fmt::E(I[8], 15, 5));
  for (int a = 0; a < 3; ++a)
    out(fmt::X(10) + fmt::F(ll[3 * a], 12, 7) + fmt::F(ll[3 * a + 1], 12, 7) + fmt::F(ll[3 * a + 2], 12, 7));
}

}  // namespace vosk::ele10_db
