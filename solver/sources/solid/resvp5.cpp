// Internal forces of a SOLID set (task RESVPL): the stress of every Gauss
// point from the inverse left Cauchy-Green tensor pushed forward over the
// step, and the forces sum B^T sigma dV in the current configuration.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/runend.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"
#include "solid/ele05_db.h"
#include "solid/kinematics5.h"
#include "solid/shape_library.h"

namespace vosk::ele05_db {

void stress3d(const mat_dba::section& sec, bool newmt, int ngaus, int /*nstre*/, bool bbar, int elem,
              const double* elcod, const double* eldis, double* strsg, const rvec& weigp, const rarr3& deriv,
              int& istop, double dtime, double* cartd, double* dvolu, double* bivol, solid_consts& mc) {
  if (newmt) {
    mc.young = sec.mtbas->prope(1);
    mc.poiss = sec.mtbas->prope(2);
    mc.kvol = mc.young / (1.0 - 2.0 * mc.poiss) / 3.0;
  }
  const double k15 = 1.5 * mc.kvol;
  for (int g = 0; g < ngaus; ++g) {
    double* cg = cartd + 24 * g;
    double det = 0.0;
    jacob5(cg, deriv.ptr(1, 1, g + 1), det, elcod, 8, elem, istop);
    if (istop == 1) return;
    dvolu[g] = det * weigp(g + 1);
    double* col = strsg + nstrsg * g;
    double bi[6] = {col[6], col[7], col[8], col[9], col[10], col[11]};
    stra05(cg, eldis, bi, bivol[g]);
    stress_solid(sec, col, elem, istop, bi, dtime, 0.0, 0);
    if (!bbar) {
      const double p = k15 * (1.0 - bivol[g]);
      for (int k = 0; k < 3; ++k) {
        col[k] += p;
        col[6 + k] += bivol[g];
      }
    }
  }
  if (!bbar) return;
  // The element's mean volumetric part at every point.
  double sbv = 0.0, sv = 0.0;
  for (int g = 0; g < ngaus; ++g) {
    sbv += dvolu[g] * bivol[g];
    sv += dvolu[g];
  }
  const double bm = sbv / sv;
  const double p = k15 * (1.0 - bm);
  for (int g = 0; g < ngaus; ++g) {
    double* col = strsg + nstrsg * g;
    for (int k = 0; k < 3; ++k) {
      col[k] += p;
      col[6 + k] += bm;
    }
  }
}

void strrub(const mat_dba::section& sec, bool newmt, int ngaus, int /*nstre*/, int elem, const double* elcod,
            const double* eldis, double* strsg, const rvec& weigp, const rarr3& deriv, int& istop, double dtime,
            double* cartd, double* dvolu, solid_consts& mc) {
  if (newmt) mc.bulk = sec.mtbas->prope(4);
  for (int g = 0; g < ngaus; ++g) {
    double* cg = cartd + 24 * g;
    double det = 0.0;
    jacob5(cg, deriv.ptr(1, 1, g + 1), det, elcod, 8, elem, istop);
    if (istop == 1) return;
    dvolu[g] = det * weigp(g + 1);
    double* col = strsg + nstrsg * g;
    double jaco = 0.0;
    bi10(cg, eldis, col + 6, jaco);
    const double a = std::pow(jaco, 2.0 / 3.0);
    double bi[6];
    for (int k = 0; k < 6; ++k) bi[k] = a * col[6 + k];  // the isochoric tensor
    stress_solid(sec, col, elem, istop, bi, dtime, 0.0, 0);
    for (int k = 0; k < 6; ++k) col[6 + k] = bi[k] / a;
    const double p = (jaco * jaco - 1.0) * mc.bulk;
    for (int k = 0; k < 6; ++k) col[k] = col[k] / jaco;  // Kirchhoff to Cauchy
    for (int k = 0; k < 3; ++k) col[k] += p;
  }
}

void resvp5(const rmat& coorc, const rmat& coora, rmat& resid, rmat& strsg, const rvec& weigp, const rarr3& deriv,
            const imat& lnods, const ivec& matno, int nelem, int ngaus, int ndofn, int& istop, double dtime) {
  // Work arrays of the pass, on the stack: no set has more than eight points.
  double cartd[24 * 8] = {}, dvolu[8], bivol[8], bmatx[3 * 8 * 6] = {}, eload[24], elcod[24], eldis[24];
  const double* xa = coora.data();
  const double* xc = coorc.data();
  double* r = resid.data();
  const std::ptrdiff_t ra = coora.size(1), rc = coorc.size(1);
  const mat_dba::section* sec = nullptr;
  bool rubber = false;
  int osec = -1;
  solid_consts mc;
  for (int e = 1; e <= nelem; ++e) {
    const int s = matno(e) % 1000;
    const bool newmt = s != osec;
    if (newmt) {
      if (s < 1 || s > int(mat_dba::psecs.size()) || !mat_dba::psecs(s).p || !mat_dba::psecs(s).p->mtbas)
        runen3("RESVP5: NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(s));
      sec = mat_dba::psecs(s).p;
      rubber = sec->mtbas->mtype == 12;
      osec = s;
    }
    const bool bbar = matno(e) < 1000;
    const int* ln = lnods.ptr(1, e);
    for (int n = 0; n < 8; ++n) {
      const double* a = xa + (ln[n] - 1) * ra;
      const double* c = xc + (ln[n] - 1) * rc;
      for (int i = 0; i < 3; ++i) {
        elcod[3 * n + i] = a[i];
        eldis[3 * n + i] = a[i] - c[i];
      }
    }
    // A point the stress routine did not reach (a failed Jacobian) adds
    // nothing.
    std::fill(dvolu, dvolu + 8, 0.0);
    double* col = strsg.ptr(1, (e - 1) * ngaus + 1);
    if (rubber)
      strrub(*sec, newmt, ngaus, 6, e, elcod, eldis, col, weigp, deriv, istop, dtime, cartd, dvolu, mc);
    else
      stress3d(*sec, newmt, ngaus, 6, bbar, e, elcod, eldis, col, weigp, deriv, istop, dtime, cartd, dvolu, bivol, mc);

    std::fill(eload, eload + 24, 0.0);
    for (int g = 0; g < ngaus; ++g) {
      bmatx5(bmatx, cartd + 24 * g);
      const double* sg = col + nstrsg * g;
      double st[6];
      for (int m = 0; m < 6; ++m) st[m] = sg[m] * dvolu[g];
      // eload(3(n-1)+i) += sum over m of B(i, n, m) st(m), the non-zero terms in m order
      for (int n = 0; n < 8; ++n) {
        const double* b = bmatx + 3 * n;
        double* f = eload + 3 * n;
        f[0] += b[0] * st[0];
        f[0] += b[72] * st[3];
        f[0] += b[96] * st[4];
        f[1] += b[25] * st[1];
        f[1] += b[73] * st[3];
        f[1] += b[121] * st[5];
        f[2] += b[50] * st[2];
        f[2] += b[98] * st[4];
        f[2] += b[122] * st[5];
      }
    }
    for (int n = 0; n < 8; ++n) {
      double* rn = r + std::ptrdiff_t(ln[n] - 1) * ndofn;
      for (int i = 0; i < 3; ++i) rn[i] += eload[3 * n + i];
    }
  }
}

}  // namespace vosk::ele05_db
