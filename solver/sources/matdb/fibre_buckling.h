// Fibre micro-buckling of the fibre composites: a wavy fibre on the elastic
// foundation of the matrix, its critical stress, its new shape once it has
// buckled and the growth of its misalignment with the strain.
//
// The fibre-buckling record of a point (10 values, in the point's history):
//   1 fibre radius, 2 misalignment amplitude (0: a straight fibre),
//   3 misalignment wavelength, 4 foundation modulus of the matrix,
//   5 shear modulus of the matrix, 6 fibre Young's modulus,
//   7 matrix shear stress per unit fibre strain,
//   8 stiffness reduction r (the fibre stress is scaled by 1 - r),
//   9 critical stress: negative while intact, positive once buckled,
//  10 total fibre strain at the last update of the misalignment.
// The routines are reentrant: they write only their arguments.
#pragma once

namespace vosk {

// 1-based view of a fibre-buckling record held in a history array.
struct fibre_record {
  double* p;
  double& operator()(int k) const { return p[k - 1]; }
};

// Critical stress scrit (negative) and critical half-wavelength lcrit of a
// fibre of modulus efib and radius rfib on the foundation emat, straight
// (ampl = 0) or with the misalignment (ampl, wlen).
void buck_stress(double emat, double efib, double rfib, double ampl, double wlen, double& scrit, double& lcrit);

// Slots 7 to 10 of the record from slots 1 to 6. Returns 0, or 1 when the
// arc of a wavy fibre has no solution (the record is then unchanged).
int fibuck_ctes(double* fbvar);

// The fibre of strain stran whose stress stres has passed the critical
// stress buckles: new amplitude and wavelength (slots 2, 3), new constants,
// slot 9 made positive, slot 10 kept. Without a new shape two screen lines,
// ierr = 1 and the shape kept.
void hasbuckled(double stran, double stres, double* fbvar, int& ierr);

// The new-shape iteration: critical half-wavelength lcr, buckling strain
// stra, foundation modulus k, fibre modulus e, second moment i and area a;
// out the new amplitude and wavelength, ierr = 1 without convergence
// (ampli and perio then untouched).
void newfibshape(double lcr, double stra, double k, double e, double i, double a, double& ampli, double& perio,
                 int& ierr);

// After buckling or damage: the misalignment and the constants follow the
// total fibre strain tstra. A zero increment leaves the record unchanged;
// ierr = 1 (record unchanged) when the arc has no solution.
void new_misal(double tstra, double* fbvar, int& ierr);

}  // namespace vosk
