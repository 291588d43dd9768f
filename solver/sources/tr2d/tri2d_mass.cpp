// The lumped masses and the critical time step of the plane triangles.
#include "tr2d/tri2d_mass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/wave_bound.h"

namespace vosk::tri2d {

namespace {

constexpr int mass_log = 55;

const mat_dba::mater& tm_material(int pos, const char* who) {
  if (pos < 1 || pos > int(mat_dba::psecs.size()) || !mat_dba::psecs(pos).p || !mat_dba::psecs(pos).p->mtbas)
    runen3(std::string(who) + ": NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(pos));
  return *mat_dba::psecs(pos).p->mtbas;
}

// The squared stable increment of an element of the given nodes with its
// mass lumped at them: cd the derivatives of the nodes' functions (cd(n, 1),
// cd(n, 2), global axes) and their weights in the hoop strain (cd(n, 3)) in
// the layout cd(6, 3), f their shares of the element's mass. A nodal
// displacement u makes the strain e with (tr e)^2 <= s1 sum f_n |u_n|^2 and
// |e|^2 <= g sum f_n |u_n|^2, s1 = sum ((b_n,r + h_n)^2 + b_n,z^2) / f_n and
// g the largest eigenvalue of sum b_n b_n^T / f_n plus sum h_n^2 / f_n, so
// that omega^2 <= (lambda s1 + 2 mu g) / rho (solid/wave_bound.h). 0 when
// it gives no finite bound.
double weighted_step2(int nodes, const double* cd, const double* f, double lambda, double mu, double rho) {
  double s1 = 0.0, g00 = 0.0, g01 = 0.0, g11 = 0.0, hoop = 0.0;
  for (int n = 0; n < nodes; ++n) {
    const double b0 = cd[n], b1 = cd[6 + n], h = cd[12 + n], w = 1.0 / f[n];
    s1 += ((b0 + h) * (b0 + h) + b1 * b1) * w;
    g00 += b0 * b0 * w;
    g01 += b0 * b1 * w;
    g11 += b1 * b1 * w;
    hoop += h * h * w;
  }
  const double g = 0.5 * (g00 + g11) + std::sqrt(0.25 * (g00 - g11) * (g00 - g11) + g01 * g01) + hoop;
  const double d2 = wave_bound::isotropic_step2(lambda, mu, rho, 1, s1, g);
  return std::isfinite(d2) && d2 > 0.0 ? d2 : 0.0;
}

// The vertices' shares of a triangle's mass as LUMASS gives them: a third
// each, in axisymmetry (2 r_i + r_j + r_k) / (4 (r_1 + r_2 + r_3)).
void mass_fractions(const double (&x)[3][2], bool axi, double* f) {
  const double rsum = x[0][0] + x[1][0] + x[2][0];
  for (int n = 0; n < 3; ++n)
    f[n] = axi ? (2.0 * x[n][0] + x[(n + 1) % 3][0] + x[(n + 2) % 3][0]) / (4.0 * rsum) : 1.0 / 3.0;
}

// The bound of a lone triangle of the current vertices x (radii in x[i][0]
// in axisymmetry, ntype 3): the gradients of its linear functions and the
// hoop strain at its centroid (1 / (r_1 + r_2 + r_3) each): 0.74 to 1 of
// the lone triangle's own highest frequency's step, never above it. 0 for
// a collinear element.
double triangle_step2(const double (&x)[3][2], int ntype, double lambda, double mu, double rho) {
  const double a2 = (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[1][1] - x[0][1]) * (x[2][0] - x[0][0]);
  if (!(std::abs(a2) > 0.0)) return 0.0;
  const bool axi = ntype == 3;
  const double rsum = x[0][0] + x[1][0] + x[2][0];
  if (axi && !(rsum > 0.0)) return 0.0;
  double cd[18] = {}, f[3];
  const double inv = 1.0 / a2, hoop = axi ? 1.0 / rsum : 0.0;
  for (int n = 0; n < 3; ++n) {
    const int j = (n + 1) % 3, k = (n + 2) % 3;
    // the gradient of vertex n's function: the normal of its opposite side over twice the area
    cd[n] = (x[j][1] - x[k][1]) * inv;
    cd[6 + n] = (x[k][0] - x[j][0]) * inv;
    cd[12 + n] = hoop;
  }
  mass_fractions(x, axi, f);
  return weighted_step2(3, cd, f, lambda, mu, rho);
}

// Lame's constants of the step (plane stress frees the thickness strain);
// nu of 0.5 or more gives an infinite lambda, thus a zero step.
void step_lame(double young, double poiss, int ntype, double& lambda, double& mu) {
  if (!(poiss < 0.5)) {
    lambda = HUGE_VAL;
    mu = young / 3.0;
    return;
  }
  wave_bound::lame(young, poiss, lambda, mu);
  lambda = wave_bound::plane_lambda(lambda, mu, ntype);
}

// A curve of the material numbered by a real prop (0: none).
const mat_dba::curve* tm_curve(const mat_dba::mater& m, int k) {
  if (m.props.size() < k) return nullptr;
  int npos = int(m.props(k));
  if (npos <= 0) return nullptr;
  const mat_dba::curve* c = nullptr;
  mat_dba::cur_point(npos, m.chead.get(), c);
  return c;
}

}  // namespace

template <class E>
void luma(const std::vector<E>& elems, rmat& ymass, double& sumat, int ntype, const rmat& coord) {
  const double entry = sumat;
  int osec = 0;
  bool first = true;
  double k3 = 0.0, rho = 0.0;
  for (const E& e : elems) {
    if (first || e.matno != osec) {
      const mat_dba::mater& m = tm_material(e.matno, "LUMA20");
      k3 = 3.0 * m.prope(4);
      rho = m.prope(5);
      osec = e.matno;
      first = false;
    }
    const double mass = rho * e.area1 / std::exp((e.stint[0] + e.stint[1] + e.stint[3]) / k3);
    sumat += mass;
    double share[3];
    vertex_shares(e, mass, ntype, coord, share);
    for (int i = 0; i < 3; ++i) {
      const int n = e.lnods[std::size_t(i)];
      ymass(1, n) += share[i];
      ymass(2, n) += share[i];
    }
  }
  wline(mass_log, " total mass at this moment: " + fmt::E(sumat - entry, 15, 6));
}

namespace {

// The patch of element e at the current positions coora (x its vertices):
// false when it has no neighbour or is turned over; else cd and the
// current volume v from cdac, folded when a neighbour lies turned over
// across its side.
template <class E>
bool patch_of(const twin& w, const E& e, const double (&x)[3][2], const rmat& coora, int ntype, double* cd,
              double& v, bool& folded) {
  if (!e.lnods[3] && !e.lnods[4] && !e.lnods[5]) return false;
  const double cross = (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[1][1] - x[0][1]) * (x[2][0] - x[0][0]);
  if (!(cross > 0.0)) return false;
  double xa[12] = {};
  int istop = 0;
  folded = false;
  for (int i = 0; i < 6; ++i)
    if (i < 3 || e.lnods[std::size_t(i)])
      for (int j = 0; j < 2; ++j) xa[2 * i + j] = coora(j + 1, e.lnods[std::size_t(i)]);
  for (int k = 0; k < 3; ++k) {
    if (!e.lnods[std::size_t(3 + k)]) continue;
    // the outer node lies beyond the side from vertex k: side k runs from vertex k + 1 to k + 2
    const double* a = &x[(k + 1) % 3][0];
    const double* b = &x[(k + 2) % 3][0];
    const double c = (b[0] - a[0]) * (xa[2 * (3 + k) + 1] - a[1]) - (b[1] - a[1]) * (xa[2 * (3 + k)] - a[0]);
    if (!(c < 0.0)) folded = true;
  }
  v = 0.0;
  cdac(w, e.numel, e.lnods.data(), xa, cd, v, istop, 1.0, 0.0, 0.0, ntype);
  return v > 0.0;
}

// The demand of vertex n of a patch on its node's mass: its mass share
// times its squared gradient and hoop weight.
double vertex_demand(const double* cd, const double* f, int n) {
  return f[n] * (cd[n] * cd[n] + cd[6 + n] * cd[6 + n] + cd[12 + n] * cd[12 + n]);
}

}  // namespace

template <class E>
void delt(const twin& w, int nelem, const std::vector<E>& elems, double& deltc, const rmat& coora, bool sms,
          double alp, double thl) {
  if (nelem <= 0) return;
  const bool thermal = w.type == 19;
  const char* who = thermal ? "DELT19" : "DELT20";
  const int ntype = ctrl_db::ntype;
  const bool axi = ntype == 3;
  const int n = std::min<int>(nelem, int(elems.size()));
  auto vertices = [&](const E& e, double (&x)[3][2]) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) x[i][j] = coora(j + 1, e.lnods[std::size_t(i)]);
  };

  // The vertices' shares of their nodes' masses. The patches that meet at a
  // node share out the mass they bring to it (their vertex shares, the
  // patches of the lone and turned-over elements keeping their own) in
  // proportion to their demands on it, each vertex's share times its squared
  // gradient: a small or slender patch whose large gradients meet the
  // masses of larger neighbours takes more of the node's mass, as its
  // highest mode moves them; on a regular mesh the shares stay a vertex's
  // own. demand(1, node) gathers the mass brought, demand(2, node) the
  // demands (per unit density: the sections' densities do not enter).
  static rmat demand;
  const int npoin = int(coora.size(2));
  if (demand.size(1) != 2 || demand.size(2) < npoin) demand.allocate(2, npoin);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) {
      const int node = elems[std::size_t(k)].lnods[std::size_t(i)];
      demand(1, node) = demand(2, node) = 0.0;
    }
  for (int k = 0; k < n; ++k) {
    const E& e = elems[std::size_t(k)];
    double x[3][2], cd[18], v = 0.0, f[3];
    bool folded = false;
    vertices(e, x);
    if (!patch_of(w, e, x, coora, ntype, cd, v, folded)) continue;
    mass_fractions(x, axi, f);
    for (int i = 0; i < 3; ++i) {
      const int node = e.lnods[std::size_t(i)];
      demand(1, node) += v * f[i];
      demand(2, node) += v * vertex_demand(cd, f, i);
    }
  }

  int osec = 0;
  bool first = true;
  double rhos = 0.0, young = 0.0, poiss = 0.0, lambda = 0.0, mu = 0.0;
  const mat_dba::curve *ce = nullptr, *cn = nullptr;
  for (int k = 0; k < n; ++k) {
    const E& e = elems[std::size_t(k)];
    if (first || e.matno != osec) {
      const mat_dba::mater& m = tm_material(e.matno, who);
      young = m.prope(1);
      poiss = m.prope(2);
      rhos = m.prope(5) * ctrl_db::mscal;
      step_lame(young, poiss, ntype, lambda, mu);
      if (thermal) {
        ce = tm_curve(m, 1);
        cn = tm_curve(m, 2);
      }
      osec = e.matno;
      first = false;
    }
    double x[3][2];
    vertices(e, x);
    double la = lambda, mm = mu;
    if ((ce || cn) && ctrl_db::itemp) {
      double t = 0.0;
      for (int i = 0; i < 3; ++i) t += npo_db::tempe(1, e.lnods[std::size_t(i)]);
      t /= 3.0;
      int seg = 1;
      const double ee = ce ? mat_dba::inte_cr(ce->val, ce->np, t, seg) : young;
      seg = 1;
      const double nu = cn ? mat_dba::inte_cr(cn->val, cn->np, t, seg) : poiss;
      step_lame(ee, nu, ntype, la, mm);
    }
    // the patch's bound where the triangle has neighbours, else (and where
    // the patch gives none) the lone triangle's. The patch strain, the mean
    // of its sides' strains, is softer than the constant one: the lone
    // triangle's bound leaves free bodies of either stable to 1.3-1.8 times
    // it, the patch's to 1.0-1.6 (with each vertex at its own third of its
    // element's mass: 1.5-1.6 on a jittered mesh, up to 3 with a small cell
    // amid large ones).
    double dt2 = 0.0, cd[18], v = 0.0;
    bool lone = true, folded = false;
    if (patch_of(w, e, x, coora, ntype, cd, v, folded)) {
      double f[6] = {0.0, 0.0, 0.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
      mass_fractions(x, axi, f);
      double g[3];
      for (int i = 0; i < 3; ++i) {
        const int node = e.lnods[std::size_t(i)];
        g[i] = vertex_demand(cd, f, i);
        // the share of the node's mass, as a fraction of the element's own
        if (g[i] > 0.0 && demand(2, node) > 0.0) g[i] = demand(1, node) * g[i] / demand(2, node);
        else g[i] = f[i];
      }
      for (int i = 0; i < 3; ++i) f[i] = g[i];
      const double p2 = weighted_step2(6, cd, f, la, mm, rhos);
      // a folded patch is no softer than the lone triangle: the smaller bound
      if (p2 > 0.0) {
        dt2 = folded ? std::min(triangle_step2(x, ntype, la, mm, rhos), p2) : p2;
        lone = false;
      }
    }
    if (lone) dt2 = triangle_step2(x, ntype, la, mm, rhos);
    if (sms) {
      // selective mass scaling grows the step as it grows the length it scales
      double l2[3];  // sides 1-2, 2-3, 3-1
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double dx = x[j][0] - x[i][0], dy = x[j][1] - x[i][1];
        l2[i] = dx * dx + dy * dy;
      }
      if (!thermal) {
        const double plain = std::min({l2[0], l2[1], l2[2]});
        if (plain > 0.0) dt2 *= std::min({l2[0] / alp, l2[1], l2[2]}) / plain;
      } else {
        const double cross =
            (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[1][1] - x[0][1]) * (x[2][0] - x[0][0]);
        const double l = std::abs(cross) / std::sqrt(std::max({l2[0], l2[1], l2[2]}));
        if (thl > l) dt2 /= alp * alp;
      }
    }
    const double dt = std::sqrt(dt2);
    // a collinear element or an incompressible material has no stable step
    if (!(dt > 0.0))
      runen3(std::string(who) + ": CRITICAL TIME STEP OF ELEMENT " + std::to_string(e.numel) + " IS ZERO");
    deltc = std::min(deltc, dt);
  }
}

template void luma(const std::vector<tri_elem>&, rmat&, double&, int, const rmat&);
template void luma(const std::vector<ttri_elem>&, rmat&, double&, int, const rmat&);
template void delt(const twin&, int, const std::vector<tri_elem>&, double&, const rmat&, bool, double, double);
template void delt(const twin&, int, const std::vector<ttri_elem>&, double&, const rmat&, bool, double, double);

}  // namespace vosk::tri2d
