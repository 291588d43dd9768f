// The BBC 2003 yield function of the BST shell and its return mapping. The
// coefficient set travels with each call (the identification evaluates its
// own trial sets, the mapping the set it loaded from the material), so no
// state is shared between them.
#include <algorithm>
#include <cmath>

#include "input/fio.h"
#include "input/fmt.h"
#include "matdb/bst_aniso.h"
#include "matdb/bst_return.h"
#include "matdb/isoha14.h"

namespace vosk {

// The difference gam - lam can be negative, where a fractional power would give NaN, so 2k has to
// be an integer; k = 4 gives the power 8. With M to T all 1, the stress (1, 0, 0) gives gam = lam
// = psi = 0.5, and the sum a + 0 + (1 - a) makes the result 1 whatever a is.
double banabic::efstb03(const bbc03_coefs& p, double s1, double s2, double s12) {
  const double gam = (s1 + p.pm * s2) / 2.0;
  const double ln = p.pn * s1 - p.pp * s2, ps = p.pr * s1 - p.ps * s2;
  const double lam = std::sqrt(ln * ln / 4.0 + p.pq * p.pq * s12 * s12);
  const double psi = std::sqrt(ps * ps / 4.0 + p.pt * p.pt * s12 * s12);
  const double e = 2.0 * p.pk;
  return std::pow(p.pa * std::pow(gam + lam, e) + p.pa * std::pow(gam - lam, e) +
                      (1.0 - p.pa) * std::pow(2.0 * psi, e),
                  1.0 / e);
}

// A nonzero efstr on entry must belong to this same stress, since it is the base of all three
// differences. The step follows the stress level: a largest component of 200 gives h = 0.002.
void flowb03(const bbc03_coefs& p, double s1, double s2, double s12, double& efstr, double* a) {
  if (efstr == 0.0) efstr = banabic::efstb03(p, s1, s2, s12);
  double h = 1e-5 * std::max({std::abs(s1), std::abs(s2), std::abs(s12)});
  if (h == 0.0) h = 1e-5;
  a[0] = (banabic::efstb03(p, s1 + h, s2, s12) - efstr) / h;
  a[1] = (banabic::efstb03(p, s1, s2 + h, s12) - efstr) / h;
  a[2] = (banabic::efstb03(p, s1, s2, s12 + h) - efstr) / h;
}

void yielfb03(const bbc03_coefs& p, double s1, double s2, double s12, double& efstr,
              double syield, double& f, bool& conver) {
  efstr = banabic::efstb03(p, s1, s2, s12);
  f = efstr - syield;
  // A stress inside the surface has a negative f and passes at once. The flag is only set here, so
  // the caller clears it before the call.
  if (syield > 1e-20 && f / syield < 1e-20) conver = true;
}

void backb03(const double* c, const double* a, double dlam, double* sigma) {
  sigma[0] = sigma[0] - (c[0] * a[0] + c[1] * a[1]) * dlam;
  sigma[1] = sigma[1] - (c[1] * a[0] + c[2] * a[1]) * dlam;
  sigma[2] = sigma[2] - c[3] * a[2] * dlam;
}

void corb03(double* sigma, const double* strial, double& efpst, const double* c,
            const double* propp, int ielem, int& ierr, bool& newmt, int isohd, double& fdlm,
            stre11_cache& cache) {
  (void)ielem;
  (void)fdlm;
  bbc03_consts& k = cache.corb03;
  if (newmt || !k.loaded) {  // propp(18:26) = k, a, M, N, P, Q, R, S, T
    bbc03_coefs& p = k.set;
    p.pk = propp[17];
    p.pa = propp[18];
    p.pm = propp[19];
    p.pn = propp[20];
    p.pp = propp[21];
    p.pq = propp[22];
    p.pr = propp[23];
    p.ps = propp[24];
    p.pt = propp[25];
    k.loaded = true;
    newmt = false;
  }
  const bbc03_coefs& p = k.set;
  sigma[0] = strial[0];
  sigma[1] = strial[1];
  sigma[2] = strial[2];
  for (int pass = 1; pass <= 25; ++pass) {
    double syield = 0.0, aprim = 0.0, efstr = 0.0, f = 0.0;
    bool conver = false;
    isohard(isohd, 0, syield, efpst, propp[0], propp[1], propp[2]);
    yielfb03(p, sigma[0], sigma[1], sigma[2], efstr, syield, f, conver);
    if (conver) return;  // on the first pass the elastic test
    isohard(isohd, 1, aprim, efpst, propp[0], propp[1], propp[2]);
    double a[3];
    flowb03(p, sigma[0], sigma[1], sigma[2], efstr, a);
    const double atca =
        c[0] * a[0] * a[0] + 2.0 * c[1] * a[0] * a[1] + c[2] * a[1] * a[1] + c[3] * a[2] * a[2];
    // One Newton step on f: per unit dlam the effective stress falls by about atca and the yield
    // stress rises by aprim. With f = 10, atca = 70000 and aprim = 1000, dlam is about 1.41e-4.
    // The equivalent stress is homogeneous of degree one, so dlam is also the increment of
    // effective plastic strain.
    const double dlam = f / (atca + aprim);
    efpst = efpst + dlam;
    backb03(c, a, dlam, sigma);
  }
  // Here sigma and efpst hold the last iterate, not a converged state, and ierr is what tells the
  // caller.
  fio::screen(fmt::ld("NO convergence in constitutive equation * STOP *"));
  ierr = 1;
}

}  // namespace vosk
