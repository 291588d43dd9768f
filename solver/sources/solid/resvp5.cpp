// Internal forces of a SOLID set (task RESVPL): the stress of every Gauss
// point from the inverse left Cauchy-Green tensor pushed forward over the
// step, and the forces sum B^T sigma dV in the current configuration.
//
// In parallel over the elements (loop_grains::solid): thread t of T takes
// the elements t chunk + 1 to (t + 1) chunk with chunk = ceil(nelem / T)
// (schedule(static, chunk)); each element writes its 24 forces into its own
// slots, which the nodes gather after the loop in element order, so that
// the residual is the same on any number of threads and in every run.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <omp.h>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "lbst/rf_force_sums.h"
#include "matdb/mat_dba.h"
#include "matdb/prop_slots.h"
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

namespace {

// The work of one thread of the loop, kept for the run: no set has more
// than eight points.
struct alignas(64) resvp5_thread {
  double cartd[24 * 8] = {}, dvolu[8] = {}, bivol[8] = {}, bmatx[3 * 8 * 6] = {};
  double eload[24] = {}, elcod[24] = {}, eldis[24] = {};
  const mat_dba::section* sec = nullptr;
  bool rubber = false;
  int osec = -1;  // the section of sec and mc
  solid_consts mc;
};

std::vector<std::unique_ptr<resvp5_thread>> resvp5_pool;

// The sections of the set's elements, checked before the loop in element
// order as the stress routines meet them: a position without a section and
// material, a material that the family does not compute or a submodel its
// routines do not have stops the run with their messages.
void resvp5_sections(const ivec& matno, int nelem) {
  int osec = -1;
  for (int e = 1; e <= nelem; ++e) {
    const int s = matno(e) % 1000;
    if (s == osec) continue;
    osec = s;
    if (s < 1 || s > int(mat_dba::psecs.size()) || !mat_dba::psecs(s).p || !mat_dba::psecs(s).p->mtbas)
      runen3("RESVP5: NO SECTION WITH A MATERIAL AT POSITION " + std::to_string(s));
    const mat_dba::mater& m = *mat_dba::psecs(s).p->mtbas;
    const int model = m.matdef(slots::md::model);
    if (m.mtype != 3 && m.mtype != 12 && m.mtype != 92) runen3(" matyp " + std::to_string(m.mtype));
    if ((m.mtype == 3 && (model < 1 || model > 5)) || (m.mtype == 12 && (model < 1 || model > 2)))
      runen3(" Wrong submodel " + std::to_string(model));
  }
}

// The stresses and forces of element e on thread work w into eload; false
// when a point failed (its forces up to that point are in eload).
bool resvp5_element(resvp5_thread& w, const rmat& coorc, const rmat& coora, rmat& strsg, const rvec& weigp,
                    const rarr3& deriv, const imat& lnods, const ivec& matno, int e, int ngaus, double dtime) {
  const int s = matno(e) % 1000;
  const bool newmt = s != w.osec;
  if (newmt) {
    w.sec = mat_dba::psecs(s).p;
    w.rubber = w.sec->mtbas->mtype == 12;
    w.osec = s;
  }
  const bool bbar = matno(e) < 1000;
  const double* xa = coora.data();
  const double* xc = coorc.data();
  const std::ptrdiff_t ra = coora.size(1), rc = coorc.size(1);
  const int* ln = lnods.ptr(1, e);
  for (int n = 0; n < 8; ++n) {
    const double* a = xa + (ln[n] - 1) * ra;
    const double* c = xc + (ln[n] - 1) * rc;
    for (int i = 0; i < 3; ++i) {
      w.elcod[3 * n + i] = a[i];
      w.eldis[3 * n + i] = a[i] - c[i];
    }
  }
  // A point the stress routine did not reach (a failed Jacobian) adds
  // nothing.
  std::fill(w.dvolu, w.dvolu + 8, 0.0);
  double* col = strsg.ptr(1, (e - 1) * ngaus + 1);
  int stop = 0;
  if (w.rubber)
    strrub(*w.sec, newmt, ngaus, 6, e, w.elcod, w.eldis, col, weigp, deriv, stop, dtime, w.cartd, w.dvolu, w.mc);
  else
    stress3d(*w.sec, newmt, ngaus, 6, bbar, e, w.elcod, w.eldis, col, weigp, deriv, stop, dtime, w.cartd, w.dvolu,
             w.bivol, w.mc);

  double* eload = w.eload;
  std::fill(eload, eload + 24, 0.0);
  for (int g = 0; g < ngaus; ++g) {
    bmatx5(w.bmatx, w.cartd + 24 * g);
    const double* sg = col + nstrsg * g;
    double st[6];
    for (int m = 0; m < 6; ++m) st[m] = sg[m] * w.dvolu[g];
    // eload(3(n-1)+i) += sum over m of B(i, n, m) st(m), the non-zero terms in m order
    for (int n = 0; n < 8; ++n) {
      const double* b = w.bmatx + 3 * n;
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
  return stop == 0;
}

}  // namespace

void resvp5(const rmat& coorc, const rmat& coora, rmat& resid, rmat& strsg, const rvec& weigp, const rarr3& deriv,
            const imat& lnods, const ivec& matno, int nelem, int ngaus, int /*ndofn*/, int& istop, double dtime,
            nodal_slots<3>& slots) {
  if (nelem <= 0) return;
  resvp5_sections(matno, nelem);
  const std::size_t most = std::size_t(std::max(omp_get_max_threads(), 1));
  if (resvp5_pool.size() < most) resvp5_pool.resize(most);
  for (auto& p : resvp5_pool) {
    if (!p) p = std::make_unique<resvp5_thread>();
    p->osec = -1;  // the constants loaded again for every call
  }
  slots.size(nelem, 8, false);
  // The first element in loop order whose point failed: it adds the forces
  // of the points before, the elements after it add nothing, as in a serial
  // pass whose raised istop ends every later element at its first point
  // (already raised on entry: no element adds anything).
  std::atomic<int> first_failed{istop == 1 ? 0 : INT_MAX};
  const int nth = loop_threads(nelem, loop_grains::solid);
  run_on_threads(nth, [&](int tid, int nt) {
    const int chunk = (nelem + nt - 1) / nt;
    resvp5_thread& w = *resvp5_pool[std::size_t(tid)];
#pragma omp for schedule(static, chunk)
    for (int e = 1; e <= nelem; ++e) {
      if (e > first_failed.load(std::memory_order_relaxed)) continue;
      if (!resvp5_element(w, coorc, coora, strsg, weigp, deriv, lnods, matno, e, ngaus, dtime)) {
        int seen = first_failed.load(std::memory_order_relaxed);
        while (e < seen && !first_failed.compare_exchange_weak(seen, e, std::memory_order_relaxed)) {
        }
      }
      const int* ln = lnods.ptr(1, e);
      for (int n = 0; n < 8; ++n) {
        double* f = slots.at(e, n, ln[n]);
        for (int i = 0; i < 3; ++i) f[i] = w.eload[3 * n + i];
      }
    }
    // The nodes gather their slots in element order (up to the first that
    // failed), the table renewed first when a slot's node changed.
    slots.refresh();
    slots_gather(slots, std::min(nelem, first_failed.load(std::memory_order_relaxed)), resid);
  });
  if (first_failed.load() != INT_MAX) istop = 1;
  jacob5_pending_stop();
}

}  // namespace vosk::ele05_db
