// The critical time step of a QUAD4 set (task INCDLT) and the stable limit
// of one element's lumped system.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "auxil/sym_eigen.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solid/nodal_step.h"
#include "quad4/ele03_db.h"
#include "quad4/kinematics3.h"

namespace vosk::ele03_db {

namespace {

// The shape functions and natural derivatives at the points of the 2 x 2
// rule (weight 1 each), g = (i - 1) 2 + j.
struct codelt3_rule {
  double shape[4][4];
  double deriv[4][8];
  codelt3_rule() {
    double p[2], w[2];
    gaussq(2, p, w);
    int g = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j, ++g) shape3(deriv[g], shape[g], p[i], p[j], 4);
  }
};

const codelt3_rule& codelt3_points() {
  static const codelt3_rule rule;
  return rule;
}

}  // namespace

// K = sum over the points of B^T D B dv with the small-strain matrix D of
// the problem type (in plane stress E / (1 - nu^2) (1, nu; nu, 1) and G,
// else lambda + 2G, lambda and G with the hoop row in axisymmetry), the
// masses m_n = rho V d_n / sum d (d_n the integral of N_n^2); the limit is
// 2 / sqrt of the largest eigenvalue of M^-1/2 K M^-1/2. The thickness of
// plane stress and the 2 pi of axisymmetry multiply K and M alike and are
// left out. In axisymmetry the radial freedom of a node on the axis (radius
// below 1e-6 of the element's size) takes no part: such a node cannot leave
// the axis, and its hoop term would halve the step of every element there.
double element_limit3(const double* elcod, double rho, double e, double nu, int ntype, double* masses) {
  const codelt3_rule& rule = codelt3_points();
  const bool axisym = ntype == 3;
  double d[4][4] = {};
  const double g = e / (2.0 * (1.0 + nu));
  if (ntype == 1) {
    const double c = e / (1.0 - nu * nu);
    d[0][0] = d[1][1] = c;
    d[0][1] = d[1][0] = c * nu;
  } else {
    const double lam = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
    for (int i : {0, 1, 3})
      for (int j : {0, 1, 3}) d[i][j] = lam + (i == j ? 2.0 * g : 0.0);
  }
  d[2][2] = g;
  const int ncomp = axisym ? 4 : 3;

  double kmat[8][8] = {}, diag[4] = {}, vol = 0.0;
  double cartd[8], bmatx[32];
  for (int p = 0; p < 4; ++p) {
    double det = 0.0;
    int failed = 0;
    // the sign alone is tested here: no report
    const double* dn = rule.deriv[p];
    double j11 = 0.0, j21 = 0.0, j12 = 0.0, j22 = 0.0;
    for (int n = 0; n < 4; ++n) {
      j11 += elcod[2 * n] * dn[n];
      j21 += elcod[2 * n + 1] * dn[n];
      j12 += elcod[2 * n] * dn[4 + n];
      j22 += elcod[2 * n + 1] * dn[4 + n];
    }
    det = j11 * j22 - j12 * j21;
    if (!(det > 0.0)) return 0.0;
    jacob3(cartd, dn, det, elcod, 0, 4, failed);
    double r = 1.0;
    if (axisym) {
      r = 0.0;
      for (int n = 0; n < 4; ++n) r += rule.shape[p][n] * elcod[2 * n];
      if (!(r > 0.0)) return 0.0;
    }
    bmatx3(bmatx, cartd, r, ntype, rule.shape[p]);
    const double dv = det * r;
    vol += dv;
    for (int n = 0; n < 4; ++n) diag[n] += rule.shape[p][n] * rule.shape[p][n] * dv;
    // DB(c, k) for the freedoms k = (n - 1) 2 + dof, then B^T D B
    double db[4][8];
    for (int c = 0; c < ncomp; ++c)
      for (int k = 0; k < 8; ++k) {
        double s = 0.0;
        for (int q = 0; q < ncomp; ++q) s += d[c][q] * bmatx[8 * q + k];
        db[c][k] = s;
      }
    for (int k = 0; k < 8; ++k)
      for (int l = k; l < 8; ++l) {
        double s = 0.0;
        for (int c = 0; c < ncomp; ++c) s += bmatx[8 * c + k] * db[c][l];
        kmat[k][l] += s * dv;
      }
  }
  const double sumd = diag[0] + diag[1] + diag[2] + diag[3];
  if (!(sumd > 0.0) || !(rho > 0.0)) return 0.0;
  if (masses)
    for (int n = 0; n < 4; ++n) masses[n] = rho * vol * diag[n] / sumd;

  double size = 0.0;
  for (int n = 0; n < 4; ++n) {
    const int m = (n + 1) % 4;
    size = std::max(size, std::hypot(elcod[2 * m] - elcod[2 * n], elcod[2 * m + 1] - elcod[2 * n + 1]));
  }
  int keep[8], nk = 0;
  double rsq[8];
  for (int k = 0; k < 8; ++k) {
    const int n = k / 2;
    if (axisym && k % 2 == 0 && elcod[2 * n] <= 1.0e-6 * size) continue;
    const double mass = rho * vol * diag[n] / sumd;
    if (!(mass > 0.0)) return 0.0;
    rsq[nk] = 1.0 / std::sqrt(mass);
    keep[nk++] = k;
  }
  double a[64];
  for (int i = 0; i < nk; ++i)
    for (int j = 0; j < nk; ++j) {
      const int k = std::min(keep[i], keep[j]), l = std::max(keep[i], keep[j]);
      a[i * nk + j] = kmat[k][l] * rsq[i] * rsq[j];
    }
  const double top = sym_largest_eigenvalue(a, nk);
  return top > 0.0 ? 2.0 / std::sqrt(top) : 0.0;
}

// The element step is the smaller of L sqrt(rho_s / E), L the shortest side
// of positive length in the current coordinates (rho_s = rho mscal), and
// the element's own stable limit: with E alone the side estimate lies
// above the limit of all but the unit-ratio materials (plane strain, nu =
// 0.3: 1.39 times a square's limit), and a skewed element is stiffer than
// its sides tell.
void codelt3(int nelem, double& deltc, const imat& lnods, const ivec& matno, const rmat& coord, bool sms, double alp,
             double /*thl*/) {
  const int ntype = ctrl_db::ntype;
  // pass 0 gathers the nodes' masses and demands, pass 1 takes each
  // element's step grown by its shares of its nodes' masses
  // (solid/nodal_step.h), as QUADL's: a small element amid large ones, whose
  // nodes carry their masses, is no longer held to its own masses (a small
  // cell amid cells five times its size ran stable to 2.2 to 3 times its
  // step). Not in axisymmetry, where the nodes on the axis set the highest
  // mode.
  //
  // The elements' own steps and masses are formed in parallel over the
  // elements (loop_grains::quad4_step) and kept by element; the nodes'
  // shares are summed in element order on one thread, and the grown steps
  // are taken in parallel again, each thread keeping the least of its block
  // and the least of those taken at the end: a minimum, the same on any
  // thread count.
  // (the loops' threads reach the calling thread's work through these
  // references, not their own thread_local copies)
  thread_local nodal_step_shares shares_of_caller;
  thread_local std::vector<double> own_of_caller;  // (5, nelem): the element's step (0 none), then its masses
  nodal_step_shares& shares = shares_of_caller;
  std::vector<double>& own = own_of_caller;
  shares.start(int(coord.size(2)));
  const bool grow = ntype != 3;
  if (nelem <= 0) return;
  // the sections once before the loops (section_at3 stops there)
  for (int e = 1, last = -1; e <= nelem; ++e)
    if (const int s = matno(e) % 1000; s != 0 && s != last) section_at3(last = s, "CODELT3");
  if (own.size() < 5 * std::size_t(nelem)) own.resize(5 * std::size_t(nelem));
  const int nth = loop_threads(nelem, loop_grains::quad4_step);
  in_blocks(nelem, loop_grains::quad4_step, nth, [&](long long b, long long end) {
    int osec = -1;
    double rhos = 0.0, young = 0.0, poiss = 0.0, f = 0.0;
    double elcod[8];
    for (int e = int(b) + 1; e <= int(end); ++e) {
      double* w = own.data() + 5 * std::size_t(e - 1);
      const int s = matno(e) % 1000;
      if (s == 0) {  // no section: no mass, no step
        w[0] = 0.0;
        continue;
      }
      if (s != osec) {
        const mat_dba::mater& m = *mat_dba::psecs(s).p->mtbas;
        rhos = m.prope(5) * ctrl_db::mscal;
        young = m.prope(1);
        poiss = m.prope(2);
        f = std::sqrt(rhos / young);
        osec = s;
      }
      gather3(lnods, coord, e, elcod);
      double l2[4];
      side_lengths2(elcod, sms, alp, l2);
      double h2 = std::numeric_limits<double>::max();
      for (const double v : l2)
        if (v > 0.0 && v < h2) h2 = v;
      double dt = std::sqrt(h2) * f;
      double* mass = w + 1;
      std::fill(mass, mass + 4, 0.0);
      const double limit = element_limit3(elcod, rhos, young, poiss, ntype, mass);
      if (limit > 0.0 && limit < dt) dt = limit;
      w[0] = dt;
    }
  });
  if (grow)
    for (int e = 1; e <= nelem; ++e) {
      const double* w = own.data() + 5 * std::size_t(e - 1);
      if (w[0] > 0.0)
        for (int n = 0; n < 4; ++n) shares.add(lnods(n + 1, e), 0, w[1 + n], w[0] * w[0]);
    }
  const double least = least_in_blocks(nelem, nth, [&](long long i) {
    const int e = int(i) + 1;
    if (matno(e) % 1000 == 0) return std::numeric_limits<double>::max();
    const double* w = own.data() + 5 * std::size_t(i);
    double dt = w[0];
    const int nodes[4] = {lnods(1, e), lnods(2, e), lnods(3, e), lnods(4, e)};
    if (grow && dt > 0.0) dt = std::sqrt(shares.grown_step2(nodes, w + 1, 4, 0, dt * dt));
    return dt;
  });
  if (least < deltc) deltc = least;
}

}  // namespace vosk::ele03_db
