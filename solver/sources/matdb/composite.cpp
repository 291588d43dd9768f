// Mixtures and fibre composites.
#include "matdb/composite.h"

#include <cmath>

#include "matdb/corr05.h"
#include "matdb/damage.h"
#include "matdb/prop_slots.h"
#include "matdb/stre14.h"

namespace vosk {

namespace {

namespace MD = slots::md;

// Von Mises stress of a plane state ordered 11, 22, 12. The shear counts three times under the
// root, so (100, 0, 0) gives 100 and a pure shear of 10 gives about 17.3.
double composite_seq3(const double* s) {
  return std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
}

// With s[2], s[4] and s[5] zero this reduces to composite_seq3 of s[0], s[1] and s[3], so shells
// and solids report comparable values.
double composite_seq6(const double* s) {
  const double a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt(0.5 * (a * a + b * b + c * c) + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

// The orthotropic return of a plane-stress trial s (in place) with the
// history vl (plastic strain 1-3, effective plastic strain at ieq).
void composite_ortho(double* s, double* vl, int ieq, const double* c, const double* prop, int& ierr, bool& pflag) {
  // dep goes in as the stored effective plastic strain and is taken on return as the step's
  // increment, which is why it is added to vl[ieq] below.
  double dep = vl[ieq], dst[3] = {0.0, 0.0, 0.0}, fi = 0.0;
  corr05(s[0], s[1], s[2], dep, c, prop, ierr, dst, fi);
  // Written as a negation so that a NaN also returns here, leaving the history and pflag
  // untouched.
  if (!(dep > 0.0)) return;
  pflag = true;
  for (int k = 0; k < 3; ++k) vl[k] += dst[k];
  vl[ieq] += dep;
}

// A type-1 component in plane stress through stre14, its arguments formed
// from the material record; a compressed elastic fibre is then reduced by
// buckling.
void composite_type1(const double* stran, double* stres, const mat_dba::mater& m, double* varin, int& ierr,
                     bool& pflag, int fbmat, double* fbvar) {
  const rvec& e = m.prope;
  const rvec& p = m.propp;
  const int yieldf = m.matdef(MD::yield);
  const double cm[4] = {e(slots::ela::iso_c1), e(slots::ela::iso_c2), e(slots::ela::iso_c3), e(slots::ela::iso_c4)};
  // An elastic material passes zeros in the first four places; the fifth is the hardening code in
  // either case.
  double prop[5] = {0.0, 0.0, 0.0, 0.0, double(m.matdef(MD::isohard))};
  double d[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, b[4] = {0.0, 0.0, 0.0, 0.0};
  const bool elast = yieldf == 1;
  bool plast = false;
  const rmat* curve = nullptr;
  int np = 0;
  const double* ycoef = nullptr;
  if (!elast) {
    for (int k = 0; k < 4; ++k) prop[k] = p(k + 1);
    plast = p(1) > 0.0;
    // The curve goes along only for hardening code 5 with a curve present; otherwise stre14 gets a
    // null pointer and np = 0.
    if (m.matdef(MD::isohard) == 5 && m.chead) {
      curve = &m.chead->val;
      np = m.chead->np;
    }
    if (plast) {
      if (yieldf == 2 || yieldf == 3) {
        const double f = p(16), g = p(17), h = p(18), l = p(19), mm = p(20), n = p(21);
        // With f = g = h = 0.5 and l = mm = n = 1.5 this gives 1, -0.5, 1, 3, 3, 3, the von Mises
        // coefficients.
        const double dd[6] = {g + h, -h, f + h, 2.0 * n, 2.0 * mm, 2.0 * l};
        const double bb[4] = {p(23) + p(24), -p(24), p(22) + p(24), 2.0 * p(27)};
        for (int k = 0; k < 6; ++k) d[k] = dd[k];
        for (int k = 0; k < 4; ++k) b[k] = bb[k];
      } else if (yieldf == 4) {
        for (int k = 0; k < 3; ++k) d[k] = p(16 + k);
      } else if (yieldf == 5) {
        for (int k = 0; k < 4; ++k) d[k] = p(16 + k);
        for (int k = 0; k < 4; ++k) b[k] = p(20 + k);
      }
      // The size test keeps the reference from being formed on a shorter record; ycoef then stays
      // null. It points into the material record, so it is valid only as long as that record.
      if (p.size() >= slots::pla::yscale) ycoef = &p(slots::pla::yc1);
    }
  }
  double vms = 0.0;
  stre14(stran, stres, cm, prop, b, d, varin, ierr, 3, plast, elast, curve, np, vms, yieldf, pflag, ycoef);
  // Buckling needs all of these: an elastic law, the fibre role, a record whose first slot is set,
  // and a compressive strain in direction 1. The matrix passes role 1 and so never gets here.
  if (elast && fbmat == 2 && fbvar != nullptr && fbvar[0] != 0.0 && stran[0] < 0.0) {
    double flag = 0.0;  // an elastic fibre has no damage flag of its own
    fredux(flag, stres[0], stran[0], fbvar, pflag, ierr);
  }
}

// A type-5 component in plane stress: its plastic strain is kept only when
// the material has a yield function (an elastic one keeps no history).
void composite_type5(const double* stran, double* stres, const mat_dba::mater& m, double* varin, int& ierr,
                     bool& pflag) {
  const double* c = &m.prope(slots::ela::ps_c1);
  const bool hist = m.matdef(MD::yield) > 1;
  // The elastic strain is formed in a copy because stran can be a section of the point's history
  // (stre91, stre92), which must keep the total strain.
  double e[3] = {stran[0], stran[1], stran[2]};
  if (hist)
    for (int k = 0; k < 3; ++k) e[k] -= varin[k];
  stres[0] = c[0] * e[0] + c[1] * e[1];
  stres[1] = c[1] * e[0] + c[2] * e[1];
  stres[2] = c[3] * e[2];
  // The size is tested before the first constant is read, so a short record stays elastic. History
  // slots 0 to 2 hold the plastic strain and slot 3 the effective one, hence the index 3.
  if (hist && m.propp.size() >= slots::t05::npropp && m.propp(slots::t05::prop) > 0.0)
    composite_ortho(stres, varin, 3, c, &m.propp(slots::t05::prop), ierr, pflag);
}

// The fibre-buckling record of a point is the composite's own until its
// first evaluation sets slot 1.
void composite_buckling_init(const mat_dba::mater& mat, double* varifb, int nvarfb) {
  // The length is tested first, so an empty record is not read. A nonzero first slot marks a
  // record already filled, whose evolved values must not be overwritten by the material's
  // constants.
  if (nvarfb <= 0 || varifb[0] != 0.0) return;
  for (int k = 1; k <= nvarfb; ++k) varifb[k - 1] = mat.propp(k);
}

void composite_refuse(int which, int& ierr, stress_stop& stop, int label) {
  ierr = 1;
  stop.raise(stress_stop::kind::bad_component, label, which);
}

}  // namespace

// Dispatches on nstr first and then on the type. A refused combination sets ierr and leaves stres
// as it was, so the caller must look at ierr before using the result.
void comp_stre(const double* stran, double* stres, const mat_dba::mater& mat, double* varin, int& ierr, double lc,
               bool& pflag, int nstr, int fbmat, double* fbvar, stress_stop& stop, int label) {
  const int t = mat.mtype;
  if (nstr == 3) {
    if (t == 1) {
      composite_type1(stran, stres, mat, varin, ierr, pflag, fbmat, fbvar);
    } else if (t == 5) {
      composite_type5(stran, stres, mat, varin, ierr, pflag);
    } else if (t == 7) {
      stre07_sh(stran, stres, varin, mat, ierr, lc, pflag, fbmat, fbvar);
    } else {
      composite_refuse(stress_stop::component_2d, ierr, stop, label);
    }
  } else if (nstr == 6) {
    if (t == 1) {
      composite_refuse(stress_stop::component_3d_type1, ierr, stop, label);
    } else if (t == 5) {
      // The solid type-5 component is purely elastic: varin and pflag are not touched. Only the
      // upper triangle of the symmetric matrix is read, and each shear depends on its own strain
      // alone.
      auto c = [&mat](int i, int j) { return mat_dba::get_c6(mat, i, j); };
      const double* e = stran;
      stres[0] = c(1, 1) * e[0] + c(1, 2) * e[1] + c(1, 3) * e[2];
      stres[1] = c(1, 2) * e[0] + c(2, 2) * e[1] + c(2, 3) * e[2];
      stres[2] = c(1, 3) * e[0] + c(2, 3) * e[1] + c(3, 3) * e[2];
      stres[3] = c(4, 4) * e[3];
      stres[4] = c(5, 5) * e[4];
      stres[5] = c(6, 6) * e[5];
    } else if (t == 7) {
      stre07_3d(mat, stran, stres, varin, lc, ierr, pflag, fbmat, fbvar);
    } else {
      composite_refuse(stress_stop::component_3d, ierr, stop, label);
    }
  } else if (nstr == 1 && t == 7) {
    stre07_1d(stran, stres, varin, mat, ierr, lc, pflag, fbmat, fbvar);
  } else {
    composite_refuse(stress_stop::component_fibre, ierr, stop, label);
  }
}

// Each component takes the total strain less its own plastic strain, returns to its yield surface
// if plastic, and adds its stress by volume fraction. The fractions are not normalised: stresses
// 100 and 50 with 0.6 and 0.4 give 80. nvar must be at least 4, or the effective plastic strain
// would share a slot with the plastic strain components.
void stre09(int nucom, const double* stran, double* sigma, const double* cm, const double* prop,
            const double* volfr, double* varin, int& ierr, int nvar, double& aux, bool& pflag) {
  sigma[0] = sigma[1] = sigma[2] = 0.0;
  for (int ic = 0; ic < nucom; ++ic) {
    double* vl = varin + ic * nvar;
    const double* c = cm + 5 * ic;
    const double* pr = prop + 13 * ic;
    const double e[3] = {stran[0] - vl[0], stran[1] - vl[1], stran[2] - vl[2]};
    double s[3] = {c[0] * e[0] + c[1] * e[1], c[1] * e[0] + c[2] * e[1], c[3] * e[2]};
    if (pr[0] > 0.0) composite_ortho(s, vl, nvar - 1, c, pr, ierr, pflag);
    for (int k = 0; k < 3; ++k) sigma[k] += volfr[ic] * s[k];
  }
  aux = composite_seq3(sigma);
}

void stre91(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, stress_stop& stop, int label) {
  const int nvarsm = mat.matdef(MD::cmp_nvmat), nvarsf = mat.matdef(MD::cmp_nvfib);
  const int nvarfb = mat.matdef(MD::npropp);
  double* stranm = varin;
  double* stranf = varin + 3;
  double* stresm = varin + 6;
  double* stresf = varin + 9;
  // The histories follow the four blocks of three. With nvarsm = 4 and nvarsf = 2 the fibre
  // history starts at varin[16] and the buckling record at varin[18]; these offsets must not
  // change between calls.
  double* varinm = varin + 12;
  double* varinf = varinm + nvarsm;
  double* varifb = varinf + nvarsf;
  for (int k = 0; k < 3; ++k) stranm[k] = stranf[k] = stran[k];
  // Must come before the component calls, which both receive this record and test its first slot.
  composite_buckling_init(mat, varifb, nvarfb);
  // both components get the point's transverse shears, which the
  // plane-stress laws read in the first two stress slots
  stresm[0] = stresf[0] = stres[0];
  // The shears have to be taken now, since the mixing below overwrites stres.
  stresm[1] = stresf[1] = stres[1];
  comp_stre(stranm, stresm, *matm, varinm, ierr, lc, pflag, 3, 1, varifb, stop, label);
  comp_stre(stranf, stresf, *matf, varinf, ierr, lc, pflag, 3, 2, varifb, stop, label);
  const double fm = mat.prope(slots::t91::fmatrix), ff = mat.prope(slots::t91::ffibre);
  for (int k = 0; k < 3; ++k) stres[k] = fm * stresm[k] + ff * stresf[k];
  aux = composite_seq3(stres);
}

void stre92(const double* stran, double* stres, double* varin, const mat_dba::mater& mat,
            const mat_dba::mater* matm, const mat_dba::mater* matf, int& ierr, double lc, double& aux,
            bool& pflag, int nstr, stress_stop& stop, int label) {
  const int n = nstr;
  const int nvarsm = mat.matdef(MD::cmp_nvmat), nvarsf = mat.matdef(MD::cmp_nvfib);
  const int nvarfb = mat.matdef(MD::npropp);
  double* stranm = varin;
  double* stranf = varin + n;
  double* stresm = varin + 2 * n;
  double* stresf = varin + 3 * n;
  // The histories start at 24 whatever n is: six components fill the four blocks exactly, while
  // three use only the first 12 values and leave 12 to 23 idle.
  double* varinm = varin + 24;
  double* varinf = varinm + nvarsm;
  double* varifb = varinf + nvarsf;
  for (int k = 0; k < n; ++k) {
    stranm[k] = stran[k];
    stranf[k] = 0.0;
  }
  // The fibre sees only the strain along direction 1; its other components were cleared in the
  // loop.
  stranf[0] = stran[0];
  composite_buckling_init(mat, varifb, nvarfb);
  stresm[0] = stres[0];
  stresm[1] = stres[1];
  comp_stre(stranm, stresm, *matm, varinm, ierr, lc, pflag, n, 1, varifb, stop, label);
  // the fibre carries the stress along direction 1 only
  if (matf->matdef(MD::yield) == 1) {
    const double ef = matf->prope(slots::ela::young) * stranf[0];
    // The record is consulted only when the fibre is not in tension. A strain of -0.001 with
    // modulus 200000 gives -200, and varifb[7] = 0.25 reduces it to -150.
    stresf[0] = stranf[0] > 0.0 || varifb[0] == 0.0 ? ef : (1.0 - varifb[7]) * ef;
  } else if (matf->mtype == 7) {
    stre07_1d(stranf, stresf, varinf, *matf, ierr, lc, pflag, 2, varifb);
  } else {
    composite_refuse(stress_stop::component_fibre, ierr, stop, label);
  }
  // The fibre block is stored history, so the unused components are cleared to keep the saved
  // stress uniaxial.
  for (int k = 1; k < n; ++k) stresf[k] = 0.0;
  const double fm = mat.prope(slots::t91::fmatrix), ff = mat.prope(slots::t91::ffibre);
  stres[0] = fm * stresm[0] + ff * stresf[0];
  // These components are the matrix stress in full, not scaled by fm; only direction 1 is a
  // weighted sum.
  for (int k = 1; k < n; ++k) stres[k] = stresm[k];
  aux = n == 6 ? composite_seq6(stres) : composite_seq3(stres);
}

}  // namespace vosk
