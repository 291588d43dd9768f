// The constitutive update of the SOLAG force loop: the constants of a
// section that the stress of a Gauss point needs, taken once per change of
// section (the section cache of a thread), the update of one point routed by
// the material type, and the element mean pressure of the types that
// replace the volumetric stress by one value per element (mean dilatation).
//
// Material types: 1 elastic-plastic (deviatoric stress by G times the
// deviatoric strain less the plastic strains, return mapping by the yield
// and hardening codes, mean pressure), 5 linear elastic by the 3-D matrix of
// the material, 6 rubber (principal stretches), 7 damage, 8 viscous
// (mean pressure), 92 fibre composite; a layered section integrates its
// layers of types 5, 7 and 92 by their thickness shares. The cache also
// holds the hourglass moduli of the section and the data of the
// fracture-curve damage indicator of type 1.
//
// Internal variables of type 1, per Gauss point: rows 1 to 6 the plastic
// strains, 7 the equivalent plastic strain, 8 to 28 the Yoshida-Uemori state
// (back stresses alpha 8-13 and beta 14-19, R 20, q 21-26, r 27, the largest
// norm 28).
//
// Nothing here allocates or holds state beyond its arguments: the threads
// of the force loop each keep their own cache.
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"

namespace vosk::ele18_db {

// The section cache.
struct sec18 {
  int matno = -1;  // position in mat_dba::psecs of the section held (-1 none)
  const mat_dba::section* sec = nullptr;
  const mat_dba::mater* mat = nullptr;  // the base material (null for a layered section)
  int nlayr = 0;                        // 0 one material, else the layers
  int nvar = 0;                         // internal variables per Gauss point
  int mtype = 0;                        // type of the base material (0 layered)
  bool meanp = false;                   // one mean pressure per element (types 1 and 8)
  bool plast = false;                   // the return mapping runs (type 1)
  bool visco = false;                   // viscous stress (type 8)
  bool elonly = false;                  // elastic only (type 1 ELASTI; a layered section without variables)
  bool elasyu = false;                  // Young's modulus degrading with the plastic strain
  bool yosuem = false;                  // Yoshida-Uemori kinematic hardening
  bool yoshid = false;                  // Yoshida yield function
  double young = 0.0, gfac = 0.0, bfac = 0.0;  // E, G/E, 1/(1 - 2 nu)
  double k3 = 0.0, gm = 0.0;                   // three times the bulk modulus, the shear modulus
  double alpha = 0.0;                          // thermal expansion coefficient (type 1)
  double ea = 0.0, xi = 0.0;                   // ELASYU: prestrained modulus, softening coefficient
  double h[9] = {};                            // hardening constants of the return mapping
  double a[9] = {};                            // quadratic yield function
  int is = 0, np = 0;                          // hardening code, points of the hardening curve
  const rmat* curve = nullptr;                 // the hardening curve (IHPOIN)
  double d[9] = {};                            // type 5: D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323
  const double* rub = nullptr;                 // type 6: the twelve rubber constants prope(7:18)
  int rmodel = 0;                              // type 6: the rubber model
  double visc = 0.0;                           // type 8: VISCO
  const mat_dba::mater* matm = nullptr;        // type 92: matrix material
  const mat_dba::mater* matf = nullptr;        // type 92: fibre material
  double thick = 0.0, minstr = 0.0;            // layered: total thickness, strain threshold of the log form
  double hk3 = 0.0, hgm = 0.0;                 // hourglass moduli: three times the bulk modulus, the shear modulus
  // The fracture-curve indicator (type 1): evaluated when the section holds
  // its window of ns points above the material's own rows; the section's
  // curve, null when no curve has its label.
  bool tfd = false;
  int ns = 0;
  const tfc_db::tfc_tp* tfc = nullptr;

  // Fills the cache for the section at position matno at the time ttime;
  // elastic (gvar_db::elastic) clears the plastic flag.
  void load(int matno, double ttime, bool elastic);
};

// One Gauss point's input to the stress update.
struct gp18_in {
  const double* c = nullptr;       // C(6); with the solid-shell form C13, C23 the assumed values
  const double* edot = nullptr;    // Green-strain rate (E11, E22, E33, 2 E12, 2 E13, 2 E23), type 8
  const double* stran0 = nullptr;  // strain offset (6) of a refined element, or null
  double tth = 0.0;                // thermal strain
  double elen = 0.0;               // characteristic length (damage, composite)
  int numel = 0;                   // element label, for messages
};

// Its output.
struct gp18_out {
  double s[6] = {};   // stress (type 6: dW/dlambda_k and the pressure in s(1:4))
  double r[9] = {};   // principal directions of C (logarithmic form, type 6)
  double lb[3] = {};  // principal stretches
  int flag = 1;       // 1: s is a second Piola-Kirchhoff stress; 0: conjugate to the logarithmic strain
  double m = 0.0;     // mean strain (types 1 and 8)
  bool changed = false;  // internal variables of the point changed (to be committed)
};

// The nine entries of the 3-D matrix of a type-5 material that its stress
// uses, by meaning: D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323
// (SOLAG's and the solid-shells').
inline void stress18_d6(const mat_dba::mater& m, double* d) {
  using mat_dba::get_c6;
  d[0] = get_c6(m, 1, 1), d[1] = get_c6(m, 1, 2), d[2] = get_c6(m, 1, 3);
  d[3] = get_c6(m, 2, 2), d[4] = get_c6(m, 2, 3), d[5] = get_c6(m, 3, 3);
  d[6] = get_c6(m, 4, 4), d[7] = get_c6(m, 5, 5), d[8] = get_c6(m, 6, 6);
}

// s = D e with the entries of stress18_d6 (e and s: 11 22 33 12 13 23).
inline void stress18_ortho(const double* d, const double* e, double* s) {
  s[0] = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
  s[1] = d[1] * e[0] + d[3] * e[1] + d[4] * e[2];
  s[2] = d[2] * e[0] + d[4] * e[1] + d[5] * e[2];
  s[3] = d[6] * e[3];
  s[4] = d[7] * e[4];
  s[5] = d[8] * e[5];
}

// The strain e (11 22 33 12 13 23) in the axes of a layer turned about the
// normal, rr its c^2, s^2, sc, 2sc, c^2 - s^2 (the layered sections' rprop):
// el; unchanged for an unturned layer.
inline void layer_strain18(const double* rr, const double* e, double* el) {
  for (int k = 0; k < 6; ++k) el[k] = e[k];
  if (rr[0] < 0.9999999999) {
    el[0] = rr[0] * e[0] + rr[1] * e[1] + rr[2] * e[3];
    el[1] = rr[1] * e[0] + rr[0] * e[1] - rr[2] * e[3];
    el[3] = -rr[3] * e[0] + rr[3] * e[1] + rr[4] * e[3];
  }
}

// The stress sl of a layer (in its axes, as layer_strain18) turned back to
// the section's axes, in place.
inline void layer_stress18(const double* rr, double* sl) {
  if (rr[0] < 0.9999999999) {
    const double s11 = rr[0] * sl[0] + rr[1] * sl[1] - rr[3] * sl[3];
    const double s22 = rr[1] * sl[0] + rr[0] * sl[1] + rr[3] * sl[3];
    const double s12 = rr[2] * sl[0] - rr[2] * sl[1] + rr[4] * sl[3];
    sl[0] = s11, sl[1] = s22, sl[3] = s12;
  }
}

// The stress of one Gauss point of section s (small: the set's Green
// strains where the material allows), its internal variables varin(nvar)
// read and, when updiv, advanced. ierr = 1 (a failed return mapping, an
// inverted point, a model failure) leaves the point unfinished; stop keeps a
// stop met by the damage and composite models inside a parallel region.
void stress18(const sec18& s, bool small, bool updiv, const gp18_in& in, double* varin, gp18_out& out, int& ierr,
              stress_stop& stop);

// The fracture-curve damage indicator of one type-1 point of section s with
// tfd: the triaxiality of its stress(6) into the ring of the last ns - 2
// values, their mean, and, when the equivalent plastic strain grew since the
// last evaluation and the section has its curve, the damage D grown by the
// increment over the fracture strain at the mean triaxiality; the last rows
// N of varin(N): N - ns - 2 .. N - 5 the ring, N - 4 the mean, N - 3 the
// position of the latest value, N - 2 the strain measure, N - 1 D, N the
// equivalent plastic strain of the last growth. changed is set when D and
// its rows moved.
void damage18(const sec18& s, const double* stress, double* varin, bool& changed);

// The element mean pressure of a section with meanp: macc the sum over the
// points of m dvol, dvol(ngaus) the point volumes, varin(nvar, ngaus) the
// element's internal variables (ELASYU).
double press18(const sec18& s, double macc, const double* dvol, const double* varin, int ngaus);

}  // namespace vosk::ele18_db
