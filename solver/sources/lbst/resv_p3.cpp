// Stress step of the shell stress component: layer strains from the
// generalized strains, the layer routine of the material type, the
// integration of the layer stresses into the resultants, the storing of the
// internal variables and the failure records of the run log.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/rotation_helpers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "lbst/resv_lanes.h"
#include "lbst/resv_p0.h"
#include "lbst/rotation_free_kernels.h"
#include "mainp/gvar_db.h"
#include "matdb/composite.h"
#include "matdb/corr05.h"
#include "matdb/damage.h"
#include "matdb/rubber.h"
#include "matdb/stre14.h"
#include "matdb/user_hooks.h"

namespace vosk {

namespace {

constexpr int resv_run_log = 55;

// The equivalent stress of a routine that returns none.
inline double resv_seq(const double* s) {
  return std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
}

// The orthotropic return of a type-5 layer: corr05 gives the increments of
// the plastic strains (rows 1 to 3 of vl) and of the equivalent plastic
// strain (row ieq + 1), which are added; the layer's flag is raised when it
// flowed in this step.
void resv_ortho_return(double* sig, double* vl, int ieq, const double* c, const double* prop, int& lerr, double& seq,
                       bool& pflag) {
  double dep = vl[ieq], dst[3] = {0.0, 0.0, 0.0};
  corr05(sig[0], sig[1], sig[2], dep, c, prop, lerr, dst, seq);
  if (lerr != 0 || !(dep > 0.0)) return;
  for (int k = 0; k < 3; ++k) vl[k] += dst[k];
  vl[ieq] += dep;
  pflag = true;
}

// The label and the element's node entries (a triangle's three vertices),
// as the failure records begin.
std::string resv_head(const resv_elem& e) {
  std::string t = fmt::I(e.numel, 7);
  for (int i = 0; i < e.nlog; ++i) t += fmt::I(e.lnods ? e.lnods[i] : 0, 6);
  return t;
}

void resv_write(const std::string& text, const resv_elem& e, stress_stop& stop) {
  if (fio::write_line(resv_run_log, text) != 0) stop.raise(stress_stop::kind::write_error, e.numel, 0);
}

// A failed logarithmic strain: the element, its six strains and the layer
// position, then the coordinates of the patch nodes (one write, so that the
// lines of one element stay together).
void resv_log_failure(const resv_elem& e, const double* stran, double zk, stress_stop& stop) {
  std::string t = resv_head(e);
  for (int k = 0; k < 6; ++k) t += fmt::E(stran[k], 12, 4);
  t += fmt::E(zk, 12, 4);
  for (int n = 0; n < e.npatch; ++n) {
    t += '\n';
    for (int k = 0; k < 3; ++k) t += fmt::E(e.x ? e.x[3 * n + k] : e.xrows ? e.xrows[n][k] : 0.0, 15, 4);
  }
  resv_write(t, e, stop);
}

void resv_return_failure(const resv_elem& e, const char* routine, stress_stop& stop) {
  resv_write(resv_head(e) + " ierr=1 in resv_p3/" + routine, e, stop);
}

// The generalized strains m of a section left by the thermal volume ratio
// theta + tau z: the metric at height z divided by (theta + tau z)^(2/3),
// to first order in z, so that the elastic resultants see the mechanical
// strains as the layers do.
void resv_mechanical(const double* stran, double theta, double tau, double* m) {
  const double f = std::pow(theta, -2.0 / 3.0), g = 2.0 / 3.0 * tau / theta;
  for (int k = 0; k < 3; ++k) {
    m[k] = f * stran[k];
    m[3 + k] = f * (stran[3 + k] - g * stran[k]);
  }
}

}  // namespace

void resv_to_pk2(double* s, double c, double sn, double l1, double l2) {
  hencky_frame f;
  f.cc = c * c;
  f.ss = sn * sn;
  f.cs = c * sn;
  f.pk[0] = 1.0 / (l1 * l1);
  f.pk[1] = 1.0 / (l2 * l2);
  f.pk[2] = std::abs(l1 - l2) > 1.0e-6 ? 2.0 * std::log(l1 / l2) / (l1 * l1 - l2 * l2) : 1.0 / (l1 * l2);
  resv_to_pk2(s, f);
}

void resv_sec::step(const double* stran, double thnew, double theta, double tau, resv_elem& e, double ttime,
                    double* stine, int& ierr) {
  const int k = stage(stran, thnew, theta, tau, e, stine);
  run_batch();
  finish(k, ttime, ierr);
}

// Whether a section that integrates through the thickness does so for the
// strains stran of an element without stored internal variables: under
// temperature loads, or above the section's minimum strain.
bool resv_sec::integrates(const double* stran) const {
  const double s = std::abs(stran[0] - 1.0) + std::abs(stran[1] - 1.0) + std::abs(stran[2]) +
                   0.5 * thick * (std::abs(stran[3]) + std::abs(stran[4]) + std::abs(stran[5]));
  return tmloa || minstr < s;
}

int resv_sec::stage(const double* stran, double thnew, double theta, double tau, resv_elem& e, double* stine) {
  resv_staged& b = staged[nstaged];
  b = resv_staged{};
  b.stran = stran;
  b.thnew = thnew;
  b.theta = theta;
  b.tau = tau;
  b.e = &e;
  b.stine = stine;
  b.first = npoints;
  // The layers of a plastic type-1 material with a quadratic yield function
  // that integrates through the thickness are points of the batch.
  const int yieldf = !preint && mtype == 1 ? mat->matdef(3) : 0;
  if (!preint && mtype == 1 && plast && !yupla && !yuela && (yieldf == 2 || yieldf == 3)) {
    rmat& gv = *e.gausv;
    // A negative minstr integrates through the thickness from the first step.
    if (minstr < 0.0 && !gv.allocated()) {
      gv.allocate(nvar, numpt);
      gv.fill(0.0);
    }
    if (gv.allocated() || integrates(stran)) {
      b.batch = true;
      batch_points(b);
      npoints += nlayr;
    }
  }
  return nstaged++;
}

void resv_sec::finish(int k, double ttime, int& ierr) {
  const resv_staged& b = staged[k];
  if (b.batch)
    batch_finish(b, ierr);
  else
    step_alone(b.stran, b.thnew, b.theta, b.tau, *b.e, ttime, b.stine, ierr);
  if (k == nstaged - 1) nstaged = npoints = 0;
}

void resv_sec::step_alone(const double* stran, double thnew, double theta, double tau, resv_elem& e,
                          double ttime, double* stine, int& ierr) {
  rmat& gv = *e.gausv;
  // An elastic pre-integrated section always takes its elastic resultants.
  const bool resultants_only = preint && elast;

  // A negative minstr integrates through the thickness from the first step.
  if (minstr < 0.0 && !resultants_only && !gv.allocated()) {
    gv.allocate(nvar, numpt);
    gv.fill(0.0);
  }

  // Integration through the thickness (ttti) or the elastic resultants.
  bool ttti = false;
  if (!resultants_only) {
    if (gv.allocated()) {
      // varin: the stored variables, zeros below them (the scratch rows
      // only for the routines that use them) and in the columns not stored.
      const int nr = std::min(int(gv.size(1)), nvar), nc = std::min(int(gv.size(2)), numpt);
      const int rows = ldv;
      for (int j = 1; j <= numpt; ++j) {
        double* v = &varin[std::size_t((j - 1) * ldv)];
        const int from = j <= nc ? nr : 0;
        for (int i = 1; i <= from; ++i) v[i - 1] = gv(i, j);
        std::fill(v + from, v + rows, 0.0);
      }
      ttti = true;
    } else if (plast || logst) {
      ttti = integrates(stran);
      if (ttti) {
        std::fill(varin.begin(), varin.end(), 0.0);
        if (yupla)
          for (int l = 0; l < numpt; ++l) stre14_yu_init(propi, &varin[std::size_t(l * ldv)]);
      }
    }
  }
  if (ttti)
    for (int k = 0; k < 6; ++k) stine[k] = 0.0;
  stine[8] = stine[9] = 0.0;
  double mech[6];
  if (!ttti && tmloa) {  // the elastic resultants take the mechanical strains
    resv_mechanical(stran, theta, tau, mech);
    stran = mech;
  }
  std::fill(pflag, pflag + 7, false);

  const double e1 = (stran[0] - 1.0) * 0.5, e2 = (stran[1] - 1.0) * 0.5;
  if (!preint) {
    if (!ttti) {  // small elastic strains: the closed-form resultants
      const double k1 = 0.5 * stran[3], k2 = 0.5 * stran[4];
      stine[0] = dm[0] * e1 + dm[1] * e2;
      stine[1] = dm[1] * e1 + dm[2] * e2;
      stine[2] = dm[3] * stran[2];
      stine[3] = dm[4] * k1 + dm[5] * k2;
      stine[4] = dm[5] * k1 + dm[6] * k2;
      stine[5] = dm[7] * stran[5];
      return;
    }
    one_material(stran, thnew, theta, tau, e, ttime, stine, ierr);
    bool any = false;
    for (int l = 0; l < nlayr; ++l) any = any || pflag[l];
    if (!any) return;
  } else {
    if (!ttti) {  // elastic resultants N = A E (+ B k), M = D k (+ B^T E)
      const double E[3] = {e1, e2, stran[2]};
      const double k[3] = {0.5 * stran[3], 0.5 * stran[4], stran[5]};
      const double* A = dm;
      const double* D = dm + 6;
      const double* B = dm + 12;  // row i belongs to N_i, column j to k_j
      stine[0] = A[0] * E[0] + A[1] * E[1] + A[2] * E[2];
      stine[1] = A[1] * E[0] + A[3] * E[1] + A[4] * E[2];
      stine[2] = A[2] * E[0] + A[4] * E[1] + A[5] * E[2];
      stine[3] = D[0] * k[0] + D[1] * k[1] + D[2] * k[2];
      stine[4] = D[1] * k[0] + D[3] * k[1] + D[4] * k[2];
      stine[5] = D[2] * k[0] + D[4] * k[1] + D[5] * k[2];
      if (coupled)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            stine[i] += B[3 * i + j] * k[j];
            stine[3 + j] += B[3 * i + j] * E[i];
          }
      return;
    }
    layered(stran, e, ttime, stine, ierr);
    if (!pflag[0] && !(minstr < 0.0)) return;
  }

  // Storing the internal variables of this step.
  if (gvar_db::updiv) {
    if (!gv.allocated()) {
      gv.allocate(nvar, numpt);
      gv.fill(0.0);
    }
    const int nr = std::min(int(gv.size(1)), nvar), nc = std::min(int(gv.size(2)), numpt);
    for (int j = 1; j <= nc; ++j)
      for (int i = 1; i <= nr; ++i) gv(i, j) = varin[std::size_t((j - 1) * ldv + i - 1)];
  } else {
    gvar_db::mark_newiv();
  }
}

// The layers of a one-material section.
void resv_sec::one_material(const double* stran, double thnew, double theta, double tau, resv_elem& e,
                            double ttime, double* stine, int& ierr) {
  const bool hasgv = e.gausv->allocated();
  const double lc = std::sqrt(2.0 * e.area1);
  for (int l = 1; l <= nlayr; ++l) {
    const int j = l - 1;
    bool lsw = large || (plast && hasgv);  // logarithmic strains in this layer
    const double zk = thf[j] * thnew;
    double eps[3];
    layer_metric(stran, zk, theta, tau, eps);
    hencky_frame fr;
    if (lsw) {
      int flag = 0;
      lgst14(eps, fr, "RESVPL", flag, mtype == 6);
      if (flag != 0) {  // recorded; the layer goes on with what lgst14 left
        resv_log_failure(e, stran, zk, stop);
        ierr = 1;
      }
    } else {
      eps[0] = (eps[0] - 1.0) * 0.5;
      eps[1] = (eps[1] - 1.0) * 0.5;
    }

    double* vl = &varin[std::size_t(j * ldv)];
    double sig[3] = {0.0, 0.0, 0.0};
    double seq = 0.0;
    int lerr = 0;
    const bool tsh = mtype == 1 || mtype == 7 || mtype == 92;
    if (tsh && tshear) {
      sig[0] = e.q1 * shf[std::size_t(j)];
      sig[1] = e.q2 * shf[std::size_t(j)];
    }
    switch (mtype) {
      case 1:
        if (plast && yuela) {
          const double f = (young - (young - ya) * (1.0 - std::exp(-xi * vl[3]))) / young;
          for (int k = 0; k < 4; ++k) cy[k] = c[k] * f;
        }
        if (yupla) {
          stre14_yu(eps, sig, cy, propi, chid, vl, lerr, plast, elast, seq, pflag[j]);
          if (lerr != 0) resv_return_failure(e, "stre14_yu", stop);
        } else {
          const int yieldf = mat->matdef(3);
          stre14(eps, sig, c, propi, chib, chid, vl, lerr, 3, plast, elast, val, np, seq, yieldf, pflag[j], ycoef);
          if (lerr != 0) resv_return_failure(e, "stre14", stop);
          // A yield function without a return mapping (elastic only) gives no
          // equivalent stress when plast is set.
          if (plast && yieldf != 2 && yieldf != 3) seq = resv_seq(sig);
        }
        break;
      case 5:
        if (hasgv && vl[3] > 0.0)
          for (int k = 0; k < 3; ++k) eps[k] -= vl[k];
        sig[0] = c[0] * eps[0] + c[1] * eps[1];
        sig[1] = c[1] * eps[0] + c[2] * eps[1];
        sig[2] = c[3] * eps[2];
        if (plast) {
          resv_ortho_return(sig, vl, 3, c, propi, lerr, seq, pflag[j]);
        } else {
          seq = resv_seq(sig);
        }
        break;
      case 6: {
        double lam[3] = {fr.lb[0], fr.lb[1], 0.0};
        lam[2] = 1.0 / (lam[0] * lam[1]);
        if (elast) {
          rubberps(chi, lam, mat->matdef(8), sig, fr.r1, fr.r2, &stop, e.numel);
          lsw = false;
        } else {
          double st[3] = {lam[0], lam[1], lam[2]};
          double c1 = fr.r1, s1 = fr.r2;
          if (vl[3] > 0.0) {  // the elastic part of the strain
            const double d[3] = {eps[0] - vl[0], eps[1] - vl[1], eps[2] - vl[2]};
            double ev[2];
            eige17(d, c1, s1, ev);
            const double ev3 = -ev[0] - ev[1];
            st[0] = std::exp(ev[0] / 2.0);
            st[1] = std::exp(ev[1] / 2.0);
            st[2] = std::exp(ev3 / 2.0);
          }
          double ep = vl[3], ehs[3] = {0.0, 0.0, 0.0};
          core06ps(chi, propi, mat->matdef(8), pflag[j], st, sig, ep, lerr, c1, s1, ehs, &stop, e.numel);
          if (pflag[j]) {
            vl[3] = ep;
            for (int k = 0; k < 3; ++k) vl[k] = eps[k] - ehs[k];
          }
        }
        seq = resv_seq(sig);
        break;
      }
      case 7:
        stre07_sh(eps, sig, vl, *mat, lerr, lc, pflag[j]);
        seq = resv_seq(sig);
        break;
      case 8:
        sig[0] = c[0] * eps[0] + c[1] * eps[1];
        sig[1] = c[1] * eps[0] + c[2] * eps[1];
        sig[2] = c[3] * eps[2];
        seq = resv_seq(sig);
        break;
      case 9:
        stre09(nucom, eps, sig, cm, prop, volfr, vl, lerr, 4, seq, pflag[j]);
        break;
      case 30:
        ud_shell_2(eps, sig, vl, ttime, e.numel, lerr, false, mat->matdef(8), mat->props, mat->chead.get(), &stop);
        seq = resv_seq(sig);
        break;
      case 91:
        stre91(eps, sig, vl, *mat, matm, matf, lerr, lc, seq, pflag[j], stop, e.numel);
        break;
      case 92:
        stre92(eps, sig, vl, *mat, matm, matf, lerr, lc, seq, pflag[j], 3, stop, e.numel);
        break;
      default:
        break;
    }
    if (lerr != 0) ierr = 1;
    if (l == 1) stine[8] = seq;
    if (l == nlayr) stine[9] = seq;
    resv_layer_sum(sig, lsw, fr, wei[j], zk, shell, stine);
  }
  for (int k = 0; k < 6; ++k) stine[k] *= thick;
}

// The resultants, internal variables and failure records of a staged
// element whose layers were points of the batch (one_material's arithmetic,
// the failures written afterwards in layer order, as one_material writes
// them).
void resv_sec::batch_finish(const resv_staged& b, int& ierr) {
  resv_lanes& L = *lanes;
  resv_elem& e = *b.e;
  double* stine = b.stine;
  // The resultants, the sums in layer order.
  const int first = b.first, n = nlayr, last = first + n;
  bool flowed = false, broken = false;
  double r[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int p = first; p < last; ++p) {
    flowed = flowed || lane_set(L.flow[p]);
    broken = broken || lane_set(L.bad[p]);
    r[0] += L.n11[p];
    r[1] += L.n22[p];
    r[2] += L.n12[p];
  }
  if (shell)
    for (int p = first; p < last; ++p) {
      r[3] += L.m11[p];
      r[4] += L.m22[p];
      r[5] += L.m12[p];
    }
  for (int k = 0; k < 6; ++k) stine[k] = r[k] * thick;
  stine[8] = L.fi[first];
  stine[9] = L.fi[last - 1];

  // The failures, layer by layer.
  for (int j = 0; broken && j < n; ++j) {
    const int p = first + j;
    if (b.lsw && !lane_set(L.ok[p])) {
      double met[3];
      layer_metric(b.stran, L.zk[p], b.theta, b.tau, met);
      hencky_frame f;
      int flag = 0;
      lgst14(met, f, "RESVPL", flag, false);  // the distortion report
      resv_log_failure(e, b.stran, L.zk[p], stop);
      ierr = 1;
    }
    if (lane_set(L.failed[p])) {
      int lerr = 0;
      mat_dba::return_not_converged(lerr);
      resv_return_failure(e, "stre14", stop);
      ierr = 1;
    }
  }

  // The internal variables of this step.
  if (!flowed) return;
  if (!gvar_db::updiv) {
    gvar_db::mark_newiv();
    return;
  }
  rmat& gv = *e.gausv;
  if (!gv.allocated()) {
    gv.allocate(nvar, numpt);
    gv.fill(0.0);
  }
  const int nr = std::min(std::min(int(gv.size(1)), nvar), 4), nc = std::min(int(gv.size(2)), n);
  double* g = gv.data();
  const std::ptrdiff_t ld = gv.size(1);
  for (int j = 0; j < nc; ++j) {
    const int p = first + j;
    double* to = g + ld * j;
    // The four values of a layer written one by one: a loop of nr of them
    // would become a call to memmove.
    if (nr > 0) to[0] = L.v0[p];
    if (nr > 1) to[1] = L.v1[p];
    if (nr > 2) to[2] = L.v2[p];
    if (nr > 3) to[3] = L.v3[p];
  }
}

// The layers of a plastic pre-integrated section, one point for the element.
void resv_sec::layered(const double* stran, resv_elem& e, double ttime, double* stine, int& ierr) {
  const double lc = std::sqrt(2.0 * e.area1);
  const mat_dba::section& sec = *mat_dba::psecs(isec).p;
  for (int l = 1; l <= nlayr; ++l) {
    const std::size_t j = std::size_t(l - 1);
    const double zk = zposl[j] * e.lb;
    double eps[3] = {stran[0] + zk * stran[3], stran[1] + zk * stran[4], stran[2] + zk * stran[5]};
    if (tmloa) {
      const double f = std::pow(tl0[j] + tl1[j] * zk, 2.0 / 3.0);
      for (double& v : eps) v /= f;
    }
    hencky_frame fr;
    if (large) {
      lgst14(eps, fr, "RESVPL", ierr, false);
    } else {
      eps[0] = (eps[0] - 1.0) * 0.5;
      eps[1] = (eps[1] - 1.0) * 0.5;
    }
    // To the layer's material axes.
    const double* r = &rr[5 * j];
    const bool rotated = r[0] < 0.9999999999;
    if (rotated) {
      const double a = eps[0], b = eps[1], g = eps[2];
      eps[0] = r[0] * a + r[1] * b + r[2] * g;
      eps[1] = r[1] * a + r[0] * b - r[2] * g;
      eps[2] = -r[3] * a + r[3] * b + r[4] * g;
    }
    // The layer's block of internal variables; a block too short for the
    // routine (an elastic layer holds none) gets zeroed scratch values, so
    // that it never reads or writes the next layer's.
    const int ilv = lvari[j];
    const int jlv = l < nlayr ? lvari[j + 1] - 1 : nvar;
    double scratch[17] = {};
    const bool fits = ilv >= 1 && jlv <= nvar && jlv - ilv + 1 >= 4;
    double* vl = fits ? &varin[std::size_t(ilv - 1)] : scratch;
    const int len = fits ? jlv - ilv + 1 : 4;

    const mat_dba::mater* m = matsl[3 * j];
    const int mnum = sec.iprop(4 + l);
    newmt = mnum != oldm;
    oldm = mnum;
    if (newmt) gather_layer(*m, ttime);
    if (m->mtype == 91 || m->mtype == 92) {
      matm = matsl[3 * j + 1];
      matf = matsl[3 * j + 2];
    }

    double sig[3] = {0.0, 0.0, 0.0};
    double seq = 0.0;
    int lerr = 0;
    const int t = m->mtype;
    if ((t == 1 || t == 7 || t == 92) && tshear) {
      sig[0] = e.q1 * shf[j];
      sig[1] = e.q2 * shf[j];
    }
    switch (t) {
      case 1:
        stre14(eps, sig, c, propi, chib, chid, vl, lerr, 3, plast, elast, val, np, seq, m->matdef(3), pflag[0],
               ycoef);
        if (plast && m->matdef(3) != 2 && m->matdef(3) != 3) seq = resv_seq(sig);
        break;
      case 5:
        sig[0] = c[0] * eps[0] + c[1] * eps[1];
        sig[1] = c[1] * eps[0] + c[2] * eps[1];
        sig[2] = c[3] * eps[2];
        if (plast) {
          resv_ortho_return(sig, vl, len - 1, c, propi, lerr, seq, pflag[0]);
        } else {
          seq = resv_seq(sig);
        }
        break;
      case 7:
        stre07_sh(eps, sig, vl, *m, lerr, lc, pflag[0]);
        seq = resv_seq(sig);
        break;
      case 9:
        stre09(nucom, eps, sig, cm, prop, volfr, vl, lerr, 4, seq, pflag[0]);
        break;
      case 91:
        stre91(eps, sig, vl, *m, matm, matf, lerr, lc, seq, pflag[0], stop, e.numel);
        break;
      case 92:
        stre92(eps, sig, vl, *m, matm, matf, lerr, lc, seq, pflag[0], 3, stop, e.numel);
        break;
      default:  // refused at set input (resv_check)
        break;
    }
    if (lerr != 0) ierr = 1;
    // Back to the section axes.
    if (rotated) {
      const double a = sig[0], b = sig[1], g = sig[2];
      sig[0] = r[0] * a + r[1] * b - r[3] * g;
      sig[1] = r[1] * a + r[0] * b + r[3] * g;
      sig[2] = r[2] * a - r[2] * b + r[4] * g;
    }
    if (l == 1) stine[8] = seq;
    if (l == nlayr) stine[9] = seq;
    if (large) resv_to_pk2(sig, fr);
    for (int k = 0; k < 3; ++k) {
      stine[k] += thickl[j] * sig[k];
      stine[3 + k] += thickl[j] * zk * sig[k];
    }
  }
}

}  // namespace vosk
