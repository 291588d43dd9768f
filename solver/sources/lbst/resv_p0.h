// The through-thickness stress step of the rotation-free shells (LBST,
// TLBST, NBST, BSQ): turns the six generalized strains of an element, the
// membrane metric (C11, C22, C12) and its derivative through the thickness
// (k1, k2, k3), into the resultants (N11, N22, N12, M11, M22, M12) per unit
// length of the reference mid-surface, for every material a shell section
// may carry.
//
// One resv_sec lives on each thread of an internal-force loop. setup() reads
// a section (and its materials) when the section number changes between
// consecutive elements of the thread; step() runs for every element. The
// work arrays only grow, so once reserve() has sized them for the largest
// section of a set nothing is allocated inside the loop, except an
// element's own gausv the first time it stores internal variables.
//
// Two kinds of section:
//  - one-material sections (SHELL2, type 12): nlayr Gauss layers on the
//    base material, or the closed-form elastic resultants d1..d8 while the
//    strains stay small and elastic;
//  - pre-integrated sections (any other type): the 21 coefficients A, D, B
//    while elastic; a plastic (layered) section is integrated layer by
//    layer, each layer with its material, position, orientation and block
//    of internal variables, one integration point for the element.
//
// The internal variables of a layer of types 1, 5 and 6 keep the plastic
// strains in rows 1 to 3 and the equivalent plastic strain in row 4; the
// work array varin has rows beyond the stored ones (all zero) so that a
// routine may use its scratch row nvar + 1 without reaching the next layer.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "auxil/loop_threads.h"
#include "lbst/rotation_free_kernels.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"
#include "matdb/stre14.h"

namespace vosk {

// What the stress step reads and writes of one element.
struct resv_elem {
  int numel = 0;                // label (messages)
  const int* lnods = nullptr;   // the node entries of the failure records (messages)
  int nlog = 3;                 // how many of them the records name: the three vertices of a triangle
  int npatch = 6;               // patch nodes: the six of a triangle's patch
  double area1 = 0.0;           // reference area: lc = sqrt(2 area1)
  double lb = 1.0;              // current thickness ratio
  double q1 = 0.0, q2 = 0.0;    // transverse shear forces of the previous step (stint(7:8))
  rmat* gausv = nullptr;        // internal variables (nvar, numpt), unallocated while none
  const double* x = nullptr;    // patch coordinates x(3, npatch) (messages); may be null
  const double* const* xrows = nullptr;  // without x: node n's coordinates at xrows[n - 1] (messages); may be null
};

// The view of an element record e of a rotation-free shell family (numel,
// lnods, area1, lb, stint(7:8), gausv) with its patch coordinates x.
template <class E>
resv_elem resv_view(E& e, const double* x) {
  resv_elem v;
  v.numel = e.numel;
  v.lnods = e.lnods.data();
  v.area1 = e.area1;
  v.lb = e.lb;
  v.q1 = e.stint(7);
  v.q2 = e.stint(8);
  v.gausv = &e.gausv;
  v.x = x;
  return v;
}

// The layer points of the elements staged in a resv_sec, element after
// element and layer after layer, one array a quantity (resv_p4.cpp).
struct resv_lanes;

// An element staged for the stress step (resv_sec::stage): what step()
// takes, until its finish.
struct resv_staged {
  const double* stran = nullptr;
  double thnew = 0.0, theta = 1.0, tau = 0.0;
  resv_elem* e = nullptr;
  double* stine = nullptr;
  bool batch = false;  // its layers are points of the batch (else finish runs the whole step)
  bool lsw = false;    // logarithmic strains in its layers
  int first = 0;       // its first point
};

// The per-thread section state.
struct resv_sec {
  // ---- scalars and flags of the section ----
  int isec = -1;            // position of the section in psecs
  int secty = 0;
  int nlayr = 0;
  int nvar = 0;             // stored internal variables per column
  int numpt = 0;            // columns: nlayr (one material) or 1 (pre-integrated)
  int ldv = 0;              // rows of varin (nvar plus scratch rows)
  double thick = 0.0;
  double minstr = 0.0;
  bool preint = false;      // pre-integrated section
  bool logst = false;       // the host asks for logarithmic strains
  bool tmloa = false;       // temperature loads are active
  bool large = false;       // logarithmic strains in the layers
  bool elast = false;       // elastic only (one material: matdef(3) = 1; pre-integrated: iprop(3) = 0)
  bool plast = false;       // internal variables are needed
  bool shell = false;       // the section carries bending
  bool yupla = false;       // Yoshida-Uemori kinematic hardening
  bool yuela = false;       // Young's modulus decreasing with the plastic strain
  bool tshear = false;      // transverse shear stresses enter the layer stress
  bool coupled = false;     // membrane-bending coupling of a pre-integrated section
  bool visco = false;       // viscous material (type 8)
  double vr1 = 0.0, vr2 = 0.0;  // its viscous coefficients
  double alpha = 0.0;       // expansion coefficient of a one-material section (0 without temperature loads)

  // ---- one-material section ----
  const mat_dba::mater* mat = nullptr;  // base material
  int mtype = 0;
  double thf[7] = {}, wei[7] = {};      // layer positions (fractions of the thickness) and weights (sum 1)
  std::vector<double> shf;              // transverse-shear factor of each layer

  // ---- resultant coefficients ----
  double dm[21] = {};

  // ---- material values of the current (layer) material ----
  double c[4] = {}, cy[4] = {};
  double propi[13] = {};
  double chi[12] = {}, chid[6] = {}, chib[4] = {};
  double young = 0.0, ya = 0.0, xi = 0.0;
  const rmat* val = nullptr;  // hardening curve by points
  int np = 0;
  const double* ycoef = nullptr;  // Yoshida yield coefficients propp(37:53), when held
  int nucom = 0;                  // mixture: components and their values in the material
  const double* cm = nullptr;
  const double* prop = nullptr;
  const double* volfr = nullptr;
  const mat_dba::mater* matm = nullptr;  // composites: matrix and fibre
  const mat_dba::mater* matf = nullptr;

  // ---- layered pre-integrated section ----
  std::vector<double> thickl, zposl, alphal, rr, tl0, tl1;  // rr(5, nlayr)
  std::vector<const mat_dba::mater*> matsl;                 // matsl(3, nlayr)
  std::vector<int> lvari;
  int oldm = -1;      // material number of the previous layer
  bool newmt = false;

  // ---- layer work ----
  std::vector<double> varin;  // varin(ldv, numpt)
  bool pflag[7] = {};         // plastic flags (a pre-integrated section uses the first)

  // ---- the layer batch ----
  // The elements of a force loop that a thread takes together are staged
  // (stage), the layers of those whose section is a plastic type-1
  // material with a Mises or Hill 1948 yield function are computed at once,
  // several points at a time (run_batch), and each element is finished in
  // the order staged (finish): its resultants, internal variables and
  // failure records, or the whole step of any other element. An element's
  // results are the same, bit for bit, in a batch of any size.
  static constexpr int batch_most = 8;  // elements staged at most
  resv_staged staged[batch_most];
  int nstaged = 0;
  int npoints = 0;
  std::unique_ptr<resv_lanes> lanes;

  // The first stop met by the layer routines of this thread's loop; the
  // owner makes it after the parallel region (stress_stop::make_pending).
  stress_stop stop;
  // The loop position of the element whose step raised it (the threads of
  // a loop take their elements in no fixed order).
  int stop_at = INT_MAX;
  void note_stop(int ie) {
    if (stop_at == INT_MAX && stop.k != stress_stop::kind::none) stop_at = ie;
  }

  // Sizes the work arrays for sections of up to nlayr layers and nvar
  // internal variables, so that the loop does not allocate.
  void reserve(int nlayr, int nvar);

  // Section set-up: reads section isec (position in psecs). logst is the
  // host's logarithmic-strain option, tmloa whether temperature loads are
  // active, ttime the current time. For a section without bending the nine
  // components of the three opposite patch nodes of the host's nodal force
  // array rl(3, 6) are cleared (rl may be null).
  void setup(int isec, bool logst, bool tmloa, double ttime, double* rl);

  // Stress step of one element. stran: (C11, C22, C12, k1, k2, k3) with the
  // reference curvatures subtracted; thnew = thick lb; theta and tau: the
  // thermal factor and curvature of a one-material section (used with
  // temperature loads; a layered section uses tl0, tl1, which the host
  // forms from alphal). Fills stine(1:6) and stine(9:10) (stine(7:8) are
  // left alone), the element's gausv, sets ierr to 1 on a failure and
  // gvar_db::newiv when internal variables were computed but not stored.
  void step(const double* stran, double thnew, double theta, double tau, resv_elem& e, double ttime,
            double* stine, int& ierr);

  // The step in three calls: stage() takes an element (its arguments as
  // step's, which must stay in place until its finish) and returns its
  // place k in the batch (at most batch_most elements, all of the current
  // section); run_batch() computes the layers of the staged elements;
  // finish(k) completes element k as step() would (ierr, the failure
  // records and the stops it raises), the elements in the order staged.
  // After the last finish the batch is empty.
  int stage(const double* stran, double thnew, double theta, double tau, resv_elem& e, double* stine);
  void run_batch();
  void finish(int k, double ttime, int& ierr);

  resv_sec();
  ~resv_sec();
  resv_sec(const resv_sec&) = delete;
  resv_sec& operator=(const resv_sec&) = delete;

 private:
  void gather_one_material(double ttime);
  void gather_layer(const mat_dba::mater& m, double ttime);
  void yield_setup(int yieldf);
  // The metric at height zk of a one-material section, divided by the
  // thermal stretch (theta + tau zk)^(2/3) under temperature loads.
  void layer_metric(const double* stran, double zk, double theta, double tau, double* eps) const {
    eps[0] = stran[0] + zk * stran[3];
    eps[1] = stran[1] + zk * stran[4];
    eps[2] = stran[2] + zk * stran[5];
    if (tmloa) {
      const double f = std::pow(theta + tau * zk, 2.0 / 3.0);
      for (int k = 0; k < 3; ++k) eps[k] /= f;
    }
  }
  void one_material(const double* stran, double thnew, double theta, double tau, resv_elem& e, double ttime,
                    double* stine, int& ierr);
  bool integrates(const double* stran) const;
  // The whole step of an element that is not a point of the batch.
  void step_alone(const double* stran, double thnew, double theta, double tau, resv_elem& e, double ttime,
                  double* stine, int& ierr);
  // The layers of staged element k: its points in the batch (stage), and
  // its resultants, internal variables and failure records (finish).
  void batch_points(resv_staged& b);
  void batch_finish(const resv_staged& b, int& ierr);
  void layered(const double* stran, resv_elem& e, double ttime, double* stine, int& ierr);
};

// The elements a thread of a shell force loop of nelem elements on nt
// threads takes at a time: 256, or fewer so that every thread has at least
// four takes. The threads take them as they come free, so that a core that
// other programs share holds up only its own takes, and a set of a few
// grains still shares out evenly; what an element adds goes to its own
// slots, gathered in element order, so the sums do not depend on who took
// what.
inline int resv_elements_per_take(int nelem, int nt) {
  const int four = 4 * std::max(nt, 1);
  return std::clamp((nelem + four - 1) / four, 1, 256);
}

// Finishes element k of the batch of sec, at position ie of its force loop
// (resv_sec::finish), records the stop its step raised at that position
// and lowers failed, the first position whose stress step failed, to ie
// when it failed. False when the element lies after a failed one, whose
// forces the loop does not add.
inline bool resv_finish(resv_sec& sec, int k, int ie, double ttime, std::atomic<int>& failed) {
  int lerr = 0;
  sec.finish(k, ttime, lerr);
  sec.note_stop(ie);
  if (lerr != 0) {
    int first = failed.load(std::memory_order_relaxed);
    while (ie < first && !failed.compare_exchange_weak(first, ie, std::memory_order_relaxed)) {
    }
  }
  return ie <= failed.load(std::memory_order_relaxed);
}

// The groups of resv_sec::batch_most consecutive elements that a run of a
// shell force loop of nelem elements on nt threads takes
// (resv_elements_per_take), and the loop's runs.
inline int resv_groups_per_run(int nelem, int nt) {
  return std::max(resv_elements_per_take(nelem, nt) / resv_sec::batch_most, 1);
}
inline int resv_group_runs(int nelem, int per_run) {
  const int ngroups = (nelem + resv_sec::batch_most - 1) / resv_sec::batch_most;
  return (ngroups + per_run - 1) / per_run;
}

// The element loop of a shell force set of nelem elements, thread tid of
// the threads' region (or on one thread without it), in groups of
// resv_sec::batch_most consecutive elements, runs of per_run groups of
// which the threads take, each thread those of its own block first (runs:
// owned_runs, opened before the region for resv_group_runs(nelem, per_run)
// runs): per element of a group, in order, section(ie) its section (a
// change sets up sec with setup(isec) after the staged elements are
// finished), then stage(ie, k) its work up to its stress step, which it
// stages as element k of the batch; then the batch's stress step, and per
// element, in order, its finish (resv_finish) and forces(ie, k) its nodal
// forces, unless it lies after a failed one. No element after a failed one
// is staged. No barrier: the caller's next barrier ends the loop (every
// element's forces are in its slots after it). With every_element a
// failure stops nothing: every element is computed and adds its forces,
// and failed only keeps the first failed position.
template <class Section, class Setup, class Stage, class Forces>
void resv_groups(int nelem, int per_run, int tid, owned_runs& runs, resv_sec& sec, double ttime,
                 std::atomic<int>& failed, Section section, Setup setup, Stage stage, Forces forces,
                 bool every_element = false) {
  constexpr int group = resv_sec::batch_most;
  const int ngroups = (nelem + group - 1) / group;
  const int take = per_run;
  int osec = -1, staged = 0, at[group] = {};
  auto finish = [&] {
    sec.run_batch();
    for (int k = 0; k < staged; ++k)
      if (resv_finish(sec, k, at[k], ttime, failed) || every_element) forces(at[k], k);
    staged = 0;
  };
  runs.take(tid, [&](int run) {
    const int glast = std::min(ngroups, (run + 1) * take);
    for (int ig = run * take; ig < glast; ++ig) {
      const int last = std::min(nelem, (ig + 1) * group);
      for (int ie = ig * group + 1; ie <= last; ++ie) {
        if (!every_element && ie > failed.load(std::memory_order_relaxed)) break;
        const int isec = section(ie);
        if (isec != osec) {
          finish();
          setup(isec);
          osec = isec;
        }
        at[staged] = ie;
        stage(ie, staged);
        ++staged;
      }
      finish();
    }
  });
}

// Ends the element loop of a shell force set with a barrier of the region,
// and renews the set's gather table when a slot's node changed in it: the
// runs of the loops after it are then opened again by reopen() on one
// thread (whose barrier ends this).
template <class Slots, class Reopen>
void resv_end_loop(Slots& slots, Reopen&& reopen) {
#pragma omp barrier
  if (slots.refresh()) {
#pragma omp single
    reopen();
  }
}

// Makes the stops the threads of a force loop kept (pool: the threads'
// work, each with its resv_sec sec), the one of the first element in loop
// order first, and readies the threads for the next loop.
template <class Pool>
void resv_make_stops(Pool& pool) {
  for (;;) {
    resv_sec* first = nullptr;
    for (const auto& w : pool)
      if (w && w->sec.stop_at != INT_MAX && (!first || w->sec.stop_at < first->stop_at)) first = &w->sec;
    if (!first) break;
    first->stop_at = INT_MAX;
    first->stop.make_pending();
  }
  for (const auto& w : pool)
    if (w) w->sec.stop.make_pending();
}

// The second Piola-Kirchhoff stress of the convected frame from the layer
// stress s(3) of the logarithmic strains, in place: to the principal axes
// (cosine c, sine sn of the first principal direction), divided by the
// squared stretches l1, l2 (the shear by its exact factor, or its limit for
// equal stretches), and back.
void resv_to_pk2(double* s, double c, double sn, double l1, double l2);
// The same in a frame of the logarithmic strains: its squared cosine cc
// and sine ss, their product cs and the factors pk0..pk2 of the turn, as
// lgst14 finds them (hencky_frame), on the stress (s0, s1, s2) in place.
VOSK_LANES_INLINE void resv_to_pk2(double cc, double ss, double cs, double pk0, double pk1, double pk2, double& s0,
                        double& s1, double& s2) {
  const double p11 = (cc * s0 + ss * s1 + 2.0 * cs * s2) * pk0;
  const double p22 = (ss * s0 + cc * s1 - 2.0 * cs * s2) * pk1;
  const double p12 = (cs * (s1 - s0) + (cc - ss) * s2) * pk2;
  s0 = cc * p11 + ss * p22 - 2.0 * cs * p12;
  s1 = ss * p11 + cc * p22 + 2.0 * cs * p12;
  s2 = cs * (p11 - p22) + (cc - ss) * p12;
}
inline void resv_to_pk2(double* s, const hencky_frame& f) {
  resv_to_pk2(f.cc, f.ss, f.cs, f.pk[0], f.pk[1], f.pk[2], s[0], s[1], s[2]);
}

// Adds one layer of a one-material section into the resultants stine(1:6):
// the layer stress sig(3) (turned in place from the measure of the
// logarithmic strains into the second Piola-Kirchhoff stress with the
// principal axes (cs, sn) and stretches lam(2) when log) times the layer
// weight wei, and with bending (shell) times wei and the height zk into the
// moments.
inline void resv_layer_sum(double* sig, bool log, double cs, double sn, const double* lam, double wei, double zk,
                           bool shell, double* stine) {
  if (log) resv_to_pk2(sig, cs, sn, lam[0], lam[1]);
  for (int k = 0; k < 3; ++k) stine[k] += wei * sig[k];
  if (shell)
    for (int k = 0; k < 3; ++k) stine[3 + k] += wei * zk * sig[k];
}
// The same with the frame f of the logarithmic strains.
inline void resv_layer_sum(double* sig, bool log, const hencky_frame& f, double wei, double zk, bool shell,
                           double* stine) {
  if (log) resv_to_pk2(sig, f);
  for (int k = 0; k < 3; ++k) stine[k] += wei * sig[k];
  if (shell)
    for (int k = 0; k < 3; ++k) stine[3 + k] += wei * zk * sig[k];
}

// The yield coefficients chid(6) and potential coefficients chib(4) of the
// plane-stress stress routine (stre14) for the yield function yieldf
// (matdef(3): 2 or 3, 4, 5; other codes leave them) from the twelve raw
// coefficients chi, the material's propp(16:27).
void resv_yield_coefficients(int yieldf, const double* chi, double* chid, double* chib);

// The largest layer count (at least 1) and internal-variable count (at
// least 0) of the sections of the model: what resv_sec::reserve needs for
// a loop over any of them.
void resv_largest_section(int& nlayr, int& nvar);

// Refuses, at set input, a section whose material (or layer material) the
// stress step has no routine for: one-material sections of types other than
// 1, 5, 6, 7, 8, 9, 30, 91, 92, and layers of types other than 1, 5, 7, 9,
// 91, 92 in a plastic pre-integrated section (an elastic one never reads its
// layers). who names the caller in the message, which names the section
// number and the material type.
void resv_check(const mat_dba::section& sec, std::string_view who);

}  // namespace vosk
