// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of
// the SHELQ sets.
#include <algorithm>
#include <cmath>

#include "mainp/step_setter.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/wave_bound.h"
#include "solid/nodal_step.h"
#include "shelq/ele06_db.h"
#include "shelq/shell_section.h"

namespace vosk::ele06_db {

namespace {

// The lumped masses of element e per unit of rho h (m(4), the shape
// functions over its initial area) and the rotational inertia per unit of
// that mass: h^2 / 12 for an element no longer than sqrt(2/3) h, else l^2
// / 8 with l its longest side in coord, which keeps the rotations no
// faster than the translations.
double element_mass6(const ele06& e, const rmat& coord, double h, double* m) {
  const double ratio = std::sqrt(2.0 / 3.0);
  double l2 = 0.0;
  for (int a = 1; a <= 4; ++a) {
    const int p = e.lnods(a), q = e.lnods(a % 4 + 1);
    double d2 = 0.0;
    for (int k = 1; k <= 3; ++k) d2 += (coord(k, q) - coord(k, p)) * (coord(k, q) - coord(k, p));
    l2 = std::max(l2, d2);
  }
  const double l = std::sqrt(l2);
  for (int a = 1; a <= 4; ++a) {
    m[a - 1] = 0.0;
    for (int g = 1; g <= 4; ++g) m[a - 1] += shape(a, g) * e.dvolu(g);
  }
  return l / h <= ratio ? h * h / 12.0 : l * l * 0.125;
}

}  // namespace

void lumas6(const ele06_list& heade, rmat& emass, const rmat& coord, double& sumat, int iwrit) {
  shell_step_section s;
  double total = 0.0;
  for (const ele06& e : heade) {
    s.load(e.matno);
    double share[4];
    const double inertia = element_mass6(e, coord, s.h, share);
    double area = 0.0;
    for (int g = 1; g <= 4; ++g) area += e.dvolu(g);
    for (int a = 1; a <= 4; ++a) {
      const double m = share[a - 1] * s.rhoh;
      double* em = emass.ptr(1, e.lnods(a));
      em[0] += m;
      em[1] += m;
      em[2] += m;
      em[3] += inertia * m;
      em[4] += inertia * m;
    }
    total += s.rhoh * area;
  }
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "  total mass for shell element :" + fmt::E(total, 15, 7));
  }
  sumat += total;
}

// The element's highest frequency bounded from the gradients of its shape
// functions at its 2 x 2 points (solid/wave_bound.h) in its own plane, with
// its lumped masses and rotational inertias (the lightest node of each): a
// motion u of the nodes stores at most sum_p A_p (lambda s1_p + 2 mu g_p)
// |u|^2 / 2 in the membrane (A_p the points' areas, s1_p and g_p the trace
// and largest eigenvalue of the sum of the gradients' squares there), so
//   membrane  omega_m^2 = h P / m,  P = sum_p A_p (lambda s1_p + 2 mu g_p),
//   bending   omega_b^2 = h^3 / 12 P / I,
//   shear     omega_s^2 = k G h (sum_p A_p g_p / m + A sum N^2 / I)
// (lambda and mu of plane stress, k G = 5/6 of the shear modulus, N the
// centre values 1/4). The shear strain w' - theta of the translations and
// rotations adds its two terms exactly (the largest eigenvalue of the
// strain over the masses); the membrane acts on the in-plane motion,
// bending and shear on the deflection and the rotations, so a flat
// element's highest frequency is max(omega_m^2, omega_b^2 + omega_s^2).
// The centre gradients alone overshoot a tapered element (1.13 times its
// stable step for one nearly a triangle); the points' bound lies at 0.68
// to 0.87 of it for thin to thick, regular to tapered elements, the
// bending and shear taken together as below. A few hundred flops an
// element, no eigen-solve.
namespace {

// The squared highest frequency w2 of element e by the bound above (0: the
// element has none) and its nodes' translational masses mass(4).
double element_frequency6(const ele06& e, shell_step_section& s, const rmat& coora, double* mass) {
  const double gauss6 = 1.0 / std::sqrt(3.0);
  s.load(e.matno);
  double x[4][3];
  for (int a = 0; a < 4; ++a)
    for (int k = 0; k < 3; ++k) x[a][k] = coora(k + 1, e.lnods(a + 1));
  // The element's plane: the normal of its diagonals, e1 along the mean
  // of sides 1-2 and 4-3, the nodes about their centre.
  double d13[3], d24[3], t[3], c[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < 3; ++k) {
    d13[k] = x[2][k] - x[0][k];
    d24[k] = x[3][k] - x[1][k];
    t[k] = x[1][k] + x[2][k] - x[0][k] - x[3][k];
    for (int a = 0; a < 4; ++a) c[k] += 0.25 * x[a][k];
  }
  double n[3] = {d13[1] * d24[2] - d13[2] * d24[1], d13[2] * d24[0] - d13[0] * d24[2],
                 d13[0] * d24[1] - d13[1] * d24[0]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(nn > 0.0)) return 0.0;  // no area: the set-up and the forces stop such an element
  for (double& v : n) v /= nn;
  const double tn = t[0] * n[0] + t[1] * n[1] + t[2] * n[2];
  for (int k = 0; k < 3; ++k) t[k] -= tn * n[k];
  const double tt = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  if (!(tt > 0.0)) return 0.0;
  for (double& v : t) v /= tt;
  const double b[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
  double xl[8];
  for (int a = 0; a < 4; ++a) {
    double r[3];
    for (int k = 0; k < 3; ++k) r[k] = x[a][k] - c[k];
    xl[2 * a] = r[0] * t[0] + r[1] * t[1] + r[2] * t[2];
    xl[2 * a + 1] = r[0] * b[0] + r[1] * b[1] + r[2] * b[2];
  }
  // The points' areas and gradient sums: sp = sum A_p (nu s1 + (1 - nu) g),
  // sg = sum A_p g (the plane-stress lambda is c nu, 2 mu is c (1 - nu)).
  double sp = 0.0, sg = 0.0;
  // q: the shear metric of the four side values at the points, sum_p A_p
  // R_p^T R_p (R_p the side values' interpolation turned by J^-T)
  double q[4][4] = {};
  bool measured = true;
  for (const double xi : {-gauss6, gauss6})
    for (const double eta : {-gauss6, gauss6}) {
      const double dn[4][2] = {{-(1.0 - eta) / 4.0, -(1.0 - xi) / 4.0},
                               {(1.0 - eta) / 4.0, -(1.0 + xi) / 4.0},
                               {(1.0 + eta) / 4.0, (1.0 + xi) / 4.0},
                               {-(1.0 + eta) / 4.0, (1.0 - xi) / 4.0}};
      double a00 = 0.0, a01 = 0.0, a10 = 0.0, a11 = 0.0;
      for (int a = 0; a < 4; ++a) {
        a00 += xl[2 * a] * dn[a][0];
        a01 += xl[2 * a] * dn[a][1];
        a10 += xl[2 * a + 1] * dn[a][0];
        a11 += xl[2 * a + 1] * dn[a][1];
      }
      double s1 = 0.0, g = 0.0;
      if (!wave_bound::gradient_sums_2d(xl, dn, nullptr, s1, g)) {
        measured = false;
        continue;
      }
      const double det = a00 * a11 - a01 * a10, ap = std::abs(det);
      sp += ap * (s.nu * s1 + (1.0 - s.nu) * g);
      sg += ap * g;
      // the covariant shear (sides 1-2 and 4-3 along xi, 2-3 and 1-4
      // along eta, interpolated linearly) turned to the plane's axes
      const double i11 = a11 / det, i12 = -a10 / det, i21 = -a01 / det, i22 = a00 / det;
      const double lx[4] = {0.5 * (1.0 - eta), 0.0, 0.5 * (1.0 + eta), 0.0};
      const double le[4] = {0.0, 0.5 * (1.0 + xi), 0.0, 0.5 * (1.0 - xi)};
      double r0[4], r1[4];
      for (int k = 0; k < 4; ++k) {
        r0[k] = i11 * lx[k] + i12 * le[k];
        r1[k] = i21 * lx[k] + i22 * le[k];
      }
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) q[k][l] += ap * (r0[k] * r0[l] + r1[k] * r1[l]);
    }
  if (!measured) return 0.0;  // a point without area: the set-up and the forces stop such an element
  const double area = 0.5 * nn;
  double share[4];
  const double inertia = element_mass6(e, npo_db::coord, s.h, share);
  for (int a = 0; a < 4; ++a) mass[a] = share[a] * s.rhoh * ctrl_db::mscal;
  const double m = *std::min_element(mass, mass + 4);
  if (!(m > 0.0)) return 0.0;
  const double in = inertia * m;
  const double kg = s.shear();
  const double wm = s.h * s.c * sp / m, wb = s.h * s.h * s.h / 12.0 * s.c * sp / in;
  const double ws = kg * s.h * (sg / m + 0.25 * area / in);
  // The rotations split into their mean and the rest (the masses all
  // taken as the lightest node's): the mean bends nothing and shears by
  // itself, so bending acts on the rest alone, whose shear is bounded by
  // b1 = k G h / I max eig(q T P T^T), T P T^T the side values' metric of
  // rotations without mean (side k takes d_k . (t_a + t_b) / 4 of its
  // nodes' rotations t; opposite sides couple by -d_k . d_l / 16,
  // adjacent ones not), its eigenvalue bounded by the rows' absolute
  // sums. With the deflection and the mean rotation bounded by ws:
  //   omega^2 <= max over s + r = 1 of wb r + (sqrt(ws s) + sqrt(b1 r))^2,
  // the largest eigenvalue of [[ws, sqrt(ws b1)], [sqrt(ws b1), wb + b1]].
  // For a thick element, where bending and shear compete, this lies up
  // to 30 % below wb + ws; the smaller of the two is taken.
  double d[4][2];
  constexpr int side6[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i) d[k][i] = xl[2 * side6[k][1] + i] - xl[2 * side6[k][0] + i];
  double tp[4];  // the diagonal of T P T^T; opposite sides k, k + 2 couple by o[k % 2]
  for (int k = 0; k < 4; ++k) tp[k] = (d[k][0] * d[k][0] + d[k][1] * d[k][1]) / 16.0;
  const double o[2] = {-(d[0][0] * d[2][0] + d[0][1] * d[2][1]) / 16.0,
                       -(d[1][0] * d[3][0] + d[1][1] * d[3][1]) / 16.0};
  double qt = 0.0;
  for (int k = 0; k < 4; ++k) {
    double row = 0.0;
    for (int l = 0; l < 4; ++l) row += std::abs(q[k][l] * tp[l] + q[k][(l + 2) % 4] * o[l % 2]);
    qt = std::max(qt, row);
  }
  const double b1 = kg * s.h * qt / in;
  const double half = 0.5 * (ws + wb + b1), diff = 0.5 * (ws - wb - b1);
  const double wout = std::min(wb + ws, half + std::sqrt(diff * diff + ws * b1));
  return std::max(wm, wout);
}

}  // namespace

// Each element's step then grows with its shares of its nodes' masses
// (solid/nodal_step.h): a small element amid large ones, whose nodes carry
// their masses, is no longer held to its own (jittered and graded plates
// ran stable to 1.6 to 1.96 times the smallest element's step).
void codel6(const ele06_list& heade, double& deltc, const rmat& coora) {
  thread_local nodal_step_shares shares;
  shares.start(int(coora.size(2)));
  shell_step_section s;
  for (int pass = 0; pass < 2; ++pass)
    for (const ele06& e : heade) {
      double mass[4];
      const double w2 = element_frequency6(e, s, coora, mass);
      if (!(w2 > 0.0)) continue;
      const double dt2 = 4.0 / w2;
      if (pass == 0) {
        for (int a = 0; a < 4; ++a) shares.add(e.lnods(a + 1), 0, mass[a], dt2);
        continue;
      }
      const int nodes[4] = {e.lnods(1), e.lnods(2), e.lnods(3), e.lnods(4)};
      step_setter::lower(deltc, std::sqrt(shares.grown_step2(nodes, mass, 4, 0, dt2)), e.numel);
    }
}

}  // namespace vosk::ele06_db
