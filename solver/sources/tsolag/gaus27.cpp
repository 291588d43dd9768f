// The Gauss-point set-up of the TSOLAG sets (task GAUSSC), on the set-up
// of the hexahedra (solag/hexahedron_geometry.h), and the orientation check
// of its solid-shells.
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "solag/hexahedron_geometry.h"
#include "solag/hexahedron_orientation.h"
#include "tsolag/ele27_db.h"

namespace vosk::ele27_db {

void gaus27(ele27* heade, const rmat& coord, int& istop, bool& gauss, const fvec<double, 3>& angdf, int ngaus,
            bool shell, bool stabl, rmat& gpc, bool check, int locax) {
  if (gauss) return;
  // The elements hold room for maxgp points; the set input admits 4 and 8.
  if (ngaus != 4 && ngaus != 8) runen3("GAUS27: NGAUS must be 4 or 8");
  if (!gpc.allocated() || gpc.size(1) != 3 || gpc.size(2) != ngaus) gpc.allocate(3, ngaus);
  fvec<double, maxgp> gpw;
  hexahedron_geometry::deriv18 deriv;
  hexahedron_geometry::gauss_rule(ngaus, gpc, gpw, deriv);
  const bool use_gang = hexahedron_geometry::any_angle(angdf);
  const fmat<double, 3, 3> rm = hexahedron_geometry::rotation(angdf);
  // The thickness direction of a solid-shell: its LOCAL axis, 3 without one.
  const int axis = locax >= 1 && locax <= 3 ? locax : 3;
  const double t[3] = {axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0, axis == 3 ? 1.0 : 0.0};
  for (ele27* e = heade; e; e = e->next.get()) {
    if (e->gauss) continue;
    e->gauss = true;
    fmat<double, 3, 8> x;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) x(i, n) = coord(i, e->lnods(n));
    fmat<double, 3, 3> lb;
    bool use_ang = false;
    hexahedron_geometry::material_frame(rm, use_gang, e->angle, lb, use_ang);
    if (shell && check) check_orientation27(e->lnods, x, t);
    hexahedron_geometry::element_geometry(*e, x, deriv, gpw, lb, use_ang, shell, false, locax, ngaus, stabl, istop,
                                         "lcas27");
    e->stint = {};
  }
  gauss = true;
}

void check_orientation27(fvec<int, 8>& lnods, fmat<double, 3, 8>& x, const double* t) {
  constexpr int debug = 58;
  using hexahedron_geometry::orientation;
  const orientation o = hexahedron_geometry::orientation_check(lnods, x, t);
  if (o == orientation::in_order) return;
  std::string line;
  for (int i = 1; i <= 8; ++i) line += fmt::I(lnods(i), 6);
  if (o == orientation::not_corrected) line += "WARNING: ORIENTATION COULD NOT BE CORRECTED";
  wline(debug, line);
}

}  // namespace vosk::ele27_db
