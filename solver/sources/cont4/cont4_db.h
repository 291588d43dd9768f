// The contact-4 database as the preliminary computations use it. Contact 4
// is not part of the program yet, so there are no surfaces.
#pragma once

#include <string>

namespace vosk::cont4_db {

// Computes the curvature data of every contact-4 surface.
inline void computecurvesofsurfaces_surf3_db() {}

// The first contact-4 surface that holds internal node n: its name (30
// characters at most) and found true. With no surfaces, found false and a
// blank name.
inline void srch_nod_in_srf4(int /*n*/, std::string& name, bool& found) {
  name.clear();
  found = false;
}

}  // namespace vosk::cont4_db
