// One wave of a misaligned fibre idealised as a circular arc of a fibre of
// circular section on the elastic (Winkler) foundation of the matrix, solved
// in closed form for a given axial strain. The working values of one arc
// problem live in a context record that cuber makes on its stack, so calls
// from different threads share nothing.
#pragma once

namespace vosk {

namespace cubef_var {
// The arc of one problem. The angle fi runs from the crown (0) to the end
// of the arc (alpha); the solution is symmetric about the crown.
struct context {
  double rfib = 0.0;   // fibre radius
  double rad = 0.0;    // arc radius R
  double alpha = 0.0;  // half opening angle
  double emat = 0.0;   // foundation modulus k
  double efib = 0.0;   // fibre Young's modulus E
  double ifib = 0.0;   // second moment of area pi rfib^4 / 4
  double n1 = 0.0, n2 = 0.0;  // characteristic exponents, n2^2 - n1^2 = 1
  // The hyperbolic functions of n1 fi are held times exp(-hscale), with
  // hscale = n1 alpha, and C2, C3 times exp(hscale), so that a stiff
  // foundation on a long arc (n1 alpha far beyond the overflow of cosh)
  // keeps finite values: ic = (C1, C2 e^hscale, C3 e^hscale).
  double hscale = 0.0;
  double ic[3] = {0.0, 0.0, 0.0};  // integration constants, as above
  double vup = 0.0;    // vertical offset of the displacement field (C2)
};

// The arc of a fibre of radius radfib, misalignment amplitude ampli (not 0)
// and wavelength wleng on the foundation kmat with fibre modulus kfib: the
// circle through an arc of sagitta ampli over the chord wleng/2, and the
// exponents of the foundation solution; no constants yet.
context make_arc(double radfib, double ampli, double wleng, double kmat, double kfib);
}  // namespace cubef_var

namespace cubef_fun {
// Antiderivative at fi of one product of the integral table: first digit
// 1 sinh(n1 t) / 2 cosh(n1 t), second 1 sin(n2 t) / 2 cos(n2 t), third
// 1 sin t / 2 cos t. Codes 2110, 1210, 2120 and 1220; any other gives 0.
double inte(const cubef_var::context& c, int code, double fi);
// Fields of the arc at fi: radial, horizontal and vertical displacement,
// bending moment, axial and shear force. The table's values carry the
// factor exp(-hscale) of the hyperbolic functions.
double wdis(const cubef_var::context& c, double fi);
double hdis(const cubef_var::context& c, double fi);
double vdis(const cubef_var::context& c, double fi);
double mome(const cubef_var::context& c, double fi);
double axi(const cubef_var::context& c, double fi);
double she(const cubef_var::context& c, double fi);
}  // namespace cubef_fun

// Solves the n-by-n system a x = b (a column by column): LU without
// pivoting, the unit lower triangle holding the multipliers and the
// diagonal the reciprocal pivots; x overwrites b. A pivot exactly 0 writes
// "Termino", its number and "de la Diagonal igual a cero" on the screen and
// returns the pivot number, b left as it came; 0 on success.
int solsys(double* a, double* b, int n);

// The integration constants C1..C3 and vup of the arc of c from its end
// conditions M(alpha) = 0, v(alpha) = 0 and the horizontal end force
// N cos + Q sin = bccc; bc = 1 is the only set. Returns the solsys status.
int intcon(cubef_var::context& c, double bccc, int bc);

// The arc of a fibre of radius radfib with misalignment amplitude ampli
// (not 0) and wavelength wleng on a foundation kmat, fibre modulus kfib,
// under the axial strain: efstr the effective axial modulus, sijmat the
// matrix shear stress at the wave end (gxy_m the matrix shear modulus),
// fdisp(1) the horizontal displacement of the arc end, fdisp(2) the vertical
// displacement of the crown. When the foundation gives a softer arc than
// the free one, the free arc's values are returned with sijmat = 0.
// ierr = 1 (results untouched) when the constants cannot be found or are
// not finite.
void cuber(double radfib, double ampli, double wleng, double kmat, double gxy_m, double kfib, double strain,
           double& efstr, double& sijmat, double* fdisp, int& ierr);

}  // namespace vosk
