// Shape functions of every element: one at their own node and zero at the
// others, a partition of unity with derivatives summing to zero, derivatives
// matching central differences; the line functions of shell-of-revolution
// elements; and the Jacobian of a plane element.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "input/fio.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A shape-function set: n nodes, d local coordinates, the node positions and
// the evaluation at a point.
struct element {
  const char* name;
  int n, d;
  std::vector<std::vector<double>> nodes;
  // The derivatives come back one direction after the other: the value for node a in direction j
  // sits at deriv[j * n + a], both counted from zero.
  std::function<void(const double*, double*, double*)> eval;  // point, shape, deriv
};

// Each lambda hides the argument order of its function behind one signature: shape1 and shape3
// take the derivatives before the functions, shape7 and shape4 the functions first. A new entry
// has to fit the callers' buffers of 9 functions and 27 derivatives.
std::vector<element> elements() {
  std::vector<element> e;
  // Corners first, then mid-sides, then the centre, so that the first 4, 8 or 9 entries are
  // exactly the node set of each shape1 element.
  const std::vector<std::vector<double>> q9 = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1},
                                               {1, 0},   {0, 1},  {-1, 0}, {0, 0}};
  // nn is captured by value because the stored function is called long after this loop has ended.
  for (int nn : {4, 8, 9})
    e.push_back({nn == 4 ? "shape1 4" : nn == 8 ? "shape1 8" : "shape1 9", nn, 2,
                 std::vector<std::vector<double>>(q9.begin(), q9.begin() + nn),
                 [nn](const double* p, double* s, double* dv) { shape1(nn, dv, s, p[0], p[1]); }});
  e.push_back({"shape3 4", 4, 2, {q9.begin(), q9.begin() + 4},
               [](const double* p, double* s, double* dv) { shape3(dv, s, p[0], p[1], 4); }});
  e.push_back({"shape3 3", 3, 2, {{0, 0}, {1, 0}, {0, 1}},
               [](const double* p, double* s, double* dv) { shape3(dv, s, p[0], p[1], 3); }});
  // Mid-side nodes follow the corners: 4 between 1 and 2, 5 between 2 and 3, 6 between 3 and 1.
  e.push_back({"shape7", 6, 2, {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}},
               [](const double* p, double* s, double* dv) { shape7(p[0], p[1], s, dv); }});
  // A wedge: the triangle at third coordinate -1, then the same triangle at +1.
  e.push_back({"shape4", 6, 3, {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
               [](const double* p, double* s, double* dv) { shape4(6, s, dv, p[0], p[1], p[2]); }});
  return e;
}

}  // namespace

TEST(ShapeFunctions, EveryElementInterpolatesItsNodes) {
  for (const auto& el : elements()) {
    for (int a = 0; a < el.n; ++a) {
      double s[9], dv[27];
      el.eval(el.nodes[a].data(), s, dv);
      for (int b = 0; b < el.n; ++b) EXPECT_NEAR(s[b], a == b ? 1.0 : 0.0, 1e-15) << el.name << " node " << a + 1;
    }
  }
}

TEST(ShapeFunctions, PartitionOfUnityAndDerivativesByDifferences) {
  // The third coordinate matters to shape4 alone. Some points lie outside the triangles, which
  // does no harm: both properties are polynomial identities and hold there too.
  const double pts[][3] = {{0.3, -0.7, 0.2}, {-0.55, 0.15, -0.9}, {0.1, 0.2, 0.5}, {0.0, 0.0, 0.0}};
  // With this step the truncation error is of order h^2 = 1e-12 and the rounding error about 1e-16
  // / h = 1e-10, both well below the tolerance of 1e-8.
  const double h = 1e-6;
  for (const auto& el : elements()) {
    for (const auto& p : pts) {
      double s[9], dv[27];
      el.eval(p, s, dv);
      double sum = 0;
      for (int a = 0; a < el.n; ++a) sum += s[a];
      EXPECT_NEAR(sum, 1.0, 1e-14) << el.name;
      for (int j = 0; j < el.d; ++j) {
        double dsum = 0;
        for (int a = 0; a < el.n; ++a) dsum += dv[j * el.n + a];
        EXPECT_NEAR(dsum, 0.0, 1e-14) << el.name << " direction " << j;
        // Fresh copies for each direction, so that one coordinate at a time is shifted.
        double pp[3] = {p[0], p[1], p[2]}, pm[3] = {p[0], p[1], p[2]};
        pp[j] += h;
        pm[j] -= h;
        double sp[9], sm[9], w[27];
        // w takes the derivatives at the shifted points and is discarded; dv must keep those of
        // the unshifted point.
        el.eval(pp, sp, w);
        el.eval(pm, sm, w);
        for (int a = 0; a < el.n; ++a)
          EXPECT_NEAR(dv[j * el.n + a], (sp[a] - sm[a]) / (2 * h), 1e-8) << el.name << " node " << a + 1;
      }
    }
  }
}

TEST(ShapeFunctions, SpotValues) {
  double s[9], d[18];
  shape1(4, d, s, 1.0, -1.0);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(s[1], 1.0);
  EXPECT_EQ(s[2], 0.0);
  EXPECT_EQ(s[3], 0.0);
  shape1(9, d, s, 0.0, 0.0);
  EXPECT_EQ(s[8], 1.0);
  for (int a = 0; a < 8; ++a) EXPECT_EQ(s[a], 0.0) << a;
  // 8 nodes at the centre: corners -1/4, mid-sides 1/2.
  shape1(8, d, s, 0.0, 0.0);
  EXPECT_EQ(s[0], -0.25);
  EXPECT_EQ(s[4], 0.5);
  // Unknown node counts leave the outputs as they were.
  double u[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7}, du[18] = {7};
  shape1(6, du, u, 0.1, 0.2);
  shape4(5, u, du, 0.1, 0.2, 0.3);
  // The initializer of du sets its first entry to 7 and the others to zero, so du[0] is the one
  // that can show a write.
  EXPECT_EQ(u[0], 7.0);
  EXPECT_EQ(du[0], 7.0);
}

TEST(ShapeFunctions, LineFunctionsOfShellsOfRevolution) {
  const double g2 = 1.0 / std::sqrt(3.0), g3 = std::sqrt(0.6);
  struct row {
    int nnode, ngaus;
    std::vector<double> x, w;
    // False where shape9 gives points and weights but leaves the function arrays alone; the -9
    // filled in below must then survive.
    bool functions;
  } rows[] = {{2, 1, {0.0}, {2.0}, true},
              {2, 2, {-g2, g2}, {1.0, 1.0}, true},
              {3, 2, {-g2, g2}, {1.0, 1.0}, true},
              {3, 3, {-g3, 0.0, g3}, {5.0 / 9, 8.0 / 9, 5.0 / 9}, true},
              {2, 3, {-g3, 0.0, g3}, {5.0 / 9, 8.0 / 9, 5.0 / 9}, false},
              {3, 1, {0.0}, {2.0}, false}};
  for (const auto& r : rows) {
    double w[3] = {-9, -9, -9}, x[3] = {-9, -9, -9}, sh[9], dr[9];
    for (double& v : sh) v = -9;
    for (double& v : dr) v = -9;
    shape9(w, x, sh, dr, r.nnode, r.ngaus);
    for (int g = 0; g < r.ngaus; ++g) {
      EXPECT_EQ(x[g], r.x[g]) << r.nnode << r.ngaus;  // full precision, not the 15-digit table
      EXPECT_EQ(w[g], r.w[g]) << r.nnode << r.ngaus;
      const double xi = x[g];
      for (int a = 0; a < r.nnode; ++a) {
        // Functions and derivatives are stored point by point, nnode values each.
        const double* n = sh + g * r.nnode;
        const double* d = dr + g * r.nnode;
        if (!r.functions) {
          EXPECT_EQ(n[a], -9.0);
          continue;
        }
        // Lagrange polynomials through the nodes -1, 1 or -1, 0, 1.
        double l, dl;
        if (r.nnode == 2) {
          l = a == 0 ? (1 - xi) / 2 : (1 + xi) / 2;
          dl = a == 0 ? -0.5 : 0.5;
        } else {
          const double xs[3] = {-1, 0, 1};
          l = 1;
          dl = 0;
          // Product rule: each pass differentiates the factor of node b and multiplies by the
          // remaining one. For a = 0 at xi = 0, b = 1 gives -1 * 0.5 = -0.5 and b = 2 gives -0.5 *
          // 0 = 0, so dl = -0.5, the slope of xi (xi - 1) / 2 there.
          for (int b = 0; b < 3; ++b) {
            if (b == a) continue;
            double term = 1.0 / (xs[a] - xs[b]);
            for (int c = 0; c < 3; ++c)
              if (c != a && c != b) term *= (xi - xs[c]) / (xs[a] - xs[c]);
            dl += term;
            l *= (xi - xs[b]) / (xs[a] - xs[b]);
          }
        }
        EXPECT_NEAR(n[a], l, 1e-15) << r.nnode << r.ngaus;
        EXPECT_NEAR(d[a], dl, 1e-15) << r.nnode << r.ngaus;
      }
    }
  }
  // A point count outside 1 to 3 sets nothing at all.
  double w[4] = {5, 5, 5, 5}, x[4] = {5, 5, 5, 5}, sh[12] = {5}, dr[12] = {5};
  shape9(w, x, sh, dr, 2, 4);
  EXPECT_EQ(w[0], 5.0);
  EXPECT_EQ(x[0], 5.0);
  EXPECT_EQ(sh[0], 5.0);
}

TEST(Jacobian, CartesianDerivativesOfAnAffineQuadrilateral) {
  // The square (-1,1)^2 mapped by x = 2 s + t + 3, y = 3 t - 1: J = [2 1; 0 3], detj 6.
  double elcod[8];
  const double st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Coordinates are stored as x, y pairs per node; the first node (-1, -1) lands on (0, -4), the
  // second on (4, -4).
  for (int n = 0; n < 4; ++n) {
    elcod[2 * n] = 2 * st[n][0] + st[n][1] + 3;
    elcod[2 * n + 1] = 3 * st[n][1] - 1;
  }
  double s[4], d[8], c[8], detj = 0;
  // The map is affine, so its Jacobian is the same at any point; this one is arbitrary.
  shape1(4, d, s, 0.3, -0.4);
  int istop = 7;
  jacob3(c, d, detj, elcod, 1, 4, istop);
  EXPECT_NEAR(detj, 6.0, 1e-14);
  EXPECT_EQ(istop, 7);  // untouched
  // dN/dx = dN/ds ds/dx + dN/dt dt/dx with J^-1 = [1/2 -1/6; 0 1/3].
  for (int n = 0; n < 4; ++n) {
    // c holds the four x derivatives first, then the four y derivatives.
    EXPECT_NEAR(c[n], d[n] * 0.5, 1e-15) << n;
    EXPECT_NEAR(c[4 + n], -d[n] / 6 + d[4 + n] / 3, 1e-15) << n;
  }
  // Reproduces the gradient of x itself: sum of x_n dN/dx = 1, dN/dy = 0.
  double gx = 0, gy = 0;
  for (int n = 0; n < 4; ++n) {
    gx += elcod[2 * n] * c[n];
    gy += elcod[2 * n] * c[4 + n];
  }
  EXPECT_NEAR(gx, 1.0, 1e-14);
  EXPECT_NEAR(gy, 0.0, 1e-14);
}

TEST(Jacobian, AClockwiseElementIsReportedAndFlagged) {
  tk::card_deck deck("");
  // Unit square numbered clockwise: detj = -1/4 everywhere.
  const double elcod[8] = {0, 0, 0, 1, 1, 1, 1, 0};
  double s[4], d[8], c[8] = {5, 5, 5, 5, 5, 5, 5, 5}, detj = 0;
  // With this numbering x = (1 + t) / 2 and y = (1 + s) / 2, so J has zeros on its diagonal and
  // 1/2 beside it.
  shape1(4, d, s, 0.0, 0.0);
  int istop = 0;
  testing::internal::CaptureStdout();
  jacob3(c, d, detj, elcod, 1234, 4, istop);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_EQ(istop, 1);
  // Exact comparison works because all terms are small multiples of powers of two.
  EXPECT_EQ(detj, -0.25);
  // With a determinant that is not positive the Cartesian derivatives are not formed, and c keeps
  // its old values.
  for (double v : c) EXPECT_EQ(v, 5.0);
  const std::string block =
      "\n\n"
      "  PROGRAM halted in SUBROUTINE jacob3\n"
      "            zero or negative area\n"
      "            element number  1234\n"
      "     0.0000E+00     0.0000E+00\n"
      "     0.0000E+00     0.1000E+01\n"
      "     0.1000E+01     0.1000E+01\n"
      "     0.1000E+01     0.0000E+00\n"
      "    -0.2500E+00\n";
  EXPECT_EQ(screen, block);
  // The same block must reach the listing as well as the screen.
  std::string listing;
  for (const auto& l : deck.listing()) listing += l + "\n";
  EXPECT_EQ(listing, block);
}
