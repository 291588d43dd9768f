// The material data of a TSOLAG force loop at the element temperature: the
// constants of a section of material type 4 (taken once per change of
// section, the material cache of a thread) and their values at the mean
// nodal temperature of each element, from the material's temperature
// curves.
//
// Type-4 slots read: matdef(3) the yield function (1 elastic), matdef(4)
// the hardening law (1 constant, 2 linear, 3 Ludwik-Nadai, 5 by
// stress-strain curves, 7 Voce); prope(1..4) E, nu, G, K, prope(6) alpha,
// prope(9) the inelastic heat fraction; propp(1..7) the hardening
// constants, propp(5) the deactivation time, propp(16..21) the Hill
// coefficients; props(1), props(2), props(6), props(9) the list positions
// of the curves of E, nu, alpha and the heat fraction, props(3), props(4),
// props(5) those of CONS0, UNIAX and the third constant (HARDS, CONSN or
// SATEXP), 0 for none.
//
// Nothing here allocates or writes shared data: each thread of the force
// loop keeps its own cache.
#pragma once

#include "matdb/mat_dba.h"

namespace vosk::ele27_db {

struct mat27 {
  int matno = -1;  // position in mat_dba::psecs of the section held (-1 none)
  const mat_dba::mater* mat = nullptr;
  int nvar = 0;          // internal variables per Gauss point
  int is = 0;            // hardening law
  int poscr = 0;         // list position of the first stress-strain curve (law 5)
  bool elast = true;     // no plasticity (ELASTI, or a rigid material)
  bool plast = false;    // the return mapping runs: plastic, before the deactivation time, not an elastic stage
  bool curves = false;   // E, nu or alpha has a curve
  bool hcurves = false;  // plast, and a hardening constant has a curve
  // The nominal values, then the values at the element temperature.
  double young = 0.0, nu = 0.0, gm = 0.0, km = 0.0;  // km: three times the bulk modulus
  double delas[3] = {};                              // d/dT of E, nu and G
  double alpha = 0.0, hf = 1.0;
  double h0[7] = {}, h[7] = {};  // the hardening constants as stored, and for the return mapping
  double yf[9] = {};             // the quadratic yield function
  // The curves (null where none), their point counts and the intervals where
  // their searches start.
  enum { c_young, c_poiss, c_alpha, c_heat, c_cons0, c_uniax, c_third, ncurves };
  const mat_dba::curve* crv[ncurves] = {};
  int np[ncurves] = {};
  int seg[ncurves] = {};

  // Fills the cache for the section at position pos at the time ttime;
  // elastic (gvar_db::elastic) keeps plasticity off.
  void setup(int pos, double ttime, bool elastic);
  // The constants at the element temperature t.
  void at_temperature(double t);
};

}  // namespace vosk::ele27_db
