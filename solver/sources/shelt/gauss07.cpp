// The reference geometry of SHELT sets (task GAUSSC): for every element of
// the six-node formulation the area weights, inverse Jacobians and
// Cartesian derivatives at the three side midpoints in the local frame of
// each point, the director-normal cosine, and the reference strain
// measures (membrane metric or its samples, curvatures, the eight assumed
// shear values) against which the forces measure the deformation.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "input/runend.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "shelq/director_checks.h"
#include "shelq/shell_kernels.h"
#include "shelt/ele07_db.h"

namespace vosk::ele07_db {

namespace {

// An element whose geometry has not been set up: every area weight 0 (an
// element added to a set after its first GAUSSC).
bool geometry_missing(const ele07& e) {
  for (int g = 1; g <= e.dvolu.size(); ++g)
    if (e.dvolu(g) != 0.0) return false;
  return true;
}

// The three vertices of a six-node element on one line (twice the area of
// their triangle below 1e-8 of the longest side squared, which holds the
// rounding of collinear input): the element has no area to integrate and
// the run stops, naming it.
void vertices_apart(const ele07& e, const xmat& x, std::string_view sname) {
  double l[3][3], longest = 0.0;
  for (int k = 0; k < 3; ++k) {
    const int a = k + 1, b = (k + 1) % 3 + 1;
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) {
      l[k][i - 1] = x(i, b) - x(i, a);
      s += l[k][i - 1] * l[k][i - 1];
    }
    longest = std::max(longest, s);
  }
  double n[3];
  vecpro(l[0], l[1], n);
  const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (area2 > 1.0e-8 * longest) return;
  std::string nodes;
  for (int k = 1; k <= 3; ++k)
    nodes += (k > 1 ? ", " : "") + std::to_string(npo_db::label(e.lnods(k)));
  runen3("SHELT: THE VERTICES OF ELEMENT " + std::to_string(e.numel) + " OF SET " + std::string(trim(sname)) +
         " LIE ON ONE LINE (NODES " + nodes + "): THE TRIANGLE HAS NO AREA");
}

}  // namespace

void setga7(int stype, const double* dn, const xmat& x, const xmat& t, const double* deriv, ele07& e,
            double angle, int locax, const shmat& shape, const rvec& weigp) {
  cdmat cartd{};
  for (int g = 1; g <= 3; ++g) {
    double tgp[3] = {0.0, 0.0, 0.0};
    for (int n = 1; n <= 6; ++n)
      for (int i = 1; i <= 3; ++i) tgp[i - 1] += t(i, n) * shape(n, g);
    double modul = 0.0;
    vecuni(3, tgp, modul);
    const double* d = deriv + 12 * (g - 1);  // (6, 2) at point g
    double j0 = 0.0, norml[3];
    lcasy6(d, x.data(), &e.jacin(1, 1, g), j0, norml, angle, locax, 6);
    e.ambda(1, g) = norml[0] * tgp[0] + norml[1] * tgp[1] + norml[2] * tgp[2];
    e.dvolu(g) = j0 * weigp(g);
    e.ambda(2, g) = 1.0;
    for (int n = 1; n <= 6; ++n)
      for (int i = 1; i <= 2; ++i) {
        cartd(n, i, g) = e.jacin(i, 1, g) * d[n - 1] + e.jacin(i, 2, g) * d[6 + n - 1];
        e.cartd(n, i, g) = cartd(n, i, g);
      }
  }
  // The reference measures: the strain routine on the initial geometry.
  fmat<double, 8, 3> stran{};
  dxmat dx{}, dt{};
  fvec<double, 8> gamma{};
  fmat<double, 3, 3> tt{};
  stran7(stype, cartd, dn, x, t, stran, dx, dt, gamma, tt, shape, 3, 6);
  for (int g = 1; g <= 3; ++g)
    for (int r = 1; r <= 6; ++r) e.stra0(r, g) = stran(r, g);
  for (int m = 1; m <= 8; ++m) e.gamm0(m) = gamma(m);
}

void gauss7(int stype, const rmat& coord, const rmat& eule0, int& istop, int ngaus, ele07* heade, bool& gauss,
            double angdf, int locax, const rmat& posgp, rmat& shape, const rvec& weigp, std::string_view sname) {
  if (ngaus == 1) {
    // The QUAD patch nodes are entries 7 to 9.
    const stop_element at(sname, 0);
    if (!gauss && heade) gaus07(heade, coord, eule0, angdf, locax, heade->lnods.size() == 9, sname);
    gauss = true;
    return;
  }
  // The shape functions and natural derivatives at the points, at every
  // request.
  shmat sh{};
  double deriv[6 * 2 * 3];
  for (int g = 1; g <= 3; ++g) {
    double s[6];
    shape7(posgp(1, g), posgp(2, g), s, deriv + 12 * (g - 1));
    for (int n = 1; n <= 6; ++n) shape(n, g) = sh(n, g) = s[n - 1];
  }
  if (gauss) return;

  constexpr double degrees_to_radians = 0.0174532925199433;
  // dn from slab 4 - stype: the vertices for stype 2, the centroid and the
  // vertices for stype 3 (not read below 2).
  const double* slab = &dn(1, 1, 4 - stype);
  director_check directors("SHELT", sname, shell_director_remedy);
  for (ele07* e = heade; e; e = e->next.get()) {
    if (!geometry_missing(*e)) continue;
    xmat x{}, t{};
    for (int n = 1; n <= 6; ++n) {
      const int p = e->lnods(n);
      const double a[3] = {eule0(1, p), eule0(2, p), eule0(3, p)};
      double rm[9];
      inrotm(a, rm);
      for (int i = 1; i <= 3; ++i) {
        x(i, n) = coord(i, p);
        t(i, n) = rm[5 + i];
      }
    }
    vertices_apart(*e, x, sname);
    double c[6];
    director_cosines(6, x.data(), t.data(), c);
    for (int n = 1; n <= 6; ++n) directors.node(e->numel, e->lnods(n), c[n - 1]);
    setga7(stype, slab, x, t, deriv, *e, (e->angle + angdf) * degrees_to_radians, locax, sh, weigp);
    for (int g = 1; g <= 3; ++g)
      if (!(e->dvolu(g) > 0.0)) shell_null_jacobian(e->numel, g, e->dvolu(g), istop);
  }
  directors.finish();
  gauss = true;
}

}  // namespace vosk::ele07_db
