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
#include "auxil/sym_eigen.h"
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

namespace {

// The linear stiffness k(20, 20) of element e (degree of freedom 5 a + d
// of node a: d 0-2 its translations, 3-4 its rotations about its first two
// axes), sum_p A_p B_p^T D B_p over its 2 x 2 points: B_p the membrane and
// bending operator (bmatx6) and the assumed shear of the side strains
// (bshem6) interpolated to the point and turned by the inverse Jacobian,
// as the forces form them, at the current coordinates and nodal systems;
// D the section's elastic stiffness whatever its law. False: the element
// has no plane (the set-up and the forces stop such an element).
bool element_stiffness6(const ele06& e, const shell_step_section& s, const rmat& coora, const rmat& euler,
                        double* k) {
  double x[12], t[12], lb[24];
  const bool systems = euler.size(1) >= 9 && euler.size(2) >= int(coora.size(2));
  if (systems) {
    shell_gather(4, e.lnods.data(), coora, euler, x, t, lb);
  } else {
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) x[3 * a + i] = coora(i + 1, e.lnods(a + 1));
  }
  // the normal of the diagonals; without nodal systems the directors lie
  // along it and the first axis along side 1-2
  double d13[3], d24[3], e1[3];
  for (int i = 0; i < 3; ++i) {
    d13[i] = x[6 + i] - x[i];
    d24[i] = x[9 + i] - x[3 + i];
    e1[i] = x[3 + i] - x[i];
  }
  double n[3] = {d13[1] * d24[2] - d13[2] * d24[1], d13[2] * d24[0] - d13[0] * d24[2],
                 d13[0] * d24[1] - d13[1] * d24[0]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(nn > 0.0)) return false;
  if (!systems) {
    for (double& v : n) v /= nn;
    const double en = e1[0] * n[0] + e1[1] * n[1] + e1[2] * n[2];
    for (int i = 0; i < 3; ++i) e1[i] -= en * n[i];
    const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    if (!(l1 > 0.0)) return false;
    for (double& v : e1) v /= l1;
    const double e2[3] = {n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) {
        t[3 * a + i] = n[i];
        lb[6 * a + i] = e1[i];
        lb[6 * a + 3 + i] = e2[i];
      }
  }
  double stran[24], dx[24], dt[24], bm[120], bs[80];
  stran6(e.cartd.data(), x, t, stran, dx, dt);
  bshem6(x, t, lb, bs);
  const double nu = std::min(s.nu, 1.0), c = s.c, h = s.h, kg = s.shear() * h;
  const double dp[3][3] = {{c, c * nu, 0.0}, {c * nu, c, 0.0}, {0.0, 0.0, 0.5 * c * (1.0 - nu)}};
  for (int i = 0; i < 400; ++i) k[i] = 0.0;
  for (int g = 1; g <= 4; ++g) {
    bmatx6(&e.cartd(1, 1, g), lb, bm, dx + 6 * (g - 1), dt + 6 * (g - 1));
    const double xi = posgp(1, g), eta = posgp(2, g);
    // the side strains' weights in the covariant shears (sides 1->4,
    // 1->2, 2->3, 4->3), then the Cartesian ones
    const double wxi[4] = {0.0, 0.5 * (1.0 - eta), 0.0, 0.5 * (1.0 + eta)};
    const double weta[4] = {0.5 * (1.0 - xi), 0.0, 0.5 * (1.0 + xi), 0.0};
    double b[8][20];
    for (int r = 0; r < 20; ++r) {
      for (int q = 0; q < 6; ++q) b[q][r] = bm[r + 20 * q];
      double gx = 0.0, ge = 0.0;
      for (int sd = 0; sd < 4; ++sd) {
        gx += wxi[sd] * bs[r + 20 * sd];
        ge += weta[sd] * bs[r + 20 * sd];
      }
      b[6][r] = e.jacin(1, 1, g) * gx + e.jacin(1, 2, g) * ge;
      b[7][r] = e.jacin(2, 1, g) * gx + e.jacin(2, 2, g) * ge;
    }
    // D B, then A_p B^T (D B)
    double db[8][20];
    for (int r = 0; r < 20; ++r) {
      for (int i = 0; i < 3; ++i) {
        db[i][r] = h * (dp[i][0] * b[0][r] + dp[i][1] * b[1][r] + dp[i][2] * b[2][r]);
        db[i + 3][r] = h * h * h / 12.0 * (dp[i][0] * b[3][r] + dp[i][1] * b[4][r] + dp[i][2] * b[5][r]);
      }
      db[6][r] = kg * b[6][r];
      db[7][r] = kg * b[7][r];
    }
    const double w = e.dvolu(g);
    for (int r = 0; r < 20; ++r)
      for (int q = 0; q <= r; ++q) {
        double v = 0.0;
        for (int i = 0; i < 8; ++i) v += b[i][r] * db[i][q];
        k[20 * r + q] += w * v;
      }
  }
  for (int r = 0; r < 20; ++r)
    for (int q = 0; q < r; ++q) k[20 * q + r] = k[20 * r + q];
  return true;
}

// The largest eigenvalue of the stiffness k over the diagonal masses m of
// its degrees of freedom (0: the degree of freedom takes no part).
double stiffness_eigenvalue6(const double* k, const double* m) {
  double a[400], r[20];
  for (int i = 0; i < 20; ++i) r[i] = m[i] > 0.0 ? 1.0 / std::sqrt(m[i]) : 0.0;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) a[20 * i + j] = k[20 * i + j] * r[i] * r[j];
  return sym_largest_eigenvalue(a, 20);
}

}  // namespace

// The step of a set: 2 / sqrt of the largest eigenvalue of the set's
// stiffness over its lumped masses, bounded from above element by element
// (element_stiffness6), 2 % below the bound (a step at 2 / omega leaves a
// mode at the bound growing linearly). The set's stiffness is the sum of
// its elements' and its masses the sum of their shares of the nodal
// masses, so no mode of the set is above the highest of its elements with
// their shares, whatever the shares as long as they add up to the nodal
// masses (translations and rotations apart). The elements on a node share
// out its mass in proportion to the roots of their demands on it (the
// diagonal of their stiffness there), as BST's and SHELT's do. The bound
// of the gradients at the points, each part over the lightest node's mass,
// with the nodes' masses shared by the elements' steps, held thin plates
// to 0.8 of their step and let jittered ones run stable to 1.6 times it.
void codel6(const ele06_list& heade, double& deltc, const rmat& coora) {
  thread_local nodal_step_shares shares;
  shares.start(int(coora.size(2)));
  shell_step_section s;
  double lambda = 0.0;
  int highest = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const ele06& e : heade) {
      s.load(e.matno);
      if (!(s.c > 0.0) || !(s.h > 0.0)) continue;
      double k[400];
      if (!element_stiffness6(e, s, coora, npo_db::euler, k)) continue;
      double share[4], m[20];
      const double inertia = element_mass6(e, npo_db::coord, s.h, share);
      for (int a = 0; a < 4; ++a) {
        const int node = e.lnods(a + 1);
        const double mt = share[a] * s.rhoh * ctrl_db::mscal, mr = inertia * mt;
        const double dt = std::sqrt(k[105 * a] + k[105 * a + 21] + k[105 * a + 42]);
        const double dr = std::sqrt(k[105 * a + 63] + k[105 * a + 84]);
        if (pass == 0) {
          shares.add_weighted(node, 0, mt, dt);
          shares.add_weighted(node, 1, mr, dr);
          continue;
        }
        const double wt = shares.weighted_share(node, 0, mt, dt), wr = shares.weighted_share(node, 1, mr, dr);
        for (int d = 0; d < 5; ++d) m[5 * a + d] = d < 3 ? wt : wr;
      }
      if (pass == 0) continue;
      const double l = stiffness_eigenvalue6(k, m);
      if (l > lambda || !(l == l)) {
        lambda = l;
        highest = e.numel;
        if (!(l == l)) break;
      }
    }
  if (lambda > 0.0 || !(lambda == lambda)) step_setter::lower(deltc, 0.98 * 2.0 / std::sqrt(lambda), highest);
}

}  // namespace vosk::ele06_db
