// The reference geometry of the SSOLAG sets (task GAUSSC).
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_geometry.h"

namespace vosk::ele23_db {

void gaus23(ele23* heade, const rmat& coord, int& istop, double angdf, int locax, fmat<int, 2, 2>& isg,
            fmat<double, 2, 2>& psg, int ngaus) {
  // The fallback axis and the report name are given here directly, not through lcsy23 and jacob23,
  // so a change to either must be made in both places.
  solid_shell::reference_geometry(heade, coord, istop, angdf, locax, isg, psg, ngaus, solid_shell::along_y::x_axis,
                                  "jacob23");
}

// Takes ang in radians, while gaus23 takes angdf in degrees: 45 there is about 0.7854 here.
void lcsy23(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang) {
  solid_shell::local_system(lb, x, locax, ang, solid_shell::along_y::x_axis);
}

// Needs lb already filled by lcsy23 from the same x.
void jacob23(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem, int& istop,
             fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas, const fmat<double, 3, 3>& lb,
             fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area) {
  solid_shell::sampling_jacobians(cds, dvol, x, ielem, istop, cdq, nfdas, lb, jacin, area, "jacob23");
}

}  // namespace vosk::ele23_db
