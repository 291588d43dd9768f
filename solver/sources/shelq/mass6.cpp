// Lumped masses (task LUMASS) and the critical time step (task INCDLT) of
// the SHELQ sets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mainp/step_setter.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "auxil/loop_threads.h"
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
// D the section's elastic stiffness whatever its law; without full, its
// diagonal alone. False: the element has no plane (the set-up and the
// forces stop such an element).
bool element_stiffness6(const ele06& e, const shell_step_section& s, const rmat& coora, const rmat& euler,
                        double* k, bool full) {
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
  // per degree of freedom its 8 strains at each of the 4 points
  double bt[20][32], dbt[20][32];
  for (int g = 1; g <= 4; ++g) {
    bmatx6(&e.cartd(1, 1, g), lb, bm, dx + 6 * (g - 1), dt + 6 * (g - 1));
    const double xi = posgp(1, g), eta = posgp(2, g);
    // the side strains' weights in the covariant shears (sides 1->4,
    // 1->2, 2->3, 4->3), then the Cartesian ones
    const double wxi[4] = {0.0, 0.5 * (1.0 - eta), 0.0, 0.5 * (1.0 + eta)};
    const double weta[4] = {0.5 * (1.0 - xi), 0.0, 0.5 * (1.0 + xi), 0.0};
    // the strains of the point, and D times them with its area, in the
    // point's columns of every degree of freedom's row
    const double w = e.dvolu(g);
    for (int r = 0; r < 20; ++r) {
      double* br = bt[r] + 8 * (g - 1);
      double* dr = dbt[r] + 8 * (g - 1);
      for (int q = 0; q < 6; ++q) br[q] = bm[r + 20 * q];
      double gx = 0.0, ge = 0.0;
      for (int sd = 0; sd < 4; ++sd) {
        gx += wxi[sd] * bs[r + 20 * sd];
        ge += weta[sd] * bs[r + 20 * sd];
      }
      br[6] = e.jacin(1, 1, g) * gx + e.jacin(1, 2, g) * ge;
      br[7] = e.jacin(2, 1, g) * gx + e.jacin(2, 2, g) * ge;
      for (int i = 0; i < 3; ++i) {
        dr[i] = w * h * (dp[i][0] * br[0] + dp[i][1] * br[1] + dp[i][2] * br[2]);
        dr[i + 3] = w * h * h * h / 12.0 * (dp[i][0] * br[3] + dp[i][1] * br[4] + dp[i][2] * br[5]);
      }
      dr[6] = w * kg * br[6];
      dr[7] = w * kg * br[7];
    }
  }
  for (int r = 0; r < 20; ++r)
    for (int q = full ? 0 : r; q <= r; ++q) {
      double v = 0.0;
      for (int i = 0; i < 32; ++i) v += bt[r][i] * dbt[q][i];
      k[20 * r + q] = k[20 * q + r] = v;
    }
  return true;
}

// The largest eigenvalue of the stiffness k over the diagonal masses m of
// its degrees of freedom (0: the degree of freedom takes no part), bounded
// from above within 1e-7 of it.
double stiffness_eigenvalue6(const double* k, const double* m) {
  double a[400], r[20];
  for (int i = 0; i < 20; ++i) r[i] = m[i] > 0.0 ? 1.0 / std::sqrt(m[i]) : 0.0;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) a[20 * i + j] = k[20 * i + j] * r[i] * r[j];
  return sym_largest_eigenvalue_above(a, 20, 1e-7);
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
// Both passes over the elements run in blocks on threads: the first puts
// each element's masses and demands in its own slot, added into the nodes
// afterwards in element order; the second takes each block's largest
// eigenvalue and the first element of it, and the largest of the blocks'
// (the first of equal ones) is the same on any thread count.
void codel6(const ele06_list& heade, double& deltc, const rmat& coora) {
  const long long nelem = static_cast<long long>(heade.size());
  if (nelem == 0) return;
  struct demand_slot6 {
    double mass[8], root[8];  // node a's translational (2 a) and rotational (2 a + 1) mass and root demand
    bool formed;
  };
  thread_local std::vector<demand_slot6> slots;
  thread_local nodal_step_shares node_shares;
  if (slots.size() < std::size_t(nelem)) slots.resize(std::size_t(nelem));
  // the calling thread's (a thread_local named in a region is the running thread's own)
  demand_slot6* slot = slots.data();
  nodal_step_shares& shares = node_shares;
  shares.start(int(coora.size(2)));
  const int nth = loop_threads(nelem, loop_grains::shelq_step);
  run_working(nth, [&](int tid, int nt) {
    shell_step_section s;
    double k[400];
    for (long long i = nelem * tid / nt; i < nelem * (tid + 1) / nt; ++i) {
      const ele06& e = heade[std::size_t(i)];
      demand_slot6& sl = slot[i];
      s.load(e.matno);
      sl.formed = s.c > 0.0 && s.h > 0.0 && element_stiffness6(e, s, coora, npo_db::euler, k, false);
      if (!sl.formed) continue;
      double share[4];
      const double inertia = element_mass6(e, npo_db::coord, s.h, share);
      for (int a = 0; a < 4; ++a) {
        sl.mass[2 * a] = share[a] * s.rhoh * ctrl_db::mscal;
        sl.mass[2 * a + 1] = inertia * sl.mass[2 * a];
        sl.root[2 * a] = std::sqrt(k[105 * a] + k[105 * a + 21] + k[105 * a + 42]);
        sl.root[2 * a + 1] = std::sqrt(k[105 * a + 63] + k[105 * a + 84]);
      }
    }
  });
  for (long long i = 0; i < nelem; ++i) {
    const demand_slot6& sl = slot[i];
    if (!sl.formed) continue;
    for (int a = 0; a < 4; ++a)
      for (int kind = 0; kind < 2; ++kind)
        shares.add_weighted(heade[std::size_t(i)].lnods(a + 1), kind, sl.mass[2 * a + kind], sl.root[2 * a + kind]);
  }
  const auto largest = largest_in_blocks(nelem, nth, [&](long long i) {
    const demand_slot6& sl = slot[i];
    if (!sl.formed) return 0.0;
    const ele06& e = heade[std::size_t(i)];
    shell_step_section s;
    s.load(e.matno);
    double k[400], m[20];
    element_stiffness6(e, s, coora, npo_db::euler, k, true);
    for (int a = 0; a < 4; ++a) {
      const int node = e.lnods(a + 1);
      const double wt = shares.weighted_share(node, 0, sl.mass[2 * a], sl.root[2 * a]);
      const double wr = shares.weighted_share(node, 1, sl.mass[2 * a + 1], sl.root[2 * a + 1]);
      for (int d = 0; d < 5; ++d) m[5 * a + d] = d < 3 ? wt : wr;
    }
    return stiffness_eigenvalue6(k, m);
  });
  const double lambda = largest.first;
  if (largest.second >= 0)
    step_setter::lower(deltc, 0.98 * 2.0 / std::sqrt(lambda), heade[std::size_t(largest.second)].numel);
}

}  // namespace vosk::ele06_db
