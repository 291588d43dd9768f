// The reference geometry of the TSSOLA sets (task GAUSSC), SSOLAG's with the
// twin's fixed axis along LOCAL 2.
#include "ssolag/solid_shell_geometry.h"
#include "tssolag/ele28_db.h"

namespace vosk::ele28_db {

// isg and psg belong to the set, not to an element: outd28 forms a face value by summing psg(j, i)
// times the result at point isg(j, i), so isg must stay within 1 to ngaus.
void gaus28(ele28* heade, const rmat& coord, int& istop, double angdf, int locax, fmat<int, 2, 2>& isg,
            fmat<double, 2, 2>& psg, int ngaus) {
  solid_shell::reference_geometry(heade, coord, istop, angdf, locax, isg, psg, ngaus, solid_shell::along_y::z_axis,
                                  "jacob28");
}

void lcsy28(fmat<double, 3, 3>& lb, const fmat<double, 3, 8>& x, int locax, double ang) {
  // Must name the same axis rule as gaus28, or lb would differ from the frame used there.
  solid_shell::local_system(lb, x, locax, ang, solid_shell::along_y::z_axis);
}

// The extents are those of the element arrays in restart record E2; resizing one, such as cdq with
// 4*2*4*2 = 64 reals, also changes rs28_e2_reals.
void jacob28(fvec<double, 8>& cds, fvec<double, 3>& dvol, const fmat<double, 3, 8>& x, int ielem, int& istop,
             fmat4<double, 4, 2, 4, 2>& cdq, fmat3<double, 8, 4, 2>& nfdas, const fmat<double, 3, 3>& lb,
             fmat3<double, 2, 2, 2>& jacin, fmat<double, 4, 2>& area) {
  solid_shell::sampling_jacobians(cds, dvol, x, ielem, istop, cdq, nfdas, lb, jacin, area, "jacob28");
}

}  // namespace vosk::ele28_db
