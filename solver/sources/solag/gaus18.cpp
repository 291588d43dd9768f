// The initial Gauss-point geometry of a SOLAG set (task GAUSSC).
#include <string>

#include "input/runend.h"
#include "mainp/npo_db.h"
#include "solag/geometry18.h"
#include "solag/hexahedron_geometry.h"

namespace vosk::ele18_db {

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
  hexahedron_geometry::gauss_rule(ngaus, elset.gpc, gpw, deriv);

  // The set's material system.
  const bool use_gang = hexahedron_geometry::any_angle(elset.angdf);
  const fmat<double, 3, 3> rm = hexahedron_geometry::rotation(elset.angdf);

  const int npos = elset.pelems.allocated() ? int(elset.pelems.size()) : 0;
  for (int k = 1; k <= nelem && k <= npos; ++k) {
    ele18* e = elset.pelems(k).p;
    if (!e || !e->active || e->gauss) continue;
    e->gauss = true;
    fmat<double, 3, 8> x;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) x(i, n) = npo_db::coord(i, e->lnods(n));
    // The connectivity check asked for on the options card turns the nodes
    // (lnods kept) before the geometry is computed.
    if (elset.check) check_orientation18(e->lnods, x, locax, e->numel);

    fmat<double, 3, 3> lb;
    bool use_ang = false;
    hexahedron_geometry::material_frame(rm, use_gang, e->angle, lb, use_ang);
    hexahedron_geometry::element_geometry(*e, x, deriv, gpw, lb, use_ang, shell, alshf, locax, ngaus, stabl, istop);

    // A child of a split (parent set) keeps the stresses the split carried
    // over from its parent: zeroing them would restart the refined blank's
    // elements unstressed.
    if (!use_str && e->parent == 0) {
      e->stint = {};
      e->st2pk = {};
    }
  }
  elset.gauss = true;
}

}  // namespace vosk::ele18_db
