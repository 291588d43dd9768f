// Heat conduction in rigid bodies of solid elements (lumped capacities,
// conduction residual and the stable heat step) from the Gauss-point
// geometry of GAUSSC, and the boundary of any rigid body handed to the
// surface database.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "auxil/loop_threads.h"
#include "auxil/slot_loop.h"
#include "auxil/surf03.h"
#include "auxil/sym_eigen.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"
#include "solid/shape_library.h"

namespace vosk::ele10_db {

namespace {

constexpr int most_nodes = 8;

// The heat values of one section: thickness (plane stress only), density,
// capacity and conductivity, and the curves of the last two (null: none).
struct heat10_props {
  double t = 1.0, rho = 0.0, c = 0.0, k = 0.0;
  const mat_dba::curve* ccurve = nullptr;
  const mat_dba::curve* kcurve = nullptr;
};

// The curve at list position slot (a real, truncated) of the material;
// null when there is none or it has no points.
const mat_dba::curve* heat10_curve(const mat_dba::mater& m, int slot) {
  if (m.props.size() < slot) return nullptr;
  int npos = int(m.props(slot));
  if (npos <= 0) return nullptr;
  const mat_dba::curve* c = nullptr;
  mat_dba::cur_point(npos, m.chead.get(), c);
  return c && c->np > 0 ? c : nullptr;
}

// The values of the section at position isec of the section list, for a
// body of kind ntype in an ndime model.
heat10_props heat10_of(int isec, int ntype, int ndime) {
  const mat_dba::section& sec = *mat_dba::psecs(isec).p;
  const mat_dba::mater& m = *sec.mtbas;
  heat10_props p;
  if (ndime == 2 && ntype == 1) p.t = sec.rprop(1);
  p.rho = m.prope.size() >= 5 ? m.prope(5) : 0.0;
  p.c = m.prope.size() >= 7 ? m.prope(7) : 0.0;
  p.k = m.prope.size() >= 8 ? m.prope(8) : 0.0;
  p.ccurve = heat10_curve(m, 7);
  p.kcurve = heat10_curve(m, 8);
  return p;
}

double heat10_at(const mat_dba::curve& c, double temp) {
  int seg = 1;
  return mat_dba::inte_cr(c.val, c.np, temp, seg);
}

}  // namespace

void tlma10(int nelem, int ntype, int ndime, int nnode, int ngaus, const imat& lnods, const rmat& dvolu,
            const rmat& shape, const ivec& matno, rvec& ymass, const imat& iftmp) {
  if (nelem < 1) return;
  const rmat& tempe = npo_db::tempe;
  int osec = -1;
  heat10_props p;
  for (int e = 1; e <= nelem; ++e) {
    if (matno(e) != osec) {
      osec = matno(e);
      p = heat10_of(osec, ntype, ndime);
    }
    double cv = p.t * p.rho * p.c;
    if (p.ccurve) {
      double mean = 0.0;
      for (int k = 1; k <= nnode; ++k) mean += tempe(1, lnods(k, e));
      cv = p.t * p.rho * heat10_at(*p.ccurve, mean / nnode);
    }
    for (int k = 1; k <= nnode; ++k) {
      const int q = iftmp(1, lnods(k, e));
      if (q <= 0) continue;
      double m = 0.0;
      for (int g = 1; g <= ngaus; ++g) m += shape(k, g) * cv * dvolu(g, e);
      ymass(q) += m;
    }
  }
}

namespace {

// The section in hand of one thread of the conduction and step loops, and
// its smallest step.
struct alignas(64) tres10_thread {
  int osec = -1;
  heat10_props p;
  double dtmin = 0.0;
};
std::vector<tres10_thread> tres10_pool;

}  // namespace

void tres10(int ngaus, int nnode, int nelem, int ndime, int ntype, const ivec& matno, const imat& lnods,
            const rmat& shape, const rarr4& cartd, const rmat& dvolu, rvec& tresi, nodal_slots<1>& slots) {
  if (nelem < 1) return;
  const rmat& tempe = npo_db::tempe;
  const imat& iftmp = npo_db::iftmp;
  const int nth = loop_threads(nelem, loop_grains::rigid_heat);
  if (int(tres10_pool.size()) < nth) tres10_pool.resize(std::size_t(nth));
  for (tres10_thread& w : tres10_pool) w.osec = -1;
  slot_loop(nelem, nnode, nth, slots, tresi, [&](int tid, int e) {
    tres10_thread& w = tres10_pool[std::size_t(tid)];
    if (matno(e) != w.osec) {
      w.osec = matno(e);
      w.p = heat10_of(w.osec, ntype, ndime);
    }
    const heat10_props& p = w.p;
    double t[most_nodes], h[most_nodes];
    for (int k = 0; k < nnode; ++k) {
      t[k] = tempe(1, lnods(k + 1, e));
      h[k] = 0.0;
    }
    for (int g = 1; g <= ngaus; ++g) {
      double cond = p.k;
      if (p.kcurve) {
        double tg = 0.0;
        for (int k = 0; k < nnode; ++k) tg += shape(k + 1, g) * t[k];
        cond = heat10_at(*p.kcurve, tg);
      }
      const double dv = p.t * dvolu(g, e) * cond;
      const double* cd = cartd.ptr(1, 1, g, e);  // cd[j nnode + k]: d N_k / d x_j
      double q[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < ndime; ++j)
        for (int k = 0; k < nnode; ++k) q[j] += cd[j * nnode + k] * t[k];
      for (int k = 0; k < nnode; ++k) {
        double v = 0.0;
        for (int j = 0; j < ndime; ++j) v += cd[j * nnode + k] * q[j];
        h[k] += dv * v;
      }
    }
    // The slots by temperature equation: a node without one adds nothing.
    for (int k = 1; k <= nnode; ++k) {
      const int n = lnods(k, e);
      const int eq = n == 0 ? 0 : iftmp(1, n);
      if (eq > 0)
        *slots.at(e, k - 1, eq) = h[k - 1];
      else
        slots.none(e, k - 1);
    }
    return true;
  });
}

void surf10(const imat& lnods, int nelem, int nnode, int ndime, int ntype) {
  if (!surf_db::surfa) return;
  cont_srf& sf = *surf_db::surfa;
  const auto segment = [&](int a, int b, int c, int d) {
    auto seg = surf_db::new_seg();
    seg->nodes(1) = a;
    seg->nodes(2) = b;
    seg->nodes(3) = c;
    seg->nodes(4) = d;
    surf_db::add_seg(std::move(seg), sf.head, sf.tail);
  };
  if (ntype == 0) {
    surf_db::delete_seg(sf.head, sf.tail);
    for (int k = 1; k <= nnode; ++k) segment(lnods(k, 1), 0, 0, 0);
    sf.nelem = nnode;
  } else if (ntype >= 1 && ntype <= 3) {
    if (ndime == 3 && nnode == 6) runen3("SURF10: BOUNDARY OF PRISM RIGID BODIES NOT AVAILABLE");
    if (ndime == 3)
      surf05(lnods, nelem, nnode);
    else
      surf03(lnods, nnode, nelem);
  } else if (ntype <= 6) {
    surf_db::delete_seg(sf.head, sf.tail);
    for (int e = 1; e <= nelem; ++e) {
      if (ndime == 2 && nnode == 3) {
        segment(lnods(1, e), lnods(2, e), 0, 0);
        segment(lnods(2, e), lnods(3, e), 0, 0);
      } else if (ndime == 2) {
        segment(lnods(1, e), lnods(2, e), 0, 0);
      } else {
        segment(lnods(1, e), lnods(2, e), lnods(3, e), nnode == 4 ? lnods(4, e) : 0);
      }
    }
    sf.nelem = ndime == 2 && nnode == 3 ? 2 * nelem : nelem;
  }
}

void code10(int nelem, int nnode, int ndime, int ntype, int ngaus, const imat& lnods, const ivec& matno,
            const rmat& shape, const rarr4& cartd, const rmat& dvolu, double& dtime, const rmat& coord) {
  constexpr double huge = std::numeric_limits<double>::max();
  static constexpr int hexa_edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                            {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
  static constexpr int quad_pairs[6][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}, {2, 4}};
  static constexpr int tria_pairs[3][2] = {{1, 2}, {2, 3}, {3, 1}};
  const bool gauss = ngaus > 0 && shape.allocated() && cartd.allocated() && dvolu.allocated() &&
                     dvolu.size(2) >= nelem;
  // Each thread's smallest step over its block of elements, then the
  // smallest of those: a minimum, the same on any thread count.
  const int nth = loop_threads(nelem, loop_grains::rigid_heat_step);
  if (int(tres10_pool.size()) < nth) tres10_pool.resize(std::size_t(nth));
  for (tres10_thread& w : tres10_pool) {
    w.osec = -1;
    w.dtmin = huge;
  }
  const auto element = [&](tres10_thread& w, int e) -> double {
    if (matno(e) != w.osec) {
      w.osec = matno(e);
      w.p = heat10_of(w.osec, ntype, ndime);
      w.p.rho *= ctrl_db::tmscal;
    }
    const heat10_props& p = w.p;
    if (p.k == 0.0) return huge;  // no conduction, no limit
    const auto d2 = [&](int a, int b) {
      double s = 0.0;
      for (int i = 1; i <= ndime; ++i) {
        const double d = coord(i, lnods(b, e)) - coord(i, lnods(a, e));
        s += d * d;
      }
      return s;
    };
    const auto shortest = [&](const int(*pairs)[2], int n) {
      double h2 = huge;
      for (int i = 0; i < n; ++i) {
        const double s = d2(pairs[i][0], pairs[i][1]);
        if (s > 0.0 && s < h2) h2 = s;
      }
      return h2;
    };
    double h2 = huge;
    if (ndime == 2 && nnode == 3)
      h2 = shortest(tria_pairs, 3);
    else if (ndime == 2 && nnode == 4)
      h2 = shortest(quad_pairs, 6);
    else if (ndime == 3 && nnode == 8)
      h2 = shortest(hexa_edges, 12);
    else if (ndime == 3 && nnode == 4) {
      // the smallest height: 3 V / area over the four faces
      double x[4][3];
      for (int a = 0; a < 4; ++a)
        for (int i = 0; i < 3; ++i) x[a][i] = coord(i + 1, lnods(a + 1, e));
      const auto sub = [](const double* a, const double* b, double* r) {
        for (int i = 0; i < 3; ++i) r[i] = a[i] - b[i];
      };
      const auto cross = [](const double* a, const double* b, double* r) {
        r[0] = a[1] * b[2] - a[2] * b[1];
        r[1] = a[2] * b[0] - a[0] * b[2];
        r[2] = a[0] * b[1] - a[1] * b[0];
      };
      double u[3], v[3], w[3], n[3];
      sub(x[1], x[0], u);
      sub(x[2], x[0], v);
      sub(x[3], x[0], w);
      cross(u, v, n);
      const double vol6 = std::abs(n[0] * w[0] + n[1] * w[1] + n[2] * w[2]);
      static constexpr int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
      double hmin = huge;
      for (const auto& f : faces) {
        sub(x[f[1]], x[f[0]], u);
        sub(x[f[2]], x[f[0]], v);
        cross(u, v, n);
        const double area2 = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);  // twice the area
        if (area2 > 0.0) hmin = std::min(hmin, vol6 / area2);                    // 3 V / A
      }
      if (hmin > 0.0 && hmin < huge) h2 = hmin * hmin;
    }
    double dt = h2 < huge ? 0.5 * h2 * p.rho * p.c / p.k : huge;

    // The length estimate lies above the stable limit of distorted (and of
    // some regular) elements: the limit 2 / lambda_max of the element's
    // lumped system C^-1 K, with C and K as TLMASS and TRESID form them,
    // bounds it.
    if (gauss && nnode <= most_nodes) {
      // A node the element names twice is one node, as the assembly makes it.
      int slot[most_nodes], m = 0;
      for (int a = 0; a < nnode; ++a) {
        slot[a] = m;
        for (int b = 0; b < a; ++b)
          if (lnods(b + 1, e) == lnods(a + 1, e)) slot[a] = slot[b];
        if (slot[a] == m) ++m;
      }
      double kmat[most_nodes * most_nodes] = {}, cap[most_nodes] = {};
      for (int g = 1; g <= ngaus; ++g) {
        const double dv = p.t * dvolu(g, e);
        const double* cd = cartd.ptr(1, 1, g, e);
        for (int a = 0; a < nnode; ++a) {
          cap[slot[a]] += shape(a + 1, g) * dv * p.rho * p.c;
          for (int b = 0; b < nnode; ++b) {
            double s = 0.0;
            for (int j = 0; j < ndime; ++j) s += cd[j * nnode + a] * cd[j * nnode + b];
            kmat[slot[a] * m + slot[b]] += p.k * dv * s;
          }
        }
      }
      bool ok = m >= 2;
      for (int a = 0; a < m; ++a) {
        if (!(cap[a] > 0.0)) ok = false;
        cap[a] = ok ? 1.0 / std::sqrt(cap[a]) : 0.0;
      }
      if (ok) {
        for (int a = 0; a < m; ++a)
          for (int b = 0; b < m; ++b) kmat[a * m + b] *= cap[a] * cap[b];
        const double top = sym_largest_eigenvalue(kmat, m);
        if (top > 0.0) dt = std::min(dt, 2.0 / top);
      }
    }
    return dt;
  };
  run_on_threads(nth, [&](int tid, int nt) {
    tres10_thread& w = tres10_pool[std::size_t(tid)];
    const int chunk = (nelem + nt - 1) / nt;
#pragma omp for schedule(static, chunk)
    for (int e = 1; e <= nelem; ++e) w.dtmin = std::min(w.dtmin, element(w, e));
  });
  for (int t = 0; t < nth; ++t) dtime = std::min(dtime, tres10_pool[std::size_t(t)].dtmin);
}

}  // namespace vosk::ele10_db
