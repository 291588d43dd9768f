// The records of the two three-node triangle families of the plane models,
// TR2D (element type 20) and its thermo-mechanical twin TTR2D (type 19),
// and the kernels they share.
//
// A triangle's strain is averaged over the quadrilaterals that it forms
// with its neighbours across its three sides: side i is the side opposite
// vertex i, from vertex kk(1, i) to kk(2, i) with kk = ((3, 2), (1, 3),
// (2, 1)); walked counter-clockwise it runs from vertex i + 1 to i + 2
// (cyclic). The outer node across side i is lnods(3 + i), 0 for a boundary
// side, where the mirror node x(kk(1, i)) + x(kk(2, i)) - x(i) stands in.
//
// Layouts (column-major, as their Fortran-style indices, 0-based pointers):
//   x(i, n)      x[2 (n - 1) + i - 1]       the six patch nodes
//   cd(n, j)     cd[6 (j - 1) + n - 1]      d/dt1, d/dt2 of node n, hoop factor
//   r(i, c)      r[3 (c - 1) + i - 1]       mid-side radius, neighbour's radii
//   bmem(j, n, k) bmem[12 (k - 1) + 2 (n - 1) + j - 1]
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auxil/farray.h"
#include "lbst/rf_force_sums.h"

namespace vosk::tri2d {

// The end vertices of the sides, kk(1..2, side), 1-based.
inline constexpr int kk[2][3] = {{3, 1, 2}, {2, 3, 1}};

// The degree-to-radian factor of the family (its stored full-circle
// constant over 360, formed first).
inline constexpr double full_circle = 6.283185307209586;
inline constexpr double deg_to_rad = full_circle / 360.0;

// One triangle (TR2D; TTR2D's record adds its own members).
struct tri_elem {
  int numel = 0;                   // label (with QUAD2T the running count)
  int matno = 0;                   // section position in mat_dba::psecs
  std::array<int, 6> lnods{};      // vertices (counter-clockwise), then the outer nodes
  double area1 = 0.0;              // initial measure (area, times thickness or 2 pi r_mean)
  double angle = 0.0;              // material axes, degrees, relative to the set's angdf
  std::array<double, 18> cd{};     // cd(6, 3)
  std::array<double, 4> stint{};   // stresses 11, 22, 12, 33 in the local axes
  std::array<double, 3> beta{1.0, 1.0, 1.0};  // reference shape measure of the distortion check
  bool repla = false;              // marked for replacement
  rvec gausv;                      // internal variables (plastic materials only)
};

// One TTR2D triangle: the heat sources of its last stress update and its
// plastic strain increments.
struct ttri_elem : tri_elem {
  std::array<double, 3> pwork{};
  rvec strpl;  // (5), with gausv
};

// A set of either family: its elements in list order.
template <class E>
struct tri_set {
  std::string sname;     // significant characters, at most 30
  int nelem = 0;
  int nreqs = 0;
  int narch = 0;
  bool gauss = false;    // geometry computed
  bool lside = false;    // neighbours built
  bool origl = false;    // lnods(1:3) hold labels
  bool eulrf = false;    // Eulerian formulation
  bool swapc = true;     // corner diagonals may be swapped
  bool appended = false; // element cards were added to the set since its neighbours were built: the
                         // next search swaps no diagonal again
  int plstr = 0;
  double angdf = 0.0;    // default angle, degrees
  std::vector<E> elems;  // the elements in list order
  ivec ngrqs;            // (nreqs)
  imat eside;            // (3, nelem) list position of the neighbour across each side, 0 none
  nodal_slots<2> slots;  // the elements' nodal forces of the last force loop (six nodes each)
  mutable nodal_slots<1> hslots;  // the heat loops' vertex shares (TTR2D, work of tlma19 and tres19)
  std::unique_ptr<tri_set> next;

  tri_set() = default;
  tri_set(const tri_set&) = delete;
  tri_set& operator=(const tri_set&) = delete;
  ~tri_set();  // releases the successors one by one
};

// What tells the twins apart in the shared kernels.
struct twin {
  int type;              // 20 TR2D, 19 TTR2D
  bool stop_at_negative; // the derivative kernel stops on area <= 0 (TR2D), else only on 0
  const char* area_text;  // the run-log line of a degenerate element
  const char* axep_stop;  // its stop
  const char* jacobian_text;  // the second line of a non-positive area
  const char* radius_stop;    // the stop of a negative radius in axisymmetry
};
inline constexpr twin tr2d{20, true, "ERROR: AREA2 <= 0d0", "AXEP20: WRONG ELEMENT DEFINITION", " AREA = ",
                           "GAUS20: negative coord. r detected"};
inline constexpr twin ttr2d{19, false, "ERROR: AREA2 == 0", "AXEP19: WRONG ELEMENT DEFINITION", " JACOBIAN = ",
                            "GAUS19: negative coord. r detected"};

// ---- patch derivatives and strain matrix ----
// cd of the six patch nodes x(2, 6) and the signed area of vertices 1-3:
// on each side's quadrilateral the derivatives along t1 = (cos angle, sin
// angle) and t2 = (-sin angle, cos angle) at the side's mid-point (a
// boundary side's outer node folded onto the vertices, its quadrilateral a
// parallelogram), averaged over the sides with the weights 1 (plane) or
// the mid-side radii r(i, 1) (axisymmetry, ntype 3), and in axisymmetry the
// hoop factors in column 3. A degenerate element (w.stop_at_negative: area
// <= 0, else area = 0) stops the run with its vertices in the run log.
void axep(const twin& w, const double* x, double* cd, double& area, const bool* sides, double angle, int ntype,
          const double* r);
// The same on the current positions xa(2, 6) of the nodes lnods(6) (entries
// 4-6 ignored where lnods is 0), angle = (angdf + angle) degrees; area1 the
// element's volume (times thick in plane stress, times 2 pi r_mean in
// axisymmetry). A non-positive area is reported and raises istop.
void cdac(const twin& w, int numel, const int* lnods, const double* xa, double* cd, double& area1, int& istop,
          double thick, double angdf, double angle, int ntype);
// The same without the report: false for a non-positive area, area the
// area before the thickness or the circumference; and the report of such
// an element.
bool cdac_quiet(const twin& w, const int* lnods, const double* xa, double* cd, double& area1, double& area,
                double thick, double angdf, double angle, int ntype);
void cdac_report(const twin& w, int numel, double area);
// bmem(2, 6, 4): the variation of the Green strains (E11, E22, 2 E12, E33)
// with the nodal displacements for the deformation gradient t(2, 2)
// (t(i, J): global i along local J); the outer nodes of boundary sides get
// zeros; component 4 (cd(n, 3) lb3 on x) only in axisymmetry, left as it is
// elsewhere. With t the element's axes and lb3 = 1 it is the linear strain
// of the current shape (the Eulerian forces).
void bmat(const double* cd, double* bmem, const double* t, const bool* sides, int ntype, double lb3);
// stran(4) = (C11, C22, C12, C33) of t^T t; plane stress C33 = 1 / det of
// the in-plane part and lb3 = sqrt(C33); plane strain 1; axisymmetry lb3^2.
void stra(const double* t, int ntype, double& lb3, double* stran);
// In-plane principal values lb(1) >= lb(2) of stran(4) (xx, yy, xy, zz),
// lb(3) = zz, and the direction (r1, r2) of lb(1); (1, 0) for a radius of
// at most 1e-15.
void edst(const double* stran, double* lb, double& r1, double& r2);

// The positions x(2, 6) of the six patch nodes of e from pos (zero for a
// missing outer node) and which sides have a neighbour.
template <class E>
inline void patch_positions(const E& e, const rmat& pos, double* x, bool* sides) {
  for (int n = 0; n < 6; ++n) {
    const int nd = e.lnods[std::size_t(n)];
    x[2 * n] = nd > 0 ? pos(1, nd) : 0.0;
    x[2 * n + 1] = nd > 0 ? pos(2, nd) : 0.0;
    if (n >= 3) sides[n - 3] = nd > 0;
  }
}

// t(2, 2) = sum over the patch nodes of x(:, n) cd(n, 1:2) (by columns) and
// the out-of-plane stretch lb3: the hoop stretch sum x(1, n) cd(n, 3) in
// axisymmetry (ntype 3), else 1.
inline void patch_gradient(const double* x, const double* cd, int ntype, double* t, double& lb3) {
  t[0] = t[1] = t[2] = t[3] = 0.0;
  for (int n = 0; n < 6; ++n) {
    t[0] += x[2 * n] * cd[n];
    t[1] += x[2 * n + 1] * cd[n];
    t[2] += x[2 * n] * cd[6 + n];
    t[3] += x[2 * n + 1] * cd[6 + n];
  }
  lb3 = 1.0;
  if (ntype == 3) {
    lb3 = 0.0;
    for (int n = 0; n < 6; ++n) lb3 += x[2 * n] * cd[12 + n];
  }
}

// q(2, 2) (by columns): the element's axes t1 = (cos a, sin a) and t2 =
// (-sin a, cos a), a = angdf + angle degrees, along which cd are taken: the
// gradient of the current positions on their own derivatives, exactly the
// identity for a = 0 (taken without the trigonometry, as most elements are).
inline void element_axes(double angdf, double angle, double* q) {
  const double a = (angdf + angle) * deg_to_rad;
  const double c = a == 0.0 ? 1.0 : std::cos(a), s = a == 0.0 ? 0.0 : std::sin(a);
  q[0] = c;
  q[1] = s;
  q[2] = -s;
  q[3] = c;
}

// t(2, 2) := q^T t (by columns): the step's inverse gradient t, from the
// element's current axes to the global positions of the step's start,
// turned into those axes q, so that the metric kept in the element's axes
// is transported within them.
inline void step_in_axes(const double* q, double* t) {
  const double t11 = t[0], t21 = t[1], t12 = t[2], t22 = t[3];
  t[0] = q[0] * t11 + q[1] * t21;
  t[1] = q[2] * t11 + q[3] * t21;
  t[2] = q[0] * t12 + q[1] * t22;
  t[3] = q[2] * t12 + q[3] * t22;
}

// ---- Gauss-point geometry ----
// GAUSSC, once (while gauss is false; afterwards only for the elements
// that have none, area1 0, as after more element cards): cd and area1 of
// every element on the
// reference coordinates coord (the patch with mirror nodes for boundary
// sides, the angle angdf + angle), area1 times the section thickness in
// plane stress and times 2 pi r_mean in axisymmetry. A corner at negative
// radius stops the run; a TTR2D element of non-positive area is reported
// and raises istop, and the pass goes on.
template <class E>
void gaus(const twin& w, std::vector<E>& elems, const rmat& coord, int& istop, bool& gauss, double angdf, int ntype);

// ---- neighbours ----
// The outer nodes lnods(4:6) and eside of the elements of a set (entry
// conditions: both zero): side i of an element, from vertex a to b, pairs
// with the first later element in list order whose unpaired side runs from
// b to a. With swapc, a corner element (one neighbour) whose neighbour has
// three swaps their common diagonal for the other one of the quadrilateral
// they form. lside becomes true.
template <class E>
void toar(std::vector<E>& elems, bool& lside, bool swapc, imat& eside);

}  // namespace vosk::tri2d
