// Set-up of the SPOT welds (task GAUSSC): the reference geometry of the
// six-node welds on their two NBST triangles, and the fixed end of the
// grounded two-node spots.
#include <algorithm>
#include <cmath>
#include <string>

#include "auxil/vector_helpers.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/nodal_rotations.h"
#include "nbst/ele13_db.h"
#include "spot/ele01_db.h"
#include "spot/weld_geometry.h"

namespace vosk::ele01_db {

namespace {

// Zero to rounding: a length or area at most this many times its scale.
constexpr double spot_degenerate = 1.0e-9;

// The three nodes of the triangle of NBST set sname on which node n
// projects, into lnods(first .. first+2); the run stops, after its listing
// line, when there is no such set or no such triangle.
void spot_triangle(ivec& lnods, int first, std::string_view sname, int n, const rmat& coord, std::string_view side) {
  ivec found(3);
  found = 0;
  int kelem = 0;
  bool sfound = false, efound = false;
  ele13_db::search_ele13(found, sname, kelem, sfound, efound, n, coord, true);
  if (!sfound) {
    wline(lispa0::lures, " Element set not found ");
    runend(std::string(side) + " surface not found: invalid data ");
  }
  if (!efound) {
    wline(lispa0::lures, " Element not found in the set ");
    runend("no proyection on " + std::string(side) + " surface");
  }
  for (int i = 1; i <= 3; ++i) lnods(first + i - 1) = found(i);
}

[[noreturn]] void spot_degenerate_stop(int numel) {
  runen3("GAUSS1: DEGENERATE SPOT WELD " + std::to_string(numel));
}

// The six-node weld e, the kth of its set: its triangles, then the lower
// frame, the weld point on both triangles, the reference gap and the upper
// nodes over the lower sheet.
void spot_weld(ele01& e, int k, const rmat& coord, std::string_view lowers, std::string_view uppers) {
  const bool named = !trim(lowers).empty();
  int weld = 0;  // internal number of the weld node, 0 without one
  if (named) {
    weld = e.lnods(1);
    spot_triangle(e.lnods, 1, lowers, weld, coord, "lower");
    spot_triangle(e.lnods, 4, uppers, weld, coord, "upper");
  } else if (e.numel < 0) {
    weld = -e.numel;
  }
  if (e.numel < 0) e.numel = k;

  double x[6][3];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 3; ++i) x[j][i] = coord(i + 1, e.lnods(j + 1));
  double p[3];
  for (int i = 0; i < 3; ++i) p[i] = weld > 0 ? coord(i + 1, weld) : (x[0][i] + x[1][i] + x[2][i]) / 3.0;

  // Lower frame: t3 the unit normal of (x1 - x3) x (x2 - x3), t1 along x1 - x3.
  double l1[3], l2[3], l12[3];
  for (int i = 0; i < 3; ++i) {
    l1[i] = x[0][i] - x[2][i];
    l2[i] = x[1][i] - x[2][i];
    l12[i] = x[0][i] - x[1][i];
  }
  const double n1 = std::sqrt(spot_dot(l1, l1)), n2 = std::sqrt(spot_dot(l2, l2));
  const double longest = std::max({n1, n2, std::sqrt(spot_dot(l12, l12))});
  double t3[3];
  vecpro(l1, l2, t3);
  const double area = std::sqrt(spot_dot(t3, t3));  // twice the lower triangle's area
  if (area <= spot_degenerate * n1 * n2) spot_degenerate_stop(e.numel);
  for (double& v : t3) v /= area;
  double t1[3] = {l1[0] / n1, l1[1] / n1, l1[2] / n1};
  double t2[3];
  vecpro(t3, t1, t2);

  // Area coordinates on the lower triangle of the point q projected onto
  // its plane.
  const auto lower_coordinates = [&](const double* q, double& c1, double& c2) {
    double y[3], w[3];
    for (int i = 0; i < 3; ++i) y[i] = q[i] - x[2][i];
    const double h = spot_dot(y, t3);
    for (int i = 0; i < 3; ++i) y[i] -= h * t3[i];
    vecpro(y, l2, w);
    c1 = spot_dot(w, t3) / area;
    vecpro(l1, y, w);
    c2 = spot_dot(w, t3) / area;
  };
  rvec& g = e.gausv;
  lower_coordinates(p, g(1), g(2));

  // Upper triangle, its signed area measured in the lower normal (negative
  // when it is numbered against it; the coordinates come out right either
  // way).
  double m1[3], m2[3], w[3];
  for (int i = 0; i < 3; ++i) {
    m1[i] = x[3][i] - x[5][i];
    m2[i] = x[4][i] - x[5][i];
  }
  vecpro(m1, m2, w);
  const double areau = spot_dot(w, t3);
  if (std::abs(areau) <= spot_degenerate * std::sqrt(spot_dot(m1, m1)) * std::sqrt(spot_dot(m2, m2)))
    spot_degenerate_stop(e.numel);
  double y[3];
  for (int i = 0; i < 3; ++i) y[i] = p[i] - x[5][i];
  const double h = spot_dot(y, t3);
  for (int i = 0; i < 3; ++i) y[i] -= h * t3[i];
  vecpro(y, m2, w);
  g(3) = spot_dot(w, t3) / areau;
  vecpro(m1, y, w);
  g(4) = spot_dot(w, t3) / areau;

  // Reference gap from the weld point on the lower sheet to that on the
  // upper one, in the lower frame.
  double pl[3], gap[3];
  spot_weld_points(x, g, pl, gap);
  g(11) = spot_dot(gap, t3);
  g(12) = spot_dot(gap, t1);
  g(13) = spot_dot(gap, t2);
  // The forces divide by the reference length; an upper sheet behind the
  // lower normal would be pushed away by them.
  if (std::abs(g(11)) <= spot_degenerate * longest) spot_degenerate_stop(e.numel);
  if (g(11) < 0.0) runen3("GAUSS1: UPPER SHEET BEHIND THE LOWER NORMAL IN SPOT WELD " + std::to_string(e.numel));

  // The upper nodes over the lower sheet.
  for (int i = 0; i < 3; ++i) {
    const double* xj = x[3 + i];
    lower_coordinates(xj, g(5 + 2 * i), g(6 + 2 * i));
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = xj[c] - pl[c];
    g(14 + i) = spot_dot(d, t3);
  }
}

// The grounded spot e (no second node): its node's position and, with
// rotations, its initial angle or the rotation matrix of its angles.
void spot_ground(ele01& e, int ndime, int neulr, const rmat& coord, const rmat& eule0) {
  const int n = e.lnods(1);
  for (int i = 1; i <= ndime; ++i) e.gausv(1 + i) = coord(i, n);
  if (!e.rot) return;
  if (neulr == 1) {
    e.gausv(ndime + 3) = eule0(1, n);
    return;
  }
  const double a[3] = {eule0(1, n), eule0(2, n), eule0(3, n)};
  inrotm(a, e.gausv.ptr(ndime + 3));
}

}  // namespace

void gauss1(int ndime, int nnode, int neulr, int nelem, ele01* heade, const rmat& coord, const rmat& eule0,
            std::string& lowers, std::string& uppers, bool& gauss) {
  int k = 0;
  for (ele01* e = heade; e && k < nelem; e = e->next.get()) {
    ++k;
    if (nnode == 6)
      spot_weld(*e, k, coord, lowers, uppers);
    else if (e->lnods(2) == 0)
      spot_ground(*e, ndime, neulr, coord, eule0);
  }
  gauss = false;
  if (!trim(lowers).empty()) {
    lowers.clear();
    uppers.clear();
  }
}

}  // namespace vosk::ele01_db
