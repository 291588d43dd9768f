// Helpers shared by the readers of elastic, plastic, damage and rubber
// constants and by the material model readers (not part of the database's
// interface).
#pragma once

#include <algorithm>
#include <memory>
#include <string_view>

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba::detail {

// Slot k of a property array, 0 when the array is shorter: lets a reader look
// at a component material of any type without reading past its arrays.
inline double slot_or0(const rvec& a, int k) {
  return a.allocated() && k >= a.lbound() && k <= a.ubound() ? a(k) : 0.0;
}

// Makes entries 1..n of a exist, keeping the values and zeroing new ones.
inline void grow(rvec& a, int n) {
  if (!a.allocated()) {
    a.allocate(std::max(n, 0));
  } else if (a.ubound() < n) {
    a.resize(n);
  }
}

// A zeroed array of n entries.
inline rvec zeros(int n) { return rvec(std::max(n, 0)); }

// The isotropic pair of the current card: YOUNG and POISS, else SHEAR and
// BULK (with the two computed lines on the listing); stops when neither pair
// is complete.
void iso_moduli(double& e, double& nu, double& g, double& k);

// The orthotropic derivation on a whole elastic array of at least 80 entries:
// runs setm_05 on prope(1..15) and prope(20..80).
void setm_05_on(rvec& prope, int model);

// Plane-stress constants c1..c4 (prope 16..19) of an orthotropic material of
// type 5 or 7 after setm_05: the tensor components for tensor input, else the
// entries 11, 21, 22 and 33 of the 3x3 plane-stress matrix.
void ortho_ps_constants(rvec& prope, int model);

// What a component of a mixture or composite (a material of type 1, 5 or 7)
// contributes: its plane-stress values q1..q5 and its Young's modulus,
// Poisson's ratio and density as they are averaged. Stops with
// "<who>: Base mater. has no plane-stress stiffness" when the component's
// constants give no usable plane-stress matrix.
struct component_values {
  double q[6] = {0, 0, 0, 0, 0, 0};  // q[1..5]
  double young = 0.0;
  double poiss = 0.0;
  double dens = 0.0;
};
component_values mixture_component(const mater& c, std::string_view who);

// The DEFINITION card of a curve given by points (the current card): a blank
// line, the name (30 characters) and NUMPTS, which must be at least 2, else
// "<who>: A curve needs at least two points.".
std::unique_ptr<curve> curve_head(std::string_view who);
// The n point cards of a curve (each read under the name `card`) into
// v(1..2, 1..n), with the listing table, and the slopes v(3, 1..n), the last
// point repeating the slope before it. Abscissae must increase strictly:
// stops with "<who>: Error in the curve input." for a card without namex and
// "<who>: Curve abscissae must increase." otherwise.
void curve_points(rmat& v, int n, std::string_view namex, std::string_view namey, std::string_view card,
                  std::string_view who);

// Strength ratio in the skew direction from S90 and SXY (with BIUNI given):
// 2/sqrt(3/sxy^2 + 1/s90^2 - 1/s90); stops when the root has no positive
// finite value.
double skew_strength(double s90, double sxy);
// The Lankford coefficients of the current plastic card: propp(12..16)
// zeroed, then RM alone or R0, R45 and R90, and MHILL when present; RM with
// any of the others stops with "INMA02:Both RM and R?? must not appear".
void lankford_values(rvec& ppr);

}  // namespace vosk::mat_dba::detail
