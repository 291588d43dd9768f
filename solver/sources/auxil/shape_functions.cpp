/*
 * Evaluates, at one local point, the shape functions and local derivatives that element
 * integration loops need, and turns plane derivatives into Cartesian ones. A typical path takes a
 * point from gaussq, passes it to a plane routine such as shape1, shape3 or shape7, and hands the
 * resulting deriv with the nodal coordinates to jacob3 or jacob3_quiet. The node count given to
 * the Jacobian must match the one deriv was filled with, since it is also the offset of the second
 * derivative column. shape9 stands apart: it sets its own points and tabulates the line functions
 * at them in one call. Results go into arrays the caller owns and sizes.
 */
#include "auxil/shape_functions.h"

#include <cmath>
#include <string>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk {

void gaussq(int ngaus, double* posgp, double* weigp) {
  // Upper half of each rule (largest abscissa first); the lower half mirrors
  // it and the middle point of an odd rule is 0.
  static constexpr double p2[] = {0.577350269189626};
  static constexpr double w2[] = {1.0};
  static constexpr double p3[] = {0.774596669241483, 0.0};
  static constexpr double w3[] = {0.555555555555555, 0.88888888888889};
  static constexpr double p4[] = {0.861136311594053, 0.339981043584856};
  static constexpr double w4[] = {0.347854845137454, 0.652145154862546};
  static constexpr double p5[] = {0.906179845938664, 0.538469310105683, 0.0};
  static constexpr double w5[] = {0.236926885056189, 0.478628670499366, 0.568888888888889};
  static constexpr double p6[] = {0.932469514203152, 0.661209386466265, 0.238619186083197};
  static constexpr double w6[] = {0.171324492379170, 0.360761573048139, 0.467913934572691};
  static constexpr double p7[] = {0.949107912342759, 0.741531185599394, 0.405845151377397, 0.0};
  static constexpr double w7[] = {0.129484966168870, 0.279705391489277, 0.381830050505119, 0.417959183673469};
  // Indexed directly by ngaus; entries 0 and 1 are null, so the range check and the one-point
  // branch below must come before any lookup.
  static constexpr const double* pt[] = {nullptr, nullptr, p2, p3, p4, p5, p6, p7};
  static constexpr const double* wt[] = {nullptr, nullptr, w2, w3, w4, w5, w6, w7};

  if (ngaus < 1 || ngaus > 7)
    runen3(fmt::I(ngaus, 2) + " integrations points is not a valid number!");
  if (ngaus == 1) {
    posgp[0] = 0.0;
    weigp[0] = 2.0;
    return;
  }
  // Rounded up so that an odd rule includes its middle point: ngaus = 5 gives half = 3, with k = 0
  // filling points 5 and 1, k = 1 points 4 and 2, and k = 2 writing point 3 twice.
  const int half = (ngaus + 1) / 2;
  for (int k = 0; k < half; ++k) {
    // Table entry k is point ngaus - k (1-based); its mirror is point k + 1.
    posgp[ngaus - 1 - k] = pt[ngaus][k];
    weigp[ngaus - 1 - k] = wt[ngaus][k];
    posgp[k] = -pt[ngaus][k];
    weigp[k] = wt[ngaus][k];
  }
  // The mirror assignment has just stored the negated table zero in the middle point.
  if (ngaus % 2 == 1) posgp[half - 1] = 0.0;  // not -0.0
}

namespace {

// Four-node functions shared by shape1 and shape3. nnode serves only as the offset of the t
// derivatives in deriv; four functions are written whatever its value.
void bilinear(double* deriv, double* shape, double s, double t, int nnode) {
  const double sm = 1.0 - s, sp = 1.0 + s, tm = 1.0 - t, tp = 1.0 + t;
  shape[0] = sm * tm / 4.0;
  shape[1] = sp * tm / 4.0;
  shape[2] = sp * tp / 4.0;
  shape[3] = sm * tp / 4.0;
  double* ds = deriv;
  double* dt = deriv + nnode;
  ds[0] = -tm / 4.0;
  ds[1] = tm / 4.0;
  ds[2] = tp / 4.0;
  ds[3] = -tp / 4.0;
  dt[0] = -sm / 4.0;
  dt[1] = -sp / 4.0;
  dt[2] = sp / 4.0;
  dt[3] = sm / 4.0;
}

}  // namespace

void shape1(int nnode, double* deriv, double* shape, double exisp, double etasp) {
  const double s = exisp, t = etasp;
  if (nnode == 4) {
    bilinear(deriv, shape, s, t, 4);
  } else if (nnode == 8) {
    double* ds = deriv;
    double* dt = deriv + 8;
    // Signs of the corner coordinates, so that one formula covers the four corners.
    static constexpr double sc[4] = {-1.0, 1.0, 1.0, -1.0};
    static constexpr double tc[4] = {-1.0, -1.0, 1.0, 1.0};
    for (int c = 0; c < 4; ++c) {
      const double a = 1.0 + s * sc[c], b = 1.0 + t * tc[c];
      // The last factor makes the function vanish at the mid-side nodes too. For corner 1 at its
      // own position a = b = 2 and the factor is 1, giving 1; at node 5 (0,-1) it is 0 + 1 - 1 =
      // 0.
      shape[c] = a * b * (s * sc[c] + t * tc[c] - 1.0) / 4.0;
      ds[c] = sc[c] * b * (2.0 * s * sc[c] + t * tc[c]) / 4.0;
      dt[c] = tc[c] * a * (s * sc[c] + 2.0 * t * tc[c]) / 4.0;
    }
    // Mid-side functions are a quadratic bubble along their side times a linear fade towards the
    // opposite one.
    const double s2 = 1.0 - s * s, t2 = 1.0 - t * t;
    shape[4] = s2 * (1.0 - t) / 2.0;
    shape[5] = (1.0 + s) * t2 / 2.0;
    shape[6] = s2 * (1.0 + t) / 2.0;
    shape[7] = (1.0 - s) * t2 / 2.0;
    ds[4] = -s * (1.0 - t);
    ds[5] = t2 / 2.0;
    ds[6] = -s * (1.0 + t);
    ds[7] = -t2 / 2.0;
    dt[4] = -s2 / 2.0;
    dt[5] = -(1.0 + s) * t;
    dt[6] = s2 / 2.0;
    dt[7] = -(1.0 - s) * t;
  } else if (nnode == 9) {
    // One-dimensional quadratics at -1, 0, 1 and their derivatives.
    const double ls[3] = {s * (s - 1.0) / 2.0, 1.0 - s * s, s * (s + 1.0) / 2.0};
    const double lt[3] = {t * (t - 1.0) / 2.0, 1.0 - t * t, t * (t + 1.0) / 2.0};
    const double gs[3] = {s - 0.5, -2.0 * s, s + 0.5};
    const double gt[3] = {t - 0.5, -2.0 * t, t + 0.5};
    // Position of each node in s and t (0: -1, 1: 0, 2: 1).
    static constexpr int is[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
    static constexpr int it[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    for (int n = 0; n < 9; ++n) {
      shape[n] = ls[is[n]] * lt[it[n]];
      deriv[n] = gs[is[n]] * lt[it[n]];
      deriv[9 + n] = ls[is[n]] * gt[it[n]];
    }
  }
}

void shape3(double* deriv, double* shape, double s, double t, int nnode) {
  if (nnode == 4) {
    bilinear(deriv, shape, s, t, 4);
  } else if (nnode == 3) {
    // Linear functions, so the derivatives are constants independent of s and t. Another nnode
    // falls through with nothing written.
    shape[0] = 1.0 - s - t;
    shape[1] = s;
    shape[2] = t;
    deriv[0] = -1.0;
    deriv[1] = 1.0;
    deriv[2] = 0.0;
    deriv[3] = -1.0;
    deriv[4] = 0.0;
    deriv[5] = 1.0;
  }
}

void shape4(int nnode, double* shape, double* deriv, double xita, double eta, double zeta) {
  if (nnode != 6) return;
  // Triangle area coordinates times a linear blend in zeta: a is 1 on the bottom face and 0 on the
  // top, b the reverse. Their slopes of -1/2 and 1/2 give the signs in dz.
  const double l = 1.0 - xita - eta, a = (1.0 - zeta) / 2.0, b = (1.0 + zeta) / 2.0;
  const double n[6] = {a * l, a * xita, a * eta, b * l, b * xita, b * eta};
  const double dx[6] = {-a, a, 0.0, -b, b, 0.0};
  const double de[6] = {-a, 0.0, a, -b, 0.0, b};
  const double dz[6] = {-l / 2.0, -xita / 2.0, -eta / 2.0, l / 2.0, xita / 2.0, eta / 2.0};
  for (int k = 0; k < 6; ++k) {
    shape[k] = n[k];
    deriv[k] = dx[k];
    deriv[6 + k] = de[k];
    deriv[12 + k] = dz[k];
  }
}

void shape7(double a2, double a3, double* shape, double* deriv) {
  // a1 depends on the other two, so each derivative below carries a term from da1 = -1: node 4, 4
  // a1 a2, gives 4 (a1 - a2) with respect to a2.
  const double a1 = 1.0 - a2 - a3;
  shape[0] = (2.0 * a1 - 1.0) * a1;
  shape[1] = (2.0 * a2 - 1.0) * a2;
  shape[2] = (2.0 * a3 - 1.0) * a3;
  shape[3] = 4.0 * a1 * a2;
  shape[4] = 4.0 * a2 * a3;
  shape[5] = 4.0 * a1 * a3;
  double* d2 = deriv;
  double* d3 = deriv + 6;
  d2[0] = 1.0 - 4.0 * a1;
  d2[1] = 4.0 * a2 - 1.0;
  d2[2] = 0.0;
  d2[3] = 4.0 * (a1 - a2);
  d2[4] = 4.0 * a3;
  d2[5] = -4.0 * a3;
  d3[0] = 1.0 - 4.0 * a1;
  d3[1] = 0.0;
  d3[2] = 4.0 * a3 - 1.0;
  d3[3] = -4.0 * a2;
  d3[4] = 4.0 * a2;
  d3[5] = 4.0 * (a1 - a3);
}

void shape9(double* weigh, double* posgp, double* shape, double* deriv, int nnode, int ngaus) {
  if (ngaus == 1) {
    posgp[0] = 0.0;
    weigh[0] = 2.0;
  } else if (ngaus == 2) {
    const double g = 1.0 / std::sqrt(3.0);
    posgp[0] = -g;
    posgp[1] = g;
    weigh[0] = 1.0;
    weigh[1] = 1.0;
  } else if (ngaus == 3) {
    const double g = std::sqrt(3.0 / 5.0);
    posgp[0] = -g;
    posgp[1] = 0.0;
    posgp[2] = g;
    weigh[0] = 5.0 / 9.0;
    weigh[1] = 8.0 / 9.0;
    weigh[2] = 5.0 / 9.0;
  } else {
    return;
  }
  // Each point fills its own column of nnode values. Pairs outside the two branches, such as 2
  // nodes with 3 points, still get points and weights but leave shape and deriv as they were.
  for (int g = 0; g < ngaus; ++g) {
    const double x = posgp[g];
    double* n = shape + g * nnode;
    double* d = deriv + g * nnode;
    if (nnode == 2 && ngaus <= 2) {
      n[0] = (1.0 - x) / 2.0;
      n[1] = (1.0 + x) / 2.0;
      d[0] = -0.5;
      d[1] = 0.5;
    } else if (nnode == 3 && ngaus >= 2) {
      n[0] = -x * (1.0 - x) / 2.0;
      n[1] = 1.0 - x * x;
      n[2] = x * (1.0 + x) / 2.0;
      d[0] = x - 0.5;
      d[1] = -2.0 * x;
      d[2] = x + 0.5;
    }
  }
}

// Builds the Jacobian from nodal coordinates and local derivatives, then applies its inverse. detj
// is set even on failure, which jacob3 relies on for its report.
bool jacob3_quiet(double* cartd, const double* deriv, double& detj, const double* elcod, int nnode) {
  // First index is the coordinate, second the local direction: j21 is dy/ds, j12 is dx/dt.
  double j11 = 0.0, j21 = 0.0, j12 = 0.0, j22 = 0.0;
  for (int n = 0; n < nnode; ++n) {
    j11 += elcod[2 * n] * deriv[n];
    j21 += elcod[2 * n + 1] * deriv[n];
    j12 += elcod[2 * n] * deriv[nnode + n];
    j22 += elcod[2 * n + 1] * deriv[nnode + n];
  }
  detj = j11 * j22 - j12 * j21;
  // Returning here precedes both the division by detj and the first write to cartd. Nodes numbered
  // clockwise give a negative value, a collapsed element zero.
  if (detj <= 0.0) return false;
  // Inverse terms: k11 = ds/dx, k21 = dt/dx, k12 = ds/dy, k22 = dt/dy. A 4 by 2 rectangle along
  // the axes has j11 = 2, j22 = 1, detj = 2, so k11 = 0.5 and k22 = 1.
  const double k11 = j22 / detj, k21 = -j21 / detj, k12 = -j12 / detj, k22 = j11 / detj;
  for (int n = 0; n < nnode; ++n) {
    cartd[n] = deriv[n] * k11 + deriv[nnode + n] * k21;
    cartd[nnode + n] = deriv[n] * k12 + deriv[nnode + n] * k22;
  }
  return true;
}

void jacob3(double* cartd, const double* deriv, double& detj, const double* elcod, int elem, int nnode,
            int& istop) {
  if (jacob3_quiet(cartd, deriv, detj, elcod, nnode)) return;
  // The report goes to the screen, then to the listing.
  const std::string head[5] = {"", "", "  PROGRAM halted in SUBROUTINE jacob3",
                               std::string(11, ' ') + " zero or negative area",
                               std::string(11, ' ') + " element number " + fmt::I(elem, 5)};
  auto node_line = [&](int n) { return fmt::E(elcod[2 * n], 15, 4) + fmt::E(elcod[2 * n + 1], 15, 4); };
  for (const auto& l : head) fio::screen(l);
  for (int n = 0; n < nnode; ++n) fio::screen(node_line(n));
  fio::screen(fmt::E(detj, 15, 4));
  for (const auto& l : head) wline(lispa0::lures, l);
  for (int n = 0; n < nnode; ++n) wline(lispa0::lures, node_line(n));
  wline(lispa0::lures, fmt::E(detj, 15, 4));
  // The element is noted and flagged but control returns to the caller, which has to test istop
  // before using cartd.
  note_failed_element(elem);
  istop = 1;
}

}  // namespace vosk
