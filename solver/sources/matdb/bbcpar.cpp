// The BBC 2003 coefficients of a type-2 material from its measured yield
// stress ratios and r-values: Newton's method on eight equations with a
// forward-difference Jacobian and a dense LU solve.
#include <algorithm>
#include <cmath>

#include "input/runend.h"
#include "matdb/bbc03_fit.h"
#include "matdb/bst_aniso.h"
#include "matdb/minp_123.h"
#include "matdb/solverlu.h"

namespace vosk::mat_dba {

namespace {

double bbcfit_norm(const rvec& v) {
  double s = 0.0;
  for (int i = 1; i <= 8; ++i) s += v(i) * v(i);
  return std::sqrt(s);
}

}  // namespace

bbc03_coefs bbc03_set_of(const rvec& xx) {
  bbc03_coefs p;
  p.pk = 4.0;
  p.pa = xx(1);
  p.pm = xx(2);
  p.pn = xx(3);
  p.pp = xx(4);
  p.pq = xx(5);
  p.pr = xx(6);
  p.ps = xx(7);
  p.pt = xx(8);
  return p;
}

void resibbc03(rvec& resi, const rvec& xx, const rvec& ppr, int npars) {
  (void)npars;  // set 7, the only one
  const bbc03_coefs p = bbc03_set_of(xx);
  const double s90 = ppr(8), sb = ppr(9), s45 = ppr(11);
  const double r0 = ppr(13), r45 = ppr(14), r90 = ppr(15);
  const double h45 = s45 / 2.0;
  resi(1) = banabic::efstb03(p, 1.0, 0.0, 0.0) - 1.0;
  resi(2) = banabic::efstb03(p, h45, h45, h45) - 1.0;
  resi(3) = banabic::efstb03(p, 0.0, s90, 0.0) - 1.0;
  resi(4) = banabic::efstb03(p, sb, sb, 0.0) - 1.0;
  double g[3], efstr = 0.0;
  flowb03(p, 1.0, 0.0, 0.0, efstr, g);
  resi(5) = -g[1] / (g[0] + g[1]) - r0;
  efstr = 0.0;
  flowb03(p, h45, h45, h45, efstr, g);
  // g(3) is the engineering shear rate: half of it enters the width strain
  resi(6) = g[2] / (2.0 * (g[0] + g[1])) - 0.5 - r45;
  efstr = 0.0;
  flowb03(p, 0.0, s90, 0.0, efstr, g);
  resi(7) = -g[0] / (g[0] + g[1]) - r90;
  resi(8) = xx(3) - xx(4);
}

void bbc03_keep_in_range(rvec& xx) {
  xx(1) = std::max(xx(1), 1e-20);
  if (xx(1) + 1e-20 > 1.0) xx(1) = 1.0 - 1e-20;
  for (int i = 2; i <= 8; ++i)
    if (xx(i) < -10.0 || xx(i) > 10.0) xx(i) = 1.0;
}

void bbc03_identify(rvec& ppr, rvec& xx) {
  rvec resi(8), rp(8), dx(8);
  rmat jac(8, 8);
  ivec indx(8);
  for (int pass = 1; pass <= 25; ++pass) {
    resibbc03(resi, xx, ppr, 7);
    if (bbcfit_norm(resi) < 1e-4) return;
    for (int i = 1; i <= 8; ++i) {
      const double xi = xx(i);
      const double h = xi == 0.0 ? 1e-4 : 1e-4 * std::abs(xi);
      xx(i) = xi + h;
      const double hh = xx(i) - xi;  // the step actually taken
      resibbc03(rp, xx, ppr, 7);
      xx(i) = xi;
      for (int r = 1; r <= 8; ++r) jac(r, i) = (rp(r) - resi(r)) / hh;
    }
    double d = 0.0;
    solverlu::ludcmp(jac, 8, 8, indx, d);
    dx = resi;
    solverlu::lubksb(jac, 8, 8, indx, dx);
    for (int i = 1; i <= 8; ++i) xx(i) -= dx(i);
    if (bbcfit_norm(dx) < 1e-5) return;
    bbc03_keep_in_range(xx);  // only an iterate that was not accepted
  }
  runend("BBCPAR: Cannot find BBC03 parameters");
}

void bbcpar(rvec& ppr) {
  static constexpr double start[8] = {0.543404, 1.093992, 1.018431, 0.97275,
                                      1.045567, 0.988196, 1.040132, 1.004799};
  rvec xx(8);
  for (int i = 1; i <= 8; ++i) xx(i) = start[i - 1];
  bbc03_identify(ppr, xx);
  ppr(18) = 4.0;
  for (int i = 1; i <= 8; ++i) ppr(18 + i) = xx(i);
}

}  // namespace vosk::mat_dba
