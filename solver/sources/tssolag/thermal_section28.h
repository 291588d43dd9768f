// The material of a TSSOLA section (base material of type 4) as the force
// loop of the solid-shell hexahedra takes it (ssolag/solid_shell_force_loop.h):
// the constants of a section, read once per change of section between a
// thread's consecutive elements; the values at the temperature of each
// element from the material's temperature curves; and the stress of one
// thickness point with its heat sources.
//
// The thermal strain is eth = alpha(T) T, T the element's mean nodal
// temperature (npo_db::tempe), stress-free at T = 0; it comes off the
// volumetric strain only. The return mapping (corr28) takes the element's
// temperature change (npo_db::dtemp) for the thermo-elastic heat.
//
// Strains and stresses are ordered 11, 22, 33, 12, 13, 23 in the element
// local system; the deviatoric strain vector and the plastic strains carry
// twice the tensor components (normal entries) and the metric shears.
//
// Internal variables per point: 1 to 6 the plastic strains, 7 the
// equivalent plastic strain. Heat sources per point (pwork): row 1 the heat
// fraction times the plastic work of the step, row 3 the thermo-elastic
// heat, both 0 on a point without a plastic return in the step; row 2 is
// never written.
#pragma once

#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "matdb/mat_dba.h"
#include "ssolag/ele23_db.h"
#include "ssolag/solid_shell_stress.h"

namespace vosk::ele28_db {

struct ele28;

struct thermal_section28 {
  int matno = -1;                        // position in mat_dba::psecs of the section held (-1 none)
  const mat_dba::mater* mat = nullptr;
  int nvar = 0;                          // internal variables per point
  int is = 0;                            // hardening law (matdef(4))
  int poscr = 0;                         // by points: list position of the first stress-strain curve
  bool elastic = true;                   // elastic only (yield code ELASTIC)
  bool plast = false;                    // the return mapping runs now (before DEATHT, not an elastic stage)
  bool hcurves = false;                  // plastic with hardening curves
  double beta1 = 0.0, beta2 = 0.0, beta3 = 0.0;
  // The material's values.
  double e0 = 0.0, nu0 = 0.0, g0 = 0.0, k30 = 0.0, alpha0 = 0.0, hf0 = 0.0, p0[7] = {};
  double y[9] = {};                      // the quadratic yield function
  // The temperature curves (null none) and their point counts: E, nu,
  // expansion coefficient, heat fraction, the three hardening properties.
  const mat_dba::curve *ce = nullptr, *cnu = nullptr, *ca = nullptr, *chf = nullptr, *ch[3] = {};
  int npe = 0, npnu = 0, npa = 0, nphf = 0, nph[3] = {};
  // At the temperature of the element in hand.
  double temp = 0.0, dtemp = 0.0;        // mean temperature and its change over the last thermal step
  double g = 0.0, k3 = 0.0, mm = 0.0;    // shear modulus, 3K, constrained modulus (4G + 3K)/3
  double stm = 0.0, sts = 0.0;           // stabilisation moduli 2 G beta(1), G beta(2)/3
  double dgdt = 0.0;                     // dG/dT
  double alpha = 0.0, hf = 0.0, eth = 0.0;  // expansion coefficient, heat fraction, thermal strain alpha T
  double p[7] = {};                      // plastic constants of the return mapping
  // The heat sources of the element's points, stored when it succeeds.
  double pw[ele23_db::maxgp][3] = {};

  // Fills the cache for the section at position pos at the time ttime, with
  // the stabilisation factors beta of the set.
  void load(int pos, const fvec<double, 3>& beta, double ttime);
  // The values at the temperature of element e, and its stored heat sources.
  void begin(const ele28& e, int ngaus);
  // The stress of one point (ss_point as in solid_shell_stress.h) with its
  // heat sources into pw[g]; false, with ierr = 1, when the logarithmic
  // strain or the return mapping failed.
  bool point(bool small, double* varin, solid_shell::ss_point& p, int& ierr, int g);
  // The heat sources of the points into e.pwork and their volume averages
  // (the point volumes dv(ngaus)) into e.therf.
  void commit(ele28& e, int ngaus, const double* dv) const;

  // Before the element loop: whether the section may change the internal
  // variables of its points; a section hardening by points without its
  // stress-strain curve stops the run here, outside the loop.
  static bool may_change(const mat_dba::section& sec);
};

}  // namespace vosk::ele28_db
