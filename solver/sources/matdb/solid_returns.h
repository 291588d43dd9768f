// Return mappings of the six-component stress states: the 3-D solids
// (TETRA, PRISM, SOLAG), the solid shells (SSOLAG, SPRISM) and the
// thermo-mechanical solids (TSOLAG, TSSOLA).
//
// Vectors are (11, 22, 33, 12, 13, 23), shear stresses as tensor
// components. The trial stress is formed by the element as gm times a
// strain measure (twice the deviatoric tensor strain for 11, 22, 33, the
// engineering shear strain for 12, 13, 23); the plastic strain increment
// ep that the mappings return is in the same measure, ep = (trial -
// returned)/gm, so the element adds it to its stored plastic part.
//
// Quadratic yield functions (and plastic potentials) take nine coefficients
// q(1..9), the upper triangle of the normal block and one per shear:
//   f^2 = q1 s11^2 + 2 q2 s11 s22 + 2 q3 s11 s33 + q4 s22^2 + 2 q5 s22 s33
//         + q6 s33^2 + q7 s12^2 + q8 s13^2 + q9 s23^2
// (Mises: q = (1, -0.5, -0.5, 1, -0.5, 1, 3, 3, 3)).
//
// Every routine here is reentrant: no state between calls, no allocation
// on the normal path, only the arguments written, so the solid families call
// them from their parallel element loops. A return that does not converge
// writes its screen lines, sets ierr = 1 (never clearing it) and leaves the
// stress and history arguments as they came in.
#pragma once

#include <optional>
#include <string_view>

#include "auxil/farray.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

// A thread of a parallel element loop that writes the failure lines of its
// first failed element once after the loop: while it holds a flag here, a
// return of that thread that does not converge sets the flag instead of
// writing its lines (nullptr: they are written again). return_failure_lines
// writes the lines of the routine who ("[corr27]") without a label.
void keep_return_failures(bool* flag);
void return_failure_lines(std::string_view who);

// The nine coefficients b(9) of the quadratic yield function of the
// deviatoric stress that the 3-D returns take, from the Hill coefficients
// h1 to h6 of the material.
inline void hill_yield_coefficients(const double* h, double* b) {
  b[0] = h[1] + h[2] + 0.5;
  b[1] = 0.5 - h[2];
  b[2] = 0.5 - h[1];
  b[3] = h[0] + h[2] + 0.5;
  b[4] = 0.5 - h[0];
  b[5] = h[0] + h[1] + 0.5;
  b[6] = 2.0 * h[5];
  b[7] = 2.0 * h[3];
  b[8] = 2.0 * h[4];
}

// 3-D return mapping of a quadratic yield function b(9) with isotropic
// hardening: by the law `is` with the constants props(1..4) (isoha14), or by
// points (is = 5) from the curve val(3, np). st11..st23: the deviatoric trial
// stress in, the returned stress out. efpst: the accumulated effective
// plastic strain in, its increment out (plastic steps only). ep(6): plastic
// strain increment. flag: true for a converged plastic step. Elastic when
// (fi - yield)/yield < 1e-4; at most 15 passes to 1e-6 on the yield
// condition, with the hardening linearised at the slope of the step start.
// mat is not read; ielem is the element label of the failure message.
void corr18(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double gm, const double* props, const double* b, int& ierr, double* ep, bool& flag, int is, int np,
            const rmat* curve, const mater& mat, std::optional<int> ielem = std::nullopt);
// The same with the Yoshida sixth-order function, coefficients the
// material's propp(37:52); b is not read.
void corr18_yyf(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23,
                double& efpst, double gm, const double* props, const double* b, int& ierr, double* ep, bool& flag,
                int is, int np, const rmat* curve, const mater& mat, std::optional<int> ielem = std::nullopt);

// The Yoshida sixth-order equivalent stress of a stress (c = C1..C16), and
// its gradient (a1..a6) = dfi/d(s11, s22, s33, s12, s13, s23) given that
// value fi; the shear part is 0 when sqrt(s12^2 + s13^2 + s23^2) <= 1e-9.
void yield_yos3d(const double* c, double s1, double s2, double s3, double s12, double s13, double s23,
                 double& fi);
void flow_yos3d(const double* c, double s1, double s2, double s3, double s12, double s13, double s23, double fi,
                double& a1, double& a2, double& a3, double& a4, double& a5, double& a6);

// 3-D return mapping with the two-surface kinematic hardening of Yoshida and
// Uemori. props(9): Y, b, C1, C2, m, B, Rsat, h, r0 (the material's
// propp(28:36)); hc(9) the quadratic function. The history in is the current
// alpha (astr), beta (bstr), q (qstr), R (rb), r (rs); out, on a converged
// plastic step, their increments, with efpst the multiplier of the step.
// mab, the largest norm of alpha - beta met at the start of a plastic step,
// is replaced. Elastic within 1e-4 of Y (nothing written), at most 5 passes.
void corr18yu(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
              double gm, const double* props, const double* hc, int& ierr, double* ep, double* astr, double* bstr,
              double* qstr, double& rb, double& rs, double& mab, bool& flag, std::optional<int> ielem = std::nullopt);
// The same with the Yoshida function of the material (propp(37:52)); hc is not read.
void corr18yu_yyf(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23,
                  double& efpst, double gm, const double* props, const double* hc, int& ierr, double* ep,
                  double* astr, double* bstr, double* qstr, double& rb, double& rs, double& mab, bool& flag,
                  const mater& mat, std::optional<int> ielem = std::nullopt);

// List position of a type-4 material's first "STRESS-STRAIN" curve, found
// once when an element set is prepared and passed to corr27/corr28; a
// missing curve stops the run ("FINDCR: curve name not found").
int sscurve_position(const mater& mat);

}  // namespace vosk::mat_dba

namespace vosk {

// Solid-shell return mappings (third axis the thickness direction). a(9) the
// quadratic yield function, b(9) the plastic potential (equal for associated
// flow); props(1..4) the hardening constants of isoha14 (is), or by points
// (is = 5) the curve val(3, np). efpst: the effective plastic strain in,
// its increment out. h, when given, receives on a converged plastic return a
// modulus for the thickness direction. Elastic when (f - yield)/yield <
// 1e-4; at most 5 passes to 1e-6.
void corr23(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double gm, const double* props, const double* a, const double* b, int& ierr, double* ep, bool& flag,
            int is, int np, const rmat* curve, double* h = nullptr);
// The same on the relative stress st - bs with a back stress bs(6) (in/out):
// kinematic modulus Hk = props(6); kh = 3 adds the recall term with
// 2.5*props(7). The back stress is committed only on convergence.
void corr23k(double* st, double* ep, double& efpst, double* bs, double gm, const double* props, const double* a,
             const double* b, int& ierr, bool& flag, int is, int kh, int np, const rmat* curve,
             double* h = nullptr);

// Thermal-solid return mappings of TSOLAG (corr27) and TSSOLA (corr28): the
// associated quadratic function b(9), isotropic hardening by isoha14 (is) or
// (is = 5) from the material's stress-strain curves at the temperature temp,
// the first of which stands at list position poscr (sscurve_position). On
// every call tcont(1) (plastic heat, hf times the plastic work) and tcont(3)
// (the coupling term dther*dg*(elastic : plastic strain)) are set, 0 unless
// the step is plastic; tcont(2) is not touched. At most 15 passes.
void corr27(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double* tcont, double dg, double hf, double temp, double dther, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, const mat_dba::mater& mat, int poscr,
            std::optional<int> ielem = std::nullopt);
void corr28(double& st11, double& st22, double& st33, double& st12, double& st13, double& st23, double& efpst,
            double* tcont, double dg, double hf, double temp, double dther, double gm, const double* props,
            const double* b, int& ierr, double* ep, bool& flag, int is, const mat_dba::mater& mat, int poscr,
            std::optional<int> ielem = std::nullopt);

}  // namespace vosk
