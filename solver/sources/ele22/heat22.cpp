// Element computations of HEAT3 sets: integration rule and shape functions,
// lumped heat capacities, conduction residual with heat source, critical
// thermal step and mechanical lumped masses. Per element only fixed-size
// arrays; section values are looked up when the section number changes.
// The capacities and the residual run in parallel over the elements
// (loop_grains::heat3, heat22_loop), the same bits on any number of
// threads.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "auxil/shape_functions.h"
#include "auxil/sym_eigen.h"
#include "ele22/ele22_db.h"
#include "ele22/heat22_props.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/functs.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "solid/shape_library.h"

namespace vosk::ele22_db {

namespace {

constexpr int heat3_max = 8;  // nodes of the largest element

// Node coordinates of element e, elcod(3, nnode).
void heat3_gather(const ele22_set& s, const rmat& coora, int e, double* elcod) {
  for (int a = 1; a <= s.nnode; ++a)
    for (int i = 1; i <= 3; ++i) elcod[(a - 1) * 3 + i - 1] = coora(i, s.lnods(a, e));
}

int heat3_points(const ele22_set& s) { return s.ngaus * s.ngaus * s.ngaus; }

// Weight of point l = ((i-1) ngaus + (j-1)) ngaus + k: the product of the
// one-direction weights (hexahedra), the single weight (tetrahedra).
double heat3_weight(const ele22_set& s, int l) {
  if (s.nnode != 8) return s.weigp[0];
  const int g = s.ngaus, m = l - 1;
  return s.weigp[m / (g * g)] * s.weigp[(m / g) % g] * s.weigp[m % g];
}

// A non-positive Jacobian where the computation cannot go on: jacob5 has
// reported it, the run stops naming the element.
[[noreturn]] void heat3_volume_stop(std::string_view who, const ele22_set& s, int e) {
  runen3(std::string(who) + ": ZERO OR NEGATIVE VOLUME IN ELEMENT " + std::to_string(e) + " OF HEAT3 SET " +
         std::string(trim(s.sname)));
}

// The Cartesian derivatives cartd (component i of node a at i nnode + a)
// and the determinant of the Jacobian at one point, as jacob5 forms them,
// without its report: 0 where the determinant is not positive.
double heat3_cartesian(const double* deriv, const double* elcod, int nnode, double* cartd) {
  double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // a[i][j] = d x_i / d xi_j
  for (int n = 0; n < nnode; ++n)
    for (int j = 0; j < 3; ++j) {
      const double d = deriv[j * nnode + n];
      for (int i = 0; i < 3; ++i) a[i][j] += elcod[n * 3 + i] * d;
    }
  double inv[3][3];  // inv[j][i] = d xi_j / d x_i
  inv[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  inv[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  inv[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * inv[0][0] + a[0][1] * inv[1][0] + a[0][2] * inv[2][0];
  if (!(det > 0.0)) return 0.0;
  inv[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  inv[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  inv[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  inv[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  inv[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  inv[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  for (int n = 0; n < nnode; ++n)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int j = 0; j < 3; ++j) v += deriv[j * nnode + n] * inv[j][i];
      cartd[i * nnode + n] = v / det;
    }
  return det;
}

// The stability limit 2 / lambda_max of element e's lumped system C^-1 K
// per unit rho c / k, with the capacities C as TLMASS lumps them and the
// conduction K as TRESID integrates it (the set's rule) at the node
// coordinates elcod. Nodes the element names twice are one node, as the
// assembly makes them. 0 when a point has no positive Jacobian or the
// element one node (TLMASS and TRESID stop such an element).
double heat3_limit(const ele22_set& s, const double* elcod, int e) {
  const int nnode = s.nnode, npts = heat3_points(s);
  int slot[heat3_max], m = 0;
  for (int a = 0; a < nnode; ++a) {
    slot[a] = m;
    for (int b = 0; b < a; ++b)
      if (s.lnods(b + 1, e) == s.lnods(a + 1, e)) slot[a] = slot[b];
    if (slot[a] == m) ++m;
  }
  if (m < 2) return 0.0;
  double kmat[heat3_max * heat3_max] = {}, d[heat3_max] = {}, cap[heat3_max] = {}, cartd[3 * heat3_max];
  double vol = 0.0;
  for (int l = 1; l <= npts; ++l) {
    const double det = heat3_cartesian(s.deriv.ptr(1, 1, l), elcod, nnode, cartd);
    if (!(det > 0.0)) return 0.0;
    const double dv = heat3_weight(s, l) * det;
    for (int a = 0; a < nnode; ++a) {
      if (nnode == 8) {
        const double n = s.shape(a + 1, l);
        d[a] += n * n * n * dv;
      } else {
        d[a] = dv / 4.0;
      }
      // the element matrix on and above its diagonal, mirrored below
      for (int b = a; b < nnode; ++b) {
        const double kab = dv * (cartd[a] * cartd[b] + cartd[nnode + a] * cartd[nnode + b] +
                                 cartd[2 * nnode + a] * cartd[2 * nnode + b]);
        kmat[slot[a] * m + slot[b]] += kab;
        if (b != a) kmat[slot[b] * m + slot[a]] += kab;
      }
    }
    vol += dv;
  }
  double sum = 0.0;
  for (int a = 0; a < nnode; ++a) sum += d[a];
  for (int a = 0; a < nnode; ++a) cap[slot[a]] += d[a] * (vol / sum);
  // A = C^-1/2 K C^-1/2 is symmetric with the eigenvalues of C^-1 K.
  for (int i = 0; i < m; ++i) {
    if (!(cap[i] > 0.0)) return 0.0;
    cap[i] = 1.0 / std::sqrt(cap[i]);
  }
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) kmat[i * m + j] *= cap[i] * cap[j];
  const double top = sym_largest_eigenvalue(kmat, m);
  return top > 0.0 ? 2.0 / top : 0.0;
}

}  // namespace

void rule22(ele22_set& s) {
  if (s.nnode == 8) {
    gaussq(s.ngaus, s.posgp, s.weigp);
  } else if (s.ngaus == 1) {  // one point at the centroid
    s.posgp[0] = 0.25;
    s.weigp[0] = 1.0 / 6.0;
  }
  const int g = s.ngaus;
  for (int i = 1; i <= g; ++i)
    for (int j = 1; j <= g; ++j)
      for (int k = 1; k <= g; ++k) {
        const int l = ((i - 1) * g + (j - 1)) * g + k;
        shape5(s.deriv.ptr(1, 1, l), s.shape.ptr(1, l), s.posgp[i - 1], s.posgp[j - 1], s.posgp[k - 1], s.nnode);
      }
}

void gaus22(ele22_set& s, const rmat& coora, int& istop) {
  rule22(s);
  // Every element is checked; a failure is reported by jacob5 and raises
  // istop after the pass, for the caller to stop.
  int bad = 0;
  double elcod[3 * heat3_max], cartd[3 * heat3_max], jac = 0.0;
  const int npts = heat3_points(s);
  for (int e = 1; e <= s.nelem; ++e) {
    heat3_gather(s, coora, e, elcod);
    for (int l = 1; l <= npts; ++l) jacob5(cartd, s.deriv.ptr(1, 1, l), jac, elcod, s.nnode, e, bad);
  }
  if (bad) istop = 1;
}

namespace {

std::vector<std::unique_ptr<heat22_thread>> heat3_pool;  // the heat loops' threads

// The Jacobian of point l of element e: with stops, jacob5 with its report
// and the stop of who on a non-positive one; else false there.
template <bool stops>
bool heat3_point(std::string_view who, const ele22_set& s, int e, int l, const double* elcod, double* cartd,
                 double& jac) {
  if constexpr (stops) {
    int bad = 0;
    jacob5(cartd, s.deriv.ptr(1, 1, l), jac, elcod, s.nnode, e, bad);
    if (bad) heat3_volume_stop(who, s, e);
    return true;
  } else {
    return jacob5_quiet(cartd, s.deriv.ptr(1, 1, l), jac, elcod, s.nnode);
  }
}

// The capacities of element e into val(nnode), at(nnode) their equations.
template <bool stops>
bool heat3_capacity_element(const ele22_set& s, const rmat& coora, const imat& iftmp, heat22_sections& sections,
                            int e, double* val, int* at) {
  const int nnode = s.nnode, npts = heat3_points(s);
  double elcod[3 * heat3_max], cartd[3 * heat3_max], d[heat3_max];
  const heat22_props& p = sections.of(s.matno(e));
  const double rc = p.rho * p.c;
  heat3_gather(s, coora, e, elcod);
  std::fill(d, d + nnode, 0.0);
  double vol = 0.0;
  for (int l = 1; l <= npts; ++l) {
    double jac = 0.0;
    if (!heat3_point<stops>("LUMA22", s, e, l, elcod, cartd, jac)) return false;
    const double dv = heat3_weight(s, l) * jac;
    if (nnode == 8) {
      for (int a = 1; a <= nnode; ++a) {
        const double n = s.shape(a, l);
        d[a - 1] += n * n * n * dv;  // the cube of the shape function
      }
    } else {
      for (int a = 0; a < nnode; ++a) d[a] = dv / 4.0;
    }
    vol += dv;
  }
  double sum = 0.0;
  for (int a = 0; a < nnode; ++a) sum += d[a];
  const double f = (vol / sum) * rc;
  for (int a = 1; a <= nnode; ++a) {
    const int n = s.lnods(a, e);
    val[a - 1] = d[a - 1] * f;
    at[a - 1] = n == 0 ? 0 : std::max(iftmp(1, n), 0);
  }
  return true;
}

// The residual of element e into val(nnode), at(nnode) its equations; wl
// the point weights, qg the heat source.
template <bool stops>
bool heat3_residual_element(const ele22_set& s, const rmat& tempe, const rmat& coora, const imat& iftmp,
                            const double* wl, double qg, heat22_sections& sections, int e, double* val, int* at) {
  const int nnode = s.nnode, npts = heat3_points(s), ndime = std::min(ctrl_db::ndime, 3);
  double elcod[3 * heat3_max], cartd[3 * heat3_max], t[heat3_max], f[heat3_max], r[heat3_max];
  const double cond = sections.of(s.matno(e)).k;
  heat3_gather(s, coora, e, elcod);
  std::fill(r, r + nnode, 0.0);
  std::fill(f, f + nnode, 0.0);
  for (int a = 1; a <= nnode; ++a) t[a - 1] = tempe(1, s.lnods(a, e));
  for (int l = 1; l <= npts; ++l) {
    double jac = 0.0;
    if (!heat3_point<stops>("HEAT22", s, e, l, elcod, cartd, jac)) return false;
    const double dv = wl[l - 1] * jac;
    if (qg != 0.0)
      for (int a = 1; a <= nnode; ++a) f[a - 1] += s.shape(a, l) * dv;
    // K T with K = sum of k dV B B^T, taken as k dV B (B^T T): the
    // temperature gradient at the point, then its flux into the nodes
    double grad[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < ndime; ++i)
      for (int a = 0; a < nnode; ++a) grad[i] += cartd[i * nnode + a] * t[a];
    const double kdv = cond * dv;
    for (int a = 0; a < nnode; ++a) {
      double v = 0.0;
      for (int i = 0; i < ndime; ++i) v += cartd[i * nnode + a] * grad[i];
      r[a] += kdv * v;
    }
  }
  for (int a = 1; a <= nnode; ++a) {
    const int n = s.lnods(a, e);
    val[a - 1] = r[a - 1] - qg * f[a - 1];
    at[a - 1] = n == 0 ? 0 : std::max(iftmp(1, n), 0);
  }
  return true;
}

}  // namespace

void luma22(const ele22_set& s, const rmat& coora, const imat& iftmp, rvec& tmass) {
  heat22_loop("HEAT3", s.matno, s.nelem, s.nnode, loop_grains::heat3, heat3_pool, s.hslots, tmass,
              [&](heat22_sections& sections, int e, double* val, int* at, auto stops) {
                return heat3_capacity_element<decltype(stops)::value>(s, coora, iftmp, sections, e, val, at);
              });
}

void heat22(const ele22_set& s, const rmat& tempe, const rmat& coora, const imat& iftmp, rvec& tresi,
            double ttime) {
  const int npts = heat3_points(s);
  double qg = s.hgs;
  if (s.lcur > 0) qg *= functs(s.lcur, ttime);
  double wl[heat3_max];  // point weights (at most 2 x 2 x 2 points)
  for (int l = 1; l <= npts; ++l) wl[l - 1] = heat3_weight(s, l);
  heat22_loop("HEAT3", s.matno, s.nelem, s.nnode, loop_grains::heat3, heat3_pool, s.hslots, tresi,
              [&](heat22_sections& sections, int e, double* val, int* at, auto stops) {
                return heat3_residual_element<decltype(stops)::value>(s, tempe, coora, iftmp, wl, qg, sections, e,
                                                                      val, at);
              });
}

void code22(const ele22_set& s, const rmat& coora, double& dtime) {
  static constexpr int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {5, 6}, {6, 7},
                                       {7, 8}, {5, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
  const int ndime = std::min(ctrl_db::ndime, 3);
  double elcod[3 * heat3_max];
  heat22_sections sections("HEAT3");
  for (int e = 1; e <= s.nelem; ++e) {
    const heat22_props& p = sections.of(s.matno(e));
    if (p.k == 0.0) continue;  // no conduction, no limit
    heat3_gather(s, coora, e, elcod);
    double l2;
    if (s.nnode == 8) {
      l2 = std::numeric_limits<double>::max();
      for (const auto& ed : edges) {
        double d2 = 0.0;
        for (int i = 0; i < ndime; ++i) {
          const double d = elcod[(ed[1] - 1) * 3 + i] - elcod[(ed[0] - 1) * 3 + i];
          d2 += d * d;
        }
        if (d2 > 0.0 && d2 < l2) l2 = d2;
      }
    } else {
      const double h = hmin(elcod);
      l2 = h * h;
    }
    // The edge (or height) step is the stability limit of a box but lies
    // above it for a skewed or wedge-shaped hexahedron (3.4 times for a
    // prism of 45-degree rhombi) and for a tetrahedron (4/3 for a regular
    // one): the smaller of the two.
    double dt = p.rho * p.c * (0.5 * l2) / p.k;
    const double limit = heat3_limit(s, elcod, e) * (p.rho * p.c / p.k);
    if (limit > 0.0 && limit < dt) dt = limit;
    if (dt < dtime) dtime = dt;
  }
}

void lmas22(const ele22_set& s, const rmat& coora) {
  // lumas5 takes the sections by their positions in psecs
  ivec pos(s.nelem);
  int osec = -1, opos = 0;
  for (int e = 1; e <= s.nelem; ++e) {
    if (s.matno(e) != osec) {
      osec = s.matno(e);
      bool found = false;
      mat_dba::section* sect = nullptr;
      mat_dba::sect_search(osec, found, sect, &opos);
      if (!found) opos = 0;
    }
    pos(e) = opos;
  }
  const int npts = heat3_points(s);
  rvec w(npts);
  for (int l = 1; l <= npts; ++l) w(l) = heat3_weight(s, l);
  lumas5(ctrl_db::ndofn, ctrl_db::npoin, s.nelem, npts, s.nnode, s.lnods, pos, coora, npo_db::emass, w, s.shape,
         s.deriv, outp_db::iwrit, outp_db::sumat);
}

}  // namespace vosk::ele22_db
