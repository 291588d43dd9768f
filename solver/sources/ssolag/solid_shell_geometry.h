// The reference geometry of the eight-node solid-shell hexahedra (SSOLAG
// and its thermal twin TSSOLA), computed once per element from the initial
// coordinates and kept in the element record:
//   - the thickness rule's extrapolation of point values to the two faces;
//   - the element local system from the mid-surface;
//   - at the centre and the four mid-side points of each face, the inverse
//     in-plane Jacobians, the in-plane Cartesian derivatives and the
//     derivatives along the face normal of the assumed strains, the area
//     weights of the mid-side points, and the volume factors.
// Natural coordinates (xi, eta, zeta); nodes 1 to 4 on face 1 (zeta = -1),
// 5 to 8 on face 2 (zeta = +1), node n + 4 above node n, each face
// counter-clockwise (-1, -1), (+1, -1), (+1, +1), (-1, +1). The sampling
// points of a face: 0 its centre, 1 to 4 the mid-sides (-1, 0), (0, -1),
// (+1, 0), (0, +1) (sides 4-1, 1-2, 2-3, 3-4 on face 1).
//
// Arrays are the fixed arrays of the records, column-major: x(3, 8) the
// node coordinates by columns, lb(3, 3) the local axes t1, t2, t3 by
// columns. Nothing here keeps state or allocates.
#pragma once

#include <string_view>

#include "auxil/fmat.h"
#include "auxil/fvec.h"

namespace vosk::solid_shell {

// The axis that turns the in-plane axes of an element whose normal lies
// along the LOCAL axis 2 (e_y): SSOLAG takes t2 = t3 x e_x, TSSOLA
// t2 = t3 x e_z. (Along axis 1 both take t3 x e_y, along axis 3 t3 x e_x.)
enum class along_y { x_axis, z_axis };

// isg, psg of a set of ngaus thickness points (at least 2): column 1 the
// points 1, 2 and the weights that extrapolate their values to face 1,
// column 2 the points ngaus - 1, ngaus and the weights to face 2. For
// ngaus other than 2 the rule comes from gaussq (which stops the run for
// more than 7 points) and both tables go to the debug file (unit 58).
void thickness_extrapolation(int ngaus, fmat<int, 2, 2>& isg, fmat<double, 2, 2>& psg);

// The element local system lb: t3 the unit normal of the mid-surface,
// t2 the projection of the global axis locax (1, 2 or 3) on the
// mid-surface and t1 = t2 x t3, or, when the normal lies within about 0.18
// degrees of that axis, t2 from the fixed axis of the twin; then both turned
// by ang (radians) about t3.
void local_system(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang, along_y twin);

// The same from two vectors u1, u2 of the mid-surface: t3 the unit vector
// of u1 x u2, then the in-plane axes by the rules above.
void local_axes(fmat<double, 3, 3>& lb, const double* u1, const double* u2, int locax, double ang, along_y twin);

// The zero-volume report of an element (label ielem) naming routine, with
// the coordinates x(3, nnode) one node a line (E15.8), on the screen, then
// on the listing; istop becomes 1.
void reject_element(const double* x, int nnode, int ielem, int& istop, std::string_view routine);

// The sampling-point geometry of one element (the members cartd, dvol,
// cdq, nfdas, jacin and area of its record). A Jacobian determinant of 0
// or less at a face point or at the centre writes the zero-volume report
// of routine (the element label ielem and its node coordinates) to the
// screen and the listing, sets istop to 1 and returns at once.
void sampling_jacobians(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem,
                        int& istop, fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas,
                        const fmat<double, 3, 3>& lb, fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area,
                        std::string_view routine);

// Degrees to radians, as the element angles are turned.
inline constexpr double degrees = 1.5707963267948966 / 90.0;

// The geometry of the elements of a list that lack it (gauss false): their
// initial coordinates from coord, the local system at the angle
// angdf + angle, the sampling-point geometry and zero stresses; each of them
// then has its geometry. The list goes on after a rejected element. isg
// and psg from the thickness rule.
template <class E, class Coord>
void reference_geometry(E* heade, const Coord& coord, int& istop, double angdf, int locax, fmat<int, 2, 2>& isg,
                        fmat<double, 2, 2>& psg, int ngaus, along_y twin, std::string_view routine) {
  thickness_extrapolation(ngaus, isg, psg);
  for (E* e = heade; e; e = e->next.get()) {
    if (e->gauss) continue;
    fmat<double, 3, 8> x;
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) x(i, n) = coord(i, e->lnods(n));
    const double ang = (angdf + e->angle) * degrees;
    fmat<double, 3, 3> lb;
    local_system(lb, x, locax, ang, twin);
    sampling_jacobians(e->cartd, e->dvol, x, e->numel, istop, e->cdq, e->nfdas, lb, e->jacin, e->area, routine);
    e->stint = {};
    e->gauss = true;
  }
}

}  // namespace vosk::solid_shell
