// The step of one QUAD4 element's Gauss points: the geometry at the current
// positions, b^-1 pushed forward by the step's increments, the material's
// stress, and the pressure of the volumetric part (material type 3) or the
// Kirchhoff-to-Cauchy conversion with the mean-dilatation pressure (type 12).
#include <cmath>

#include "auxil/shape_functions.h"
#include "matdb/mat_dba.h"
#include "matdb/solid_stress.h"
#include "quad4/ele03_db.h"
#include "quad4/kinematics3.h"

namespace vosk::ele03_db {

namespace {

// The thickness of a section (its first real property), 1 when it has none.
double thickness3(const mat_dba::section& sec) { return sec.rprop.size() >= 1 ? sec.rprop(1) : 1.0; }

// Derivatives and volume of point g (0-based, g = i ngaus + j) of an
// element; false when its Jacobian is not positive (istop raised, the
// report left to the caller).
bool point_geometry3(int g, int ngaus, int /*elem*/, const double* elcod, const double* weigp, const double* deriv,
                     double* cartd, double* dvolu, const double* gpcod, int ntype, const double* col, double thick,
                     int& istop) {
  double det = 0.0;
  if (!jacob3_quiet(cartd + 8 * g, deriv + 8 * g, det, elcod, 4) || istop == 1) {
    istop = 1;  // the force loop reports the element's Jacobian (jacob3)
    return false;
  }
  const int i = g / ngaus, j = g % ngaus;
  double dv = det * weigp[i] * weigp[j];
  if (ntype == 3) dv *= twopi * gpcod[2 * g];
  // plane stress: the reference volume, the thickness change not followed
  if (ntype == 1) dv = col[7] * thick;
  dvolu[g] = dv;
  return true;
}

}  // namespace

void stress2d(const mat_dba::section& sec, bool newmt, int ngaus, int /*nstre*/, int ng, int elem, const double* elcod,
              const double* eldis, double* strsg, const double* weigp, const double* deriv, int& istop, double dtime,
              double* cartd, double* dvolu, const double* gpcod, int ntype, bool bbar, const double* shape,
              stress3_consts& mc) {
  if (newmt) {
    mc.young = sec.mtbas->prope(1);
    mc.poiss = sec.mtbas->prope(2);
    mc.thick = thickness3(sec);
  }
  double bivol[4] = {0.0, 0.0, 0.0, 0.0};
  for (int g = 0; g < ng; ++g) {
    double* col = strsg + nstrsg * g;
    if (!point_geometry3(g, ngaus, elem, elcod, weigp, deriv, cartd, dvolu, gpcod, ntype, col, mc.thick, istop)) return;
    double bi[4] = {col[4], col[5], col[6], col[7]};
    stra03(cartd + 8 * g, eldis, bi[0], bi[1], bi[2], bi[3], bivol[g], gpcod[2 * g], ntype, shape + 4 * g);
    stress_solid(sec, col, elem, istop, bi, dtime, 0.0, ntype);
    if (istop == 1) return;
  }
  if (ntype == 1) return;
  const double kvol = mc.young / (1.0 - 2.0 * mc.poiss) / 3.0;
  if (bbar) {
    double volt = 0.0, bivolm = 0.0;
    for (int g = 0; g < ng; ++g) {
      volt += dvolu[g];
      bivolm += dvolu[g] * bivol[g];
    }
    bivolm /= volt;
    for (int g = 0; g < ng; ++g) bivol[g] = bivolm;
  }
  for (int g = 0; g < ng; ++g) {
    double* col = strsg + nstrsg * g;
    const double press = 1.5 * kvol * (1.0 - bivol[g]);
    for (int k : {0, 1, 3}) {
      col[k] += press;
      col[4 + k] += bivol[g];
    }
  }
}

void strrub2d(const mat_dba::section& sec, bool newmt, int ngaus, int /*nstre*/, int ng, int elem, const double* elcod,
              const double* eldis, double* strsg, const double* weigp, const double* deriv, int& istop, double dtime,
              double* cartd, double* dvolu, const double* gpcod, int ntype, const double* shape, stress3_consts& mc) {
  if (newmt) {
    mc.bulk = mat_dba::get_bulk(sec);
    mc.modlt = mat_dba::get_submodel(sec);
    mc.thick = thickness3(sec);
  }
  double detf[4], dtfe[4];
  for (int g = 0; g < ng; ++g) {
    double* col = strsg + nstrsg * g;
    if (!point_geometry3(g, ngaus, elem, elcod, weigp, deriv, cartd, dvolu, gpcod, ntype, col, mc.thick, istop)) return;
    const double* cg = cartd + 8 * g;
    const double* sg = shape + 4 * g;
    double bi[4] = {col[4], col[5], col[6], col[7]};
    double detbi = 0.0;
    bi10_2d(cg, eldis, bi[0], bi[1], bi[2], bi[3], detbi, gpcod[2 * g], ntype, sg);
    for (int k = 0; k < 4; ++k) col[4 + k] = bi[k];
    detf[g] = 1.0 / std::sqrt(detbi);
    const double iso = std::pow(detf[g], 2.0 / 3.0);
    for (double& b : bi) b *= iso;
    if (mc.modlt == 2) {  // the viscous branch, rows 16 to 19, its volume ratio row 20
      double dtbei = 0.0;
      bi10_2d(cg, eldis, col[15], col[16], col[17], col[18], dtbei, gpcod[2 * g], ntype, sg);
      col[19] = 1.0 / std::sqrt(dtbei);
    }
    stress_solid(sec, col, elem, istop, bi, dtime, 0.0, ntype);
    dtfe[g] = col[19];
    for (int k = 0; k < 4; ++k) col[4 + k] = bi[k] / iso;
    if (istop == 1) return;
  }
  double volt = 0.0, detf0 = 0.0, dtfe0 = 0.0;
  for (int g = 0; g < ng; ++g) {
    volt += dvolu[g];
    detf0 += dvolu[g] * detf[g];
    dtfe0 += dvolu[g] * dtfe[g];
  }
  detf0 /= volt;
  dtfe0 /= volt;
  const double press = mc.bulk * (detf0 - 1.0) + 0.1 * mc.bulk * dtfe0 * (dtfe0 - 1.0) / detf0;
  for (int g = 0; g < ng; ++g) {
    double* col = strsg + nstrsg * g;
    for (int k : {0, 1, 3}) col[k] = col[k] / detf[g] + press + col[k + 11] / detf[g];
    col[2] = col[2] / detf[g] + col[13] / detf[g];
  }
}

}  // namespace vosk::ele03_db
