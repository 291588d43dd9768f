// Principal-value kernels of the large-strain solids (SOLAG, PRISM, SPRISM,
// SSOLAG, TETRA): the closed-form eigen-solution of a symmetric 3x3 matrix,
// the logarithmic strain from U^2, the stress triaxiality and the rubber
// (hyperelastic) stresses from principal stretches.
//
// None of them holds state: they use only their arguments and locals and
// allocate nothing, so the element loops call them from their parallel
// regions. A report that cannot be written, or a hyperfoam rubber, met
// inside a parallel region is recorded and the stop is made once after the
// region by pending_stop18.
//
// Six-component symmetric tensors are stored (11, 22, 33, 12, 13, 23).
// r(3, 3) holds one unit vector per column: r[(k-1)*3 + (i-1)] is
// component i of direction k; the columns form a right-handed system.
#pragma once

#include <string_view>

#include "matdb/tfc_db.h"

namespace vosk::ele18_db {

// Eigenvalues lb(3) (descending) and eigenvectors r (column k belongs to
// lb(k)) of the symmetric matrix str(6), by the trigonometric solution of
// the characteristic cubic and the adjugate. flag = 1 when the deviator is
// below 1e-10 (spherical: r = I, lb = the diagonal), else 0.
void eige18(const double* str, double* r, double* lb, int& flag);
// The same with str taken as spherical when the J2 of its deviator is at
// most j2min (instead of the bound on its root).
void eige18(const double* str, double* r, double* lb, int& flag, double j2min);

// Logarithmic strain of str(6) = U^2. On return str holds the isochoric
// logarithmic strain as (2 e11, 2 e22, 2 e33, 2 e12, 2 e13, 2 e23), j3 =
// ln(J)/3 and lb(3) the principal stretches less lth(3); the caller rebuilds
// the strain as (str(1:3)/2 + j3, str(4:6)). A spherical U^2 (flag = 1)
// takes the first-order form: j3 = (tr(U^2 - I) - sum(lth))/6, str(1:3) =
// diagonal of U^2 - I less 2 j3, lb = the diagonal of U^2, r = I. A
// non-positive eigenvalue writes the distortion report (naming the caller
// sname) to the run log and sets ierr = 1; ierr is never cleared.
void lgst18(double* str, const double* lth, double* r, double* lb, std::string_view sname, int& ierr, int& flag,
            double& j3);

// The distortion report of a Gauss point to the run log, written at once
// (the reports of several threads never interleave): U^2 = u2(6), l(3) its
// eigenvalues, the caller's name sname. On a thread that keeps its reports
// (distortion18_keep) the first one is kept in the thread's slot instead.
void distortion_report18(const double* u2, const double* lb, std::string_view sname);

// The reports of an element loop run in parallel: the loop gives each of its
// threads a slot and sets `at` to the loop position of each element before
// it; the first report of the thread is kept there with that position, and
// after the region the owner writes the report of the smallest position, so
// that a run writes one report, the one of the first element in loop order,
// on any number of threads.
struct distortion18_slot {
  int at = 0;   // loop position of the element in hand
  int pos = 0;  // loop position of the kept report, 0 none
  double u2[6] = {}, lb[3] = {};
  std::string_view sname;
};
// Reports of this thread go to slot from now on (nullptr: written again).
void distortion18_keep(distortion18_slot* slot);

// t(6) = the sum over k of s(k) r_k r_k^T, r_k column k of r: the tensor of
// principal values s along the directions r.
inline void spectral18(const double* s, const double* r, double* t) {
  static constexpr int ia[6] = {0, 1, 2, 0, 0, 1}, ib[6] = {0, 1, 2, 1, 2, 2};
  for (int c = 0; c < 6; ++c) {
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += s[k] * r[3 * k + ia[c]] * r[3 * k + ib[c]];
    t[c] = v;
  }
}

// Stress triaxiality of stress(6): the rule of the fracture-curve damage.
inline void eval_triax(const double* stress, double& eta) { tfc_db::eval_triax_6(stress, eta); }

// Rubber stresses, model codes of the material input (matdef(8)): 1
// Arruda-Boyce, 2 Mooney-Rivlin, 3 neo-Hooke, 4..6 Ogden of 1..3 terms,
// 7..9 polynomial of order 1..3, 10..12 reduced polynomial of order 1..3,
// 14 Yeoh (as 12); 15..17 hyperfoam stop the run. pr(12) are the
// material's prope(7:18).
//
// rubber3dn: lbg(3) the eigenvalues of U^2 in, the stretches out; stre(1:3)
// = dW/d lambda_k of the isochoric energy, stre(4) = p = J dU/dJ of the
// volumetric one; stre(5:6) untouched.
void rubber3dn(const double* pr, double* lbg, int model, double* stre);

// rubber3d: g(6) = U^2 in; stre(6) the second Piola-Kirchhoff stress in the
// same frame. d33, when given, receives the (33, 33) term of the tangent
// dS/dE (E = (U^2 - I)/2). mat(21), when given, receives the upper triangle
// of that tangent (C1111, C1122, C1133, C1112, C1113, C1123, C2222, ...,
// C2323 by rows, shear components tensorial) and stre is then not formed.
void rubber3d(const double* pr, const double* g, int model, double* stre, double* mat = nullptr,
              double* d33 = nullptr);

// Makes the stop that the kernels recorded inside a parallel region, if any.
void pending_stop18();

}  // namespace vosk::ele18_db
