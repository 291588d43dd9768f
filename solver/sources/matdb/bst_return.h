// Return mappings of the BST shell in plane stress, working in the material
// axes (the drivers of stre11.h rotate the stress when the section asks).
//
// With isotropic hardening the list is (sigma out: the corrected stress,
// strial in: the trial stress, efpst in/out: the effective plastic strain,
// c(4) the elastic constants D11, D12, D22, D33, propp the material's plastic
// properties, ielem the element label, ierr set to 1 on failure, newmt the
// reload flag, isohd the hardening code, fdlm the caller's factor, left
// unchanged, and the loop's cache, of which each mapping reads its own
// constant set). With kinematic hardening sigma is the trial stress on entry
// and the corrected stress on exit, and the second argument the back stress,
// updated in place. On failure the mapping writes its line to the listing
// and sets ierr; its outputs then hold intermediate values, which the
// drivers do not store.
//
// Hill 1948 (propp(17:26), from the Hill-coefficient routine of type 2):
//   f = sqrt(s1^2 + alfa2 s2^2 + 2 alfa12 s1 s2 + alfa3 s12^2), the root
//   taken as 0 below 1e-20; hardening sigma_y(ep) by isohard with propp(1:3).
#pragma once

#include <string_view>

#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"

namespace vosk {

// Planar (alfa2 = propp(17)) and transverse (alfa2 = 1) Hill 1948 with
// isotropic hardening: the stress is the closed form of
// (I + x D Q) sigma = strial in the scalar x, found by Newton's method on
// the yield condition (at most 19 updates); a point that it leaves
// unconverged (a hardening so stiff that the step's yield stress grows by
// a good part of itself) takes Newton's method with the exact derivative
// within a bracket of the root.
void corh48(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache);
void corh48t(double* sigma, const double* strial, double& efpst, const double* c,
             const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
             stre11_cache& cache);

// Planar and transverse Hill 1948 with mixed isotropic and nonlinear
// kinematic hardening (propp(6) modulus, propp(7) saturation): a damped
// fixed point on the flow direction with a secant update of the multiplier,
// in cycles of at most 16 passes restarted with half the damping (0.5 down
// to 1/32).
void corh48k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache);
void corh48tk(double* sigma, double* khard, double& efps, const double* c, const double* propp,
              int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache);

// The constants of the isotropic Hill 1948 return: planar (alfa2 =
// propp(17)) or transverse (alfa2 = 1), as corh48 and corh48t load them.
void hill48_load(hill48_consts& k, const double* propp, bool transverse);

// The isotropic Hill 1948 return of n points at once, one array a
// quantity: on entry s1, s2, s12 the trial stress and ep the effective
// plastic strain of each point, on return the corrected stress and
// strain, and failed the mask (lane_select.h) of a point whose return did
// not converge (its outputs then hold its trial stress and strain, and
// nothing was written to the listing: the caller reports it). Every
// point has the arithmetic of corh48 / corh48t on it alone, bit for bit;
// the loops take as many points at a time as the processor's vectors
// hold. The work arrays hold at least n values each.
struct hill48_points {
  static constexpr int most = 64;
  alignas(64) double s1[most], s2[most], s12[most], ep[most], failed[most];
  alignas(64) double sy[most], x[most], de[most], p[most], r[most], n[most], w[most], f[most];
  alignas(64) double b1[most], b2[most], h[most], act[most], plastic[most], next[most];
};
void corh48_points(int n, hill48_points& pt, const double* c, const double* propp, int isohd,
                   const hill48_consts& k);

// sigma = strial - dlam (D11 a1 + D12 a2, D12 a1 + D22 a2, D33 a3).
void back01(const double* strial, const double* c, const double* a, double dlam, double* sigma);

// Stress and back stress of the kinematic mappings at the multiplier dlam
// along the flow tensor m (tensor shear, norm modm):
//   sigma = strial - dlam (D11 m1 + D12 m2, D12 m1 + D22 m2, 2 D33 m3)
//   khard = (khardtr + hard1 dlam m) / (1 + alf hard2 modm dlam)
void back48k(double alf, double hard1, double hard2, const double* strial, const double* khardtr,
             const double* c, double modm, const double* m, double dlam, double* sigma,
             double* khard);

// ---- the other yield functions, and hardening by points ----
// Hill 1979 (m = propp(16), k1, k2 = propp(17:18)) and Hill 1990 (m, k2,
// af, bf = propp(16:19), the biaxial ratio b = propp(9)) with isotropic
// hardening: the closest-point return (Newton on the stress residual with
// the exact second derivative, at most 20 iterations); a failure writes its
// line on the screen. BBC 2003 (k, a, M..T = propp(18:26)): the return by
// corrections along the difference gradient, at most 25; a failure writes
// " NO convergence in constitutive equation * STOP *" on the screen.
// The kinematic forms take the scheme of corh48k.
void corh79(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache);
void corh90(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache);
void corb03(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache);
void corh79k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache);
void corh90k(double* sigma, double* khard, double& efps, const double* c, const double* propp,
             int ielem, int& ierr, bool& newmt, int isohd, double& fdlm, stre11_cache& cache);
// Hardening by points: the yield stress is the line through the segment's
// left point (efps_left, sigy_left) with slope dsdeps; the elastic law comes
// from young and poiss. corr08_h48: "TRANSV" takes the average r-value r,
// any other word the directional ones and writes their mean into r (its
// failure line goes to the listing); corr08_h79 takes r, corr08_h90 r45,
// conh90 = (b, af, bf) and m (their failure lines go to the screen).
void corr08_h48(double* sigma, const double* strial, double& efpst, const double* c, double young,
                double poiss, double& r, double r0, double r45, double r90, double efps_left,
                double sigy_left, double dsdeps, int ielem, int& ierr, std::string_view ortho,
                stre11_cache& cache);
void corr08_h79(double* stresc, const double* strial, double& efpst, double young, double poiss,
                double r, double m, double efps_left, double sigy_left, double dsdeps, int ielem,
                int& ierr, stre11_cache& cache);
void corr08_h90(double* stresc, const double* strial, double& efpst, double young, double poiss,
                double r, double r0, double r45, double r90, const double* conh90, double m,
                double efps_left, double sigy_left, double dsdeps, int ielem, int& ierr,
                stre11_cache& cache);
// The user-defined shell hook (submodels 30 to 39; user_hooks.h):
// sigma(3) the stress, gausv the values after it (nvar of them, possibly
// none).
void ud_shell_1(const double* dstra, double* sigma, double* gausv, int nvar, double ttime,
                int ielem, int& ierr, double angle, bool& newmt, bool aniso, int submo,
                const rvec& props, const mat_dba::curve* chead, stre11_cache& cache);

}  // namespace vosk
