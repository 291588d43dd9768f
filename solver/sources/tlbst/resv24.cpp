// Thermo-mechanical internal forces of a TLBST set (task RESVPL), in
// parallel over elements.
//
// The patch, the strain kernels, the layer integration and the assembly are
// those of LBST (lbst/twin_forces.h, the kernels of ele14_db); what differs:
// the elastic and hardening constants and the expansion coefficient of the
// thermo-mechanical material (type 4) are taken from its temperature curves
// at the element's temperature, the thickness and the layer metrics carry
// the thermal stretch of the nodal temperatures, every element is
// integrated through the thickness, and each element records the plastic
// work of the step (pwork, weighted 1, z and z^2 through the thickness) for
// the heat residual.
//
// The elements are handed out by a guided schedule of at least one element,
// on as many threads as the set has grains of elements (loop_threads.h; one
// thread without a parallel region), and every nodal addition (resid,
// coorb, coort, ifact) goes into the element's own slots of the set
// (rf_force_sums.h), which the nodes gather after the loop in element
// order: the sums are the same on any number of threads and in every run,
// with no lock and no atomic addition. The transverse shear forces Q1, Q2 are formed in a second pass from this
// step's moments, as LBST forms them, so that they never depend on how the
// elements were shared out.
//
// A thickness ratio outside the section's MINTHI and MAXTHI stops the set
// (ierr = 1) with the message "thickness ratio limit exceeded, TH_RATIO: "
// and the ratio of the first such element in list order, written once
// after the loop (every element is computed, so that the message does not
// depend on the schedule); the section is never changed. A failed stress
// step sets ierr and the elements after it in list order add nothing, as
// for LBST.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/shape_functions.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "lbst/resv_p0.h"
#include "lbst/rf_force_sums.h"
#include "lbst/rf_mending.h"
#include "lbst/rotation_free_kernels.h"
#include "lbst/twin_forces.h"
#include "lbst/twin_geometry.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "matdb/stre14.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

namespace {

using sec_util::slot;

constexpr int resv24_max_layers = 7;

// The six temperature curves of a type-4 material, by their place in props:
// Young's modulus, Poisson's ratio, K, initial yield stress, exponent (or
// hardening modulus) and expansion coefficient.
enum resv24_curve : int { c_young, c_poiss, c_cons0, c_uniax, c_hards, c_alpha, resv24_ncurves };

// The section and material state of one thread, read when the section
// changes between the thread's consecutive elements, and the material
// values at the temperature of the element in hand.
struct resv24_sec {
  int isec = -1;
  int nlayr = 0, nvar = 0, ldv = 0;
  double thick = 0.0, minthi = 0.0, maxthi = 0.0;
  bool shell = false;   // bending (two or more layers)
  bool elast = false;   // elastic only (yield code 1)
  bool plastic = false; // the material may yield (hardening constant positive)
  int yieldf = 0, law = 0;
  double thf[resv24_max_layers] = {}, wei[resv24_max_layers] = {};
  double chid[6] = {}, chib[4] = {};
  // The values without curves.
  double e0 = 0.0, nu0 = 0.0, alpha0 = 0.0, c0[4] = {}, h0[3] = {};
  // The curves (null where none) and the intervals where their searches start.
  const mat_dba::curve* cv[resv24_ncurves] = {};
  int np[resv24_ncurves] = {};
  int seg[resv24_ncurves] = {};
  bool curves = false, hcurves = false;
  // At the element's temperature.
  double c[4] = {}, propi[5] = {}, alpha = 0.0;
  bool plast = false;
  std::vector<double> varin;  // (ldv, nlayr), rows beyond nvar kept zero

  void setup(int is);
  void at_temperature(double t);
  void hardening(const double* h);
  void layers(const fvec<double, 6>& stran, double thnew, double theta, double tau1, double tau2, bool thermal,
              bool logst, ele24& e, double* stine, double* pw, int& ierr);
};

void resv24_sec::setup(int is) {
  const mat_dba::section& sec = *mat_dba::psecs(is).p;
  const mat_dba::mater& m = *sec.mtbas;
  isec = is;
  nlayr = std::clamp(sec.iprop(1), 1, resv24_max_layers);
  nvar = std::max(sec.iprop(2), 0);
  ldv = nvar + 17;
  thick = sec.rprop(1);
  minthi = slot(sec.rprop, 2);
  maxthi = slot(sec.rprop, 3);
  shell = nlayr >= 2;
  gaussq(nlayr, thf, wei);
  for (int l = 0; l < nlayr; ++l) {
    thf[l] *= 0.5;
    wei[l] *= 0.5;
  }
  yieldf = m.matdef(3);
  law = m.matdef(4);
  elast = yieldf == 1;
  e0 = slot(m.prope, 1);
  nu0 = slot(m.prope, 2);
  alpha0 = slot(m.prope, 6) / 3.0;
  for (int k = 0; k < 4; ++k) c0[k] = slot(m.prope, 10 + k);
  for (int k = 0; k < 3; ++k) h0[k] = slot(m.propp, 1 + k);
  double chi[12];
  for (int k = 0; k < 12; ++k) chi[k] = slot(m.propp, 16 + k);
  resv_yield_coefficients(yieldf, chi, chid, chib);
  plastic = !elast && !gvar_db::elastic && h0[0] > 0.0;
  curves = hcurves = false;
  for (int k = 0; k < resv24_ncurves; ++k) {
    int npos = int(slot(m.props, 1 + k));
    cv[k] = nullptr;
    np[k] = 0;
    seg[k] = 1;
    if (npos <= 0) continue;
    mat_dba::cur_point(npos, m.chead.get(), cv[k]);
    if (!cv[k]) continue;
    np[k] = npos;
    curves = true;
    if (k == c_cons0 || k == c_uniax || k == c_hards) hcurves = true;
  }
  std::copy(c0, c0 + 4, c);
  alpha = alpha0;
  hardening(h0);
  if (varin.size() < std::size_t(ldv * nlayr)) varin.resize(std::size_t(ldv * nlayr));
}

// The constants of the stress routine from the hardening data h (as the
// material keeps them in propp(1:3)): Ludwik-Nadai (K, sigma0, n) gives
// K (eps0 + ep)^n with eps0 = (sigma0/K)^(1/n); the constant and linear laws
// (sigma0, H) are taken as they are.
void resv24_sec::hardening(const double* h) {
  std::fill(propi, propi + 5, 0.0);
  propi[4] = law;
  if (law == 3) {
    propi[0] = h[0];
    propi[1] = h[0] > 0.0 && h[2] != 0.0 ? std::pow(h[1] / h[0], 1.0 / h[2]) : 0.0;
    propi[2] = h[2];
  } else {
    propi[0] = h[0];
    propi[1] = h[1];
  }
  plast = plastic && propi[0] > 0.0;
}

double resv24_value(const mat_dba::curve& c, int np, double t, int& seg) { return mat_dba::inte_cr(c.val, np, t, seg); }

void resv24_sec::at_temperature(double t) {
  if (!curves) return;
  double e = e0, nu = nu0;
  if (cv[c_young]) e = resv24_value(*cv[c_young], np[c_young], t, seg[c_young]);
  if (cv[c_poiss]) nu = resv24_value(*cv[c_poiss], np[c_poiss], t, seg[c_poiss]);
  c[0] = e / (1.0 - nu * nu);
  c[1] = nu * c[0];
  c[2] = c[0];
  c[3] = e / (2.0 * (1.0 + nu));
  alpha = cv[c_alpha] ? resv24_value(*cv[c_alpha], np[c_alpha], t, seg[c_alpha]) / 3.0 : alpha0;
  if (!plastic || !hcurves) return;
  // Ludwik-Nadai: K, sigma0, n; the constant and linear laws: sigma0, H.
  double h[3] = {h0[0], h0[1], h0[2]};
  const int first = law == 3 ? c_cons0 : c_uniax;
  for (int k = first; k <= c_hards; ++k)
    if (cv[k]) h[k - first] = resv24_value(*cv[k], np[k], t, seg[k]);
  hardening(h);
}

inline double resv24_mises(const double* s) {
  return std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
}

// The layers of one element: stine(1:6) the resultants (per unit reference
// length), stine(9:10) the equivalent stresses of the first and of the last
// layer, pw(3) the plastic work of the step through the thickness.
void resv24_sec::layers(const fvec<double, 6>& stran, double thnew, double theta, double tau1, double tau2,
                        bool thermal, bool logst, ele24& e, double* stine, double* pw, int& ierr) {
  rmat& gv = e.gausv;
  const bool had = gv.allocated();
  std::fill(varin.begin(), varin.begin() + std::ptrdiff_t(ldv * nlayr), 0.0);
  if (had) {
    const int nr = std::min(int(gv.size(1)), nvar), nc = std::min(int(gv.size(2)), nlayr);
    for (int j = 1; j <= nc; ++j)
      for (int i = 1; i <= nr; ++i) varin[std::size_t((j - 1) * ldv + i - 1)] = gv(i, j);
  }
  for (int k = 0; k < 6; ++k) stine[k] = 0.0;
  stine[8] = stine[9] = 0.0;
  pw[0] = pw[1] = pw[2] = 0.0;
  bool yielded = false;
  for (int l = 1; l <= nlayr; ++l) {
    const int j = l - 1;
    const double zk = thf[j] * thnew;
    double eps[3] = {stran(1) + zk * stran(4), stran(2) + zk * stran(5), stran(3) + zk * stran(6)};
    // The layer's thermal strain alpha T(z) stretches it by exp(alpha T(z))
    // in every direction: its metric holds the square of that.
    if (thermal) {
      const double f = std::exp(2.0 * (theta - 1.0 + zk * tau1 + zk * zk * tau2));
      for (double& v : eps) v /= f;
    }
    double* vl = &varin[std::size_t(j * ldv)];
    const bool lsw = logst || (plast && vl[3] > 0.0);  // logarithmic strains in this layer
    double cs = 1.0, sn = 0.0, lam[2] = {1.0, 1.0};
    if (lsw) {
      int flag = 0;
      lgst14(eps, cs, sn, lam, "RESV24", flag);
      if (flag != 0) ierr = 1;
    } else {
      eps[0] = (eps[0] - 1.0) * 0.5;
      eps[1] = (eps[1] - 1.0) * 0.5;
    }
    double sig[3] = {0.0, 0.0, 0.0}, seq = 0.0;
    int lerr = 0;
    bool flows = false;
    const double ep0 = vl[3];
    stre14(eps, sig, c, propi, chib, chid, vl, lerr, 3, plast, elast, nullptr, 0, seq, yieldf, flows, nullptr);
    if (plast && yieldf != 2 && yieldf != 3) seq = resv24_mises(sig);
    if (lerr != 0) ierr = 1;
    if (flows) {
      yielded = true;
      const double dw = (vl[3] - ep0) * seq;
      pw[0] += wei[j] * dw;
      pw[1] += wei[j] * dw * zk;
      pw[2] += wei[j] * dw * zk * zk;
    }
    if (l == 1) stine[8] = seq;
    if (l == nlayr) stine[9] = seq;
    resv_layer_sum(sig, lsw, cs, sn, lam, wei[j], zk, shell, stine);
  }
  for (int k = 0; k < 6; ++k) stine[k] *= thick;

  // An element that has stayed elastic keeps no internal variables; the
  // others keep those of this step (when the step stores them).
  if (!had && !yielded) return;
  if (!gvar_db::updiv) {
    gvar_db::mark_newiv();
    return;
  }
  if (!had) {
    gv.allocate(nvar, nlayr);
    gv.fill(0.0);
  }
  const int nr = std::min(int(gv.size(1)), nvar), nc = std::min(int(gv.size(2)), nlayr);
  for (int j = 1; j <= nc; ++j)
    for (int i = 1; i <= nr; ++i) gv(i, j) = varin[std::size_t((j - 1) * ldv + i - 1)];
}

// The work of one thread, kept for the run: nothing is allocated in the
// element loop.
struct alignas(64) resv24_thread {
  resv24_sec sec;
  patch14 x;
  tang14 t;
  hess14 h;
  fvec<double, 3> t3;
  bmat14 bb;
  double bmem[27] = {};
  double rl[18] = {};
  int ratio_at = INT_MAX;  // the first element of this call outside its thickness-ratio limits
  double ratio = 0.0;
};

std::vector<std::unique_ptr<resv24_thread>> resv24_pool;

}  // namespace

void resv24(ele24_set& elset, const ivec& iffix, const rmat& coora, rmat& resid, bool logst, int& ierr, double /*ttime*/,
            bool bottom, bool top, rmat& coorb, rmat& coort, ivec& ifact, bool nonrg) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;

  // The nodal temperatures, when the model has them (ndoft values a node).
  const rmat& tempe = npo_db::tempe;
  const int ndoft = std::clamp(ctrl_db::ndoft, 1, 3);
  const bool temps = tempe.allocated() && tempe.size(1) >= ndoft && tempe.size(2) >= ctrl_db::npoin;

  const int nth = loop_threads(nelem, loop_grains::tlbst);
  if (int(resv24_pool.size()) < nth) resv24_pool.resize(std::size_t(nth));
  const bool surfaces = bottom || top;
  nodal_slots<3>& slots = elset.slots;
  // The bending stencils of the mending of the curvature (as LBST's); the
  // slots: the patch nodes, then the stencil's further nodes in further
  // slots (laid out again with new rows).
  const auto across = [](const ele24& e, int j) { return e.lside(lbst_twin::next_vertex(j)); };
  rf_mending::mend_rows(elset, across);
  const ele14_db::stencil14_row* rows = elset.stencil.data();
  const bool anew = slots.layout == 0 || slots.nelem != nelem;
  slots.layout = 1;
  slots.size(nelem, 6, surfaces);
  rf_mending::stencil_further(elset, anew, 6);
  // The first element in list order whose stress step failed.
  std::atomic<int> failed{ierr == 1 ? 0 : INT_MAX};

  run_on_threads(nth, [&](int tid, int /*nt*/) {
    std::unique_ptr<resv24_thread>& own = resv24_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<resv24_thread>();
    resv24_thread& w = *own;
    resv24_sec& sec = w.sec;
    sec.isec = -1;
    w.ratio_at = INT_MAX;

#pragma omp for schedule(guided, 1)
    for (int ie = 1; ie <= nelem; ++ie) {
      if (ie > failed.load(std::memory_order_relaxed)) continue;
      ele24& e = *elset.pelems(ie).p;
      if (e.matno != sec.isec) sec.setup(e.matno);

      // The element temperatures: sums over the vertices of each value.
      double tsum[3] = {0.0, 0.0, 0.0};
      if (temps)
        for (int i = 1; i <= 3; ++i)
          for (int k = 1; k <= ndoft; ++k) tsum[k - 1] += tempe(k, e.lnods(i));
      sec.at_temperature(tsum[0] / 3.0);

      // Patch gather; a free side is clamped when both its vertices have
      // the boundary code 1, as the reference geometry has it.
      patch14& x = w.x;
      fvec<bool, 3> sides{}, is{};
      for (int i = 1; i <= 3; ++i)
        for (int d = 1; d <= 3; ++d) x(d, i) = coora(d, e.lnods(i));
      for (int j = 1; j <= 3; ++j) {
        const int nj = e.lnods(3 + j);
        sides(j) = nj != 0;
        if (sides(j)) {
          for (int d = 1; d <= 3; ++d) x(d, 3 + j) = coora(d, nj);
        } else {
          for (int d = 1; d <= 3; ++d) x(d, 3 + j) = 0.0;
          is(j) = iffix(e.lnods(hh(1, j))) == 1 && iffix(e.lnods(hh(2, j))) == 1;
        }
      }

      // Strains; with small strains the thickness ratio is that of the
      // thermal stretch alone.
      fvec<double, 6> stran;
      double hc[9];
      rf_mending::stencil_mending(rows[ie - 1], x, coora, elset.stencil_c0.data(), hc);
      stra24(e.a, e.b, x, w.t3, w.t, w.h, sides, is, e.ci, nonrg, &stran, &e.lb, hc);
      if (!logst) e.lb = 1.0;
      if ((e.lb < sec.minthi || e.lb > sec.maxthi) && ie < w.ratio_at) {
        w.ratio_at = ie;
        w.ratio = e.lb;
      }
      if (sec.shell)
        for (int k = 1; k <= 3; ++k) stran(3 + k) -= e.stra0(k);
      for (int k = 1; k <= 3; ++k) e.stra1(k) = stran(k);

      // Thermal stretch and curvatures (alpha carries the factor 1/3, so
      // alpha times a sum of three nodal values is the expansion
      // coefficient times their mean).
      const bool thermal = sec.alpha > 0.0;
      double theta = 1.0, tau1 = 0.0, tau2 = 0.0;
      if (thermal) {
        const double a = sec.alpha;
        if (ndoft == 1) {
          theta = 1.0 + a * tsum[0];
        } else if (ndoft == 2) {
          theta = 1.0 + a * (tsum[0] + tsum[1]) / 2.0;
          tau1 = a * (tsum[1] - tsum[0]);
        } else {
          theta = 1.0 + a * tsum[0];
          tau1 = a * (tsum[2] - tsum[1]);
          tau2 = 2.0 * a * (tsum[1] + tsum[2] - 2.0 * tsum[0]);
        }
        // Without logarithmic strains the thickness ratio is the thermal
        // stretch alone; with them it is that of an incompressible sheet at
        // the current area, which gains the thermal volume ratio, the cube
        // of the stretch (a free sheet thickens by theta, as it widens).
        e.lb = (logst ? theta * theta * theta : theta) * e.lb;
      }
      const double thnew = sec.thick * e.lb;
      if (thermal) {
        tau1 = tau1 / thnew;
        tau2 = tau2 / (thnew * thnew);
      }

      // Layers, plastic work.
      double stine[10];
      int lerr = 0;
      sec.layers(stran, thnew, theta, tau1, tau2, thermal, logst, e, stine, e.pwork.data(), lerr);
      if (lerr != 0) {
        int first = failed.load(std::memory_order_relaxed);
        while (ie < first && !failed.compare_exchange_weak(first, ie, std::memory_order_relaxed)) {
        }
      }
      for (int k = 1; k <= 10; ++k)
        if (k != 7 && k != 8) e.stint(k) = stine[k - 1];

      // Nodal forces f = A (Bm^T N + Bb^T M), into the element's slots.
      for (int k = 0; k < 6; ++k) stine[k] *= e.area1;
      bmem14(e.a.data(), e.b.data(), w.bmem, w.t.data(), 3);
      if (sec.shell) {
        bfle24(e.lb, e.a, e.b, sides, is, w.bb, w.t, w.t3, w.h, e.ci, nonrg, nullptr, rows[ie - 1].q);
      }
      {
        double m[9];
        const int ns = sec.shell ? ele14_db::free_edge14(e.a, e.b, sides, is, m) : 0;
        rf_mending::stencil_forces(rows[ie - 1], sec.shell, ns, m, stine, w.t3.data(), slots, ie);
      }
      lbst_twin::patch_forces(stine, w.bmem, w.bb.data(), sec.shell, w.rl);
      slots.put(ie, 6, [&e](int i) { return e.lnods(i); }, w.rl);
      if (surfaces) {
        const bool clamped[3] = {is(1), is(2), is(3)};
        double dir[3];
        gentbs_dir(clamped, w.t3.data(), &e.a(1, 1), 3, dir);
        for (int d = 0; d < 3; ++d) slots.surf(d + 1, ie) = thnew * dir[d];
      }
    }

    // The nodes gather their slots in element order (the elements up to
    // a failed one), the table renewed first when a slot's node changed.
    slots.refresh();
    slots_gather(slots, std::min(nelem, failed.load(std::memory_order_relaxed)), resid, bottom, coorb, top, coort,
                 ifact);

    // Transverse shear forces from this step's moments; the element across
    // side j is lside(next vertex of j).
#pragma omp for schedule(guided, 1)
    for (int ie = 1; ie <= nelem; ++ie) {
      if (failed.load(std::memory_order_relaxed) != INT_MAX) continue;
      ele24& e = *elset.pelems(ie).p;
      lbst_twin::transverse_shear(e, [&](int j) -> const ele24* {
        const int nb = e.lside(lbst_twin::next_vertex(j));
        return nb > 0 ? elset.pelems(nb).p : nullptr;
      });
    }
  });

  // A thickness ratio beyond its limits: the first in list order, once.
  int at = INT_MAX;
  double ratio = 0.0;
  for (const auto& w : resv24_pool)
    if (w && w->ratio_at < at) {
      at = w->ratio_at;
      ratio = w->ratio;
    }
  if (at != INT_MAX) {
    const std::string line = "thickness ratio limit exceeded, TH_RATIO: " + fmt::F(ratio, 8, 3);
    fio::screen(line);
    wline(55, line);
    ierr = 1;
  }
  lgst14_pending_stop();
  if (failed.load() != INT_MAX) ierr = 1;
}

}  // namespace vosk::ele24_db
