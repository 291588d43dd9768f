// The curvature estimate of one shell triangle for the chordal refinement
// criterion.
#pragma once

namespace vosk {

// elco and ne hold three columns of three reals (column-major, corner i in
// column i): the corner coordinates and the unit normals at the corners.
// The normal curvatures along the centroid-to-corner directions are fitted
// by a constant curvature tensor in the frame of the first two sides; kmax
// is its largest principal value in absolute value (0 when the fit is
// singular), long_ the width of the triangle along that principal
// direction (twice the centroid-to-corner distance interpolated over the
// angle), area the triangle's area. theta, when given, receives the
// principal angle in that frame (0 for a singular fit).
void crvtrg(const double* elco, const double* ne, double& kmax, double& long_, double& area,
            double* theta = nullptr);

}  // namespace vosk
