// Element computations of HEAT2 sets: integration rule, shape functions and
// the geometry check, lumped heat capacities, conduction residual with heat
// source and critical thermal step, plane (unit thickness) or axisymmetric.
// Per element only fixed-size arrays; section values are looked up when the
// section number changes from one element to the next. The capacities and
// the residual run in parallel over the elements (loop_grains::heat2,
// heat22_loop), the same bits on any number of threads.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "auxil/shape_functions.h"
#include "auxil/vector_helpers.h"
#include "ele21/ele21_db.h"
#include "ele21/heat2_triangle.h"
#include "ele22/heat22_props.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/functs.h"

namespace vosk::ele21_db {

namespace {

using ele22_db::heat22_props;
using ele22_db::heat22_sections;

constexpr int heat2_max = 4;                       // nodes of the largest element
constexpr int heat2_axisymmetric = 3;              // ctrl_db::ntype of axisymmetric models
constexpr double heat2_twopi = 6.283185307179586;  // 2 pi of the element integrals
constexpr int heat2_run_log = 55;

// Node coordinates of element e, elcod(2, nnode).
void heat2_gather(const ele21_set& s, const rmat& coora, int e, double* elcod) {
  for (int a = 1; a <= s.nnode; ++a)
    for (int i = 1; i <= 2; ++i) elcod[(a - 1) * 2 + i - 1] = coora(i, s.lnods(a, e));
}

int heat2_points(const ele21_set& s) { return s.ngaus * s.ngaus; }

// Weight of point g = (i-1) ngaus + j: the product of the one-direction
// weights (quadrilaterals), the single weight (triangles).
double heat2_weight(const ele21_set& s, int g) {
  if (s.nnode != 4) return s.weigp[0];
  const int m = g - 1;
  return s.weigp[m / s.ngaus] * s.weigp[m % s.ngaus];
}

// A non-positive Jacobian where the computation cannot go on: shape1t has
// reported it, the run stops naming the element.
[[noreturn]] void heat2_area_stop(std::string_view who, const ele21_set& s, int e) {
  runen3(std::string(who) + ": ZERO OR NEGATIVE AREA IN ELEMENT " + std::to_string(e) + " OF HEAT2 SET " +
         std::string(trim(s.sname)));
}

void heat2_log(const std::string& line) {
  if (fio::write_line(heat2_run_log, line) != 0) runen2("");
}

// The integration factor of a point: weight x determinant, x 2 pi r in
// axisymmetry.
double heat2_factor(double w, double det, double r, bool axisym) {
  const double f = w * det * r;
  return axisym ? f * heat2_twopi : f;
}

// The stability length of triangle e of the set (heat2_triangle.h).
double heat2_triangle_length2(const ele21_set& s, const rmat& coora, int e) {
  double x[3], y[3];
  for (int a = 0; a < 3; ++a) {
    x[a] = coora(1, s.lnods(a + 1, e));
    y[a] = coora(2, s.lnods(a + 1, e));
  }
  return vosk::heat2_triangle_length2(x, y);
}

// The largest eigenvalue of the symmetric n x n matrix a (n <= 3): in
// closed form for n <= 2, by cyclic Jacobi rotations for n = 3 (a is
// overwritten), to full precision also when it is a double one.
double heat2_largest_eigenvalue(double (&a)[heat2_max][heat2_max], int n) {
  if (n == 1) return a[0][0];
  if (n == 2) return 0.5 * (a[0][0] + a[1][1]) + std::hypot(0.5 * (a[0][0] - a[1][1]), a[0][1]);
  for (int sweep = 0; sweep < 30; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
    if (!(off > 1.0e-32 * diag)) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        const double apq = a[p][q];
        if (apq == 0.0) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * apq);
        const double t = std::abs(theta) > 1.0e150
                             ? 0.5 / theta
                             : std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
        a[p][p] -= t * apq;
        a[q][q] += t * apq;
        a[p][q] = a[q][p] = 0.0;
        const int r = 3 - p - q;  // the third row
        const double arp = a[r][p], arq = a[r][q];
        a[r][p] = a[p][r] = c * arp - sn * arq;
        a[r][q] = a[q][r] = sn * arp + c * arq;
      }
  }
  return std::max({a[0][0], a[1][1], a[2][2]});
}

// ---- the point kernels, with the node count known at compile time ----

// J(a, b) = sum_m X(a, m) dN_m / dxi_b (jac column-major 2 x 2); its
// determinant.
template <int NN>
inline double heat2_jacobian(const double* elcod, const double* deriv, double* jac) {
  double j11 = 0.0, j21 = 0.0, j12 = 0.0, j22 = 0.0;
  for (int n = 0; n < NN; ++n) {
    j11 += elcod[2 * n] * deriv[n];
    j21 += elcod[2 * n + 1] * deriv[n];
    j12 += elcod[2 * n] * deriv[NN + n];
    j22 += elcod[2 * n + 1] * deriv[NN + n];
  }
  jac[0] = j11;
  jac[1] = j21;
  jac[2] = j12;
  jac[3] = j22;
  return j11 * j22 - j12 * j21;
}

// B(a, m) = sum_b J^-1(b, a) dN_m / dxi_b with J^-1 = (1 / det) (J22, -J12;
// -J21, J11).
template <int NN>
inline void heat2_cartesian(const double* deriv, const double* jac, double det, double* cartd) {
  const double rdet = 1.0 / det;
  const double k11 = rdet * jac[3], k21 = rdet * -jac[1], k12 = rdet * -jac[2], k22 = rdet * jac[0];
  for (int n = 0; n < NN; ++n) {
    cartd[n] = k11 * deriv[n] + k21 * deriv[NN + n];
    cartd[NN + n] = k12 * deriv[n] + k22 * deriv[NN + n];
  }
}

template <int NN>
inline double heat2_radius(const double* shape, const double* elcod) {
  double r = 0.0;
  for (int n = 0; n < NN; ++n) r += shape[n] * elcod[2 * n];
  return r;
}

// A radius at a point of at most 1e-5 in the residual of an axisymmetric
// model: the integrals divide by nothing sensible there.
void heat2_radius_check(double r, int elem) {
  if (r > 1.0e-5) return;
  fio::screen("");
  fio::screen("");
  fio::screen(" **ERROR**  ZERO RADIUS ENCOUNTERED IN ELEMENT NO." + fmt::I(elem, 5));
  runen3("ZERO RADIUS ENCOUNTERED IN ELEMENT NO." + fmt::I(elem, 5));
}

// J, its determinant and, on a determinant that is not positive, the
// report and the stop naming the element.
template <int NN>
inline double heat2_point(std::string_view who, const ele21_set& s, int e, const double* elcod, const double* deriv,
                          double* jac) {
  const double det = heat2_jacobian<NN>(elcod, deriv, jac);
  if (!(det > 0.0)) {
    double d = 0.0;
    int ierr = 0;
    shape1t(elcod, deriv, jac, d, e, NN, 2, ierr);
    heat2_area_stop(who, s, e);
  }
  return det;
}

// The stability limit 2 / lambda_max of a quadrilateral's lumped system
// C^-1 K per unit rho c / k, with C and K formed as TLMASS and TRESID form
// them (the set's rule, the radius in axisymmetry; 2 pi cancels). Nodes the
// element names twice are one node, as the assembly makes them. 0 when a
// point has no positive Jacobian or a node no capacity (TLMASS and TRESID
// stop such an element).
double heat2_quad_limit(const ele21_set& s, bool axisym, const rmat& coora, int e) {
  constexpr int NN = 4;
  int slot[NN], m = 0;
  for (int a = 0; a < NN; ++a) {
    slot[a] = m;
    for (int b = 0; b < a; ++b)
      if (s.lnods(b + 1, e) == s.lnods(a + 1, e)) slot[a] = slot[b];
    if (slot[a] == m) ++m;
  }
  double elcod[2 * NN], jac[4], cartd[2 * NN];
  double kmat[heat2_max][heat2_max] = {}, cap[heat2_max] = {};
  heat2_gather(s, coora, e, elcod);
  const int npts = heat2_points(s);
  for (int g = 1; g <= npts; ++g) {
    const double* shape = s.shape.ptr(1, g);
    const double* deriv = s.deriv.ptr(1, 1, g);
    const double det = heat2_jacobian<NN>(elcod, deriv, jac);
    if (!(det > 0.0)) return 0.0;
    heat2_cartesian<NN>(deriv, jac, det, cartd);
    const double f = heat2_weight(s, g) * det * (axisym ? heat2_radius<NN>(shape, elcod) : 1.0);
    for (int i = 0; i < NN; ++i) {
      cap[slot[i]] += f * shape[i];
      for (int j = 0; j < NN; ++j)
        kmat[slot[i]][slot[j]] += f * (cartd[i] * cartd[j] + cartd[NN + i] * cartd[NN + j]);
    }
  }
  // A = C^-1/2 K C^-1/2 is symmetric with the eigenvalues of C^-1 K; its
  // null vector u = C^1/2 (1, ..., 1) (a uniform temperature conducts
  // nothing) is turned into the last axis by the reflection H = I - 2 w w^T,
  // w along u - e_m, so that the leading m - 1 rows of H A H hold the other
  // eigenvalues.
  double u[heat2_max], unorm = 0.0;
  for (int i = 0; i < m; ++i) {
    if (!(cap[i] > 0.0)) return 0.0;
    u[i] = std::sqrt(cap[i]);
    unorm += cap[i];
  }
  if (m == 1) return 0.0;  // all four nodes are one
  unorm = std::sqrt(unorm);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) kmat[i][j] /= u[i] * u[j];
  double w[heat2_max], wnorm = 0.0;
  for (int i = 0; i < m; ++i) {
    w[i] = u[i] / unorm - (i == m - 1 ? 1.0 : 0.0);
    wnorm += w[i] * w[i];
  }
  wnorm = std::sqrt(wnorm);  // positive: u has no zero entry
  for (int i = 0; i < m; ++i) w[i] /= wnorm;
  // H A H = A - 2 w y^T - 2 y w^T + 4 gamma w w^T, y = A w, gamma = w^T A w
  double y[heat2_max], gamma = 0.0;
  for (int i = 0; i < m; ++i) {
    y[i] = 0.0;
    for (int j = 0; j < m; ++j) y[i] += kmat[i][j] * w[j];
    gamma += w[i] * y[i];
  }
  for (int i = 0; i < m - 1; ++i)
    for (int j = 0; j < m - 1; ++j)
      kmat[i][j] += 4.0 * gamma * w[i] * w[j] - 2.0 * (w[i] * y[j] + y[i] * w[j]);
  const double top = heat2_largest_eigenvalue(kmat, m - 1);
  return top > 0.0 ? 2.0 / top : 0.0;
}

// The determinant of a point: with stops heat2_point's (its report and
// stop on one that is not positive), else the Jacobian's, whatever it is.
template <int NN, bool stops>
double heat2_det(std::string_view who, const ele21_set& s, int e, const double* elcod, const double* deriv,
                 double* jac) {
  if constexpr (stops)
    return heat2_point<NN>(who, s, e, elcod, deriv, jac);
  else
    return heat2_jacobian<NN>(elcod, deriv, jac);
}

// The capacities of element e into val(NN), at(NN) their equations; with
// stops false, false on a non-positive Jacobian.
template <int NN, bool stops>
bool heat2_capacity_element(const ele21_set& s, bool axisym, const rmat& coora, const imat& iftmp,
                            heat22_sections& sections, int e, double* val, int* at) {
  const int npts = heat2_points(s);
  double elcod[2 * NN], jac[4], cap[NN];
  const heat22_props& p = sections.of(s.matno(e));
  const double rc = p.rho * p.c;
  heat2_gather(s, coora, e, elcod);
  std::fill(cap, cap + NN, 0.0);
  for (int g = 1; g <= npts; ++g) {
    const double* shape = s.shape.ptr(1, g);
    const double* deriv = s.deriv.ptr(1, 1, g);
    const double det = heat2_det<NN, stops>("LUMA21", s, e, elcod, deriv, jac);
    if (!(det > 0.0)) return false;
    const double r = axisym ? heat2_radius<NN>(shape, elcod) : 1.0;
    const double f = heat2_factor(heat2_weight(s, g), det, r, axisym);
    for (int a = 0; a < NN; ++a) cap[a] += f * shape[a];
  }
  for (int a = 1; a <= NN; ++a) {
    val[a - 1] = cap[a - 1] * rc;
    at[a - 1] = std::max(iftmp(1, s.lnods(a, e)), 0);
  }
  return true;
}

template <int NN>
void heat2_capacities(const ele21_set& s, bool axisym, const rmat& coora, const imat& iftmp, rvec& tmass,
                      std::vector<std::unique_ptr<ele22_db::heat22_thread>>& pool) {
  ele22_db::heat22_loop("HEAT2", s.matno, s.nelem, NN, loop_grains::heat2, pool, s.hslots, tmass,
                        [&](heat22_sections& sections, int e, double* val, int* at, auto stops) {
                          return heat2_capacity_element<NN, decltype(stops)::value>(s, axisym, coora, iftmp,
                                                                                     sections, e, val, at);
                        });
}

// The residual of element e into val(NN), at(NN) its equations; with stops
// false, false on a non-positive Jacobian or a radius of at most 1e-5.
template <int NN, bool stops>
bool heat2_residual_element(const ele21_set& s, bool axisym, const rmat& tempe, const rmat& coora,
                            const imat& iftmp, double q, heat22_sections& sections, int e, double* val, int* at) {
  const int npts = heat2_points(s);
  double elcod[2 * NN], jac[4], cartd[2 * NN];
  double kmat[NN * NN], t[NN], res[NN], h[NN];
  const double cond = sections.of(s.matno(e)).k;
  std::fill(kmat, kmat + NN * NN, 0.0);
  std::fill(h, h + NN, 0.0);
  for (int a = 1; a <= NN; ++a) t[a - 1] = tempe(1, s.lnods(a, e));
  heat2_gather(s, coora, e, elcod);
  for (int g = 1; g <= npts; ++g) {
    const double* shape = s.shape.ptr(1, g);
    const double* deriv = s.deriv.ptr(1, 1, g);
    const double det = heat2_det<NN, stops>("HEAT21", s, e, elcod, deriv, jac);
    if (!(det > 0.0)) return false;
    heat2_cartesian<NN>(deriv, jac, det, cartd);
    double r = 1.0;
    if (axisym) {
      r = heat2_radius<NN>(shape, elcod);
      if constexpr (stops)
        heat2_radius_check(r, e);
      else if (r <= 1.0e-5)
        return false;
    }
    const double f = heat2_factor(heat2_weight(s, g), det, r, axisym);
    const double fk = f * cond;
    // K on and above the diagonal: kmat(i, j) at i + j NN (0-based)
    for (int j = 0; j < NN; ++j)
      for (int i = 0; i <= j; ++i) kmat[i + j * NN] += fk * (cartd[i] * cartd[j] + cartd[NN + i] * cartd[NN + j]);
    for (int a = 0; a < NN; ++a) h[a] += f * shape[a];
  }
  for (int j = 0; j < NN; ++j)
    for (int i = j + 1; i < NN; ++i) kmat[i + j * NN] = kmat[j + i * NN];
  proma3(res, kmat, t, NN, NN, true);
  for (int a = 1; a <= NN; ++a) {
    val[a - 1] = res[a - 1] - h[a - 1] * q;
    at[a - 1] = std::max(iftmp(1, s.lnods(a, e)), 0);
  }
  return true;
}

template <int NN>
void heat2_residual(const ele21_set& s, bool axisym, const rmat& tempe, const rmat& coora, const imat& iftmp,
                    rvec& tresi, double q, std::vector<std::unique_ptr<ele22_db::heat22_thread>>& pool) {
  ele22_db::heat22_loop("HEAT2", s.matno, s.nelem, NN, loop_grains::heat2, pool, s.hslots, tresi,
                        [&](heat22_sections& sections, int e, double* val, int* at, auto stops) {
                          return heat2_residual_element<NN, decltype(stops)::value>(s, axisym, tempe, coora, iftmp,
                                                                                     q, sections, e, val, at);
                        });
}

}  // namespace

void rule21(ele21_set& s) {
  if (s.nnode == 4) {
    gaussq(s.ngaus, s.posgp, s.weigp);
  } else {  // one point at the centroid
    s.posgp[0] = 1.0 / 3.0;
    s.weigp[0] = 0.5;
  }
  const int g = s.ngaus;
  for (int i = 1; i <= g; ++i)
    for (int j = 1; j <= g; ++j) {
      const int l = (i - 1) * g + j;
      shape3(s.deriv.ptr(1, 1, l), s.shape.ptr(1, l), s.posgp[i - 1], s.posgp[j - 1], s.nnode);
    }
}

void gaus21(ele21_set& s, const rmat& coora, int ntype, int& istop) {
  rule21(s);
  // Every point of every element is checked; a failure is reported by
  // jacob3 and raises istop after the pass, for the caller to stop.
  int bad = 0;
  double elcod[2 * heat2_max], cartd[2 * heat2_max], det = 0.0;
  const int npts = heat2_points(s);
  for (int e = 1; e <= s.nelem; ++e) {
    heat2_gather(s, coora, e, elcod);
    if (ntype == heat2_axisymmetric) {
      bool negative = false;
      for (int a = 0; a < s.nnode; ++a) negative = negative || elcod[2 * a] < 0.0;
      if (negative) {
        heat2_log("For axisymmetric problems all X1 (r) coordinates must be possitive ");
        heat2_log(" ELEMENT " + fmt::I(e, 6));
        for (int a = 0; a < s.nnode; ++a) heat2_log(fmt::E(elcod[2 * a], 15, 6) + fmt::E(elcod[2 * a + 1], 15, 6));
        runen3("GAUS21: negative coord. r detected");
      }
    }
    for (int l = 1; l <= npts; ++l) jacob3(cartd, s.deriv.ptr(1, 1, l), det, elcod, e, s.nnode, bad);
  }
  if (bad) istop = 1;
}

void shape1t(const double* elcod, const double* deriv, double* jac, double& det, int elem, int nnode, int /*ndime*/,
             int& ierr) {
  det = nnode == 3 ? heat2_jacobian<3>(elcod, deriv, jac) : heat2_jacobian<4>(elcod, deriv, jac);
  if (det <= 0.0) {
    // jacob3 forms the same determinant and writes the report.
    double cartd[2 * heat2_max], d = 0.0;
    jacob3(cartd, deriv, d, elcod, elem, nnode, ierr);
    ierr = 1;
  }
}

void deriv1(const double* elcod, const double* shape, const double* deriv, double* cartd, const double* jac, double det,
            double& r, int ntype, int elem, int nnode, int /*ndime*/) {
  const bool tri = nnode == 3;
  if (tri)
    heat2_cartesian<3>(deriv, jac, det, cartd);
  else
    heat2_cartesian<4>(deriv, jac, det, cartd);
  if (ntype != heat2_axisymmetric) {
    r = 1.0;
    return;
  }
  r = tri ? heat2_radius<3>(shape, elcod) : heat2_radius<4>(shape, elcod);
  heat2_radius_check(r, elem);
}

static std::vector<std::unique_ptr<ele22_db::heat22_thread>> heat2_pool;  // the heat loops' threads

void luma21(const ele21_set& s, int ntype, const rmat& coora, const imat& iftmp, rvec& tmass) {
  const bool axisym = ntype == heat2_axisymmetric;
  if (s.nnode == 3)
    heat2_capacities<3>(s, axisym, coora, iftmp, tmass, heat2_pool);
  else
    heat2_capacities<4>(s, axisym, coora, iftmp, tmass, heat2_pool);
}

void heat21(const ele21_set& s, int ntype, const rmat& tempe, const rmat& coora, const imat& iftmp, rvec& tresi,
            double ttime) {
  double q = s.hgs;
  if (s.lcur > 0) q *= functs(s.lcur, ttime);
  const bool axisym = ntype == heat2_axisymmetric;
  if (s.nnode == 3)
    heat2_residual<3>(s, axisym, tempe, coora, iftmp, tresi, q, heat2_pool);
  else
    heat2_residual<4>(s, axisym, tempe, coora, iftmp, tresi, q, heat2_pool);
}

void code21(const ele21_set& s, int ntype, const rmat& coora, int ndime, double& dtime) {
  const int nd = std::min(ndime, 2);
  const bool axisym = ntype == heat2_axisymmetric;
  heat22_sections sections("HEAT2");
  for (int e = 1; e <= s.nelem; ++e) {
    const heat22_props& p = sections.of(s.matno(e));
    if (p.k == 0.0) continue;  // no conduction, no limit
    const double rck = p.rho * p.c / p.k;
    if (s.nnode == 3) {
      const double l2 = heat2_triangle_length2(s, coora, e);
      if (l2 > 0.0) {
        const double dt = 0.5 * l2 * p.rho * p.c / p.k;
        if (dtime > dt) dtime = dt;
      }
      continue;
    }
    // the shortest edge of positive length, edges m to m + 1 and the last
    // back to the first
    double l2 = std::numeric_limits<double>::max();
    for (int m = 1; m <= s.nnode; ++m) {
      const int a = s.lnods(m, e), b = s.lnods(m % s.nnode + 1, e);
      double d2 = 0.0;
      for (int i = 1; i <= nd; ++i) {
        const double d = coora(i, b) - coora(i, a);
        d2 += d * d;
      }
      if (d2 > 0.0 && d2 < l2) l2 = d2;
    }
    if (l2 == std::numeric_limits<double>::max()) continue;  // all its nodes in one point
    // The edge step is the element's stability limit for a rectangle (plane)
    // but lies above it for a skewed or collapsed quadrilateral (3.4 times
    // for a rhombus of 45 degrees): the smaller of the two.
    double dt = 0.5 * l2 * p.rho * p.c / p.k;
    const double limit = heat2_quad_limit(s, axisym, coora, e) * rck;
    if (limit > 0.0 && limit < dt) dt = limit;
    if (dtime > dt) dtime = dt;
  }
}

}  // namespace vosk::ele21_db
