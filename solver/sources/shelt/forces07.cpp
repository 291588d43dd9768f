// Internal forces of six-node SHELT sets (task RESVPL): per element the
// strain measures at the current positions and nodal systems against the
// reference ones, the thickness ratio of each point, the assumed shear and
// (stype 2, 3) assumed membrane fields, the resultants of the section
// (elastic, resultant plasticity or layers), the nodal forces and moments
// through the transposed operators, and the element's share of the sheet's
// surfaces. In parallel over the elements (shell_force_loop.h,
// loop_grains::shelt), the forces gathered by the nodes in element order;
// every work array has a fixed size, each thread's made before the loop.
#include <cmath>
#include <memory>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "auxil/vector_helpers.h"
#include "shelq/shell_kernels.h"
#include "shelq/shell_force_loop.h"
#include "shelq/shell_section.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

constexpr int max_layers = 5;

inline double dot07(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// bmsig += b(30, nc) c(nc): the product summed over the columns first, as
// proma3 forms it, with sizes the compiler sees.
template <int nc>
inline void add_forces07(bmsmat& bmsig, const double* b, const double* c) {
  double r[30] = {};
  for (int k = 0; k < nc; ++k) {
    const double ck = c[k];
    const double* bk = b + 30 * k;
    for (int i = 0; i < 30; ++i) r[i] += bk[i] * ck;
  }
  for (int i = 0; i < 30; ++i) bmsig.v[i] = bmsig.v[i] + r[i];
}

}  // namespace

void intrf7(int stype, const shmat& shape, const rmat& posgp, const rarr3& ap1, const shell_section& s,
            const xmat& x, const xmat& t, const lbmat& lb, ele07& e, intrf7_work& w, fvec<double, 8>& energ,
            double& thick, int& istop) {
  constexpr int ngaus = 3;
  // Slab 4 - stype of the derivative table: the vertices for stype 2, the
  // centroid and the vertices for stype 3 (not read below 2).
  const double* slab = &dn(1, 1, 4 - stype);
  for (int k = 0; k < 36; ++k) w.cartd.v[k] = e.cartd.data()[k];

  // Strain measures at the current state: rows 1-6 of auxil, the eight
  // covariant shear values against their reference ones.
  fmat<double, 8, 3>& auxil = w.auxil;
  fmat<double, 3, 3>& tgp = w.tgp;
  stran7(stype, w.cartd, slab, x, t, auxil, w.dx, w.dt, w.gamma, tgp, shape, ngaus, 6);
  for (int m = 1; m <= 8; ++m) w.gamma(m) -= e.gamm0(m);

  const bool layered = s.nlayr > 1;
  for (int g = 1; g <= ngaus; ++g) {
    // The thickness ratio of an incompressible sheet: the reference cosine
    // over the current area stretch projected on the director (x,1 and x,2
    // are derivatives along unit reference axes).
    double norml[3];
    vecpro(&w.dx(1, 1, g), &w.dx(1, 2, g), norml);
    const double den = dot07(norml, &tgp(1, g));
    const double ratio = e.ambda(1, g) / den;
    if (!(den > 0.0) || !std::isfinite(ratio))
      shell_collapsed_point("SHELT", e.numel, g, istop);
    else
      e.ambda(2, g) = ratio;

    if (!layered) {
      // Green strains e11, e22, engineering g12 and the curvature changes.
      auxil(1, g) = (auxil(1, g) - e.stra0(1, g)) * 0.5;
      auxil(2, g) = (auxil(2, g) - e.stra0(2, g)) * 0.5;
      for (int k = 3; k <= 6; ++k) auxil(k, g) -= e.stra0(k, g);
    } else {
      // The layers take the current metric and its first-order change
      // through the thickness.
      auxil(4, g) = (auxil(4, g) - e.stra0(4, g)) * 2.0;
      auxil(5, g) = (auxil(5, g) - e.stra0(5, g)) * 2.0;
      auxil(6, g) -= e.stra0(6, g);
    }

    // The assumed shear interpolated to the point, then turned into the
    // local Cartesian axes.
    double gxi = 0.0, geta = 0.0;
    for (int m = 1; m <= 8; ++m) {
      gxi += ap1(1, m, g) * w.gamma(m);
      geta += ap1(2, m, g) * w.gamma(m);
    }
    auxil(7, g) = e.jacin(1, 1, g) * gxi + e.jacin(1, 2, g) * geta;
    auxil(8, g) = e.jacin(2, 1, g) * gxi + e.jacin(2, 2, g) * geta;
  }

  // Assumed membrane strains: rows 1-3 of columns 1-3 hold the nine
  // (reduced) samples; each point takes their interpolation, in natural
  // components, turned into Cartesian ones.
  if (stype >= 2) {
    // stype 3: the third sample row halved, so that every sample is a
    // Green strain (the side and centroid values are stored doubled).
    if (stype == 3)
      for (int g = 1; g <= 3; ++g) auxil(3, g) *= 0.5;
    double enat[3][3];
    for (int g = 1; g <= ngaus; ++g) intem7(posgp(1, g), posgp(2, g), stype, enat[g - 1], auxil);
    for (int g = 1; g <= ngaus; ++g) concar(enat[g - 1], &auxil(1, g), &e.jacin(1, 1, g), 1);
  }

  // Resultants of the section.
  double* strsg = e.strsg.data();
  const double* ambda = e.ambda.data();
  if (s.plast && !layered) {
    for (int g = 1; g <= ngaus; ++g) {
      e.ehist(2, g) = e.ehist(4, g) = e.ehist(5, g) = 0.0;
      for (int k = 1; k <= 8; ++k) auxil(k, g) -= e.strap(k, g);
    }
    for (int g = 1; g <= ngaus; ++g)
      radre6(s.matty, &w.dx(1, 1, g), &w.dx(1, 2, g), &e.ambda(1, g), &tgp(1, g), &auxil(1, g), &e.strsg(1, g),
             &e.strap(1, g), &e.ehist(1, g), s.dmatx, s.props, istop);
  } else if (s.plast) {
    // The layers add into rows 1 and 2: cleared with 4 and 5, so that they
    // are this step's thickness averages.
    for (int g = 1; g <= ngaus; ++g) e.ehist(1, g) = e.ehist(2, g) = e.ehist(4, g) = e.ehist(5, g) = 0.0;
    slayer(ngaus, 8, strsg, auxil.data(), s.dmatx, s.props, e.strap.data(), e.stres.data(), ambda, s.nlayr, thick,
           istop, e.ehist.data(), e.numel, true);
  } else if (!layered) {
    istgp6(ngaus, 8, strsg, auxil.data(), s.dmatx, ambda, s.matty, s.props);
  } else {
    // Elastic layers write layer stresses and history all the same: into
    // scratch arrays, discarded.
    double strpl[6 * max_layers * 3] = {}, stres[5 * max_layers * 3], ehist[5 * 3] = {};
    slayer(ngaus, 8, strsg, auxil.data(), s.dmatx, s.props, strpl, stres, ambda, s.nlayr, thick, istop, ehist,
           e.numel, false);
  }

  for (int g = 1; g <= ngaus; ++g)
    for (int k = 1; k <= 8; ++k) energ(k) += auxil(k, g) * e.dvolu(g) * e.strsg(k, g);

  // Nodal forces of the Gauss-point fields; the shear and assumed membrane
  // forces are summed as (1, xi, eta) moments over the points, so that
  // their sample forces need no second loop.
  bmsmat& bmsig = w.bmsig;
  double qaux[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, baux[9] = {};
  if (stype == 2)
    for (int k = 1; k <= 9; ++k) e.beta(k) = 0.0;
  for (int g = 1; g <= ngaus; ++g) {
    const double wg = e.dvolu(g);
    double sg[8];
    for (int k = 0; k < 8; ++k) sg[k] = e.strsg(k + 1, g) * wg;
    bmatx7(stype, &w.cartd(1, 1, g), lb, w.bmatx, &w.dx(1, 1, g), &w.dt(1, 1, g));
    // natural shear forces: the transpose of the turn into local axes
    const double s1 = e.jacin(1, 1, g) * sg[6] + e.jacin(2, 1, g) * sg[7];
    const double s2 = e.jacin(1, 2, g) * sg[6] + e.jacin(2, 2, g) * sg[7];
    const double xi = posgp(1, g), eta = posgp(2, g);
    qaux[0] += s1;
    qaux[1] += s1 * xi;
    qaux[2] += s1 * eta;
    qaux[3] += s2;
    qaux[4] += s2 * xi;
    qaux[5] += s2 * eta;
    if (stype < 2) {
      add_forces07<6>(bmsig, w.bmatx.data(), sg);
      continue;
    }
    add_forces07<3>(bmsig, &w.bmatx(1, 1, 4), sg + 3);  // bending only
    double n[3];
    concar(n, sg, &e.jacin(1, 1, g), 4);  // natural membrane forces
    if (stype == 2) {
      // the transpose of the vertex interpolation, component-major
      const double nv[3] = {1.0 - xi - eta, xi, eta};
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) e.beta(3 * i + k + 1) += nv[k] * n[i];
    } else {
      for (int i = 0; i < 3; ++i) {
        baux[3 * i] += n[i];
        baux[3 * i + 1] += n[i] * xi;
        baux[3 * i + 2] += n[i] * eta;
      }
    }
  }

  // Forces of the nine assumed membrane samples.
  if (stype == 2) {
    bmmt27(6, x, w.gmatx, slab);
    add_forces07<9>(bmsig, w.gmatx.data(), e.beta.data());
  } else if (stype == 3) {
    // beta(k) = sum over the points and components of the interpolation
    // coefficient of sample k times the natural force, from the moments.
    const double r = 1.7320508075689, c1 = 1.36602540378445, c2 = 0.36602540378445, c3 = 2.36602540378445,
                 c4 = 0.63397459621555;
    const double m1 = baux[0], m2 = baux[1], m3 = baux[2], m4 = baux[3], m5 = baux[4], m6 = baux[5], m7 = baux[6],
                 m8 = baux[7], m9 = baux[8];
    rvec& b = e.beta;
    b(1) = c1 * (m1 + m7) - r * (m2 + m8) - c3 * (m3 + m9);
    b(2) = -c2 * (m1 + m7) + r * (m2 + m8) - c4 * (m3 + m9);
    b(3) = 2.0 * m7 - 2.0 * c3 * m8 - 2.0 * c4 * m9;
    b(4) = 2.0 * m7 - 2.0 * c4 * m8 - 2.0 * c3 * m9;
    b(5) = -c2 * (m4 + m7) - c4 * (m5 + m8) + r * (m6 + m9);
    b(6) = c1 * (m4 + m7) - c3 * (m5 + m8) - r * (m6 + m9);
    b(7) = 3.0 * m3 - 3.0 * m7 + 3.0 * m8 + 6.0 * m9;
    b(8) = 3.0 * m5 - 3.0 * m7 + 6.0 * m8 + 3.0 * m9;
    b(9) = 3.0 * m7 - 3.0 * m8 - 3.0 * m9;
    bmmt37(6, x, w.gmatx, slab);  // slice position 1: the centroid
    add_forces07<9>(bmsig, w.gmatx.data(), b.data());
  }

  // Forces of the eight assumed shear values: the transpose of the
  // interpolation of every point, from the moments.
  {
    const double c1 = 1.36602540378445, r = 1.7320508075689, c2 = 0.36602540378445;
    const double m1 = qaux[0], m2 = qaux[1], m3 = qaux[2], m4 = qaux[3], m5 = qaux[4], m6 = qaux[5];
    rvec& q = e.qbar;
    q(1) = c1 * m1 - r * m2 - c1 * m3 - c2 * m5;
    q(2) = -c2 * m1 + r * m2 + c2 * m3 + c1 * m5;
    q(3) = -c2 * m3 - c1 * m5;
    q(4) = c2 * m3 + c1 * m5;
    q(5) = c1 * m3 + c2 * m5;
    q(6) = -c1 * m3 - c2 * m5;
    q(7) = c1 * m3 - c2 * m4 + c2 * m5 + r * m6;
    q(8) = -c2 * m3 + c1 * m4 - c1 * m5 - r * m6;
    bshem7(x, t, lb, w.bsmtx);
    add_forces07<8>(bmsig, w.bsmtx.data(), q.data());
  }

  thick = thick * (e.ambda(2, 1) + e.ambda(2, 2) + e.ambda(2, 3)) / 3.0;
}

void positions07(ele07_set& set) {
  std::vector<ele07*>& pe = set.pelems;
  pe.clear();
  pe.reserve(std::size_t(std::max(set.nelem, 0)));
  for (ele07* e = set.head.get(); e; e = e->next.get()) pe.push_back(e);
}

namespace {

// The work of one thread of the six-node loop, kept for the run (rows 4-5
// of the membrane columns of bmatx stay 0 from its making on).
struct alignas(64) resvp7_thread {
  intrf7_work w;
  fvec<double, 8> energ{};  // the strain times resultant sums, not used by the step
  xmat x{}, t{};
  lbmat lb{};
};

std::vector<std::unique_ptr<resvp7_thread>> resvp7_pool;

}  // namespace

void resvp7(ele07_set& set, const rmat& coora, const rmat& euler, rmat& resid, int& istop, bool bottom, bool top,
            rmat& coorb, rmat& coort, ivec& ifact) {
  positions07(set);
  shmat sh{};
  for (int g = 1; g <= 3; ++g)
    for (int n = 1; n <= 6; ++n) sh(n, g) = set.shape(n, g);
  const std::size_t most = std::size_t(std::max(omp_get_max_threads(), 1));
  if (resvp7_pool.size() < most) resvp7_pool.resize(most);
  for (auto& p : resvp7_pool)
    if (!p) p = std::make_unique<resvp7_thread>();
  const int stype = set.stype;
  shell_force_loop(int(set.pelems.size()), 6, loop_grains::shelt, shell_surface::node_directors, set.forces, euler,
                   resid, top, bottom, coort, coorb, ifact, istop, [&](int tid, int ie, shell_section& s, int& stop) {
                     ele07& e = *set.pelems[std::size_t(ie - 1)];
                     resvp7_thread& th = *resvp7_pool[std::size_t(tid)];
                     shell_gather(6, e.lnods.data(), coora, euler, th.x.data(), th.t.data(), th.lb.data());
                     s.load(e.matno);
                     double thick = s.thico;
                     th.w.bmsig = {};
                     intrf7(stype, sh, set.posgp, set.ap1, s, th.x, th.t, th.lb, e, th.w, th.energ, thick, stop);
                     shell_put(set.forces, ie, 6, e.lnods.data(), th.w.bmsig.data(), thick);
                   });
}

}  // namespace vosk::ele07_db
