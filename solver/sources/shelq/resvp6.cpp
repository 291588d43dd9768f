// Internal forces of the SHELQ sets (task RESVPL): per element the
// generalized strains from the current positions and nodal systems, the
// resultants of the section (elastic, resultant plasticity or layers), the
// nodal forces and moments of the membrane, bending and assumed shear
// fields, the thickness ratios and the share of the sheet's surfaces.
// In parallel over the elements (shell_force_loop.h, loop_grains::shelq),
// the forces gathered by the nodes in element order; every work array has
// a fixed size and lives on the stack of its thread.
#include <cmath>

#include "auxil/loop_threads.h"
#include "auxil/vector_helpers.h"
#include "shelq/ele06_db.h"
#include "shelq/operators6.h"
#include "shelq/shell_force_loop.h"
#include "shelq/shell_kernels.h"
#include "shelq/shell_section.h"

namespace vosk::ele06_db {

namespace {

constexpr int max_layers = 5;

// bmsig(5, 4) += bmatx^T sg(1..6) of one point, bmatx6's operator never
// formed: its entries at node a are the node's derivatives n1, n2 times the
// point's tangents x1, x2 and director derivatives t1, t2, so that the
// resultants multiply those once a point. The forces are n1 P + n2 Q with
// P = N11 x1 + N12 x2 + M11 t1 + M12 t2 and Q = N22 x2 + N12 x1 + M22 t2 +
// M12 t1; the moments about the node's axes l1, l2 are -l2 . w and l1 . w
// with w = n1 U + n2 V, U = M11 x1 + M12 x2 and V = M22 x2 + M12 x1.
inline void bmatx6_forces(const double* cartd, const double* lb, const double* dx, const double* dt,
                          const double* sg, double* bmsig) {
  const double *x1 = dx, *x2 = dx + 3, *t1 = dt, *t2 = dt + 3;
  double p[3], q[3], u[3], v[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = sg[0] * x1[k] + sg[2] * x2[k] + sg[3] * t1[k] + sg[5] * t2[k];
    q[k] = sg[1] * x2[k] + sg[2] * x1[k] + sg[4] * t2[k] + sg[5] * t1[k];
    u[k] = sg[3] * x1[k] + sg[5] * x2[k];
    v[k] = sg[4] * x2[k] + sg[5] * x1[k];
  }
  for (int a = 0; a < 4; ++a) {
    const double n1 = cartd[a], n2 = cartd[4 + a];
    const double* l1 = lb + 6 * a;
    const double* l2 = l1 + 3;
    double* f = bmsig + 5 * a;
    double w[3];
    for (int k = 0; k < 3; ++k) {
      f[k] += n1 * p[k] + n2 * q[k];
      w[k] = n1 * u[k] + n2 * v[k];
    }
    f[3] -= dot_op6(l2, w);
    f[4] += dot_op6(l1, w);
  }
}

// bmsig(5, 4) += bs^T dstra(4), bs the side shear operator of bshem6 (its
// sides' entries formed and never stored): each node's sum over the four
// sides in order from 0, the sides without the node adding nothing (a zero
// entry's product), then added to bmsig.
inline void bshem6_forces(const double* x, const double* t, const double* lb, const double* dstra,
                          double* bmsig) {
  double r[4][5] = {};
  for (int s = 0; s < 4; ++s) {
    double b[2][5];
    bshem6_side(x, t, lb, s, b);
    for (int m = 0; m < 2; ++m)
      for (int d = 0; d < 5; ++d) r[bshem6_sides[s][m]][d] += b[m][d] * dstra[s];
  }
  for (int n = 0; n < 4; ++n)
    for (int d = 0; d < 5; ++d) bmsig[5 * n + d] = bmsig[5 * n + d] + r[n][d];
}

// One element: bmsig(5, 4) its nodal forces and moments (cleared here),
// thick in the section thickness and out the element's current thickness.
void intrf6(const shell_section& s, const double* x, const double* t, const double* lb, ele06& e, double* bmsig,
            double& thick, int& istop) {
  double tgp[12] = {};
  for (int g = 0; g < 4; ++g)
    for (int a = 0; a < 4; ++a)
      for (int k = 0; k < 3; ++k) tgp[3 * g + k] += t[3 * a + k] * shape(a + 1, g + 1);

  double auxil[32], stran[24], dx[24], dt[24], qaux[4];
  stran6(e.cartd.data(), x, t, stran, dx, dt);
  asstr6(x, t, qaux);
  for (int k = 0; k < 4; ++k) qaux[k] -= e.gamm0(k + 1);

  const bool layered = s.nlayr > 1;
  for (int g = 1; g <= 4; ++g) {
    double* tg = tgp + 3 * (g - 1);
    double modul = 0.0;
    vecuni(3, tg, modul);
    double norml[3];
    vecpro(dx + 6 * (g - 1), dx + 6 * (g - 1) + 3, norml);
    const double den = norml[0] * tg[0] + norml[1] * tg[1] + norml[2] * tg[2];
    const double ratio = e.ambda(1, g) / den;
    if (modul == 0.0 || !(ratio > 0.0) || !std::isfinite(ratio))
      shell_collapsed_point("SHELQ", e.numel, g, istop);
    else
      e.ambda(2, g) = ratio;

    const double* st = stran + 6 * (g - 1);
    double* au = auxil + 8 * (g - 1);
    if (!layered) {
      au[0] = 0.5 * (st[0] - e.stra0(1, g));
      au[1] = 0.5 * (st[1] - e.stra0(2, g));
      for (int k = 2; k < 6; ++k) au[k] = st[k] - e.stra0(k + 1, g);
    } else {
      for (int k = 0; k < 3; ++k) au[k] = st[k];
      au[3] = 2.0 * (st[3] - e.stra0(4, g));
      au[4] = 2.0 * (st[4] - e.stra0(5, g));
      au[5] = st[5] - e.stra0(6, g);
    }
    // The assumed shear: the side strains interpolated to the point and
    // turned into the local axes.
    const double xi = posgp(1, g), eta = posgp(2, g);
    const double gxi = ((1.0 - eta) * qaux[0] + (1.0 + eta) * qaux[2]) / 2.0;
    const double geta = ((1.0 + xi) * qaux[1] + (1.0 - xi) * qaux[3]) / 2.0;
    au[6] = e.jacin(1, 1, g) * gxi + e.jacin(1, 2, g) * geta;
    au[7] = e.jacin(2, 1, g) * gxi + e.jacin(2, 2, g) * geta;
  }

  double* strsg = e.strsg.data();
  const double* ambda = e.ambda.data();
  if (!s.plast && !layered) {
    istgp6(4, 8, strsg, auxil, s.dmatx, ambda, s.matty, s.props);
  } else if (!s.plast) {
    double strpl[6 * max_layers * 4] = {}, stres[5 * max_layers * 4], ehist[20] = {};
    slayer(4, 8, strsg, auxil, s.dmatx, s.props, strpl, stres, ambda, s.nlayr, thick, istop, ehist, e.numel, false);
  } else if (!layered) {
    for (int g = 1; g <= 4; ++g) {
      e.ehist(2, g) = e.ehist(4, g) = e.ehist(5, g) = 0.0;
      for (int k = 1; k <= 8; ++k) auxil[8 * (g - 1) + k - 1] -= e.strap(k, g);
    }
    for (int g = 1; g <= 4; ++g) {
      const int o = 8 * (g - 1);
      radre6(s.matty, dx + 6 * (g - 1), dx + 6 * (g - 1) + 3, &e.ambda(1, g), tgp + 3 * (g - 1), auxil + o,
             strsg + o, &e.strap(1, g), &e.ehist(1, g), s.dmatx, s.props, istop);
    }
  } else {
    for (int g = 1; g <= 4; ++g) e.ehist(1, g) = e.ehist(2, g) = e.ehist(4, g) = e.ehist(5, g) = 0.0;
    slayer(4, 8, strsg, auxil, s.dmatx, s.props, e.strap.data(), e.stres.data(), ambda, s.nlayr, thick, istop,
           e.ehist.data(), e.numel, true);
  }

  // Membrane and bending forces, and the side forces of the shear.
  for (int k = 0; k < 20; ++k) bmsig[k] = 0.0;
  double dstra[4] = {0.0, 0.0, 0.0, 0.0};
  for (int g = 1; g <= 4; ++g) {
    const double w = e.dvolu(g);
    double sg[8];
    for (int k = 0; k < 8; ++k) sg[k] = e.strsg(k + 1, g) * w;
    bmatx6_forces(&e.cartd(1, 1, g), lb, dx + 6 * (g - 1), dt + 6 * (g - 1), sg, bmsig);
    const double qxi = e.jacin(1, 1, g) * sg[6] + e.jacin(2, 1, g) * sg[7];
    const double qeta = e.jacin(1, 2, g) * sg[6] + e.jacin(2, 2, g) * sg[7];
    const double xi = posgp(1, g), eta = posgp(2, g);
    dstra[0] += 0.5 * (1.0 - xi) * qeta;  // side 1 -> 4
    dstra[1] += 0.5 * (1.0 - eta) * qxi;  // side 1 -> 2
    dstra[2] += 0.5 * (1.0 + xi) * qeta;  // side 2 -> 3
    dstra[3] += 0.5 * (1.0 + eta) * qxi;  // side 4 -> 3
  }
  bshem6_forces(x, t, lb, dstra, bmsig);

  thick = thick * 0.25 * (e.ambda(2, 1) + e.ambda(2, 2) + e.ambda(2, 3) + e.ambda(2, 4));
}

}  // namespace

void resvp6(ele06_set& elset, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom, bool top,
            rmat& coorb, rmat& coort, ivec& ifact) {
  ele06_list& elems = elset.elems;
  shell_force_loop(int(elems.size()), 4, loop_grains::shelq, shell_surface::node_directors, elset.forces, euler,
                   resid, top, bottom, coort, coorb, ifact, istop, [&](int, int ie, shell_section& s, int& stop) {
                     ele06& e = elems[std::size_t(ie - 1)];
                     double x[12], t[12], lb[24], bmsig[20];
                     shell_gather(4, e.lnods.data(), coora, euler, x, t, lb);
                     s.load(e.matno);
                     double thick = s.thico;
                     intrf6(s, x, t, lb, e, bmsig, thick, stop);
                     shell_put(elset.forces, ie, 4, e.lnods.data(), bmsig, thick);
                   });
}

}  // namespace vosk::ele06_db
