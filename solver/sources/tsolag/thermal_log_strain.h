// The logarithmic strain of the mechanical stretches of the
// thermo-mechanical hexahedra, TSOLAG (lgst27) and TSSOLA (lgst28), written
// once: the two families take the same strain.
//
// Six-component symmetric tensors are stored (11, 22, 33, 12, 13, 23);
// r(3, 3) holds one unit direction per column, r[(k-1)*3 + (i-1)] its
// component i, the columns right-handed (ele18_kernels.h).
#pragma once

#include <string_view>

namespace vosk::thermal_solid {

// str(6): in the metric U^2 of the element frame, out twice the deviatoric
// logarithmic strain of the mechanical stretches (normal entries) and the
// shear entries; j3 the volumetric third of that strain; eth the thermal
// strain alpha(T) T of the element, stress-free at T = 0.
//
// Distinct principal values (J2 of the deviator of U^2 above 1e-16, flag
// 0): r the principal directions (decreasing values), lb the mechanical
// stretches sqrt(mu_k) - eth, j3 = ln(lb1 lb2 lb3)/3, str = R diag(2 (ln
// lb_k - j3)) R^T. Equal principal values (flag 1, r = I): the first-order
// form, whose thermal strain comes off the volume only: j3 = tr(U^2 - I)/6
// - eth, str(1:3) = diag(U^2 - I) - tr(U^2 - I)/3, str(4:6) unchanged, lb =
// the diagonal of U^2.
//
// A principal value of U^2 or a mechanical stretch that is not positive (a
// collapsed or inverted point) writes the distortion report naming sname
// to the run log (distortion_report18: kept in the thread's slot inside an
// element loop), sets ierr = 1 and leaves str = U^2 - I, lb the principal
// values of U^2 and j3 unset; ierr is never cleared.
void log_strain(double* str, double eth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
                double& j3);

}  // namespace vosk::thermal_solid

namespace vosk::ele27_db {

inline void lgst27(double* str, double lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
                   double& j3) {
  thermal_solid::log_strain(str, lth, r, lb, sname, ierr, flag, j3);
}

}  // namespace vosk::ele27_db

namespace vosk::ele28_db {

inline void lgst28(double* str, double lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
                   double& j3) {
  thermal_solid::log_strain(str, lth, r, lb, sname, ierr, flag, j3);
}

}  // namespace vosk::ele28_db
