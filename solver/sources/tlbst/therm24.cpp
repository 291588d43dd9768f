// The heat conduction of TLBST sets: the lumped heat capacities (task
// TLMASS), the heat residual (task TRESID) and the critical thermal
// increment (task TINCDT).
//
// A node carries ctrl_db::ndoft temperature values: one (the sheet), two
// (the bottom and top faces, zeta = -1 and +1) or three (the mid-surface,
// then the bottom and top faces). Through the thickness, zeta = 2z/h, the
// temperature of a node is m + d zeta + c zeta^2: with two values
// m = (T1 + T2)/2, d = (T2 - T1)/2; with three m = T1, d = (T3 - T2)/2,
// c = (T2 + T3)/2 - T1. A value whose equation npo_db::iftmp(j, n) is not
// positive is prescribed and receives nothing.
//
// The residual is the heat leaving each equation: conduction in the sheet
// and through its thickness (the current area and thickness), less the heat
// of the step's plastic work (pwork, from the internal forces), plus the
// thermoelastic heat (the reference area and the section thickness). Its
// loop hands out the elements by a guided schedule of at least one element
// (on as many threads as the set has grains of elements, loop_threads.h);
// each element writes its contributions into its own slots of the set, one
// per vertex and value (rf_force_sums.h), which the equations gather after
// the loop in element order, the same on any number of threads. The factors 1/3 and 1/5 of the
// residual are single-precision values widened to double (the residual's
// established rounding). An element whose current triangle has no area, or
// whose thickness is 0, stops the run after the loop, the first in list
// order named.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "matdb/sec_util.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

namespace {

using sec_util::slot;

// A curve of the material by its place k in props (0: none), with the
// interval where its search starts.
struct therm24_curve {
  const mat_dba::curve* c = nullptr;
  int np = 0, seg = 1;

  void find(const mat_dba::mater& m, int k) {
    int npos = int(slot(m.props, k));
    c = nullptr;
    np = 0;
    seg = 1;
    if (npos <= 0) return;
    mat_dba::cur_point(npos, m.chead.get(), c);
    if (c) np = npos;
  }
  double at(double t) { return mat_dba::inte_cr(c->val, np, t, seg); }
};

// The temperature values of node n, 0 where the model has none.
inline double therm24_value(const rmat& v, int j, int n) {
  return j <= v.size(1) && n <= v.size(2) ? v(j, n) : 0.0;
}

}  // namespace

void tlma24(const ele24* heade, rvec& ymass, const imat& iftmp) {
  const int ndoft = std::clamp(ctrl_db::ndoft, 1, 3);
  const rmat& tempe = npo_db::tempe;
  int osec = -1;
  double h = 0.0, rho = 0.0, cap = 0.0;
  therm24_curve curve;
  for (const ele24* e = heade; e; e = e->next.get()) {
    if (e->matno != osec) {
      osec = e->matno;
      const mat_dba::section& sec = *mat_dba::psecs(osec).p;
      const mat_dba::mater& m = *sec.mtbas;
      h = sec.rprop(1);
      rho = slot(m.prope, 5);
      cap = slot(m.prope, 7);
      curve.find(m, 7);
    }
    double c = cap;
    if (curve.c) {
      double t1 = 0.0, t2 = 0.0;
      for (int i = 1; i <= 3; ++i) {
        t1 += therm24_value(tempe, 1, e->lnods(i));
        if (ndoft == 2) t2 += therm24_value(tempe, 2, e->lnods(i));
      }
      const double t = ndoft == 2 ? 0.5 * (t1 / 3.0 + t2 / 3.0) : t1 / 3.0;
      c = curve.at(t);
    }
    const double ce = h * e->area1 * rho * c / 3.0;
    const double share[3] = {ndoft == 1 ? ce : ndoft == 2 ? ce / 2.0 : 2.0 * ce / 3.0, ndoft == 2 ? ce / 2.0 : ce / 6.0,
                             ce / 6.0};
    for (int i = 1; i <= 3; ++i) {
      const int n = e->lnods(i);
      for (int j = 1; j <= ndoft; ++j) {
        const int q = iftmp(j, n);
        if (q > 0) ymass(q) += share[j - 1];
      }
    }
  }
}

namespace {

// The largest eigenvalue, per unit of the element's conduction over its
// capacity, of one TLBST element's lumped heat system in one in-plane mode:
// g the mode's eigenvalue of the conduction matrix K (0 for the uniform
// mode), s its eigenvalue of I + 1 1^T (4 uniform, 1 otherwise), hh =
// 1/h^2. The through-thickness modes m, d, c of TRESID separate: with two
// values a node d has the capacity of m and the stiffness (g + s hh) / 3;
// with three d has a third of it and g + s hh, and m and c are coupled by
// the capacities 2/3, 1/6, 1/6 of the values (masses [1 1/3; 1/3 1/3],
// stiffness [g g/3; g/3 g/5 + 4 s hh / 9]).
double code24_mode(int ndoft, double g, double s, double hh) {
  if (ndoft == 1) return g;
  if (ndoft == 2) return std::max(g, (g + s * hh) / 3.0);
  const double dd = g / 5.0 + 4.0 * s * hh / 9.0, b = g / 9.0 + dd, c = g * dd - g * g / 9.0;
  const double mc = (b + std::sqrt(std::max(b * b - 8.0 / 9.0 * c, 0.0))) * 9.0 / 4.0;
  return std::max(g + s * hh, mc);
}

}  // namespace

void code24(int nelem, const ele24* heade, double& deltc, const rmat& coord) {
  const int ndoft = std::clamp(ctrl_db::ndoft, 1, 3);
  int osec = -1;
  double thick = 0.0, f = 0.0;
  int k = 0;
  for (const ele24* e = heade; e && k < nelem; e = e->next.get(), ++k) {
    if (e->matno != osec) {
      osec = e->matno;
      const mat_dba::section& sec = *mat_dba::psecs(osec).p;
      const mat_dba::mater& m = *sec.mtbas;
      thick = sec.rprop(1);
      const double cond = slot(m.prope, 8);
      // A material that conducts no heat sets no limit.
      f = cond > 0.0 ? slot(m.prope, 5) * ctrl_db::tmscal * slot(m.prope, 7) / cond : 0.0;
    }
    if (!(f > 0.0)) continue;
    // The current triangle as TRESID forms it: s = x3 - x2, u = x1 - x3,
    // the shape gradients (g, q) in the frame of side s.
    const double* x1 = coord.ptr(1, e->lnods(1));
    const double* x2 = coord.ptr(1, e->lnods(2));
    const double* x3 = coord.ptr(1, e->lnods(3));
    double sv[3], u[3];
    for (int i = 0; i < 3; ++i) {
      sv[i] = x3[i] - x2[i];
      u[i] = x1[i] - x3[i];
    }
    const double l = std::sqrt(sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2]);
    const double h = thick * e->lb;
    if (!(l > 0.0) || !(h > 0.0) || !(e->area1 > 0.0)) continue;  // TRESID stops such an element
    const double p = (sv[0] * u[0] + sv[1] * u[1] + sv[2] * u[2]) / l;
    const double eta = std::sqrt(std::max(u[0] * u[0] + u[1] * u[1] + u[2] * u[2] - p * p, 0.0));
    const double a2 = l * eta;
    if (!(a2 > 0.0)) continue;
    const double g[3] = {l / a2, p / a2, (-l - p) / a2}, q[3] = {0.0, eta / a2, -eta / a2};
    // The conduction matrix g g^T + q q^T has the eigenvalues 0 (uniform)
    // and those of the 2 x 2 matrix of the gradients' products.
    double gg = 0.0, gq = 0.0, qq = 0.0;
    for (int i = 0; i < 3; ++i) {
      gg += g[i] * g[i];
      gq += g[i] * q[i];
      qq += q[i] * q[i];
    }
    const double mean = 0.5 * (gg + qq), rad = std::hypot(0.5 * (gg - qq), gq);
    const double mu1 = mean + rad, mu2 = std::max(mean - rad, 0.0), hh = 1.0 / (h * h);
    const double top = std::max({code24_mode(ndoft, 0.0, 4.0, hh), code24_mode(ndoft, mu1, 1.0, hh),
                                 code24_mode(ndoft, mu2, 1.0, hh)});
    // Conduction k A h (current area and thickness) over the capacity of a
    // vertex, rho tmscal c A1 thick / 3 (reference area, section thickness).
    const double beta = 3.0 * (0.5 * a2) * e->lb / (e->area1 * f);
    if (top > 0.0) deltc = std::min(deltc, 2.0 / (beta * top));
  }
}

namespace {

// The section and material values of one thread, read when the section
// changes between the thread's consecutive elements.
struct therm24_sec {
  int isec = -1;
  double thick = 0.0, kb = 0.0, alpha0 = 0.0, cond0 = 0.0;
  therm24_curve alpha_curve, cond_curve;

  void setup(int is) {
    const mat_dba::section& sec = *mat_dba::psecs(is).p;
    const mat_dba::mater& m = *sec.mtbas;
    isec = is;
    thick = sec.rprop(1);
    kb = slot(m.prope, 4);
    alpha0 = slot(m.prope, 6);
    cond0 = slot(m.prope, 8);
    alpha_curve.find(m, 6);
    cond_curve.find(m, 8);
  }
};

struct alignas(64) therm24_thread {
  therm24_sec sec;
  int bad = INT_MAX;  // the first element of this call with no area or thickness
};

std::vector<std::unique_ptr<therm24_thread>> therm24_pool;

}  // namespace

void tres24(const ele24_set& elset, const rmat& coora, rvec& tresi) {
  const int nelem = elset.nelem;
  if (nelem <= 0) return;
  const float third_f = 1.0f / 3.0f, fifth_f = 1.0f / 5.0f;
  const double third = double(third_f), fifth = double(fifth_f);
  const int ndoft = std::clamp(ctrl_db::ndoft, 1, 3);
  const rmat& tempe = npo_db::tempe;
  const rmat& dtemp = npo_db::dtemp;
  const imat& iftmp = npo_db::iftmp;
  const double tref = ctrl_db::tref;
  const int nth = loop_threads(nelem, loop_grains::tlbst_heat);
  if (int(therm24_pool.size()) < nth) therm24_pool.resize(std::size_t(nth));
  // Slot 3 (j - 1) + i - 1 of an element: value j of vertex i, which
  // belongs to its equation (none for a prescribed value).
  nodal_slots<1>& slots = elset.hslots;
  slots.size(nelem, 3 * ndoft, false);

  run_on_threads(nth, [&](int tid, int /*nt*/) {
    std::unique_ptr<therm24_thread>& own = therm24_pool[std::size_t(tid)];
    if (!own) own = std::make_unique<therm24_thread>();
    therm24_thread& w = *own;
    therm24_sec& sec = w.sec;
    sec.isec = -1;
    w.bad = INT_MAX;
    const double td = ctrl_db::tdtime == 0.0 ? 1.0 : ctrl_db::tdtime;

#pragma omp for schedule(guided, 1)
    for (int ie = 1; ie <= nelem; ++ie) {
      const ele24& e = *elset.pelems(ie).p;
      if (e.matno != sec.isec) sec.setup(e.matno);

      // Gather: positions, modes through the thickness and their sums.
      double x[3][3], m[3] = {}, d[3] = {}, c[3] = {}, dl[3] = {};
      double sm = 0.0, sd = 0.0, sc = 0.0, sdl = 0.0;
      for (int i = 0; i < 3; ++i) {
        const int n = e.lnods(i + 1);
        for (int k = 0; k < 3; ++k) x[i][k] = coora(k + 1, n);
        const double t1 = therm24_value(tempe, 1, n), dt1 = therm24_value(dtemp, 1, n);
        if (ndoft == 1) {
          m[i] = t1;
          dl[i] = dt1;
        } else if (ndoft == 2) {
          const double t2 = therm24_value(tempe, 2, n);
          m[i] = (t1 + t2) / 2.0;
          d[i] = (t2 - t1) / 2.0;
          dl[i] = (dt1 + therm24_value(dtemp, 2, n)) / 2.0;
        } else {
          const double t2 = therm24_value(tempe, 2, n), t3 = therm24_value(tempe, 3, n);
          m[i] = t1;
          d[i] = (t3 - t2) / 2.0;
          c[i] = (t2 + t3) / 2.0 - t1;
          dl[i] = dt1;
        }
        sm += m[i];
        sd += d[i];
        sc += c[i];
        sdl += dl[i];
      }
      double alpha = sec.alpha0, cond = sec.cond0;
      if (sec.alpha_curve.c || sec.cond_curve.c) {
        const double tbar = third * sm;
        if (sec.alpha_curve.c) alpha = sec.alpha_curve.at(tbar);
        if (sec.cond_curve.c) cond = sec.cond_curve.at(tbar);
      }

      // The current triangle: s = x3 - x2, u = x1 - x3, the shape gradients
      // (g, q) in the frame of side s, the conduction matrix K.
      double s[3], u[3];
      for (int k = 0; k < 3; ++k) {
        s[k] = x[2][k] - x[1][k];
        u[k] = x[0][k] - x[2][k];
      }
      const double l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      const double h = sec.thick * e.lb;
      double p = 0.0, eta = 0.0, a2 = 0.0;
      if (l > 0.0) {
        p = (s[0] * u[0] + s[1] * u[1] + s[2] * u[2]) / l;
        eta = std::sqrt(std::max(u[0] * u[0] + u[1] * u[1] + u[2] * u[2] - p * p, 0.0));
        a2 = l * eta;
      }
      if (!(a2 > 0.0) || !(h > 0.0)) {
        // Degenerate: no conduction can be formed; recorded, the stop is
        // made after the loop.
        if (ie < w.bad) w.bad = ie;
        slots.none_from(ie, 0);
        continue;
      }
      const double g[3] = {l / a2, p / a2, (-l - p) / a2};
      const double q[3] = {0.0, eta / a2, -eta / a2};
      double kk[3][3];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) kk[i][j] = g[i] * g[j] + q[i] * q[j];

      // Conduction.
      double rm[3] = {}, rd[3] = {}, rc[3] = {};
      const double vol = 0.5 * a2 * cond * h;
      for (int i = 0; i < 3; ++i) {
        double km = 0.0, kd = 0.0, kc = 0.0;
        for (int j = 0; j < 3; ++j) {
          km += kk[i][j] * m[j];
          kd += kk[i][j] * d[j];
          kc += kk[i][j] * c[j];
        }
        rm[i] = km;
        if (ndoft >= 2) rd[i] = third * kd + (d[i] + sd) / (3.0 * h * h);
        if (ndoft == 3) {
          rm[i] += third * kc;
          rc[i] = third * km + fifth * kc + 4.0 * third * (c[i] + sc) / (3.0 * h * h);
        }
        rm[i] *= vol;
        rd[i] *= vol;
        rc[i] *= vol;
      }

      // The heat of the plastic work, the same at each vertex.
      const double v = sec.thick * e.area1 * third;
      for (int i = 0; i < 3; ++i) {
        rm[i] -= v * e.pwork(1) / td;
        if (ndoft >= 2) rd[i] -= 2.0 * v * e.pwork(2) / h / td;
        if (ndoft == 3) rc[i] -= 4.0 * v * e.pwork(3) / h / h / td;
      }

      // The thermoelastic heat.
      const double gte = sec.kb * alpha * e.area1 * sec.thick / 12.0 / (1.0 + alpha * sm) * alpha * sdl / td;
      const double ss = sm + 4.0 * tref;
      const double g3 = gte * third, g5 = 3.0 * fifth * g3;
      for (int i = 0; i < 3; ++i) {
        rm[i] += gte * (m[i] + ss);
        if (ndoft >= 2) rd[i] += g3 * (d[i] + sd);
        if (ndoft == 3) {
          rm[i] += g3 * (c[i] + sc);
          rc[i] += g3 * (m[i] + ss) + g5 * (c[i] + sc);
        }
      }

      // Assembly into the equations of the vertices' values.
      for (int i = 0; i < 3; ++i) {
        const int n = e.lnods(i + 1);
        double r[3];
        if (ndoft == 1) {
          r[0] = rm[i];
        } else if (ndoft == 2) {
          r[0] = (rm[i] - rd[i]) / 2.0;
          r[1] = (rm[i] + rd[i]) / 2.0;
        } else {
          r[0] = rm[i] - rc[i];
          r[1] = (rc[i] - rd[i]) / 2.0;
          r[2] = (rd[i] + rc[i]) / 2.0;
        }
        for (int j = 1; j <= ndoft; ++j) {
          const int eq = iftmp(j, n);
          if (eq > 0)
            *slots.at(ie, 3 * (j - 1) + i, eq) = r[j - 1];
          else
            slots.none(ie, 3 * (j - 1) + i);
        }
      }
    }

    // The equations gather their slots in element order, the table renewed
    // first when a slot's equation changed.
    slots.refresh();
    slots_gather(slots, tresi);
  });

  int bad = INT_MAX;
  for (const auto& w : therm24_pool)
    if (w) bad = std::min(bad, w->bad);
  if (bad != INT_MAX)
    runen3("TRES24: ELEMENT " + std::to_string(elset.pelems(bad).p->numel) + " OF TLBST SET " +
           std::string(trim(elset.sname)) + " HAS NO AREA OR NO THICKNESS: ITS HEAT CONDUCTION CANNOT BE FORMED");
}

}  // namespace vosk::ele24_db
