// The Gauss-point set-up of the eight-node hexahedra, SOLAG (element type
// 18) and its thermal twin TSOLAG (type 27), written once: the 4- and
// 8-point rules, the material frame of an element from the set's and its
// own Euler angles, and the geometry of one element at its Gauss points
// (cartd, dvol, and for a solid-shell nfdas and jacin; bmthg with the
// hourglass stabilisation) from its reference coordinates. Nothing here
// keeps state or allocates.
#pragma once

#include <string_view>

#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "mainp/nodal_rotations.h"
#include "solag/geometry18.h"
#include "solid/shape_library.h"

namespace vosk::hexahedron_geometry {

using ele18_db::deriv18;
using ele18_db::maxgp;

// 1/sqrt(3): the abscissa of the two-point Gauss rule.
inline constexpr double abscissa = 0.577350269189626;
// Degrees to radians.
inline constexpr double degrees = 1.5707963267948966 / 90.0;

// The signs of the natural coordinates of the points of the 2 x 2 x 2 rule,
// xi fastest, and the points of it that form the 4-point rule (the corners
// whose coordinate product is positive).
inline constexpr int rule_signs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
inline constexpr int four_points[4] = {2, 3, 5, 8};

// The signs of point g of the rule of ngaus points (4 or 8).
inline const int* point_signs(int ngaus, int g) { return rule_signs[(ngaus == 4 ? four_points[g - 1] : g) - 1]; }

// The rule of ngaus points (4 or 8) into gpc(3, ngaus) and its weights gpw,
// and the natural derivatives of the shape functions at its points. The
// 2 x 2 x 2 rule runs xi fastest, weights 1; the 4-point rule takes its
// points 2, 3, 5 and 8, weights 2.
template <class Gpc>
void gauss_rule(int ngaus, Gpc& gpc, fvec<double, maxgp>& gpw, deriv18& deriv) {
  double shape[8];
  for (int g = 1; g <= ngaus; ++g) {
    const int* c = point_signs(ngaus, g);
    for (int i = 1; i <= 3; ++i) gpc(i, g) = c[i - 1] * abscissa;
    gpw(g) = ngaus == 4 ? 2.0 : 1.0;
    shape5(&deriv(1, 1, g), shape, gpc(1, g), gpc(2, g), gpc(3, g), 8);
  }
}

// The rotation of three Euler angles in degrees.
inline fmat<double, 3, 3> rotation(const fvec<double, 3>& angles) {
  double a[3];
  for (int i = 0; i < 3; ++i) a[i] = angles(i + 1) * degrees;
  fmat<double, 3, 3> r;
  inrotm(a, r.data());
  return r;
}

inline bool any_angle(const fvec<double, 3>& a) { return a(1) != 0.0 || a(2) != 0.0 || a(3) != 0.0; }

// The material frame lb of an element of Euler angles angle in a set of
// rotation rm: rm times the element's rotation when it has angles, else
// rm; use_ang tells whether it differs from the global axes (set_angles:
// the set has angles).
inline void material_frame(const fmat<double, 3, 3>& rm, bool set_angles, const fvec<double, 3>& angle,
                           fmat<double, 3, 3>& lb, bool& use_ang) {
  lb = rm;
  use_ang = set_angles;
  if (!any_angle(angle)) return;
  const fmat<double, 3, 3> re = rotation(angle);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) lb(i, j) = rm(i, 1) * re(1, j) + rm(i, 2) * re(2, j) + rm(i, 3) * re(3, j);
  use_ang = true;
}

// The geometry of one element of reference coordinates x at the ngaus
// points: a solid-shell (shell) and a set with local axes (locax 1 to 3)
// through lcas18, the element's nfdas and jacin filled when it has them
// (a solid-shell set without an axis takes axis 3); a plain set without
// local axes through jacob5 (a non-positive Jacobian reported, istop 1),
// cartd the derivatives along the material axes lb. dvol carries the
// weights. With stabl the volume derivatives bmthg. routine names the
// local-axes computation in its report of a failed element.
template <class E>
void element_geometry(E& e, const fmat<double, 3, 8>& x, const deriv18& deriv, const fvec<double, maxgp>& gpw,
                      const fmat<double, 3, 3>& lb, bool use_ang, bool shell, bool alshf, int locax, int ngaus,
                      bool stabl, int& istop, std::string_view routine = "lcsy18") {
  const int ielem = e.numel;
  if (shell) {
    ele18_db::lcas18(deriv, lb, e.cartd, e.dvol, x, ngaus, use_ang, locax >= 1 && locax <= 3 ? locax : 3, ielem,
                     alshf, e.nfdas.allocated() ? &e.nfdas : nullptr, e.jacin.allocated() ? &e.jacin : nullptr,
                     routine);
    for (int g = 1; g <= ngaus; ++g) e.dvol(g) *= gpw(1);
  } else if (locax == 0) {
    for (int g = 1; g <= ngaus; ++g) {
      double cd[24] = {};  // stays 0 when the Jacobian fails
      double det = 0.0;
      jacob5(cd, &deriv(1, 1, g), det, x.data(), 8, ielem, istop);
      // cartd = cd lb: column j the derivative along material axis j
      for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 8; ++n)
          e.cartd(n, j, g) = cd[n - 1] * lb(1, j) + cd[8 + n - 1] * lb(2, j) + cd[16 + n - 1] * lb(3, j);
      e.dvol(g) = det * gpw(g);
    }
  } else {
    ele18_db::lcas18(deriv, lb, e.cartd, e.dvol, x, ngaus, use_ang, locax, ielem, false, nullptr, nullptr, routine);
    for (int g = 1; g <= ngaus; ++g) e.dvol(g) *= gpw(1);
  }
  if (stabl) ele18_db::bsta18(x.data(), 3, e.bmthg.data());
}

}  // namespace vosk::hexahedron_geometry
