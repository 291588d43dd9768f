/*
 * Updates the in-plane stress and the history of one shell layer for a strain increment. stre11
 * picks a routine by submodel after checking that the layer holds enough history values. The
 * plastic routines share one path: a trial stress from pred11, a plain elastic store once the end
 * time has passed, otherwise a return to the yield surface on local copies, written to gausv only
 * on success. Where the material is anisotropic, the stress is turned into the material axes for
 * the return and back afterwards. seqhill stands apart and evaluates the equivalent stress of a
 * given stress state.
 */
#include "matdb/stre11.h"

#include <cmath>
#include <string>

#include "auxil/rotation_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "matdb/bst_return.h"

namespace vosk {

namespace {

// History values each family keeps per layer.
constexpr int nv_elastic = 3;
// Three stresses, then the effective plastic strain in gausv[3].
constexpr int nv_law = 4;
// Adds the curve segment in gausv[4].
constexpr int nv_points = 5;
// Adds three back stress components in gausv[4] to gausv[6]. Slot 4 therefore means something else
// than in the family with a curve, and the two histories are not interchangeable.
constexpr int nv_kinematic = 7;

inline void copy3(const double* from, double* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

// The transpose of a 2x2 rotation held column by column.
inline void transpose2(const double* r, double* rt) {
  rt[0] = r[0];
  rt[1] = r[2];
  rt[2] = r[1];
  rt[3] = r[3];
}

// Submodel 2: the increment of the elastic law c in material axes turned by
// angle, added in element axes.
void orthotropic_increment(const double* c, const double* dstra, double angle, double* gausv) {
  // The shear strain g is the engineering one, so it enters the normal strains with sc alone,
  // while the shear stress d3 comes back with 2*sc. At 90 degrees m1 = e2, m2 = e1 and mg = -g, so
  // d2 is added to the first stress, d1 to the second and c[3]*g to the shear.
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double c2 = cs * cs, s2 = sn * sn, sc = cs * sn;
  const double e1 = dstra[0], e2 = dstra[1], g = dstra[2];
  const double m1 = c2 * e1 + s2 * e2 + sc * g;
  const double m2 = s2 * e1 + c2 * e2 - sc * g;
  const double mg = 2.0 * sc * (e2 - e1) + (c2 - s2) * g;
  const double d1 = c[0] * m1 + c[1] * m2;
  const double d2 = c[1] * m1 + c[2] * m2;
  const double d3 = c[3] * mg;
  gausv[0] += c2 * d1 + s2 * d2 - 2.0 * sc * d3;
  gausv[1] += s2 * d1 + c2 * d2 + 2.0 * sc * d3;
  gausv[2] += sc * d1 - sc * d2 + (c2 - s2) * d3;
}

// Current segment of the yield curve (hardening by points): 1 at zero plastic
// strain, else the one stored in gausv(5), moved forward by at most one
// point when the plastic strain passed its right end. A stored index outside
// the curve (a history that never held one) is taken back into it.
int curve_segment(double efpst, double stored, const rmat& curve, int npts) {
  int n = 1;
  if (efpst != 0.0) {
    // Compared as a double before the cast, because converting a value too large for an int is
    // undefined.
    if (stored >= npts)
      n = npts;
    else if (stored >= 1.0)
      n = static_cast<int>(stored);
  }
  // The first test keeps the read of point n + 1 inside the curve. With strains 0, 0.1, 0.2, 0.3
  // at the points, a stored 2 and a plastic strain of 0.25, the segment becomes 3; from a stored 1
  // the same strain reaches only 2 in this call.
  if (n < npts && efpst > curve(1, n + 1)) ++n;
  return n;
}

}  // namespace

// Builds the matrix that takes components from the element axes to axes turned by angle, held
// column by column as transpose2 expects. At 90 degrees r is 0, -1, 1, 0.
void rotma2(double angle, double* r) {
  const double c = std::cos(angle), s = std::sin(angle);
  r[0] = c;   // r(1,1)
  r[1] = -s;  // r(2,1)
  r[2] = s;   // r(1,2)
  r[3] = c;   // r(2,2)
}

// Chooses the update by the submodel in matdef(8). A layer with too short a history or without its
// hardening curve raises a stop in the cache and returns before gausv is touched. The yield
// criterion in matdef(3) is passed on only to the families that choose between several return
// routines.
void stre11(const mat_dba::mater& mat, const double* dstra, double* gausv, double ttime, int ielem,
            int& ierr, double angle, bool& newmt, double& fdlm, bool aniso, int nvare,
            stre11_cache& cache) {
  const ivec& md = mat.matdef;
  const int sub = md(8);
  // Raw pointers count from 0 while the property arrays count from 1, so c[0] is prope(7) and
  // pp[4] is propp(5).
  const double* c = mat.prope.data() + 6;  // prope(7:10)
  const double* pp = mat.propp.data();
  const int isohd = md(4);
  // True means that the stop has been raised and the caller must return at once; going on would
  // read and write past the values of the layer.
  auto too_few = [&](int needed) {
    if (nvare >= needed) return false;
    cache.stop.raise(stress_stop::kind::bad_history, ielem, stress_stop::few_values);
    return true;
  };

  switch (sub) {
    case 1:  // isotropic elastic
      if (too_few(nv_elastic)) return;
      // The elastic law is applied to the increment alone and added to the stored stress. c[1] is
      // the coupling of both normal directions, c[3] the shear term.
      gausv[0] += c[0] * dstra[0] + c[1] * dstra[1];
      gausv[1] += c[1] * dstra[0] + c[2] * dstra[1];
      gausv[2] += c[3] * dstra[2];
      return;
    case 2:  // orthotropic elastic in the material axes, whatever aniso says
      if (too_few(nv_elastic)) return;
      orthotropic_increment(c, dstra, angle, gausv);
      return;
    case 4:  // the stress stays as it is
      return;
    case 5:
    case 29:
      if (too_few(nv_law)) return;
      stre11_5(dstra, gausv, ttime, ielem, ierr, newmt, fdlm, c, pp, isohd, cache);
      return;
    case 7:
    case 9:
    case 11:
    case 13:
    case 25:
    case 26:
    case 40:
    case 41:
    case 42:
    case 43:
      if (too_few(nv_law)) return;
      stre11_7(dstra, gausv, ttime, ielem, ierr, angle, newmt, fdlm, c, pp, md(3), aniso, isohd,
               cache);
      return;
    case 15:
    case 44:
      if (too_few(nv_kinematic)) return;
      stre11_15(dstra, gausv, ttime, ielem, ierr, newmt, fdlm, c, pp, isohd, cache);
      return;
    case 16:
    case 17:
    case 18:
    case 19:
    case 45:
    case 46:
    case 47:
    case 48:
      if (too_few(nv_kinematic)) return;
      stre11_17(dstra, gausv, ttime, ielem, ierr, angle, newmt, fdlm, c, pp, md(3), aniso, isohd,
                cache);
      return;
    case 6:
    case 8:
    case 10:
    case 12:
    case 14: {
      const mat_dba::curve* cv = mat.chead.get();
      // At least one point is required because curve_segment returns 1 or more and the update then
      // reads that column of the curve.
      if (!cv || cv->np < 1) {
        cache.stop.raise(stress_stop::kind::bad_history, ielem, stress_stop::no_curve);
        return;
      }
      if (too_few(nv_points)) return;
      const double young = mat.prope(1), poiss = mat.prope(2);
      if (sub == 6) {
        stre11_6(dstra, gausv, ttime, ielem, ierr, pp[4], c, cv->val, cv->np, pp[11], pp[12],
                 pp[13], pp[14], young, poiss, cache);
      } else {
        const double conh90[3] = {pp[8], pp[17], pp[18]};  // propp(9), propp(18), propp(19)
        stre11_8(dstra, gausv, ttime, ielem, ierr, pp[4], c, cv->val, cv->np, pp[11], pp[12],
                 pp[13], pp[14], young, poiss, conh90, pp[15], md(3), aniso, angle, cache);
      }
      return;
    }
    default:
      break;
  }
  if (sub >= 30 && sub <= 39) {  // the user-defined shell hook
    if (too_few(nv_elastic)) return;
    // The hook gets the stress and its own history as separate pointers. With nvare = 3 the check
    // passes and the history length is 0, so gausv + 3 then points at no value of this layer.
    ud_shell_1(dstra, gausv, gausv + 3, nvare - 3, ttime, ielem, ierr, angle, newmt, aniso, sub,
               mat.props, mat.chead.get(), cache);
    fdlm = 1.0;
    return;
  }
  // A submodel without a branch: reported at every call, nothing changes.
  fio::screen(fmt::ld(" Submodel ", sub));
}

// Return mapping without a change of axes and without a choice of criterion. The new stress and
// plastic strain are built in locals, so a failed return leaves gausv at the state before the
// step.
void stre11_5(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, bool& newmt,
              double& fdlm, const double* c, const double* propp, int isohd, stre11_cache& cache) {
  double strial[3];
  pred11(c, dstra, gausv, strial);
  // The comparison is strict: a step exactly at the end time is still plastic.
  if (propp[4] < ttime) {  // plasticity ended: linear elastic from now on
    copy3(strial, gausv);
    return;
  }
  double efpst = gausv[3];
  double sigma[3];
  int fail = 0;
  corh48t(sigma, strial, efpst, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
  if (fail != 0) {  // the layer keeps its old values
    // ierr is only ever set here, not cleared, so a failure in one layer survives later successful
    // calls until the caller resets it.
    ierr = 1;
    return;
  }
  copy3(sigma, gausv);
  gausv[3] = efpst;
}

// Same sequence as stre11_5, with the return routine chosen by ycrit and run in the material axes
// when aniso is set. Without aniso the angle is not used.
void stre11_7(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double angle,
              bool& newmt, double& fdlm, const double* c, const double* propp, int ycrit,
              bool aniso, int isohd, stre11_cache& cache) {
  double strial[3];
  pred11(c, dstra, gausv, strial);
  // Tested before the rotation, while the trial stress is still in the element axes in which gausv
  // keeps it.
  if (propp[4] < ttime) {
    copy3(strial, gausv);
    return;
  }
  double efpst = gausv[3];
  double r[4];
  if (aniso) {  // into the material axes
    rotma2(angle, r);
    rotst2(strial, r);
  }
  double sigma[3];
  int fail = 0;
  switch (ycrit) {
    case 3:
      corh48(sigma, strial, efpst, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
    case 4:
      corh79(sigma, strial, efpst, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
    case 6:
      corb03(sigma, strial, efpst, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
    default:
      corh90(sigma, strial, efpst, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
  }
  if (fail != 0) {
    ierr = 1;
    return;
  }
  if (aniso) {  // back to the element axes
    double rt[4];
    // The inverse of a rotation is its transpose, so no second angle is needed.
    transpose2(r, rt);
    rotst2(sigma, rt);
  }
  copy3(sigma, gausv);
  gausv[3] = efpst;
}

// Kinematic hardening without a change of axes. sigma enters corh48tk as the trial stress and
// comes out as the result; the back stress and the plastic strain are local copies too, so the
// three are stored together or not at all.
void stre11_15(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, bool& newmt,
               double& fdlm, const double* c, const double* propp, int isohd, stre11_cache& cache) {
  double sigma[3];
  pred11(c, dstra, gausv, sigma);
  if (propp[4] < ttime) {  // the plastic strain and the back stress stay
    copy3(sigma, gausv);
    return;
  }
  double efps = gausv[3];
  double khard[3] = {gausv[4], gausv[5], gausv[6]};
  int fail = 0;
  corh48tk(sigma, khard, efps, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
  if (fail != 0) {
    ierr = 1;
    return;
  }
  copy3(sigma, gausv);
  gausv[3] = efps;
  copy3(khard, gausv + 4);
}

// Kinematic counterpart of stre11_7. Only the stress is turned between the axes: the back stress
// is read, updated and stored in the material axes, and rotating it as well would turn it again in
// each step.
void stre11_17(const double* dstra, double* gausv, double ttime, int ielem, int& ierr,
               double angle, bool& newmt, double& fdlm, const double* c, const double* propp,
               int ycrit, bool aniso, int isohd, stre11_cache& cache) {
  double sigma[3];
  pred11(c, dstra, gausv, sigma);
  if (propp[4] < ttime) {
    copy3(sigma, gausv);
    return;
  }
  double efps = gausv[3];
  double khard[3] = {gausv[4], gausv[5], gausv[6]};  // kept in the material axes
  double r[4];
  if (aniso) {
    rotma2(angle, r);
    rotst2(sigma, r);
  }
  int fail = 0;
  switch (ycrit) {
    case 3:
      corh48k(sigma, khard, efps, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
    case 4:
      corh79k(sigma, khard, efps, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
    default:
      corh90k(sigma, khard, efps, c, propp, ielem, fail, newmt, isohd, fdlm, cache);
      break;
  }
  if (fail != 0) {
    ierr = 1;
    return;
  }
  if (aniso) {
    double rt[4];
    transpose2(r, rt);
    rotst2(sigma, rt);
  }
  copy3(sigma, gausv);
  gausv[3] = efps;
  copy3(khard, gausv + 4);
}

// Hardening by points without a change of axes. The segment is fixed from the plastic strain at
// the start of the step and only its three values reach the return, so a strain that passes the
// end of the segment during the step moves the index at the next call.
void stre11_6(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double dtend,
              const double* c, const rmat& curve, int npts, double rm, double r0, double r45,
              double r90, double young, double poiss, stre11_cache& cache) {
  double strial[3];
  pred11(c, dstra, gausv, strial);
  double efpst = gausv[3];
  const int seg = curve_segment(efpst, gausv[4], curve, npts);
  if (dtend < ttime) {
    copy3(strial, gausv);
    // The index is saved in the elastic branch too, so that the stored history stays consistent
    // with the plastic strain.
    gausv[4] = seg;
    return;
  }
  double sigma[3];
  int fail = 0;
  corr08_h48(sigma, strial, efpst, c, young, poiss, rm, r0, r45, r90, curve(1, seg), curve(2, seg),
             curve(3, seg), ielem, fail, "TRANSV", cache);
  if (fail != 0) {
    ierr = 1;
    return;
  }
  copy3(sigma, gausv);
  gausv[3] = efpst;
  gausv[4] = seg;
}

// Combines the curve handling of stre11_6 with the axes and the choice of criterion of stre11_7.
// The segment is found before the end-time test because both exits store it.
void stre11_8(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double dtend,
              const double* c, const rmat& curve, int npts, double rm, double r0, double r45,
              double r90, double young, double poiss, const double* conh90, double mhill,
              int ycrit, bool aniso, double angle, stre11_cache& cache) {
  double strial[3];
  pred11(c, dstra, gausv, strial);
  double efpst = gausv[3];
  const int seg = curve_segment(efpst, gausv[4], curve, npts);
  if (dtend < ttime) {
    copy3(strial, gausv);
    gausv[4] = seg;
    return;
  }
  double r[4];
  if (aniso) {
    rotma2(angle, r);
    rotst2(strial, r);
  }
  // Each column of the curve holds the plastic strain at its start, the yield stress there and the
  // slope that follows.
  const double efl = curve(1, seg), syl = curve(2, seg), slope = curve(3, seg);
  // The r-values as the material's Hill constants took them: an average
  // r-value stands for every direction, else the mean of the directional ones.
  const double rmean = rm != 0.0 ? rm : (r0 + 2.0 * r45 + r90) / 4.0;
  const double r45h = rm != 0.0 ? rm : r45;
  double sigma[3];
  int fail = 0;
  switch (ycrit) {
    case 3:
      corr08_h48(sigma, strial, efpst, c, young, poiss, rm, r0, r45, r90, efl, syl, slope, ielem,
                 fail, "PLANAR", cache);
      break;
    case 4:
      corr08_h79(sigma, strial, efpst, young, poiss, rmean, mhill, efl, syl, slope, ielem, fail,
                 cache);
      break;
    default:
      corr08_h90(sigma, strial, efpst, young, poiss, rm, r0, r45h, r90, conh90, mhill, efl, syl,
                 slope, ielem, fail, cache);
      break;
  }
  if (fail != 0) {
    ierr = 1;
    return;
  }
  if (aniso) {
    double rt[4];
    transpose2(r, rt);
    rotst2(sigma, rt);
  }
  copy3(sigma, gausv);
  gausv[3] = efpst;
  gausv[4] = seg;
}

// Equivalent stress of a plane stress state, by material type and yield criterion. The components
// must be in the material axes for the anisotropic criteria, since nothing is rotated here. The
// layout of propp depends on both the type and the criterion, so the same slot has a different
// meaning from case to case.
void seqhill(const mat_dba::mater& mat, double sxx, double syy, double sxy, double& seq) {
  const int yieldf = mat.matdef(3);
  auto p = [&mat](int k) { return mat.propp(k); };
  const double mises = std::sqrt(sxx * sxx + syy * syy - sxx * syy + 3.0 * sxy * sxy);
  switch (mat.mtype) {
    case 1:
      if (yieldf == 2) {
        seq = mises;
      } else if (yieldf == 3) {  // F, G, H, L, M, N in propp(16:21)
        // Dividing by G + H makes a pure sxx return its own magnitude. With F = G = H = 0.5 and N
        // = 1.5 the expression reduces to the Mises one.
        const double gh = p(17) + p(18);
        seq = std::sqrt(sxx * sxx + (p(16) + p(18)) / gh * syy * syy - 2.0 * p(18) / gh * sxx * syy +
                        2.0 * p(21) * sxy * sxy);
      }
      return;
    case 2:
      switch (yieldf) {
        case 2:
          seq = mises;
          return;
        case 3:  // alfa2, alfa12, alfa3 in propp(17:19)
          // The values 1, -0.5 and 3 for the three constants give the Mises stress; the coupling
          // term is added here, so its sign lies in the constant.
          seq = std::sqrt(sxx * sxx + p(17) * syy * syy + 2.0 * p(18) * sxx * syy +
                          p(19) * sxy * sxy);
          return;
        case 4: {  // Hill 1979: m in propp(16), the weights in propp(17:18)
          const double m = p(16);
          // The square of the difference of the principal stresses, hence the power m/2 below. sxx
          // + syy is their sum, so this criterion needs no principal directions. With m = 2 and
          // weights 0.25 and 0.75 it equals Mises.
          const double dif = (sxx - syy) * (sxx - syy) + 4.0 * sxy * sxy;
          seq = std::pow(p(17) * std::pow(std::abs(sxx + syy), m) + p(18) * std::pow(dif, m / 2.0),
                         1.0 / m);
          return;
        }
        case 5: {  // Hill 1990: m, 1 + 2 r45, a, b in propp(16:19)
          const double m = p(16);
          const double dif = (sxx - syy) * (sxx - syy) + 4.0 * sxy * sxy;
          const double sum2 = sxx * sxx + syy * syy + 2.0 * sxy * sxy;
          double w = 0.0;
          // At zero stress and m below 2 the negative power would be infinite, and its product
          // with zero not a number; w stays 0 instead.
          if (sum2 > 0.0)
            w = (p(19) * (sxx - syy) - 2.0 * p(18) * (sxx + syy)) * (sxx - syy) *
                std::pow(sum2, m / 2.0 - 1.0);
          const double q = std::pow(std::abs(sxx + syy), m) + p(17) * std::pow(dif, m / 2.0) + w;
          // Check with a pure sxx = s, m = 2, r45 = 1 and a = b = 0: q = s^2 + 3 s^2 = 4 s^2, and
          // half its root gives s back.
          seq = 0.5 * std::pow(q, 1.0 / m);
          return;
        }
        default:
          seq = 0.0;
          return;
      }
    default:
      seq = mises;
      return;
  }
}

}  // namespace vosk
