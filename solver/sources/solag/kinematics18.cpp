// Kinematics of the SOLAG internal-force loop (see kinematics18.h).
#include "solag/kinematics18.h"

#include <cmath>

#include "solag/ele18_kernels.h"
#include "solag/geometry18.h"

namespace vosk::ele18_db {

namespace {

// The symmetric tensor t(6) as a 3 x 3 matrix by columns, and back.
void kin18_full(const double* t, double* a) {
  // In column storage entry (i, j) sits at 3*j + i, so each shear goes to two places: t[3] (12)
  // fills a[1], row 2 of column 1, and a[3], row 1 of column 2.
  a[0] = t[0], a[4] = t[1], a[8] = t[2];
  a[1] = a[3] = t[3];
  a[2] = a[6] = t[4];
  a[5] = a[7] = t[5];
}

// c = a^T b a (3 x 3 by columns).
void kin18_congruent(const double* a, const double* b, double* c) {
  // The product b a is formed in full first, so c may share storage with b. It must not share it
  // with a, which is still read while c is written.
  double ba[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) ba[3 * j + i] = b[i] * a[3 * j] + b[3 + i] * a[3 * j + 1] + b[6 + i] * a[3 * j + 2];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      c[3 * j + i] = a[3 * i] * ba[3 * j] + a[3 * i + 1] * ba[3 * j + 1] + a[3 * i + 2] * ba[3 * j + 2];
}

// The in-plane tangents of the four sampling points: gas(s, i, k) = the sum
// over the nodes of tangent_weight[s][k][n] x(i, n). Without alshf only
// layer 0 (the mid-surface) is used; with it layer 0 is the face zeta = +1
// (nodes 5 to 8) and layer 1 the face zeta = -1.
constexpr double shear18_quarter = 0.25, shear18_half = 0.5;
constexpr int shear18_mid[4][8] = {{-1, 0, 0, 1, -1, 0, 0, 1},
                                   {-1, 1, 0, 0, -1, 1, 0, 0},
                                   {0, -1, 1, 0, 0, -1, 1, 0},
                                   {0, 0, 1, -1, 0, 0, 1, -1}};

}  // namespace

void defgrad18(const double* x, const double* cd, double* f) {
  for (int j = 0; j < 3; ++j) {
    const double* d = cd + 8 * j;
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int n = 0; n < 8; ++n) v += x[3 * n + i] * d[n];
      f[3 * j + i] = v;
    }
  }
}

// The off-diagonal products are not doubled: C12 already equals 2 E12, the engineering shear, so
// the strain forms below copy the shears unchanged.
void rcg18(const double* f, double* c) {
  const double* f1 = f;
  const double* f2 = f + 3;
  const double* f3 = f + 6;
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  c[0] = dot(f1, f1);
  c[1] = dot(f2, f2);
  c[2] = dot(f3, f3);
  c[3] = dot(f1, f2);
  c[4] = dot(f1, f3);
  c[5] = dot(f2, f3);
}

void green_dev18(const double* c, double tth, double* e, double& m) {
  // A third of the trace of the Green strain. With C11 = 1.21, C22 = C33 = 1 and no shear, mc =
  // 0.035 and the normal components become 0.14, -0.07 and -0.07, which sum to zero.
  const double mc = (c[0] + c[1] + c[2] - 3.0) / 6.0;
  for (int k = 0; k < 3; ++k) e[k] = c[k] - 1.0 - 2.0 * mc;
  for (int k = 3; k < 6; ++k) e[k] = c[k];
  m = mc - tth;
}

void green_full18(const double* c, double* e) {
  for (int k = 0; k < 3; ++k) e[k] = (c[k] - 1.0) / 2.0;
  for (int k = 3; k < 6; ++k) e[k] = c[k];
}

void log_strain18(const double* c, double tth, double* e, double& m, double* r, double* lb, int& flag, int& ierr) {
  static constexpr double none[3] = {0.0, 0.0, 0.0};
  // lgst18 gets its tensor in e and leaves the strain there, so the copy keeps the caller's c
  // intact.
  for (int k = 0; k < 6; ++k) e[k] = c[k];
  double j3 = 0.0;
  lgst18(e, none, r, lb, "RESVPL", ierr, flag, j3);
  m = j3 - tth;
}

// The stress is turned into the principal axes, scaled there component by component, and turned
// back.
void pk2_from_log18(const double* t, const double* r, const double* lb, double* s) {
  double tf[9], tp[9];
  kin18_full(t, tf);
  kin18_congruent(r, tf, tp);  // T' = R^T T R
  double sp[9];
  for (int i = 0; i < 3; ++i) {
    sp[4 * i] = tp[4 * i] / (lb[i] * lb[i]);
    for (int j = i + 1; j < 3; ++j) {
      double f;
      // For equal stretches the logarithmic quotient is 0/0 and for close ones it loses digits, so
      // its limit is used instead. The two forms join smoothly: for 1.1 and 1.0 the quotient gives
      // 0.9077 and 1/(lbi lbj) gives 0.9091.
      if (std::abs(lb[i] - lb[j]) <= 1e-6)
        f = 1.0 / (lb[i] * lb[j]);
      else
        f = 2.0 * std::log(lb[i] / lb[j]) / (lb[i] * lb[i] - lb[j] * lb[j]);
      sp[3 * j + i] = sp[3 * i + j] = tp[3 * j + i] * f;
    }
  }
  // S = R S' R^T: the congruence by R^T
  double rt[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) rt[3 * j + i] = r[3 * i + j];
  double sf[9];
  kin18_congruent(rt, sp, sf);
  s[0] = sf[0], s[1] = sf[4], s[2] = sf[8];
  s[3] = sf[3], s[4] = sf[6], s[5] = sf[7];
}

void pk2_rubber18(const double* bp, const double* r, const double* lb, double* s) {
  double si[3];
  // Principal values of the stress, before spectral18 assembles them along r. With lb = 2, bp = 3
  // and p = 4 the value is (3 + 4/2)/2 = 2.5. A zero stretch would divide by zero.
  for (int k = 0; k < 3; ++k) si[k] = (bp[k] + bp[3] / lb[k]) / lb[k];
  spectral18(si, r, s);
}

void force18(const double* cd, const double* f, const double* s, double dvol, double* rl) {
  // P = F S (first Piola-Kirchhoff), rl(:, n) += dvol P cd(n, :)
  double p[9];
  // dvol is folded into P here, once per point, which leaves it out of the node loop. The forces
  // are added to rl, so the caller must clear rl before the first point.
  for (int i = 0; i < 3; ++i) {
    const double f1 = f[i], f2 = f[3 + i], f3 = f[6 + i];
    p[i] = dvol * (f1 * s[0] + f2 * s[3] + f3 * s[4]);
    p[3 + i] = dvol * (f1 * s[3] + f2 * s[1] + f3 * s[5]);
    p[6 + i] = dvol * (f1 * s[4] + f2 * s[5] + f3 * s[2]);
  }
  for (int n = 0; n < 8; ++n) {
    const double c1 = cd[n], c2 = cd[8 + n], c3 = cd[16 + n];
    for (int i = 0; i < 3; ++i) rl[3 * n + i] += p[i] * c1 + p[3 + i] * c2 + p[6 + i] * c3;
  }
}

void force18_shell(const double* cd, const double* f, const double* s, double dvol, double* rl) {
  double p[9];
  for (int i = 0; i < 3; ++i) {
    const double f1 = f[i], f2 = f[3 + i], f3 = f[6 + i];
    // s[4] and s[5] are not read anywhere in this routine. Adding them here would count the
    // transverse shear forces twice once add_rows has run. The normal stress s33 still acts
    // through the third column of f.
    p[i] = dvol * (f1 * s[0] + f2 * s[3]);
    p[3 + i] = dvol * (f1 * s[3] + f2 * s[1]);
    p[6 + i] = dvol * f3 * s[2];
  }
  for (int n = 0; n < 8; ++n) {
    const double c1 = cd[n], c2 = cd[8 + n], c3 = cd[16 + n];
    for (int i = 0; i < 3; ++i) rl[3 * n + i] += p[i] * c1 + p[3 + i] * c2 + p[6 + i] * c3;
  }
}

void shear18::sample(const double* x, const rarr3& nfdas, bool two_layers, const double* v) {
  alshf = two_layers;
  const int nl = alshf ? 2 : 1;
  const double* nf = nfdas.data();  // nfdas(s, n, k) at [(k*8 + n)*2 + s]
  double gas[24], tas[24];          // (2, 3, 4) at [(k*3 + i)*2 + s]
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < nl; ++s) {
      double g[3] = {0.0, 0.0, 0.0}, t[3] = {0.0, 0.0, 0.0};
      for (int n = 0; n < 8; ++n) {
        // mid-surface: a quarter of the edge's four nodes; a face: half of its two
        double w = 0.0;
        // With two layers a node gets a weight on its own face alone: for k = 0 and s = 0 nodes 5
        // and 8 get -0.5 and +0.5 and nodes 1 to 4 get zero. The normal derivative d below still
        // runs over all eight nodes.
        if (!alshf)
          w = shear18_quarter * shear18_mid[k][n];
        else if ((s == 0) == (n >= 4))
          w = shear18_half * shear18_mid[k][n];
        const double d = nf[(k * 8 + n) * 2 + s];
        for (int i = 0; i < 3; ++i) {
          g[i] += w * x[3 * n + i];
          t[i] += d * x[3 * n + i];
        }
      }
      // The sampled shear is the product of the in-plane tangent g and the derivative t of the
      // position along the local normal, both at the current coordinates.
      sv[k][s] = g[0] * t[0] + g[1] * t[1] + g[2] * t[2];
      for (int i = 0; i < 3; ++i) {
        gas[(k * 3 + i) * 2 + s] = g[i];
        tas[(k * 3 + i) * 2 + s] = t[i];
      }
      // gas and tas start uninitialised and go to bsma18 whole, so the unused second layer is
      // cleared here.
      if (!alshf) {
        gas[(k * 3 + 0) * 2 + 1] = gas[(k * 3 + 1) * 2 + 1] = gas[(k * 3 + 2) * 2 + 1] = 0.0;
        tas[(k * 3 + 0) * 2 + 1] = tas[(k * 3 + 1) * 2 + 1] = tas[(k * 3 + 2) * 2 + 1] = 0.0;
        sv[k][1] = 0.0;
      }
    }
  bsma18(gas, tas, nf, alshf, bs, bsa);
  // Without v, or with two layers, rate keeps whatever it held before and must not be read as
  // belonging to this element.
  if (!v || alshf) return;
  for (int k = 0; k < 4; ++k) {
    double d = 0.0;
    // The index a = 3n + i runs through the row and the velocities v(3, 8) in the same order, so
    // the rate is a plain product of the two.
    for (int a = 0; a < 24; ++a) d += bs[k * 24 + a] * v[a];
    rate[k] = d;
  }
}

void shear18::weights(double xi, double eta, double zeta, const double* jac, double w13[4][2],
                      double w23[4][2]) const {
  // a (along xi) from points 2 and 4, b (along eta) from points 1 and 3;
  // C13 = jac(1,1) a + jac(2,1) b, C23 = jac(1,2) a + jac(2,2) b
  const double j11 = jac[0], j21 = jac[1], j12 = jac[2], j22 = jac[3];
  // Linear interpolation between opposite edges: at xi = 0.5 point 1 (xi = -1) weighs 0.25 and
  // point 3 (xi = +1) weighs 0.75. Each pair sums to 1.
  const double wk[4] = {0.5 * (1.0 - xi), 0.5 * (1.0 - eta), 0.5 * (1.0 + xi), 0.5 * (1.0 + eta)};
  // In the mid-surface form the second layer weighs zero, yet its entries are still written, so
  // w13 and w23 are fully defined in both forms.
  double lay[2] = {1.0, 0.0};
  if (alshf) {
    lay[0] = 0.5 * (1.0 + zeta);  // face zeta = +1
    lay[1] = 0.5 * (1.0 - zeta);
  }
  for (int k = 0; k < 4; ++k) {
    const bool along_xi = k == 1 || k == 3;
    for (int s = 0; s < 2; ++s) {
      const double w = wk[k] * lay[s];
      w13[k][s] = w * (along_xi ? j11 : j21);
      w23[k][s] = w * (along_xi ? j12 : j22);
    }
  }
}

void shear18::at_point(const double w13[4][2], const double w23[4][2], double& c13, double& c23) const {
  c13 = c23 = 0.0;
  // The layer count follows the alshf stored by sample, so sample has to run for the element
  // before its points are evaluated.
  const int nl = alshf ? 2 : 1;
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < nl; ++s) {
      c13 += w13[k][s] * sv[k][s];
      c23 += w23[k][s] * sv[k][s];
    }
}

// Since the sampling rows belong to the element and not to a point, the coefficients can be summed
// over the points first and the 24-term rows applied once at the end.
void shear18::add_rows(const double coef[4][2], double* rl) const {
  if (!alshf) {
    for (int k = 0; k < 4; ++k) {
      const double c = coef[k][0];
      const double* b = bs + k * 24;
      for (int a = 0; a < 24; ++a) rl[a] += c * b[a];
    }
    return;
  }
  for (int k = 0; k < 4; ++k) {
    const double c0 = coef[k][0], c1 = coef[k][1];
    // The two layers are interleaved, so a point's block is 48 long: entry a of layer 0 is at 2a
    // and that of layer 1 at 2a + 1.
    const double* b = bsa + k * 48;
    for (int a = 0; a < 24; ++a) rl[a] += c0 * b[2 * a] + c1 * b[2 * a + 1];
  }
}

}  // namespace vosk::ele18_db
