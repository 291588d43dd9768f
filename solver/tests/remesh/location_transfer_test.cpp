// Transfer of nodal values to new nodes and of nodal averages to new Gauss
// points by location in the old mesh's triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/transf.h"
#include "remesh/transf1.h"
#include "remesh/trian.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The field that a linear interpolation reproduces exactly.
double f1(double x, double y) { return 1.0 + 2.0 * x + 3.0 * y; }
double f2(double x, double y) { return -x + 0.5 * y; }

struct mesh {
  rmat x;
  imat l;
};

// m x m quadrilaterals over [0, m]^2, inner nodes moved so that no element
// is a parallelogram; nodes counter-clockwise.
mesh old_grid(int m) {
  mesh g{rmat(2, (m + 1) * (m + 1)), imat(4, m * m)};
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) {
      const int n = j * (m + 1) + i + 1;
      const bool inner = i > 0 && i < m && j > 0 && j < m;
      g.x(1, n) = i + (inner ? 0.2 * std::sin(1.7 * n) : 0.0);
      g.x(2, n) = j + (inner ? 0.2 * std::cos(2.3 * n) : 0.0);
    }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int e = j * m + i + 1, n1 = j * (m + 1) + i + 1;
      g.l(1, e) = n1;
      g.l(2, e) = n1 + 1;
      g.l(3, e) = n1 + m + 2;
      g.l(4, e) = n1 + m + 1;
    }
  return g;
}

rmat linear_field(const rmat& x) {
  const int n = int(x.size(2));
  rmat v(2, n);
  for (int k = 1; k <= n; ++k) {
    v(1, k) = f1(x(1, k), x(2, k));
    v(2, k) = f2(x(1, k), x(2, k));
  }
  return v;
}

rmat points(const std::vector<std::pair<double, double>>& p) {
  rmat x(2, int(p.size()));
  for (int k = 1; k <= int(p.size()); ++k) {
    x(1, k) = p[std::size_t(k - 1)].first;
    x(2, k) = p[std::size_t(k - 1)].second;
  }
  return x;
}

// The numbers of the lines of text that end in "  not placed, FATAL" (a
// list-directed line: the number first, then the text).
std::vector<int> fatal_lines(const std::string& text) {
  const std::string tail = "  not placed, FATAL";
  std::vector<int> r;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(b, e - b);
    if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
      r.push_back(std::stoi(line));
    b = e + 1;
  }
  return r;
}
std::vector<int> fatal_lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return fatal_lines(all);
}

class LocationTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrl_db::ndime = 2;
    ctrl_db::ndofn = 2;
  }
  tk::card_deck deck{""};
};

}  // namespace

TEST(Trian, SplitsAlongTheFirstDiagonal) {
  const int q[4] = {7, 8, 9, 10};
  int l[6] = {0, 0, 0, 0, 0, 0}, n = -1;
  trian(4, q, l, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::vector<int>(l, l + 6), (std::vector<int>{7, 8, 9, 7, 9, 10}));
  trian(3, q, l, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::vector<int>(l, l + 3), (std::vector<int>{7, 8, 9}));
  trian(6, q, l, n);
  EXPECT_EQ(n, 0);
}

// In a parallelogram: a node on old node 2 gets its values, the centre the
// mean of nodes 1 and 3 (triangle 1-2-3, not the bilinear mean of all four).
TEST_F(LocationTransfer, NodeValuesInAParallelogram) {
  const rmat x = points({{0, 0}, {2, 0}, {3, 1}, {1, 1}});
  imat l(4, 1);
  for (int i = 1; i <= 4; ++i) l(i, 1) = i;
  const double v[4][2] = {{1, 10}, {5, 0}, {3, 2}, {-7, 4}};
  rmat v_old(2, 4);
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 2; ++i) v_old(i, n) = v[n - 1][i - 1];
  rmat v_new;
  ivec elemp;
  transf(2, points({{2, 0}, {1.5, 0.5}}), x, l, v_old, v_new, &elemp);
  EXPECT_NEAR(v_new(1, 1), 5.0, 1e-12);
  EXPECT_NEAR(v_new(2, 1), 0.0, 1e-12);
  EXPECT_NEAR(v_new(1, 2), 2.0, 1e-12);
  EXPECT_NEAR(v_new(2, 2), 6.0, 1e-12);
  EXPECT_EQ(elemp(1), 1);
  EXPECT_EQ(elemp(2), 1);
}

// A linear field comes back exactly at new nodes (old nodes, edges and
// interiors among them) and at the Gauss points of quadrilateral and
// triangular new meshes, in the order of the points.
TEST_F(LocationTransfer, LinearFieldReproduced) {
  const mesh old = old_grid(4);
  const rmat v_old = linear_field(old.x);

  std::vector<std::pair<double, double>> p;
  for (int k = 1; k <= 40; ++k) p.emplace_back(4.0 * std::fmod(0.618034 * k, 1.0), 4.0 * std::fmod(0.414214 * k, 1.0));
  p.emplace_back(old.x(1, 7), old.x(2, 7));  // an old node
  p.emplace_back(0.5 * (old.x(1, 7) + old.x(1, 8)), 0.5 * (old.x(2, 7) + old.x(2, 8)));  // an old edge
  p.emplace_back(4.0, 4.0);
  const rmat xn = points(p);
  rmat v_new;
  transf(int(p.size()), xn, old.x, old.l, v_old, v_new);
  for (int k = 1; k <= int(p.size()); ++k) {
    EXPECT_NEAR(v_new(1, k), f1(xn(1, k), xn(2, k)), 1e-12) << k;
    EXPECT_NEAR(v_new(2, k), f2(xn(1, k), xn(2, k)), 1e-12) << k;
  }

  // New mesh: 3 x 3 squares of side 1.2 from (0.2, 0.2).
  const int m = 3;
  const double h = 1.2, x0 = 0.2;
  rmat cn(2, (m + 1) * (m + 1));
  for (int j = 0; j <= m; ++j)
    for (int i = 0; i <= m; ++i) {
      cn(1, j * (m + 1) + i + 1) = x0 + h * i;
      cn(2, j * (m + 1) + i + 1) = x0 + h * j;
    }
  imat lq(4, m * m), lt(3, 2 * m * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int e = j * m + i + 1, n1 = j * (m + 1) + i + 1;
      const int q[4] = {n1, n1 + 1, n1 + m + 2, n1 + m + 1};
      for (int a = 0; a < 4; ++a) lq(a + 1, e) = q[a];
      lt(1, 2 * e - 1) = q[0], lt(2, 2 * e - 1) = q[1], lt(3, 2 * e - 1) = q[2];
      lt(1, 2 * e) = q[0], lt(2, 2 * e) = q[2], lt(3, 2 * e) = q[3];
    }
  const double g = 1.0 / std::sqrt(3.0);
  rmat sg(2, 4 * m * m);
  transf1(m * m, 4, 4, cn, old.x, old.l, lq, sg, v_old);
  const double st[4][2] = {{-g, -g}, {-g, g}, {g, -g}, {g, g}};
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int e = j * m + i + 1;
      for (int ig = 0; ig < 4; ++ig) {
        const double x = x0 + h * (i + 0.5 + 0.5 * st[ig][0]), y = x0 + h * (j + 0.5 + 0.5 * st[ig][1]);
        const int k = (e - 1) * 4 + ig + 1;
        EXPECT_NEAR(sg(1, k), f1(x, y), 1e-12) << e << " " << ig;
        EXPECT_NEAR(sg(2, k), f2(x, y), 1e-12) << e << " " << ig;
      }
    }
  // One point per quadrilateral: its centre.
  rmat sc(2, m * m);
  transf1(m * m, 4, 1, cn, old.x, old.l, lq, sc, v_old);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int e = j * m + i + 1;
      const double x = x0 + h * (i + 0.5), y = x0 + h * (j + 0.5);
      EXPECT_NEAR(sc(1, e), f1(x, y), 1e-12) << e;
      EXPECT_NEAR(sc(2, e), f2(x, y), 1e-12) << e;
    }
  rmat st1(2, 2 * m * m);
  transf1(2 * m * m, 3, 1, cn, old.x, old.l, lt, st1, v_old);
  for (int e = 1; e <= 2 * m * m; ++e) {
    double x = 0.0, y = 0.0;
    for (int a = 1; a <= 3; ++a) {
      x += cn(1, lt(a, e)) / 3.0;
      y += cn(2, lt(a, e)) / 3.0;
    }
    EXPECT_NEAR(st1(1, e), f1(x, y), 1e-12) << e;
    EXPECT_NEAR(st1(2, e), f2(x, y), 1e-12) << e;
  }
}

// Outside the old triangle (0,0) (1,0) (0,1) but inside its box: an area
// coordinate of -0.02 is extrapolated silently; -0.16 fails the passes with
// tiny 0.05 and 0.1 (two lines on each output) and is placed with 0.2, which
// then stays: -0.18 of the next node passes at once.
TEST_F(LocationTransfer, PointsOutsideAreExtrapolated) {
  const rmat x = points({{0, 0}, {1, 0}, {0, 1}});
  imat l(3, 1);
  for (int i = 1; i <= 3; ++i) l(i, 1) = i;
  const rmat v_old = linear_field(x);
  const rmat xn = points({{0.51, 0.51}, {0.58, 0.58}, {0.59, 0.59}});
  rmat v_new;
  const tk::stop_info s = tk::catch_stop([&] { transf(3, xn, x, l, v_old, v_new); });
  ASSERT_FALSE(s.stopped) << s.message;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(v_new(1, k), f1(xn(1, k), xn(2, k)), 1e-12) << k;
    EXPECT_NEAR(v_new(2, k), f2(xn(1, k), xn(2, k)), 1e-12) << k;
  }
  const std::vector<int> two = {2, 2};
  EXPECT_EQ(fatal_lines(deck.listing()), two);
  EXPECT_EQ(fatal_lines(deck.run_log()), two);
  EXPECT_EQ(fatal_lines(s.screen), two);

  // A Gauss point is reported with the number of its new element: element 2
  // (centroid near (0.58, 0.58)) after element 1 inside.
  const rmat cn = points({{0.1, 0.1}, {0.3, 0.1}, {0.1, 0.3}, {0.57, 0.57}, {0.60, 0.57}, {0.57, 0.60}});
  imat ln(3, 2);
  for (int a = 1; a <= 3; ++a) {
    ln(a, 1) = a;
    ln(a, 2) = a + 3;
  }
  rmat sg(2, 2);
  const tk::stop_info s1 = tk::catch_stop([&] { transf1(2, 3, 1, cn, x, l, ln, sg, v_old); });
  ASSERT_FALSE(s1.stopped) << s1.message;
  EXPECT_EQ(fatal_lines(s1.screen), two);
  EXPECT_NEAR(sg(1, 2), f1(0.58, 0.58), 1e-12);
}

// Far from the old mesh (no box near it) the margin grows until a box holds
// the point; a single new node (a new mesh of no extent, tol 0) still ends.
TEST_F(LocationTransfer, FarPointsEndPlaced) {
  const rmat x = points({{0, 0}, {1, 0}, {0, 1}});
  imat l(3, 1);
  for (int i = 1; i <= 3; ++i) l(i, 1) = i;
  const rmat v_old = linear_field(x);
  for (const rmat& xn : {points({{0.2, 0.2}, {3, 3}}), points({{3, 3}})}) {
    rmat v_new;
    const int n = int(xn.size(2));
    const tk::stop_info s = tk::catch_stop([&] { transf(n, xn, x, l, v_old, v_new); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_NEAR(v_new(1, n), f1(3, 3), 1e-12);
    EXPECT_NEAR(v_new(2, n), f2(3, 3), 1e-12);
    EXPECT_FALSE(fatal_lines(s.screen).empty());
  }
}

// A zero-area old triangle holding the point on its line would give 0/0
// weights that pass every test: it is skipped. An old mesh of such
// triangles only cannot place anything and stops.
TEST_F(LocationTransfer, ZeroAreaTrianglesSkipped) {
  const rmat x = points({{0, 0}, {1, 0}, {2, 0}, {0, 1}});
  const rmat v_old = linear_field(x);
  imat l(3, 2);
  const int c[2][3] = {{1, 2, 3}, {1, 2, 4}};
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 3; ++a) l(a, e) = c[e - 1][a - 1];
  rmat v_new;
  transf(1, points({{0.5, 0}}), x, l, v_old, v_new);
  EXPECT_NEAR(v_new(1, 1), f1(0.5, 0), 1e-12);
  EXPECT_NEAR(v_new(2, 1), f2(0.5, 0), 1e-12);

  imat flat(3, 1);
  for (int a = 1; a <= 3; ++a) flat(a, 1) = a;
  const tk::stop_info s = tk::catch_stop([&] { transf(1, points({{0.5, 0}}), x, flat, v_old, v_new); });
  EXPECT_TRUE(s.stopped);

  // An old element naming a node the model does not have stops as well.
  flat(3, 1) = 9;
  EXPECT_TRUE(tk::catch_stop([&] { transf(1, points({{0.5, 0}}), x, flat, v_old, v_new); }).stopped);
}

// The new mesh equal to the old one with a constant field gives the constant
// at every Gauss point; no new nodes or elements do nothing.
TEST_F(LocationTransfer, ConstantsAndEmptyMeshes) {
  const mesh old = old_grid(3);
  const int np = int(old.x.size(2)), ne = int(old.l.size(2));
  rmat strnd(3, np);
  strnd = 7.5;
  rmat sg(3, 4 * ne);
  transf1(ne, 4, 4, old.x, old.x, old.l, old.l, sg, strnd);
  for (int k = 1; k <= 4 * ne; ++k)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(sg(i, k), 7.5, 1e-13) << k;

  rmat v_new(5, 5);
  ivec elemp;
  transf(0, rmat(2, 0), old.x, old.l, linear_field(old.x), v_new, &elemp);
  EXPECT_TRUE(v_new.allocated());
  EXPECT_EQ(v_new.size(1), 2);
  EXPECT_EQ(v_new.size(2), 0);
  EXPECT_EQ(elemp.size(), 0);

  rmat untouched(3, 4);
  untouched = 42.0;
  transf1(0, 4, 4, old.x, old.x, old.l, old.l, untouched, strnd);
  for (double v : untouched) EXPECT_EQ(v, 42.0);
}
