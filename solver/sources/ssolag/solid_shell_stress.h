// The constitutive update of the solid-shell hexahedra at one thickness
// point (SSOLAG, and its thermal twin TSSOLA): the constants of a section
// that the points need, taken once per change of section (the section cache
// of a thread of the force loop), and the stress of one point from its
// metric.
//
// Strains and stresses are ordered 11, 22, 33, 12, 13, 23 in the element
// local system; the metric C holds the components of the right
// Cauchy-Green tensor there; strains carry engineering shears, stresses
// tensor shears.
//
// Sections (the position matno of an element in mat_dba::psecs):
//   - type 1, isotropic elastic or elastic-plastic: the deviatoric stress G
//     times twice the deviatoric strain less the plastic strains (Green
//     strains with SMALL, else logarithmic ones), returned by corr23 (no
//     kinematic hardening) or corr23k while plasticity is active, plus K3
//     times the mean strain;
//   - type 5, orthotropic elastic: its 3-D matrix by meaning (get_c6) on
//     the full strain;
//   - type 6, rubber: the second Piola-Kirchhoff stress of rubber3d;
//   - a laminate (layers, no base material): its mean matrix on the Green
//     strain, or, for a laminate with internal variables above its strain
//     threshold MINSTR, the layers of type 5 in their own axes weighted by
//     their thickness shares.
// Internal variables of type 1, per point: 1 to 6 the plastic strains, 7
// the equivalent plastic strain, 8 to 13 the back stress (kinematic
// hardening).
//
// Nothing here allocates or keeps state beyond its arguments: every thread
// of the force loop keeps its own cache.
#pragma once

#include "auxil/farray.h"
#include "auxil/fvec.h"
#include "matdb/mat_dba.h"

namespace vosk::solid_shell {

struct ss_point;

// The section cache.
struct ss_section {
  int matno = -1;                        // position in mat_dba::psecs of the section held (-1 none)
  const mat_dba::section* sec = nullptr;
  int nlayr = 0;                         // 0 one material, else the layers
  int nvar = 0;                          // internal variables per point
  int mtype = 0;                         // type of the base material (0 a laminate)
  bool elastic = true;                   // no plastic strains (type 1 ELASTIC, types 5 and 6, an elastic laminate)
  bool plast = false;                    // the return mapping runs now (type 1 before DEATHT)
  double k3 = 0.0, g = 0.0;              // type 1: three times the bulk modulus, the shear modulus
  double d33 = 0.0;                      // the thickness modulus of the enhanced strain
  double stm = 0.0, sts = 0.0;           // stabilisation moduli: in-plane, transverse shear
  double beta3 = 0.0;                    // the smallest plastic reduction of the stabilisation
  double props[7] = {};                  // type 1: the plastic constants of the return mapping
  double a[9] = {}, b[9] = {};           // type 1: yield function and plastic potential
  int is = 0, kh = 1, np = 0;            // type 1: isotropic and kinematic hardening codes, curve points
  const rmat* curve = nullptr;           // type 1: the hardening curve (by points)
  double d[9] = {};                      // type 5: D11 D12 D13 D22 D23 D33 D44 D55 D66
  const double* rub = nullptr;           // type 6: the twelve rubber constants prope(7:18)
  int rmodel = 0;                        // type 6: the rubber model
  const double* dmat = nullptr;          // laminate: its 6 x 6 mean matrix by columns, rprop(6:41)
  double thick = 0.0, minstr = 0.0;      // laminate: total thickness, strain threshold of the layer path
  // Type 1: the thickness tangent over C33^2 and the new-variables flag at
  // every point while plasticity is active (the prism), not only at the
  // points corrected (the hexahedra). Set after load.
  bool every_plastic_point = false;

  // Fills the cache for the section at position pos at the time ttime, with
  // the stabilisation factors beta of the set.
  void load(int pos, const fvec<double, 3>& beta, double ttime);

  // The hooks of the force loop (solid_shell_force_loop.h): nothing before
  // an element's points or after them, the stress of a point by ss_stress.
  template <class E>
  void begin(const E&, int) {}
  bool point(bool small, double* varin, ss_point& p, int& ierr, int g) const;
  template <class E>
  void commit(E&, int, const double*) const {}
  // A type-1 material that is not elastic only.
  static bool may_change(const mat_dba::section& sec);
};

// One thickness point.
struct ss_point {
  double c[6] = {};    // in: the metric
  double sig[6] = {};  // out: the stress kept by the element (before any conversion)
  double s[6] = {};    // out: the second Piola-Kirchhoff stress
  double d33 = 0.0;    // out: the thickness tangent dS33/dE33
  double fff[3] = {1.0, 1.0, 1.0};  // out: the plastic reduction of the stabilisation (12, 13, 23)
  bool plastic = false;  // out: a plastic correction was made at the point
  // out: the strain measure, as lgst18 flags it: 2 Green strains (SMALL,
  // rubber, the mean matrix of a laminate), 1 logarithmic with coincident
  // principal values, 0 logarithmic with distinct ones
  int measure = 2;
};

// The second Piola-Kirchhoff stress s of the stress t of a strain of the
// given flag: 2 (Green) t itself, 1 (coincident principal values) t over the
// common principal value lb(1) of the metric, 0 by the principal stretches
// lb along the directions r.
void ss_pk2(const double* t, int flag, const double* r, const double* lb, double* s);

// The stress of one point of section s (small: Green strains where the
// material allows), its internal variables varin(nvar) read and, on a
// plastic correction, advanced. False, with ierr = 1, when the logarithmic
// strain or the return mapping failed (each writes its own report).
bool ss_stress(const ss_section& s, bool small, double* varin, ss_point& p, int& ierr);

}  // namespace vosk::solid_shell
