// The remeshing services of the TR2D sets under the family's own names
// (tri2d_remesh.h holds what they do).
#pragma once

#include <vector>

#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "tr2d/ele20_db.h"
#include "tr2d/tri2d_remesh.h"

namespace vosk::ele20_db {

// Reads the global r_elm_zone at call time, so it must be set before this call; surf20 reaches the
// same routine with all three flags false and ignores it.
inline void boun20(const std::vector<ele20>& heade) {
  tri2d::boundary(tri2d::tr2d, heade, meshmo_db::r_elm_zone, true, true);
}
inline void surf20(const std::vector<ele20>& heade) { tri2d::boundary(tri2d::tr2d, heade, false, false, false); }
// Takes the same r_elm_zone as boun20: changing it between the two calls gives them different
// settings.
inline void nods20(int npoin, const std::vector<ele20>& heade, const ivec& label) {
  tri2d::node_list(heade, npoin, label, meshmo_db::r_elm_zone);
}
// Coordinates come from the global npo_db::coord, whereas dist20 works on the array its caller
// passes.
inline void slnods20(std::vector<ele20>& heade, imat& lnods, bool reorder, imat& eside) {
  tri2d::connectivity(heade, lnods, reorder, npo_db::coord, eside, meshmo_db::r_crit);
}
inline void dist20(std::vector<ele20>& heade, const imat& eside, const rmat& coora, bool remsh) {
  tri2d::distortion(tri2d::tr2d, heade, eside, coora, remsh);
}
inline void smth20(int npoin, const std::vector<ele20>& heade, bool eulrf) {
  tri2d::smooth(tri2d::tr2d, npoin, heade, eulrf);
}
inline void getelv20(const std::vector<ele20>& heade, bool eulrf) { tri2d::gauss_values(tri2d::tr2d, heade, eulrf); }
// Needs no element set, just an area; minv is a bare pointer without a length, so the caller must
// size it.
inline void smom20(double area, double* minv) { tri2d::mass_inverse(area, minv); }
inline void smog20(double area, const double* v, int nvar, double* xn) { tri2d::project(area, v, nvar, xn); }
// Takes heade by mutable reference, unlike smth20 and getelv20.
inline void real20(std::vector<ele20>& heade, int iwrit, bool eulrf) {
  tri2d::reallocate(tri2d::tr2d, heade, iwrit, eulrf);
}

}  // namespace vosk::ele20_db
