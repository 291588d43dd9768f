// Lumped masses (task LUMASS) and critical time step (task INCDLT) of a
// TETRA set, for both forms. The section is looked up again only when the
// section position changes from one element to the next.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "solid/wave_bound.h"
#include "tetra/ele04_db.h"
#include "tetra/point04.h"

namespace vosk::ele04_db {

namespace {

// The edges of the tetrahedron as vertex pairs.
constexpr int edges04[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};

// The derivatives of the vertices' volume coordinates by s, t, q (vertex 1
// at the origin, 2 to 4 on the axes).
constexpr double tetrahedron_natural[4][3] = {{-1.0, -1.0, -1.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};

double slot04(const rvec& a, int k) { return a.allocated() && k >= 1 && k <= a.size() ? a(k) : 0.0; }

// The density of a section: its base material's, or its own for a section
// without base material.
double density04(const mat_dba::section& s) { return s.mabas < 0 ? slot04(s.rprop, 3) : slot04(s.mtbas->prope, 5); }

// The wave-speed constants of one section: the scalar case (base material
// of type 1 or 6) keeps f = rho mscal (1 - 2 nu) / E, the matrix case the
// six coefficients a of the directional estimate from the elasticity
// matrix D and the density rho' (1.5 rho mscal for a material, rho mscal
// of a section without base material).
struct wave04 {
  bool scalar = false;
  double f = 0.0;
  double a[6] = {};
  double lambda = 0.0, mu = 0.0, rho = 0.0;  // the scalar case's Lame constants and mass-scaled density

  void load(const mat_dba::section& s) {
    const bool base = s.mabas >= 0;
    scalar = base && (s.mtbas->mtype == 1 || s.mtbas->mtype == 6);
    const double mscal = ctrl_db::mscal;
    if (scalar) {
      const rvec& p = s.mtbas->prope;
      f = slot04(p, 5) * mscal * (1.0 - 2.0 * slot04(p, 2)) / slot04(p, 1);
      if (!(slot04(p, 2) < 0.5)) runen3("DELT04: POISSON'S RATIO OF 0.5 OR MORE HAS NO WAVE SPEED");
      wave_bound::lame(slot04(p, 1), slot04(p, 2), lambda, mu);
      rho = slot04(p, 5) * mscal;
      return;
    }
    // D(i, j) = prope(44 + i + 6 (j - 1)) of a material (a composite of
    // type 92 keeps its matrix in props(4 + i + 6 (j - 1))), or the
    // section's rprop(5 + i + 6 (j - 1)).
    const rvec* m = &s.rprop;
    int off = 5;
    double rho = slot04(s.rprop, 3) * mscal;
    if (base) {
      const bool composite = s.mtbas->mtype == 92;
      m = composite ? &s.mtbas->props : &s.mtbas->prope;
      off = composite ? 4 : 44;
      rho = 1.5 * slot04(s.mtbas->prope, 5) * mscal;
    }
    auto d = [&](int i, int j) { return slot04(*m, off + i + 6 * (j - 1)); };
    a[0] = d(1, 1) / rho;
    a[1] = d(2, 2) / rho;
    a[2] = d(3, 3) / rho;
    a[3] = 2.0 * (d(2, 1) + 2.0 * d(4, 4)) / rho;
    a[4] = 2.0 * (d(3, 1) + 2.0 * d(5, 5)) / rho;
    a[5] = 2.0 * (d(3, 2) + 2.0 * d(6, 6)) / rho;
  }
};

// The squared smallest height of a tetrahedron: (3 V / largest face
// area)^2 = (det / |largest face cross product|)^2, the determinant of the
// edge vectors being 6 V and a face's cross product twice its area; 0 for
// a degenerate element.
double smallest_height2_04(const double (&x)[4][3]) {
  const int faces[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
  double amax2 = 0.0;
  for (const auto& f : faces) {
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
      u[i] = x[f[1]][i] - x[f[0]][i];
      v[i] = x[f[2]][i] - x[f[0]][i];
    }
    const double c0 = u[1] * v[2] - u[2] * v[1], c1 = u[2] * v[0] - u[0] * v[2], c2 = u[0] * v[1] - u[1] * v[0];
    amax2 = std::max(amax2, c0 * c0 + c1 * c1 + c2 * c2);
  }
  double a[3], b[3], c[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = x[1][i] - x[0][i];
    b[i] = x[2][i] - x[0][i];
    c[i] = x[3][i] - x[0][i];
  }
  const double det = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0]);
  if (amax2 <= 0.0) return 0.0;
  return det * det / amax2;
}

}  // namespace

void luma04(ele04_list& heade, rmat& emass, double& sumat) {
  double sum = 0.0, rho = 0.0;
  int osec = -1;
  for (const ele04& e : heade) {
    if (e.matno != osec) {
      osec = e.matno;
      rho = density04(*mat_dba::psecs(osec).p);
    }
    const double m = rho * e.dvol;
    for (int a = 1; a <= 4; ++a) {
      double* em = emass.ptr(1, e.lnods(a));
      em[0] += 0.25 * m;
      em[1] += 0.25 * m;
      em[2] += 0.25 * m;
    }
    sum += m;
  }
  wline(lispa0::lures, "  total mass for TETRA element :" + fmt::E(sum, 15, 7));
  sumat += sum;
}

void delt04(int nelem, ele04_list& heade, double& deltc, const rmat& coord, double btscal) {
  double s = (deltc / btscal) * (deltc / btscal);
  wave04 w;
  int osec = -1;
  const int n = std::min(nelem, int(heade.size()));
  for (int k = 0; k < n; ++k) {
    const ele04& e = heade[std::size_t(k)];
    if (e.matno != osec) {
      osec = e.matno;
      w.load(*mat_dba::psecs(osec).p);
    }
    double x[4][3];
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) x[a][i] = coord(i + 1, e.lnods(a + 1));
    double l[6][3], l2[6];
    for (int k2 = 0; k2 < 6; ++k2) {
      const int p = edges04[k2][0] - 1, q = edges04[k2][1] - 1;
      for (int i = 0; i < 3; ++i) l[k2][i] = x[p][i] - x[q][i];
      l2[k2] = l[k2][0] * l[k2][0] + l[k2][1] * l[k2][1] + l[k2][2] * l[k2][2];
    }
    // The edge estimates (the matrix materials, an inverted element of the
    // scalar case) take the smallest height (three times the volume over
    // the largest face), not the shortest edge: a flat or a corner element
    // is stiffer across its height than along any edge, and the edge
    // estimate overshoots the element's own limit up to five times. They
    // are scaled by (smallest height / shortest edge)^2.
    double shortest = std::numeric_limits<double>::max();
    for (double v : l2)
      if (v > 0.0) shortest = std::min(shortest, v);
    const double h2 = smallest_height2_04(x);
    const double shrink = shortest < std::numeric_limits<double>::max() && h2 > 0.0 && h2 < shortest ? h2 / shortest : 1.0;
    if (w.scalar) {
      // The strain of the element is uniform: the bound of its gradients
      // with a quarter of its mass at each vertex (solid/wave_bound.h)
      // holds for every shape and Poisson's ratio; an inverted element
      // keeps the height estimate.
      double s1 = 0.0, g = 0.0;
      if (wave_bound::gradient_sums(&x[0][0], tetrahedron_natural, s1, g))
        s = std::min(s, wave_bound::isotropic_step2(w.lambda, w.mu, w.rho, 4, s1, g));
      else if (shortest < std::numeric_limits<double>::max())
        s = std::min(s, shortest * shrink * w.f);
      continue;
    }
    // the current coordinates along the element's material axes
    double g[3][3];  // g[j][i] = sum over the vertices of x_i cd(a, j)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        for (int a = 0; a < 4; ++a) v += x[a][i] * e.cd(a + 1, j + 1);
        g[j][i] = v;
      }
    for (int k2 = 0; k2 < 6; ++k2) {
      double b[3];
      for (int j = 0; j < 3; ++j) b[j] = g[j][0] * l[k2][0] + g[j][1] * l[k2][1] + g[j][2] * l[k2][2];
      const double b1 = b[0] * b[0], b2 = b[1] * b[1], b3 = b[2] * b[2];
      const double q =
          w.a[0] * b1 * b1 + w.a[1] * b2 * b2 + w.a[2] * b3 * b3 + w.a[3] * b1 * b2 + w.a[4] * b1 * b3 + w.a[5] * b2 * b3;
      const double t = l2[k2] * l2[k2] * l2[k2] / q * shrink;
      if (t > 0.0) s = std::min(s, t);
    }
  }
  deltc = std::min(deltc, std::sqrt(s) * btscal);
}

// The nodal-averaged form stores, at node i, V_i (a quarter of its
// elements' volume) times the energy of the strain of its averaged
// gradients bbar_ia (a over the patch: the node and its neighbours), the
// pressure whole and the deviator by 1 - stab; each element adds stab times
// its own strain against the mean deviatoric stress of its four nodes. By
// the convexity of the energy this is never stiffer than the standard form,
// so the elements' bound holds; on a mesh it is far too careful (the
// averaging spreads each element's strain over the patch). The patches'
// bound: each node's mass m_a is shared among the patches it belongs to,
// m_ia = m_a c_ia / sum_j c_ja with c_ia = sqrt(V_i) |bbar_ia|, and the
// patch's own bound with those masses (solid/wave_bound.h: lambda' s1 + 2
// mu' g of sum_a bbar bbar^T / m_ia, times V_i) bounds the model's nodal
// part, lambda' = K - 2 mu' / 3, mu' = (1 - stab) mu; the elements' part
// stab B_e^T D_dev (mean of the nodes' B) is bounded by stab sqrt(w_e w_p),
// w_e the elements' largest deviatoric bound 8 mu g / rho and w_p the
// patches' with lambda' = 0, mu' = mu. At rest a lone tetrahedron's limit
// is 1.00 to 1.07 times this step, the limit of meshes of cubes, sheared,
// thin and jittered blocks 1.15 to 1.58 times it (the elements' bound: 1.28
// to 2.58), never less (tests/tetra/nodal_step_values.py: power iteration
// on the assembled system). The patches are taken at the current
// positions, as the elements' bound takes them: the spatial gradients
// F^-T bbar of each node's averaged deformation gradient F, on the larger
// of its initial and current volumes (the law's Kirchhoff stress gives a
// spatial stiffness of the initial volume; a stretched patch is not taken
// softer than that), and w_e on the larger of each element's. Three passes
// over the patches, every NCDLT steps. 0 (no bound of its own) where a
// node has no mass, an element no volume or a patch is turned inside out.
double patch_step2_04(const rmat& coord) {
  if (!built || nodal_sums) return 0.0;
  const int npoin = ncc.ubound(2);
  static std::vector<double> mass, share;
  mass.assign(std::size_t(npoin) + 1, 0.0);
  share.assign(std::size_t(npoin) + 1, 0.0);
  const double mscal = ctrl_db::mscal;
  // the nodes' masses of the nodal-averaged sets and their elements'
  // largest deviatoric bound
  double we = 0.0;
  for (const auto& set : sets) {
    if (!set->nodvo) continue;
    wave04 w;
    int osec = -1;
    double rho = 0.0;
    for (const ele04& e : set->elems) {
      if (e.matno != osec) {
        osec = e.matno;
        const mat_dba::section& sec = *mat_dba::psecs(osec).p;
        w.load(sec);
        rho = density04(sec) * mscal;
      }
      double x[4][3];
      for (int a = 0; a < 4; ++a) {
        mass[std::size_t(e.lnods(a + 1))] += 0.25 * rho * e.dvol;
        for (int i = 0; i < 3; ++i) x[a][i] = coord(i + 1, e.lnods(a + 1));
      }
      double s1 = 0.0, g = 0.0;
      if (!wave_bound::gradient_sums(&x[0][0], tetrahedron_natural, s1, g)) return 0.0;
      // the element's mass at rest against its stiffness at the current
      // positions, on the larger of its initial and current volumes
      double d[3][3];
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) d[a][c] = x[a + 1][c] - x[0][c];
      const double v = (d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) - d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                        d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0])) / 6.0;
      if (rho > 0.0 && e.dvol > 0.0) we = std::max(we, 8.0 * w.mu * g * std::max(1.0, v / e.dvol) / rho);
    }
  }
  // Each patch at the current positions: the node's deformation gradient F
  // from its averaged derivatives, the spatial gradients F^-T bbar and the
  // volume det F V_i (a patch turned inside out leaves the elements' bound).
  static std::vector<double> grad, vol, xs;
  grad.resize(ncard.size());
  vol.assign(std::size_t(npoin) + 1, 0.0);
  xs.resize(3 * std::size_t(std::max(maxnn, 1)));
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    const int* p = nlnod.data() + (nlptr(i) - 1);
    const double* cd = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    for (int k = 0; k < nn; ++k)
      for (int c = 0; c < 3; ++c) xs[std::size_t(3 * k + c)] = coord(c + 1, p[k]);
    double f[9];  // f[3 j + i] = d x_i / d X_j
    defgrad04(xs.data(), cd, nn, f);
    const double det = det04(f);
    if (!(det > 0.0)) return 0.0;
    // F^-1 by cofactors: inv[j][i] = d X_j / d x_i
    auto at = [&f](int r, int c) { return f[3 * c + r]; };
    double inv[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inv[r][c] = (at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1)) / det;
      }
    double* b = grad.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    for (int k = 0; k < nn; ++k)
      for (int c = 0; c < 3; ++c)
        b[3 * k + c] = inv[0][c] * cd[k] + inv[1][c] * cd[nn + k] + inv[2][c] * cd[2 * nn + k];
    vol[std::size_t(i)] = 0.25 * varn(0, i) * std::max(1.0, det);
  }
  auto length = [](const double* b) { return std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]); };
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    const int* p = nlnod.data() + (nlptr(i) - 1);
    const double* b = grad.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    const double r = std::sqrt(vol[std::size_t(i)]);
    for (int k = 0; k < nn; ++k) share[std::size_t(p[k])] += r * length(b + 3 * k);
  }
  double wn = 0.0, wd = 0.0;
  wave04 w;
  int osec = -1;
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    if (ncc(2, i) != osec) {
      osec = ncc(2, i);
      w.load(*mat_dba::psecs(osec).p);
    }
    const int* p = nlnod.data() + (nlptr(i) - 1);
    const double* bk = grad.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    const double vi = vol[std::size_t(i)], r = std::sqrt(vi);
    double gm[3][3] = {};
    for (int k = 0; k < nn; ++k) {
      const double* b = bk + 3 * k;
      const double c = r * length(b), m = mass[std::size_t(p[k])];
      if (!(c > 0.0)) continue;
      if (!(m > 0.0)) return 0.0;
      // bbar bbar^T over m_ia = m_a c_ia / sum_j c_ja
      const double f = share[std::size_t(p[k])] / (m * c);
      for (int a = 0; a < 3; ++a)
        for (int q = 0; q < 3; ++q) gm[a][q] += f * b[a] * b[q];
    }
    const double s1 = gm[0][0] + gm[1][1] + gm[2][2], g = wave_bound::largest_eigenvalue(gm);
    const double mu1 = (1.0 - stab) * w.mu, lambda1 = w.lambda + 2.0 * stab * w.mu / 3.0;
    wn = std::max(wn, vi * (lambda1 * s1 + 2.0 * mu1 * g));
    wd = std::max(wd, vi * 2.0 * w.mu * g);
  }
  const double w2 = wn + stab * std::sqrt(we * wd);
  return w2 > 0.0 ? 4.0 / w2 : 0.0;
}

}  // namespace vosk::ele04_db
