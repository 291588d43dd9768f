// Return mappings of the two-dimensional solids (plane strain and
// axisymmetry): the additive mapping of quadratic yield functions (QUADL,
// TR2D for yield functions other than Mises, the 2-D user hook), the
// finite-strain mapping of the thermo-mechanical triangle TTR2D, and the
// finite-strain Mises mappings of TR2D in the Eulerian and the total form.
//
// Stress vectors are (11, 22, 12, 33), 33 normal to the model plane (the
// hoop direction in axisymmetry). 2x2 matrices are stored by columns:
// t(1,1), t(2,1), t(1,2), t(2,2). gm is the shear modulus, km three times
// the bulk modulus.
//
// Every routine is reentrant: no state between calls, no allocation, only
// the arguments written (and a failure block on the output units, written
// whole), so TR2D calls them from its parallel element loop.
#pragma once

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Additive return mapping. st11..st33: the trial stress in, the returned
// stress out. b(7): f^2 = b1 s11^2 + 2 b2 s11 s22 + b3 s22^2 + b4 s12^2 +
// 2 b5 s11 s33 + 2 b6 s22 s33 + b7 s33^2 (Mises: 1, -0.5, 1, 3, -0.5, -0.5,
// 1). Hardening by the law `is` with props(1..4) (isoha14), or for is = 5
// the yield curve val(3, np) linearised on the segment of the step start.
// efpst: the effective plastic strain in, its increment out. ep(4): the
// plastic strain increment (trial - returned)/gm. flag: true on a converged
// plastic return; on an elastic one ((f - yield) <= 1e-4 f) only flag is
// written. At most 5 passes to |f - yield|/yield <= 1e-6; without
// convergence the screen line and "error in element " with ielem (I6) on
// the debug file, ierr = 1, everything else as it came in.
void corr17(double& st11, double& st22, double& st12, double& st33, double& efpst, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, int ielem, int np, const rmat* curve);

// TTR2D finite-strain mapping. gausv(1..4) the elastic metric (11, 22, 12,
// 33), gausv(6) the effective plastic strain; t, lb3 the deformation of the
// step. Yield stress from isoha14 (is, props(1..4)) or, for is = 5, from the
// material's stress-strain curves at temp, the first at list position poscr
// (mat_dba::sscurve_position). One radial return with the slope of the step
// start. stres = sigma (11, 22, 12, 33). strpl(1..4) the plastic flow of the
// last plastic step, strpl(5) the volumetric strain measure. tcont(1)
// plastic heat (hf of the plastic work), tcont(2) the change of the
// volumetric measure, tcont(3) the thermo-plastic coupling term (dg).
// propv and ierr are not used.
void corr19(const double* t, double lb3, double* gausv, int is, const mat_dba::mater& mat, int poscr,
            const double* props, const double* propv, double gm, double km, double* stres, double* sigma,
            int& ierr, double* tcont, double* strpl, double dg, double fac, double alpha, double hf, double temp,
            double dther);

// TR2D finite-strain Mises mapping: hardening at the start of the step
// (isoha14 or the curve val(3, np) for is = 5), then the Eulerian form
// corr20_a (eulrf, sigma = stres) or the total form corr20_i.
// propv(3): the rate-dependence parameters (active when propv(1) > 0 and
// propv(2) or propv(3) > 0); ctrl_db::dtime is the time increment.
void corr20(bool eulrf, const double* t, double lb3, double* gausv, int is, const double* props,
            const double* propv, double gm, double km, double* stres, double* sigma, int np, const rmat* curve,
            int& ierr);

// Eulerian form: gausv(1..4) the elastic metric (transported by t, lb3 and
// replaced on every call), gausv(5) the plastic strain rate (written only
// when visc), gausv(6) the effective plastic strain. ethm: a volumetric
// thermal strain taken off the pressure. pstr(1..4) the plastic flow
// increment (0 when elastic), pstr(5) the volumetric strain measure. With
// visc the multiplier comes from visco20.
void corr20_a(bool visc, const double* t, double lb3, double ethm, double* gausv, double aprim, double yield,
              const double* propv, double gm, double km, double* stres, double* pstr, double dtime, int& ierr);

// Total form: gausv(1..4) the inverse plastic deformation G (by columns),
// gausv(5) its out-of-plane factor, gausv(6) the effective plastic strain;
// t*G is the elastic deformation. sigma = G S G^T, stres = t sigma t^T.
// Returns with nothing changed when ierr is 1 on entry or the decomposition
// fails (a too distorted element).
void corr20_i(const double* t, double lb3, double* gausv, double aprim, double yield, double gm, double km,
              double* stres, double* sigma, int& ierr);

// Principal stretches of a squared stretch tensor: stran(1..3) = (C11, C22,
// C12) in, lb(3) the out-of-plane stretch in. Out: (r1, r2) the direction of
// the larger principal value, j the cube root of the stretch product,
// lb(1..3) the isochoric stretches, stran(1..4) = (ln lb1, ln lb2, ln lb3,
// ln j). A negative principal value or lb(3) < 0 writes its four records to
// the run log, sets ierr = 1 and leaves stran and lb unchanged.
void eige20(double* stran, double& r1, double& r2, double* lb, double& j, int& ierr);

}  // namespace vosk
