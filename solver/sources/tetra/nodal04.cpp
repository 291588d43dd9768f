// The nodal-volume-averaged form of TETRA: the nodal geometry of a build
// (gaus04n), the nodal internal forces of the whole model (resv04n) and the
// element pass of a nodal-averaged set (resv04e), on the calling thread.
//
// A node with a patch carries one material point: its deformation gradient
// is the volume-weighted mean of those of the tetrahedra around it, taken
// through the averaged derivatives of the patch; its right Cauchy-Green
// tensor is corrected by the value those derivatives give in the initial
// configuration, so that an undeformed patch is strain-free. The node
// integrates a quarter of the volume of its elements: the pressure whole,
// the deviatoric stress by the share 1 - stab; each element adds the rest,
// stab times the mean deviatoric stress of its four nodes.
//
// The forces take the node's second Piola-Kirchhoff stress; what an element
// writes (stint) is the measure the standard form writes: the mean of its
// nodes' deviatoric Hencky stresses plus their mean pressure, so that a
// homogeneous state gives the same numbers in both forms.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mainp/gvar_db.h"
#include "solag/ele18_kernels.h"
#include "solag/kinematics18.h"
#include "tetra/ele04_db.h"
#include "tetra/point04.h"

namespace vosk::ele04_db {

namespace {

// The work of the nodal loop, sized for the largest patch of the build.
struct nodal04_work {
  std::vector<double> x, rl, v;
  void size(int nn, int nvar) {
    if (int(x.size()) < 3 * nn) {
      x.resize(3 * std::size_t(nn));
      rl.resize(3 * std::size_t(nn));
    }
    if (int(v.size()) < nvar) v.resize(std::size_t(nvar));
  }
};
nodal04_work nodal04_w;

}  // namespace

void size_nodal_work04(int nn, int nvar) { nodal04_w.size(nn, nvar); }

void gaus04n(int npoin, const rmat& coord) {
  if (!built) return;
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    double* cd = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    const double vol = varn(0, i);
    for (int k = 0; k < 3 * nn; ++k) cd[k] /= vol;
    const int* p = nlnod.data() + (nlptr(i) - 1);
    double g[9] = {};
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < nn; ++k) {
        const double* x = coord.ptr(1, p[k]);
        const double c = cd[j * nn + k];
        g[3 * j] += x[0] * c;
        g[3 * j + 1] += x[1] * c;
        g[3 * j + 2] += x[2] * c;
      }
    double u2[6];
    rcg04(g, u2);
    varn(14, i) = u2[0] - 1.0;
    varn(15, i) = u2[1] - 1.0;
    varn(16, i) = u2[2] - 1.0;
    varn(17, i) = u2[3];
    varn(18, i) = u2[4];
    varn(19, i) = u2[5];
  }
}

// The pressure enters through p C^-1 = p R diag(1/lambda^2) R^T, the
// derivative of K/2 (ln J)^2 (with equal stretches lgst18 gives the
// diagonal of U^2 itself, lambda^2, as the principal values).
void resv04n(int npoin, const rmat& coora, rmat& resid, int& ierr, double ttime, double stab) {
  if (!built) return;
  sec04 s;
  nodal04_work& w = nodal04_w;
  w.size(maxnn, 0);
  const bool elastic = gvar_db::elastic, updiv = gvar_db::updiv;
  const double fdev = (1.0 - stab) * 0.25;
  for (int i = 1; i <= npoin; ++i) {
    const int nn = ncc(1, i);
    if (nn <= 1) continue;
    const int isec = ncc(2, i);
    if (isec != s.matno) {
      s.load(isec, ttime, elastic);
      w.size(maxnn, s.nvar);
    }
    const int* p = nlnod.data() + (nlptr(i) - 1);
    const double* cd = ncard.data() + 3 * std::ptrdiff_t(nlptr(i) - 1);
    double* x = w.x.data();
    for (int k = 0; k < nn; ++k) {
      const double* c = coora.ptr(1, p[k]);
      x[3 * k] = c[0], x[3 * k + 1] = c[1], x[3 * k + 2] = c[2];
    }
    double g[9], u2[6];
    defgrad04(x, cd, nn, g);
    rcg04(g, u2);
    for (int k = 0; k < 6; ++k) u2[k] -= varn(14 + k, i);
    // a patch turned inside out has no strain of its own
    if (!(det04(g) > 0.0)) distorted04(p, nn, u2, x, false);

    const int nvar = s.nvar;
    double* v = w.v.data();
    double* kept = ngauv.data() + (ngptr(i) - 1);
    const int room = ngptr(i + 1) - ngptr(i);
    if (ngset(i) == 1)
      for (int k = 0; k < nvar; ++k) v[k] = k < room ? kept[k] : 0.0;
    else
      std::fill(v, v + nvar, 0.0);
    upd04 up;
    int lerr = 0;
    update04(s, u2, true, v, up, lerr);
    if (up.distorted) distorted04(p, nn, u2, x, false);
    if (lerr == 1) {
      ierr = 1;
      return;
    }
    if (up.flowed) {
      gvar_db::newiv.store(true, std::memory_order_relaxed);
      if (updiv) {
        for (int k = 0; k < nvar && k < room; ++k) kept[k] = v[k];
        ngset(i) = 1;
      }
    }

    // the deviatoric second Piola-Kirchhoff stress, and C^-1
    double sd[6], ci[6], il[3];
    if (up.flag == 0) {
      ele18_db::pk2_from_log18(up.t, up.r, up.lb, sd);
      for (int k = 0; k < 3; ++k) il[k] = 1.0 / (up.lb[k] * up.lb[k]);
    } else {
      for (int k = 0; k < 6; ++k) sd[k] = up.t[k] / up.lb[0];
      for (int k = 0; k < 3; ++k) il[k] = 1.0 / up.lb[k];
    }
    ele18_db::spectral18(il, up.r, ci);
    for (int k = 0; k < 6; ++k) varn(1 + k, i) = sd[k];
    varn(7, i) = up.p;
    for (int k = 0; k < 6; ++k) varn(8 + k, i) = up.t[k];

    const double vol = varn(0, i);
    double sv[6];
    for (int k = 0; k < 6; ++k) sv[k] = (fdev * sd[k] + 0.25 * up.p * ci[k]) * vol;
    double* rl = w.rl.data();
    force04(cd, nn, g, sv, rl);
    for (int k = 0; k < nn; ++k) {
      double* f = resid.ptr(1, p[k]);
      f[0] += rl[3 * k];
      f[1] += rl[3 * k + 1];
      f[2] += rl[3 * k + 2];
    }
  }
}

void resv04e(ele04_list& heade, const rmat& coora, rmat& resid, double stab) {
  if (!built) return;
  double x[12], g[9], s[6], rl[12];
  const double f = 0.25 * stab;
  for (ele04& e : heade) {
    // sums of the nodes' deviatoric S (0-5), pressure (6) and deviatoric
    // Hencky stress (7-12)
    double sum[13] = {};
    for (int a = 1; a <= 4; ++a) {
      const double* vn = varn.ptr(1, e.lnods(a));
      for (int m = 0; m < 13; ++m) sum[m] += vn[m];
    }
    for (int m = 0; m < 6; ++m) e.stint(m + 1) = 0.25 * sum[7 + m];
    for (int m = 0; m < 3; ++m) e.stint(m + 1) += 0.25 * sum[6];
    if (stab == 0.0) continue;
    for (int a = 0; a < 4; ++a) {
      const double* c = coora.ptr(1, e.lnods(a + 1));
      x[3 * a] = c[0], x[3 * a + 1] = c[1], x[3 * a + 2] = c[2];
    }
    const double* cd = e.cd.data();
    defgrad04(x, cd, 4, g);
    for (int m = 0; m < 6; ++m) s[m] = sum[m] * e.dvol * f;
    force04(cd, 4, g, s, rl);
    for (int a = 0; a < 4; ++a) {
      double* r = resid.ptr(1, e.lnods(a + 1));
      r[0] += rl[3 * a];
      r[1] += rl[3 * a + 1];
      r[2] += rl[3 * a + 2];
    }
  }
}

}  // namespace vosk::ele04_db
