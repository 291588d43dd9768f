#include "mainp/coract.h"

#include <algorithm>

#include "auxil/loop_threads.h"

#include "mainp/arisfi.h"
#include "mainp/ctrl_db.h"
#include "mainp/fixdpd.h"
#include "mainp/fixrfd.h"
#include "mainp/fixsld.h"
#include "mainp/kinc_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"

namespace vosk {

namespace {

// Increment of one degree of freedom with code q: an equation's own
// increment, a prescribed rate times lambd, or the factor-weighted
// increments of a dependent degree of freedom's masters. Codes 0 and
// -10000000 give nothing.
inline double increment(int q, double lambd, const double* fixvl, const rvec& ddisp, const ivec& npsdf,
                        const ivec& nesdf, const rvec& ftsdf) {
  if (q > 0) return ddisp(q);
  if (q < -10000000) return fixvl[-q - 10000000 - 1] * lambd;
  if (q < 0 && q >= -9999999) {
    const int s = -q;
    double v = 0.0;
    for (int e = npsdf(s); e < npsdf(s + 1); ++e) {
      const int m = nesdf(e);
      if (m > 0)
        v += ddisp(m) * ftsdf(e);
      else if (m < -10000000)
        v += fixvl[-m - 10000000 - 1] * ftsdf(e) * lambd;
    }
    return v;
  }
  return 0.0;
}

owned_runs coract_runs;  // the translations' runs (the step's serial code only)

}  // namespace

void coract(double lambd, const double* fixvl, const rvec& ddisp, rmat& coora, rmat& euler, rmat* start,
            const node_work* alongside) {
  const int ndime = ctrl_db::ndime;
  const int ndofn = ctrl_db::ndofn;
  const int npoin = ctrl_db::npoin;
  const int neulr = ctrl_db::neulr;
  const imat& ifpre = npo_db::ifpre;
  const ivec& npsdf = kinc_db::npsdf;
  const ivec& nesdf = kinc_db::nesdf;
  const rvec& ftsdf = kinc_db::ftsdf;

  // Translations, node by node (each moves its own coordinates), a block of
  // consecutive nodes a thread, on the threads the contact and element
  // loops that follow take for such a model (loop_threads.h): each thread
  // writes the coordinates it reads next, so that they are in its own
  // cache, not in that of the thread that would move them all. The columns
  // through plain pointers, an equation's own increment without a call.
  const int* codes = ifpre.data();
  const std::ptrdiff_t cstride = ifpre.size(1);
  double* x = coora.data();
  const std::ptrdiff_t xstride = coora.size(1);
  const double* dd = ddisp.data();
  double* x0 = start ? start->data() : nullptr;
  if (x0 && coora.size() > npoin * xstride)  // columns beyond the nodes, kept as they are
    std::copy(x + npoin * xstride, x + coora.size(), x0 + npoin * xstride);
  const auto moves = [&](long long nb, long long ne) {
    for (long long n = nb; n < ne; ++n) {
      const int* code = codes + n * cstride;
      double* xn = x + n * xstride;
      if (x0) {
        double* x0n = x0 + n * xstride;
        for (std::ptrdiff_t d = 0; d < xstride; ++d) x0n[d] = xn[d];
      }
      for (int d = 0; d < ndime; ++d) {
        const int q = code[d];
        if (q > 0)
          xn[d] += dd[q - 1];
        else if (q != 0)
          xn[d] += increment(q, lambd, fixvl, ddisp, npsdf, nesdf, ftsdf);
      }
    }
  };
  // Four runs a thread, shared as owned runs: a thread that starts late (a
  // busy machine) finds its block taken by the others, not waiting for it.
  const int nth = omp_in_parallel() ? 1 : loop_threads(npoin, loop_grains::position_update);
  const auto run = [&](long long nb, long long ne) {
    moves(nb, ne);
    if (alongside) (*alongside)(nb, ne);
  };
  if (nth <= 1) {
    run(0, npoin);
  } else {
    const int nruns = 4 * nth;
    coract_runs.open(nth, nruns);
    run_working(nth, [&](int tid, int) {
      coract_runs.take(tid, [&](int r) { run(npoin * r / nruns, npoin * (r + 1) / nruns); });
    });
  }

  // Rotations of the nodal systems.
  if (neulr == 1 && ndofn > ndime) {
    for (int n = 1; n <= npoin; ++n) {
      if (!npo_db::naeul(n)) continue;
      const int q = ifpre(ndime + 1, n);
      if (q != 0) euler(1, n) += increment(q, lambd, fixvl, ddisp, npsdf, nesdf, ftsdf);
    }
  } else if (neulr == 9 && ndofn > ndime) {
    const int nrot = ndofn - ndime < 3 ? ndofn - ndime : 3;
    for (int n = 1; n <= npoin; ++n) {
      if (!npo_db::naeul(n)) continue;
      double theta[3] = {0.0, 0.0, 0.0};
      for (int r = 1; r <= nrot; ++r) {
        const int q = ifpre(ndime + r, n);
        if (q != 0) theta[r - 1] = increment(q, lambd, fixvl, ddisp, npsdf, nesdf, ftsdf);
      }
      actrot(euler.ptr(1, n), theta);
    }
  }

  // Constraints whose geometry follows the new positions, masters first.
  if (kinc_db::ndepd > 0) fixdpd(coora, euler);
  if (rfdp_db::nrfdp > 0) fixrfd(coora);
  if (kinc_db::naris > 0) arisfi(kinc_db::naris, coora, kinc_db::nndpd.ptr(1, kinc_db::ndepd + 1), euler);
  if (nsld_db::nnsld > 0) fixsld(coora, euler);
}

}  // namespace vosk
