// Critical time step, lumped masses and pseudo-static masses of the PRISM
// sets (tasks INCDLT, LUMASS, SLUMAS).
//
// The step and the pseudo-static masses share one bound of each prism's
// highest frequency, worked out from the element itself rather than from
// its edges: with the shape-function gradients b_n of its two Gauss points
// (along the element's material axes, on the current coordinates) and its
// nodal masses m_n, the energy of any motion is at most
//   isotropic:  lambda (div u)^2 + 2 mu |grad u|^2  at every point,
//   a matrix D: s (a1 |du/dy1|^2 + a2 |du/dy2|^2 + a3 |du/dy3|^2),
// with a_k = D_kk along the material axes y_k and s the largest ratio of
// the energy of D to that weighted norm over all gradients. So omega^2 rho
// is at most lambda Ld + 2 mu Ll (or s Ll with the weights), Ld and Ll the
// largest eigenvalues of the divergence form (2 x 2, one row a point) and
// of the gradient form (6 x 6, one row a node) over the masses per unit
// density, the points weighted by their current volumes. The step never
// exceeds the element's own limit 2 / omega, for any shape: it equals it
// for Poisson's ratio 0 and stays within 5 % of it for other ratios (flat,
// sheared and skewed prisms included), within a fifth for a strongly
// orthotropic matrix. The shortest edge over the bar speed overshot the
// limit up to 1.8 times at nu = 0.3, the edge transit times of a matrix up
// to 1.5 times, and even the smallest height over the dilatational wave
// speed overshoots it 1.3 times on a sheared prism. Squared steps
// throughout; the step takes one square root per set.
//
// Selective mass scaling (the set's lateral edges 1-4, 2-5, 3-6 are the
// fibres through the thickness): a lateral edge shorter than thl has the
// inverse mass of its fibre, alp diag(1 / m_i, 1 / m_j) + (1 - alp) /
// (m_i + m_j) on the pair, as the explicit update scales the relative
// accelerations of a fibre by alp; other edges, and the edges in the
// triangles, which no fibre slows, keep their masses.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "auxil/shape_functions.h"
#include "auxil/sym_eigen.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "matdb/rubber_law.h"
#include "prism/ele16_db.h"
#include "solag/ele18_kernels.h"
#include "solid/shape_library.h"

namespace vosk::ele16_db {

namespace {

constexpr double prism_huge = std::numeric_limits<double>::max();

double prism_slot(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// The section at position matno (a clear stop rather than a fault when the
// element names none).
const mat_dba::section& prism_section(int matno, const char* who) {
  if (matno < 1 || matno > int(mat_dba::psecs.size()) || !mat_dba::psecs(matno).p)
    runen3(std::string(who) + ": no section at position " + std::to_string(matno));
  const mat_dba::section& s = *mat_dba::psecs(matno).p;
  if (s.mabas >= 0 && !s.mtbas) runen3(std::string(who) + ": the section has no material");
  return s;
}

// The element's node coordinates.
void prism_gather(const ele16& e, const rmat& coord, fmat<double, 3, 6>& x) {
  for (int n = 1; n <= 6; ++n) {
    const double* c = coord.ptr(1, e.lnods(n));
    for (int i = 1; i <= 3; ++i) x(i, n) = c[i - 1];
  }
}

// The lateral edges (fibres) whose squared length is below thl2: scaled[p]
// for the pair p + 1, p + 4; none without selective mass scaling.
void prism_fibres(const fmat<double, 3, 6>& x, bool sms, double thl2, bool (&scaled)[3]) {
  for (int p = 0; p < 3; ++p) {
    scaled[p] = false;
    if (!sms) continue;
    double l2 = 0.0;
    for (int i = 1; i <= 3; ++i) {
      const double d = x(i, p + 4) - x(i, p + 1);
      l2 += d * d;
    }
    scaled[p] = l2 < thl2;
  }
}

// The moduli of one section's bound. Isotropic (a base material of type 1
// or 6): Lame's lambda and the shear modulus of the force loop (type 1: G
// and K - 2 G / 3 of prope(3), prope(4); type 6: the initial shear modulus
// and the initial tangent of its volumetric law). Otherwise the matrix D
// (the section's own rprop(6..41), a material's 3-D matrix, for the
// composite of type 92 props(5..40)) in the element's material axes, its
// weights a_k = D_kk and the ratio s.
struct prism_wave {
  bool isotro = false;
  double lam = 0.0, mu = 0.0;
  double a[3] = {};
  double s = 0.0;
  double rho = 0.0;

  void load(const mat_dba::section& sec) {
    *this = prism_wave{};
    double d[6][6] = {};
    if (sec.mabas >= 0) {
      const mat_dba::mater& m = *sec.mtbas;
      rho = prism_slot(m.prope, 5);
      if (m.mtype == 1 || m.mtype == 6) {
        isotro = true;
        mu = prism_slot(m.prope, 3);
        double k = prism_slot(m.prope, 4);
        if (m.mtype == 6 && m.prope.allocated() && m.prope.size() >= 18)
          k = rub_law(m.prope.data() + 6, m.matdef(8)).volumetric2(1.0);
        lam = k - 2.0 * mu / 3.0;
        return;
      }
      for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
          d[i - 1][j - 1] = m.mtype == 92 ? prism_slot(m.props, 4 + i + 6 * (j - 1))
                                          : prism_slot(m.prope, 44 + i + 6 * (j - 1));
    } else {
      rho = prism_slot(sec.rprop, 3);
      for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i) d[i - 1][j - 1] = prism_slot(sec.rprop, 5 + i + 6 * (j - 1));
    }
    // The energy e^T D e of the engineering strains of a gradient H (9
    // entries H(i, k) = du_i / dy_k at 3 i + k) over the weighted norm.
    double largest = 0.0;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, d[k][k]);
    if (!(largest > 0.0)) return;  // no stiffness: no bound
    for (int k = 0; k < 3; ++k) a[k] = std::max(d[k][k], 1.0e-6 * largest);
    double ee[6][9] = {};
    static constexpr int pair[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int i = 0; i < 3; ++i) ee[i][4 * i] = 1.0;
    for (int r = 0; r < 3; ++r) {
      ee[3 + r][3 * pair[r][0] + pair[r][1]] = 1.0;
      ee[3 + r][3 * pair[r][1] + pair[r][0]] = 1.0;
    }
    double q[81];
    for (int x1 = 0; x1 < 9; ++x1)
      for (int y = 0; y < 9; ++y) {
        double v = 0.0;
        for (int p = 0; p < 6; ++p)
          for (int c = 0; c < 6; ++c) v += ee[p][x1] * 0.5 * (d[p][c] + d[c][p]) * ee[c][y];
        q[9 * x1 + y] = v / std::sqrt(a[x1 % 3] * a[y % 3]);
      }
    s = std::max(sym_largest_eigenvalue(q, 9), 0.0);
  }
};

// The shape functions of the two points at the triangle centroid
// (coordinate third) and zeta = -+1/sqrt(3).
struct prism_rule {
  double shape[2][6];
  double deriv[2][18];

  explicit prism_rule(double third) {
    double pos[2], wei[2];
    gaussq(2, pos, wei);
    for (int g = 0; g < 2; ++g) shape4(6, shape[g], deriv[g], third, third, pos[g]);
  }

  // diagm(n) = sum over the points of N_n det J 0.5 scale; false when a
  // determinant is zero or negative (jacob5 has reported it, as element 999).
  bool shares(const fmat<double, 3, 6>& x, double scale, double (&diagm)[6]) const {
    bool ok = true;
    for (double& m : diagm) m = 0.0;
    for (int g = 0; g < 2; ++g) {
      double cd[18], detj = 0.0;
      int err = 0;
      jacob5(cd, deriv[g], detj, x.data(), 6, 999, err);
      if (err != 0) ok = false;
      const double w = scale * detj * 0.5;
      for (int n = 0; n < 6; ++n) diagm[n] += shape[g][n] * w;
    }
    return ok;
  }

  // The element's masses per unit density from its point volumes.
  void masses(const ele16& e, double (&v)[6]) const {
    for (int n = 0; n < 6; ++n) v[n] = shape[0][n] * e.dvol(1) + shape[1][n] * e.dvol(2);
  }
};

// omega^2 rho of the element's bound on the coordinates x with the masses
// per unit density v and the fibres scaled; 0 when a point is turned inside
// out (that element gives no step: its forces stop the run).
double prism_rate(const ele16& e, const fmat<double, 3, 6>& x, const double (&v)[6], const bool (&scaled)[3],
                  double alp, const prism_wave& w) {
  // R with R R^T the inverse mass, column by column: rd[n] on the diagonal,
  // ro[p] the entry (p + 3, p) of a scaled fibre.
  double rd[6], ro[3];
  for (int n = 0; n < 6; ++n) rd[n] = 1.0 / std::sqrt(v[n]);
  for (int p = 0; p < 3; ++p) {
    ro[p] = 0.0;
    if (!scaled[p]) continue;
    const double c = (1.0 - alp) / (v[p] + v[p + 3]);
    const double p11 = alp / v[p] + c, p22 = alp / v[p + 3] + c;
    rd[p] = std::sqrt(p11);
    ro[p] = c / rd[p];
    rd[p + 3] = std::sqrt(std::max(p22 - ro[p] * ro[p], 0.0));
  }
  // y[g][k] = R^T b_k at point g: the gradients along material axis k of
  // the six nodes, U^-1 times the reference ones (U the stretch of the
  // point), through R.
  double y[2][3][6], jac[2];
  for (int g = 0; g < 2; ++g) {
    const int gp = g + 1;
    double f[9];  // f(i, k) = sum of x(i, n) cartd(n, k) by columns
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) {
        double s = 0.0;
        for (int n = 1; n <= 6; ++n) s += x(i + 1, n) * e.cartd(n, k + 1, gp);
        f[3 * k + i] = s;
      }
    const double det = f[0] * (f[4] * f[8] - f[7] * f[5]) - f[3] * (f[1] * f[8] - f[7] * f[2]) +
                       f[6] * (f[1] * f[5] - f[4] * f[2]);
    if (!(det > 0.0)) return 0.0;
    jac[g] = det;
    auto dot = [&f](int a, int b) { return f[3 * a] * f[3 * b] + f[3 * a + 1] * f[3 * b + 1] + f[3 * a + 2] * f[3 * b + 2]; };
    const double c[6] = {dot(0, 0), dot(1, 1), dot(2, 2), dot(0, 1), dot(0, 2), dot(1, 2)};
    double r[9], lb[3];
    int flag = 0;
    ele18_db::eige18(c, r, lb, flag);
    if (!(lb[0] > 0.0 && lb[1] > 0.0 && lb[2] > 0.0)) return 0.0;
    double inv[3];
    for (int m = 0; m < 3; ++m) inv[m] = 1.0 / std::sqrt(lb[m]);
    double u[9];  // U^-1 by rows
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int m = 0; m < 3; ++m) s += r[3 * m + i] * inv[m] * r[3 * m + j];
        u[3 * i + j] = s;
      }
    for (int k = 0; k < 3; ++k) {
      double b[6];
      for (int n = 0; n < 6; ++n)
        b[n] = u[3 * k] * e.cartd(n + 1, 1, gp) + u[3 * k + 1] * e.cartd(n + 1, 2, gp) + u[3 * k + 2] * e.cartd(n + 1, 3, gp);
      for (int n = 0; n < 6; ++n) y[g][k][n] = rd[n] * b[n];
      for (int p = 0; p < 3; ++p) y[g][k][p] += ro[p] * b[p + 3];
    }
  }
  // The point weights on the current volumes.
  const double wt[2] = {e.dvol(1) * jac[0], e.dvol(2) * jac[1]};
  // The gradient form: the sum of wt a_k y y^T.
  double a[36] = {};
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 3; ++k) {
      const double f = wt[g] * (w.isotro ? 1.0 : w.a[k]);
      const double* yy = y[g][k];
      for (int i = 0; i < 6; ++i)
        for (int j = i; j < 6; ++j) a[6 * i + j] += f * yy[i] * yy[j];
    }
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < i; ++j) a[6 * i + j] = a[6 * j + i];
  const double ll = sym_largest_eigenvalue(a, 6);
  if (!w.isotro) return w.s * ll;
  // The divergence form: G(g, h) = sqrt(wt_g wt_h) sum over k of y[g][k] . y[h][k].
  double gm[3] = {0.0, 0.0, 0.0};  // (1, 1), (2, 2), (1, 2)
  for (int k = 0; k < 3; ++k)
    for (int n = 0; n < 6; ++n) {
      gm[0] += y[0][k][n] * y[0][k][n];
      gm[1] += y[1][k][n] * y[1][k][n];
      gm[2] += y[0][k][n] * y[1][k][n];
    }
  gm[0] *= wt[0];
  gm[1] *= wt[1];
  gm[2] *= std::sqrt(wt[0] * wt[1]);
  const double h = 0.5 * (gm[0] - gm[1]);
  const double ld = 0.5 * (gm[0] + gm[1]) + std::sqrt(h * h + gm[2] * gm[2]);
  return std::max(w.lam, 0.0) * ld + 2.0 * w.mu * ll;
}

void prism_assemble(const ele16& e, const double (&diagm)[6], double fac, rmat& ymass) {
  for (int n = 1; n <= 6; ++n) {
    double* m = ymass.ptr(1, e.lnods(n));
    const double v = fac * diagm[n - 1];
    m[0] += v;
    m[1] += v;
    m[2] += v;
  }
}

}  // namespace

void delt16(int nelem, const ele16* heade, double& deltc, const rmat& coord, double btscal, bool sms, double alp,
            double thl) {
  const double thl2 = thl * thl;
  double d = (deltc / btscal) * (deltc / btscal);
  bool lowered = false;
  const prism_rule rule(1.0 / 3.0);
  prism_wave w;
  int osec = -1;
  fmat<double, 3, 6> x;
  double v[6];
  bool scaled[3];
  int k = 0;
  for (const ele16* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      w.load(prism_section(e->matno, "DELT16"));
      osec = e->matno;
    }
    prism_gather(*e, coord, x);
    prism_fibres(x, sms, thl2, scaled);
    rule.masses(*e, v);
    if (!(v[0] > 0.0 && v[1] > 0.0 && v[2] > 0.0 && v[3] > 0.0 && v[4] > 0.0 && v[5] > 0.0)) continue;
    const double rate = prism_rate(*e, x, v, scaled, alp, w);
    if (!(rate > 0.0)) continue;
    // dt^2 = 4 rho mscal / (omega^2 rho)
    const double s = 4.0 * w.rho * ctrl_db::mscal / rate;
    if (s < d) {
      d = s;
      lowered = true;
    }
  }
  // A set whose elements do not lower the step leaves it as it came.
  if (lowered) deltc = std::min(deltc, btscal * std::sqrt(d));
}

void luma16(const ele16* heade, rmat& ymass, double& sumat, const rmat& coord) {
  const prism_rule rule(1.0 / 3.0);
  fmat<double, 3, 6> x;
  double diagm[6];
  double rho = 0.0;
  int osec = -1;
  for (const ele16* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      const mat_dba::section& s = prism_section(e->matno, "LUMA16");
      rho = s.mabas < 0 ? prism_slot(s.rprop, 3) : prism_slot(s.mtbas->prope, 5);
      osec = e->matno;
    }
    prism_gather(*e, coord, x);
    // The reference geometry was checked at GAUSSC, on the same points.
    rule.shares(x, rho, diagm);
    prism_assemble(*e, diagm, 1.0, ymass);
    double m = 0.0;
    for (double val : diagm) m += val;
    sumat += m;
  }
}

void slum16(int nelem, const ele16* heade, rmat& ymass, const rmat& coord, double btscal, double dtscal, bool sms,
            double alp, double thl) {
  const double thl2 = thl * thl;
  const double f = ((1.0 / btscal) / dtscal) * ((1.0 / btscal) / dtscal);
  const prism_rule rule(0.333333333333333);
  prism_wave w;
  int osec = -1;
  int failed = 0;  // the label of the first turned element
  fmat<double, 3, 6> x;
  double diagm[6];
  bool scaled[3];
  int k = 0;
  for (const ele16* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    prism_gather(*e, coord, x);
    if (!rule.shares(x, 1.0, diagm)) {
      if (failed == 0) failed = e->numel;
      continue;
    }
    if (e->matno != osec) {
      w.load(prism_section(e->matno, "SLUM16"));
      osec = e->matno;
    }
    prism_fibres(x, sms, thl2, scaled);
    // The density with which the element's bound on these nodal volumes
    // gives the step 1 / (btscal dtscal): f omega^2 rho / 4 per unit volume.
    const double rate = prism_rate(*e, x, diagm, scaled, alp, w);
    prism_assemble(*e, diagm, f * 0.25 * rate, ymass);
  }
  // On the current coordinates a turned element would get a negative mass.
  if (failed != 0) {
    const stop_element at({}, failed);
    runen3("SLUM16: zero or negative volume" + element_here());
  }
}

}  // namespace vosk::ele16_db
