// The contact-4 database as the preliminary computations use it. Contact 4
// is not part of the program yet, so there are no surfaces.
#pragma once

namespace vosk::cont4_db {

// Computes the curvature data of every contact-4 surface.
inline void computecurvesofsurfaces_surf3_db() {}

}  // namespace vosk::cont4_db
