// The assumed-strain matrices and stabilisation forces of the SSOLAG
// element under the names its force loop calls (solid_shell_matrices.h).
#pragma once

#include "auxil/fmat.h"
#include "ssolag/solid_shell_matrices.h"

namespace vosk::ele23_db {

// Transverse shear of face ii: bs (3, 8, 2) and the hourglass rows bh
// (24, 2); nfdas the face's 8 x 4 slice, ji its 2 x 2 inverse Jacobian.
inline void bsma23(const fmat<double, 3, 4>& gas, const fmat<double, 3, 4>& tas, const double* nfdas,
                   fmat3<double, 3, 8, 2>& bs, const double* ji, int ii, fmat<double, 24, 2>& bh) {
  solid_shell::shear_matrices(gas, tas, nfdas, bs, ji, ii, bh);
}

// In-plane strains of both faces: bb the face rows of C11/2, C22/2, C12,
// bm the C12 rows of each mid-side point.
inline void bmat23q(const fmat4<double, 4, 2, 4, 2>& cd, fmat4<double, 3, 4, 3, 2>& bb,
                    const fmat4<double, 3, 2, 4, 2>& t, fmat3<double, 12, 4, 2>& bm, const fmat<double, 4, 2>& area) {
  solid_shell::membrane_matrices(cd, bb, t, bm, area, false);
}

inline void stbm23r(fmat<double, 3, 8>& s, const fmat3<double, 12, 4, 2>& b, const fmat<double, 4, 2>& eh) {
  solid_shell::membrane_stabilisation(s, b, eh);
}

inline void stbs23r(fmat<double, 3, 8>& s, const fmat3<double, 24, 2, 2>& bs, const fmat<double, 2, 2>& eh,
                    const fmat3<double, 2, 2, 2>& ji) {
  solid_shell::shear_stabilisation(s, bs, eh, ji);
}

}  // namespace vosk::ele23_db
