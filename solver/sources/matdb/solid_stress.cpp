// Dispatch of the small-strain solid materials and the rate-independent
// submodels 1 to 4 of material type 3 (elastic; Mises plasticity with linear
// hardening, with the law of corec3, and with a yield curve by points).
#include "matdb/solid_stress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/isoha14.h"
#include "matdb/prop_slots.h"
#include "matdb/solid_stress_detail.h"

namespace vosk {

namespace {

// Value and slope of the hardening law of corec3/corec5 at plastic strain e.
inline void sol_newton_law(double e, double cons0, double efref, double consn, double refls, double& y,
                           double& a) {
  // A zero consn wins over a non-zero refls, so the residual stress then plays no part. Each
  // branch sets a to the derivative of y with respect to e, and the Newton step in
  // sol_newton_return relies on that, so change both together.
  if (consn == 0.0) {
    y = cons0 + efref * e;
    a = efref;
  } else if (refls == 0.0) {
    // The plastic strain is shifted by efref, so the initial yield stress is cons0 * efref^consn
    // and not cons0.
    y = cons0 * std::pow(efref + e, consn);
    a = consn * cons0 / std::pow(efref + e, 1.0 - consn);
  } else {
    const double ex = std::exp(consn * e);
    // At e = 0 the bracket vanishes and y is cons0. For positive consn and large e it tends to 1,
    // so the law approaches the line refls + efref * e.
    y = cons0 + efref * e + (refls - cons0) * (1.0 - 1.0 / ex);
    a = consn * (refls - cons0) / ex + efref;
  }
}

// Newton return shared by corec3 (2-D, c = 0.8164965) and corec5 (3-D,
// c = sqrt(2/3)); false when 10 passes do not bring f within 1e-4, the point
// then left at its trial state with preys the last iterate.
bool sol_newton_return(double* s, double* bi, int n, double c, double& epstl, double& sigeq, double young,
                       double poiss, double cons0, double efref, double consn, double refls, double& preys) {
  const double g = solid_detail::shear_modulus(young, poiss);
  const double norm = std::sqrt(solid_detail::norm2(s, n));
  const double en = epstl;
  double y, a;
  sol_newton_law(en, cons0, efref, consn, refls, y, a);
  // preys is set before the yield test so that an elastic point also reports its current yield
  // stress.
  preys = y;
  double f = norm - c * y;
  // The tolerance is absolute, in stress units. An elastic point leaves here with s, bi and epstl
  // untouched and sigeq taken from the trial norm.
  if (f - 1e-4 <= 0.0) {
    sigeq = n == 4 ? norm / solid_detail::r23_short : solid_detail::r32 * norm;
    return true;
  }
  double dg = 0.0;
  int pass = 0;
  do {
    // The count is checked before a further update, and s, bi, epstl and sigeq are written after
    // the loop, so a failure can return without restoring anything.
    if (++pass > 10) return false;
    // The divisor is minus the derivative of f: 2g from the elastic unloading plus (2/3)a from the
    // hardening, because the plastic strain grows by sqrt(2/3) per unit of dg. The strain is
    // rebuilt from en on every pass, so dg is the total multiplier and not an increment.
    dg = dg + f / (2.0 * (g + a / 3.0));
    sol_newton_law(en + solid_detail::r23_short * dg, cons0, efref, consn, refls, y, a);
    preys = y;
    // The test that follows is one-sided. For a law that flattens with strain, f is convex in dg
    // and the iterates approach the root from the side f > 0, so f falling below the tolerance
    // means convergence.
    f = norm - solid_detail::r23_short * y - 2.0 * g * dg;
  } while (f - 1e-4 > 0.0);
  // The trial direction is kept and the norm falls by 2g * dg, so the factor is the new norm over
  // the old one.
  solid_detail::scale_stress(s, bi, n, 1.0 - 2.0 * g * dg / norm, g);
  epstl = en + solid_detail::r23_short * dg;
  const double m = std::sqrt(solid_detail::norm2(s, n));
  sigeq = n == 4 ? m / solid_detail::r23_short : std::sqrt(1.5) * m;
  return true;
}

// Pieces of a type-3 driver: the constants, the trial stress into stres and
// the store of the result, by dimension.
struct sol_point {
  // lay must stay declared before epstl and sigeq: members are initialised in declaration order,
  // and those two use it to find their slots.
  const solid_gv::type3_layout& lay;
  double young, poiss;
  // The trial stress is held here and not in the state vector, so a driver that leaves without
  // store() keeps the point's previous state.
  double stres[6] = {0, 0, 0, 0, 0, 0};
  double epstl, sigeq, preys = 0.0;

  sol_point(const mat_dba::mater& mat, int dmtyp, const double* bi, const double* gv)
      : lay(mat.matdef(slots::md::ndime) == 3 ? solid_gv::t3_3d : solid_gv::t3_2d),
        young(mat_dba::get_myoung(mat)),
        poiss(mat_dba::get_mpoiss(mat)),
        epstl(gv[lay.epstl - 1]),
        sigeq(gv[lay.sigeq - 1]) {
    // The constructor already runs the elastic predictor, so a driver needs to call just a
    // corrector and then store().
    if (lay.ncomp == 6)
      pred02_1_3(bi, stres, young, poiss);
    else
      pred02_2(bi[0], bi[1], bi[2], bi[3], stres, young, poiss, dmtyp);
  }
  bool three_d() const { return lay.ncomp == 6; }
  void store(const double* bi, double* gv) const {
    solid_detail::store_type3(lay, stres, bi, epstl, sigeq, preys, gv);
  }
};

// Plane stress of submodels 3 and 4: plas13 on the straight line of value
// yield and slope hards at the stored plastic strain, its strain added.
void sol_plane_stress_linearised(sol_point& p, double* bi, double yield, double hards) {
  // plas13 is started from zero plastic strain, because yield is already the stress at the stored
  // strain. Passing p.epstl instead would count the hardening up to that strain twice. What comes
  // back in de is the increment of this step.
  double de = 0.0;
  plas13(p.stres, de, p.sigeq, p.young, p.poiss, yield, hards, p.preys, bi[0], bi[1], bi[2]);
  p.epstl += de;
}

}  // namespace

namespace solid_detail {

// Returns true for a plastic step. stres, bi and epstl change in that case alone, while sigeq and
// preys are set either way. e0 is the plastic strain at which the yield stress equals uniax.
bool radial_return_2d(double* stres, double* bi, double& epstl, double e0, double& sigeq, double young,
                      double poiss, double uniax, double hards, double& preys) {
  const double g = solid_detail::shear_modulus(young, poiss);
  const double n = std::sqrt(solid_detail::norm2(stres, 4));
  const double yield = uniax + hards * (epstl - e0);
  preys = yield;
  const double f = n - yield / solid_detail::r32_short;
  if (f <= 0.0) {
    sigeq = solid_detail::r32_short * n;
    return false;
  }
  // Linear hardening makes the consistency condition linear, so no iteration is needed. With g =
  // 80000, hards = 2400 and f = 20.2, c is 1.01, the norm falls by f / c = 20 and the plastic
  // strain grows by 20 / 160000 / 1.2247 = 1.02e-4.
  const double c = hards / (3.0 * g) + 1.0;
  const double t = 1.0 - f / (c * n);
  solid_detail::scale_stress(stres, bi, 4, t, g);
  epstl = epstl + f / (2.0 * g * c) / solid_detail::r32_short;
  // Uses the updated epstl, so this must follow the line that adds the plastic increment.
  preys = uniax + hards * (epstl - e0);
  sigeq = t * solid_detail::r32_short * n;
  return true;
}

bool radial_return_3d(double* stres, double* bi, double& epstl, double e0, double& sigeq, double young,
                      double poiss, double uniax, double hards, double& preys) {
  const double g = solid_detail::shear_modulus(young, poiss);
  const double r23 = std::sqrt(2.0 / 3.0);
  const double n = std::sqrt(solid_detail::norm2(stres, 6));
  const double yield = uniax + hards * (epstl - e0);
  preys = yield;
  double f = n - r23 * yield;
  if (f < 1e-4) {
    sigeq = solid_detail::r32 * n;
    return false;
  }
  // From here f is no longer the yield excess but the amount by which the norm is reduced, 2g
  // times the multiplier. Both the scale factor and the strain increment below depend on this new
  // meaning.
  f = f / (hards / (3.0 * g) + 1.0);
  const double t = 1.0 - f / n;
  solid_detail::scale_stress(stres, bi, 6, t, g);
  epstl = epstl + 0.5 * f / g * r23;
  preys = uniax + hards * (epstl - e0);
  // Taken from the stress already scaled, so it must come after scale_stress.
  sigeq = std::sqrt(1.5 * solid_detail::norm2(stres, 6));
  return true;
}

}  // namespace solid_detail

// ---- dispatch ----

void stress_solid(const mat_dba::section& sec, double* gausv, int ielem, int& ierr, double* stran,
                  double dtime, double ttime, int dmtyp) {
  const mat_dba::mater& mat = *sec.mtbas;
  switch (mat.mtype) {
    case 3:
      stress_03(mat, dmtyp, stran, gausv, ttime, dtime, ielem, ierr);
      break;
    case 12:
      stress_12(mat, dmtyp, stran, gausv, ttime, dtime, ielem, ierr);
      break;
    // Neither the state vector nor ierr is touched for this type.
    case 92:
      break;
    default:  // a point must not carry its old stress on silently
      runen3(" matyp " + std::to_string(mat.mtype));
  }
}

void stress_03(const mat_dba::mater& mat, int dmtyp, double* stran, double* gausv, double, double dtime, int,
               int& ierr) {
  const int model = mat.matdef(slots::md::model);
  switch (model) {
    case 1: {  // elastic; the equivalent stress is the plain norm of the stress
      const double e = mat_dba::get_myoung(mat), nu = mat_dba::get_mpoiss(mat);
      const solid_gv::type3_layout& lay =
          mat.matdef(slots::md::ndime) == 3 ? solid_gv::t3_3d : solid_gv::t3_2d;
      // The predictor writes straight into the state vector here. The slots in lay are 1-based,
      // hence the minus one.
      double* s = gausv + (lay.stress - 1);
      if (lay.ncomp == 6)
        pred02_1_3(stran, s, e, nu);
      else
        pred02_2(stran[0], stran[1], stran[2], stran[3], s, e, nu, dmtyp);
      // With no plastic correction the trial measure is also the final one, so it is stored as it
      // came in.
      for (int k = 0; k < lay.ncomp; ++k) gausv[lay.bi - 1 + k] = stran[k];
      gausv[lay.epstl - 1] = 0.0;
      gausv[lay.sigeq - 1] = std::sqrt(solid_detail::norm2(s, lay.ncomp));
      gausv[lay.preys - 1] = 0.0;
      break;
    }
    case 2:
      stre01_1(mat, dmtyp, stran, gausv, ierr);
      break;
    case 3:
      stre03_3(mat, dmtyp, stran, gausv, ierr);
      break;
    case 4:
      // chead is dereferenced without a test, so a material of this submodel must have its curve
      // attached.
      stre03_4(mat, dmtyp, stran, gausv, mat.chead->val, mat.chead->np, ierr);
      break;
    case 5:
      stre03_5(mat, dmtyp, stran, gausv, dtime, ierr);
      break;
    default:
      runen3(" Wrong submodel " + std::to_string(model));
  }
}

// ---- elastic predictors ----

void pred02_1_3(const double* bi, double* stres, double young, double poiss) {
  const double g = solid_detail::shear_modulus(young, poiss);
  // In the small-strain limit a deviatoric normal component is -2e, which gives the usual 2Ge. A
  // shear component is minus the engineering strain and gives G times that strain.
  for (int k = 0; k < 6; ++k) stres[k] = -g * bi[k];
}

void pred02_2(double bi11, double bi22, double bi12, double bi33, double* stres, double young, double poiss,
              int dmtyp) {
  const double g = solid_detail::shear_modulus(young, poiss);
  // Plane stress needs the full tensor in bi11 and bi22, not its deviatoric part, because the
  // strains are recovered from the distance to 1: bi11 = 0.998 gives e11 = 0.001. The result is
  // the total in-plane stress, and bi33 is not used.
  if (dmtyp == 1) {
    const double e11 = 0.5 * (1.0 - bi11), e22 = 0.5 * (1.0 - bi22);
    const double f = young / (1.0 - poiss * poiss);
    stres[0] = f * (e11 + poiss * e22);
    stres[1] = f * (poiss * e11 + e22);
    stres[2] = -g * bi12;
    stres[3] = 0.0;
  } else {
    stres[0] = -g * bi11;
    stres[1] = -g * bi22;
    stres[2] = -g * bi12;
    stres[3] = -g * bi33;
  }
}

// ---- drivers ----

void stre01_1(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int&) {
  sol_point p(mat, dmtyp, bi, strsg);
  const double uniax = mat.propp(1), hards = mat.propp(2);
  if (p.three_d())
    corre5(p.stres, bi, p.epstl, p.sigeq, p.young, p.poiss, uniax, hards, p.preys);
  else if (dmtyp == 1)
    plas13(p.stres, p.epstl, p.sigeq, p.young, p.poiss, uniax, hards, p.preys, bi[0], bi[1], bi[2]);
  else
    corre3(p.stres, bi, p.epstl, p.sigeq, p.young, p.poiss, uniax, hards, p.preys);
  // In plane stress bi[3] is stored as the caller passed it, since plas13 rewrites the three
  // in-plane components alone.
  p.store(bi, strsg);
}

void stre03_3(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, int& istop) {
  sol_point p(mat, dmtyp, bi, strsg);
  const double cons0 = mat.propp(1), efref = mat.propp(2), consn = mat.propp(3), refls = mat.propp(4);
  if (p.three_d()) {
    // the 3-D result is stored whatever the status: the trial stress on failure
    corec5(p.stres, bi, p.epstl, p.sigeq, p.young, p.poiss, cons0, efref, consn, p.preys, refls, istop);
  } else if (dmtyp == 1) {
    double y = 0.0, a = 0.0;
    // The two calls differ in their second argument: 0 gives the yield stress, 1 the slope, both
    // at the stored strain. refls is not passed, so the residual stress has no effect in plane
    // stress.
    isohard(3, 0, y, p.epstl, cons0, efref, consn);
    isohard(3, 1, a, p.epstl, cons0, efref, consn);
    sol_plane_stress_linearised(p, bi, y, a);
  } else {
    // A local flag is needed because istop is never cleared: it may already be 1 from an earlier
    // point, and testing it would throw away a good result here.
    int failed = 0;
    corec3(p.stres, bi, p.epstl, p.sigeq, p.young, p.poiss, cons0, efref, consn, refls, p.preys, failed);
    if (failed != 0) {  // the point keeps its stored state
      istop = 1;
      return;
    }
  }
  p.store(bi, strsg);
}

void stre03_4(const mat_dba::mater& mat, int dmtyp, double* bi, double* strsg, const rmat& cval, int npts,
              int&) {
  sol_point p(mat, dmtyp, bi, strsg);
  // The segment is chosen from the plastic strain at the start of the step
  // and advances by one segment at most; a zero strain starts again at 1.
  int k = p.epstl == 0.0 ? 1 : int(strsg[p.lay.segment - 1]);
  // Keeps a stored segment of 0, or one beyond the curve, within the columns of cval. The inner
  // max keeps the bounds ordered when npts is 0.
  k = std::clamp(k, 1, std::max(npts, 1));
  // With points at strains 0, 0.01 and 0.05, a point on segment 1 with strain 0.012 moves to
  // segment 2. With strain 0.06 it also stops at 2 and reaches 3 on the next call.
  if (k < npts && p.epstl > cval(1, k + 1)) ++k;
  const double e0 = cval(1, k), uniax = cval(2, k), hards = cval(3, k);
  if (p.three_d()) {
    corre5_8(p.stres, bi, p.epstl, e0, p.sigeq, p.young, p.poiss, uniax, hards, p.preys);
  } else if (dmtyp == 1) {
    // The yield stress is evaluated at the stored strain first, because the helper expects the
    // start of its line there and not at the left end of the segment.
    sol_plane_stress_linearised(p, bi, uniax + hards * (p.epstl - e0), hards);
  } else {
    corre3_8(p.stres, bi, p.epstl, e0, p.sigeq, p.young, p.poiss, uniax, hards, p.preys);
  }
  p.store(bi, strsg);
  // This is the segment used in this step, even if the new plastic strain has passed its right
  // end; the next call makes that move.
  strsg[p.lay.segment - 1] = double(k);
}

// ---- correctors ----

void corre3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys) {
  // The zero puts the start of the line at zero plastic strain, so uniax is the initial yield
  // stress. The elastic or plastic result is not passed on.
  solid_detail::radial_return_2d(stres, bi, epstl, 0.0, sigeq, young, poiss, uniax, hards, preys);
}

void corre5(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double uniax,
            double hards, double& preys) {
  solid_detail::radial_return_3d(stres, bi, epstl, 0.0, sigeq, young, poiss, uniax, hards, preys);
}

void corre3_8(double* stres, double* bi, double& epstl, double efps_left, double& sigeq, double young,
              double poiss, double uniax, double hards, double& preys) {
  solid_detail::radial_return_2d(stres, bi, epstl, efps_left, sigeq, young, poiss, uniax, hards, preys);
}

void corre5_8(double* stres, double* bi, double& epstl, double efps_left, double& sigeq, double young,
              double poiss, double uniax, double hards, double& preys) {
  solid_detail::radial_return_3d(stres, bi, epstl, efps_left, sigeq, young, poiss, uniax, hards, preys);
}

void corec3(double* stres, double* bi, double& epstl, double& sigeq, double young, double poiss, double cons0,
            double efref, double consn, double refls, double& preys, int& istop) {
  if (!sol_newton_return(stres, bi, 4, solid_detail::r23_short, epstl, sigeq, young, poiss, cons0, efref, consn, refls,
                         preys)) {
    wline(lispa0::lures, " no convergence in plastic integration **");
    istop = 1;
  }
}

// preys stands before refls here, the reverse of corec3. Both are doubles, so check the order when
// switching a call from one to the other.
void corec5(double* str, double* bi, double& epstl, double& sigeq, double young, double poiss, double cons0,
            double efref, double consn, double& preys, double refls, int& istop) {
  if (!sol_newton_return(str, bi, 6, std::sqrt(2.0 / 3.0), epstl, sigeq, young, poiss, cons0, efref, consn,
                         refls, preys)) {
    fio::screen(" no converge la ecuacion constitutiva ***");
    istop = 1;
  }
}

void plas13(double* stres, double& epstl, double& effsl, double young, double poiss, double uniax, double hards,
            double& preyg, double& bi11, double& bi22, double& bi12, int npass) {
  const double s11 = stres[0], s22 = stres[1], s12 = stres[2];
  const double g = solid_detail::shear_modulus(young, poiss);
  const double e0 = epstl;
  // Second invariant of the plane-stress deviator, split into the sum and the difference of the
  // normal stresses because the return reduces these two parts by different factors.
  const double j2 = (s11 + s22) * (s11 + s22) / 12.0 + (s11 - s22) * (s11 - s22) / 4.0 + s12 * s12;
  const double yield = hards * e0 + uniax;
  const double f0 = j2 - yield * yield / 3.0;
  // f0 is in stress squared, so this tolerance is not comparable with the 1e-4 of the radial
  // returns.
  if (f0 - 1e-4 <= 0.0) {
    effsl = 1.732050808 * std::sqrt(j2);
    preyg = yield;
    return;
  }
  // Secant iteration on the multiplier L; the trial stress stays fixed.
  double lprev = 0.0, fprev = f0;
  // The secant needs a second point besides L = 0. This one makes p = 1 + 0.4/3 = 1.133 for any
  // elastic constants and does not depend on the stress.
  double l = 0.4 * (1.0 - poiss) / young;
  double resid = 0.0;
  bool met = false;
  for (int pass = 1;;) {
    // p divides the sum of the normal stresses, q their difference and the shear stress. They
    // differ, so the return is not radial and the stress direction changes with l.
    const double p = 1.0 + young * l / (3.0 * (1.0 - poiss));
    const double q = 1.0 + 2.0 * g * l;
    const double t11 = (s11 * (1.0 / p + 1.0 / q) + s22 * (1.0 / p - 1.0 / q)) / 2.0;
    const double t22 = (s11 * (1.0 / p - 1.0 / q) + s22 * (1.0 / p + 1.0 / q)) / 2.0;
    const double t12 = s12 / q;
    // The square root is the Mises stress of the returned state, so the plastic strain depends on
    // l both directly and through the stress.
    const double e = e0 + 2.0 / 3.0 * l * std::sqrt(t11 * t11 - t11 * t22 + t22 * t22 + 3.0 * t12 * t12);
    const double y = hards * e + uniax;
    const double j2l =
        (s11 + s22) * (s11 + s22) / (12.0 * p * p) + (s11 - s22) * (s11 - s22) / (4.0 * q * q) + s12 * s12 / (q * q);
    // Convergence is found at the end of a pass, after l has moved. One more evaluation is
    // therefore made, so that stress, strain and yield stress all belong to the final l before any
    // argument is written.
    if (met) {
      effsl = 1.732050808 * std::sqrt(j2l);
      epstl = e;
      stres[0] = t11;
      stres[1] = t22;
      stres[2] = t12;
      preyg = y;
      // the measure of the corrected stress by the inverse plane-stress law
      bi11 = 1.0 - 2.0 * (t11 - poiss * t22) / young;
      bi22 = 1.0 - 2.0 * (t22 - poiss * t11) / young;
      bi12 = -t12 / g;
      return;
    }
    ++pass;
    const double f = j2l - y * y / 3.0;
    // Secant through the last two points, the first pair being L = 0 with f0 and the starting
    // guess. lprev and fprev must be replaced after this line and before l.
    const double lnew = l - (l - lprev) * f / (f - fprev);
    // Convergence is judged by the relative change of the multiplier, not by the size of f.
    resid = std::abs((l - lnew) / lnew);
    met = resid <= 1e-4;
    lprev = l;
    fprev = f;
    l = lnew;
    if (pass > npass) {
      fio::screen(fmt::ld(pass, " toler=", 1e-4, " resid=", resid));
      fio::screen(" no converge la ecuacion constitutiva ** STOP **");
      runen3(" no converge la ecuacion constitutiva ** STOP **");
    }
  }
}

}  // namespace vosk
