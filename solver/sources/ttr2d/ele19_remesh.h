// The remeshing services of the TTR2D sets under the family's own names
// (tri2d_remesh.h holds what they do).
#pragma once

#include <vector>

#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "ttr2d/ele19_db.h"
#include "tr2d/tri2d_remesh.h"

namespace vosk::ele19_db {

// The zone switch is read from meshmo_db at the time of the call, here and in nods19, so it must
// not change between the two calls if both are to work on the same selection.
inline void boun19(const std::vector<ele19>& heade) {
  tri2d::boundary(tri2d::ttr2d, heade, meshmo_db::r_elm_zone, true, true);
}
// The same kernel as boun19 with its three switches off, so the state of r_elm_zone has no effect
// on this call.
inline void surf19(const std::vector<ele19>& heade) { tri2d::boundary(tri2d::ttr2d, heade, false, false, false); }
inline void nods19(int npoin, const std::vector<ele19>& heade, const ivec& label) {
  tri2d::node_list(heade, npoin, label, meshmo_db::r_elm_zone);
}
inline void slnd19(std::vector<ele19>& heade, imat& lnods) {
  // An empty matrix local to the call: whatever the kernel might leave in it is dropped on return,
  // and lnods alone goes back to the caller.
  imat none;
  tri2d::connectivity(heade, lnods, false, npo_db::coord, none, 0);
}
inline void dist19(std::vector<ele19>& heade, const imat& eside, const rmat& coora, bool remsh) {
  tri2d::distortion(tri2d::ttr2d, heade, eside, coora, remsh);
}
inline void smth19(int npoin, const std::vector<ele19>& heade, bool eulrf) {
  tri2d::smooth(tri2d::ttr2d, npoin, heade, eulrf);
}
inline void getv19(const std::vector<ele19>& heade, bool eulrf) { tri2d::gauss_values(tri2d::ttr2d, heade, eulrf); }
inline void smom19(double area, double* minv) { tri2d::mass_inverse(area, minv); }
inline void smog19(double area, const double* v, int nvar, double* xn) { tri2d::project(area, v, nvar, xn); }
inline void real19(std::vector<ele19>& heade, int iwrit, bool eulrf) {
  tri2d::reallocate(tri2d::ttr2d, heade, iwrit, eulrf);
}

}  // namespace vosk::ele19_db
