// The initial Gauss-point geometry of a SOLAG set (task GAUSSC).
#include <string>

#include "input/runend.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "solag/geometry18.h"
#include "solid/shape_library.h"

namespace vosk::ele18_db {

namespace {

// 1/sqrt(3): the abscissa of the two-point Gauss rule.
constexpr double gaus18_a = 0.577350269189626;
// Degrees to radians.
constexpr double gaus18_factor = 1.5707963267948966 / 90.0;

// The 2 x 2 x 2 rule, xi fastest; the 4-point rule takes its points 2, 3,
// 5 and 8 (the corners whose coordinate product is positive).
constexpr int gaus18_corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
constexpr int gaus18_four[4] = {2, 3, 5, 8};

// c = a b (3 x 3 by columns).
fmat<double, 3, 3> gaus18_product(const fmat<double, 3, 3>& a, const double* b) {
  fmat<double, 3, 3> c;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i)
      c(i, j) = a(i, 1) * b[3 * (j - 1)] + a(i, 2) * b[3 * (j - 1) + 1] + a(i, 3) * b[3 * (j - 1) + 2];
  return c;
}

}  // namespace

void gaus18(ele18_set& elset, int& istop, const bool* prest) {
  if (elset.gauss) return;
  const int nelem = elset.nelem, locax = elset.locax, ngaus = elset.ngaus;
  const bool shell = elset.shell, alshf = elset.alshf, stabl = elset.stabl;
  // The elements hold room for maxgp points; the set input admits 4 and 8.
  if (ngaus != 4 && ngaus != 8) runen3("GAUS18: NGAUS must be 4 or 8");
  const bool use_str = prest && *prest;

  // The rule into gpc, its weights and the natural derivatives.
  if (!elset.gpc.allocated() || elset.gpc.size(1) != 3 || elset.gpc.size(2) != ngaus) elset.gpc.allocate(3, ngaus);
  fvec<double, maxgp> gpw;
  deriv18 deriv;
  double shape[8];
  for (int g = 1; g <= ngaus; ++g) {
    const int c = ngaus == 4 ? gaus18_four[g - 1] : g;
    for (int i = 1; i <= 3; ++i) elset.gpc(i, g) = gaus18_corner[c - 1][i - 1] * gaus18_a;
    gpw(g) = ngaus == 4 ? 2.0 : 1.0;
    shape5(&deriv(1, 1, g), shape, elset.gpc(1, g), elset.gpc(2, g), elset.gpc(3, g), 8);
  }

  // The set's material system.
  double ang[3];
  for (int i = 0; i < 3; ++i) ang[i] = elset.angdf(i + 1) * gaus18_factor;
  const bool use_gang = elset.angdf(1) != 0.0 || elset.angdf(2) != 0.0 || elset.angdf(3) != 0.0;
  fmat<double, 3, 3> rm;
  inrotm(ang, rm.data());

  const int npos = elset.pelems.allocated() ? int(elset.pelems.size()) : 0;
  for (int k = 1; k <= nelem && k <= npos; ++k) {
    ele18* e = elset.pelems(k).p;
    if (!e || !e->active || e->gauss) continue;
    e->gauss = true;
    const int ielem = e->numel;
    fmat<double, 3, 8> x;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, e->lnods(n));
    // The connectivity check asked for on the options card turns the nodes
    // (lnods kept) before the geometry is computed.
    if (elset.check) check_orientation18(e->lnods, x, locax, ielem);

    fmat<double, 3, 3> lb = rm;
    bool use_ang = use_gang;
    if (e->angle(1) != 0.0 || e->angle(2) != 0.0 || e->angle(3) != 0.0) {
      double ea[3], re[9];
      for (int i = 0; i < 3; ++i) ea[i] = e->angle(i + 1) * gaus18_factor;
      inrotm(ea, re);
      lb = gaus18_product(rm, re);
      use_ang = true;
    }

    if (shell) {
      // A solid-shell set without an axis (an imported one) takes axis 3,
      // the default of the data-file input.
      lcas18(deriv, lb, e->cartd, e->dvol, x, ngaus, use_ang, locax >= 1 && locax <= 3 ? locax : 3, ielem, alshf,
             e->nfdas.allocated() ? &e->nfdas : nullptr, e->jacin.allocated() ? &e->jacin : nullptr);
      for (int g = 1; g <= ngaus; ++g) e->dvol(g) *= gpw(1);
    } else if (locax == 0) {
      for (int g = 1; g <= ngaus; ++g) {
        double cd[24] = {};  // stays 0 when the Jacobian fails
        double det = 0.0;
        jacob5(cd, &deriv(1, 1, g), det, x.data(), 8, ielem, istop);
        // cartd = cd lb: column j the derivative along local axis j
        for (int j = 1; j <= 3; ++j)
          for (int n = 1; n <= 8; ++n)
            e->cartd(n, j, g) = cd[n - 1] * lb(1, j) + cd[8 + n - 1] * lb(2, j) + cd[16 + n - 1] * lb(3, j);
        e->dvol(g) = det * gpw(g);
      }
    } else {
      lcas18(deriv, lb, e->cartd, e->dvol, x, ngaus, use_ang, locax, ielem);
      for (int g = 1; g <= ngaus; ++g) e->dvol(g) *= gpw(1);
    }

    // A child of a split (parent set) keeps the stresses the split carried
    // over from its parent: zeroing them would restart the refined blank's
    // elements unstressed.
    if (!use_str && e->parent == 0) {
      e->stint = {};
      e->st2pk = {};
    }
    if (stabl) bsta18(x.data(), 3, e->bmthg.data());
  }
  elset.gauss = true;
}

}  // namespace vosk::ele18_db
