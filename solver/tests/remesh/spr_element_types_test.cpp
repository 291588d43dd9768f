// The element types of the patch recovery: the interpolation library (sum
// and node values of every parent element), the Gauss points and
// interpolations of the two table types, the exactness of the triangle and
// tetrahedron rules with their published weights, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "remesh/spr_elem_type_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace et = vosk::spr_elem_type_db;

namespace {

// Checks the interpolation functions, Gauss points and quadrature rules of spr_elem_type_db
// against values known in closed form, then the stops and warnings for arguments they reject. The
// parents table below feeds every supported node count to gen_elem_shape, first at the nodes and
// then at random interior points. The table types are tested through namespace variables that
// set_elem_type_info refills, so ctrl_db::ndime is set before that call and results are read
// straight after it. The quadrature rules need no such state: they write points into a matrix the
// caller has sized.
struct parent {
  int ndime;
  std::vector<std::vector<double>> nodes;  // positions in node order
  bool simplex;                            // parametric space of the random points
};

// Thirds place the side nodes of the ten-node triangle and the twelve-node quadrilateral, which
// have two nodes on each side.
const double t3 = 1.0 / 3.0;
// The node positions of the parent elements, in node order.
const std::vector<parent> parents = {
    {2, {{0, 0}, {1, 0}, {0, 1}}, true},
    {2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, false},
    {2, {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, true},
    {2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}, false},
    {2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}}, false},
    {2,
     {{0, 0}, {1, 0}, {0, 1}, {t3, 0}, {2 * t3, t3}, {0, 2 * t3}, {2 * t3, 0}, {t3, 2 * t3}, {0, t3}, {t3, t3}},
     true},
    {2,
     {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-t3, -1}, {1, -t3}, {t3, 1}, {-1, t3}, {t3, -1}, {1, t3}, {-t3, 1},
      {-1, -t3}},
     false},
    {3, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, false},
    {3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true},
};

}  // namespace

TEST(SprShapes, EveryParentSumsToOneAndIsOneAtItsOwnNodeOnly) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const auto& p : parents) {
    const int nn = int(p.nodes.size());
    SCOPED_TRACE("ndime " + std::to_string(p.ndime) + " nnode " + std::to_string(nn));
    // Twelve entries hold the largest parent; smaller ones fill only the first nn.
    double h[12];
    for (int a = 0; a < nn; ++a) {
      // At the position of node a only function a may be one, so a library that numbers its nodes
      // differently from the table fails here even if its functions are otherwise correct.
      et::gen_elem_shape(p.nodes[a].data(), h, nn, p.ndime);
      for (int b = 0; b < nn; ++b) EXPECT_NEAR(h[b], a == b ? 1.0 : 0.0, 1e-14) << "node " << a + 1 << " h" << b + 1;
    }
    for (int k = 0; k < 20; ++k) {
      double x[3];
      // Dividing by ndime keeps the point inside a simplex: triangle coordinates stay below 1/2
      // and tetrahedron coordinates below 1/3, so their sum cannot pass 1. The other parents take
      // coordinates from -1 to 1.
      for (double& c : x) c = p.simplex ? u(gen) / p.ndime : 2.0 * u(gen) - 1.0;
      et::gen_elem_shape(x, h, nn, p.ndime);
      double sum = 0.0;
      for (int b = 0; b < nn; ++b) sum += h[b];
      EXPECT_NEAR(sum, 1.0, 1e-13);
    }
  }
}

TEST(SprShapes, TableTypesGiveTheirGaussPointsAndInterpolations) {
  tk::card_deck deck("");
  ctrl_db::ndime = 2;
  et::set_elem_type_info(1);
  EXPECT_EQ(et::nnode, 3);
  EXPECT_EQ(et::ngaus, 1);
  EXPECT_NEAR(et::pt(1, 1), 1.0 / 3.0, 1e-16);
  EXPECT_NEAR(et::pt(2, 1), 1.0 / 3.0, 1e-16);
  // The single point is the centroid, where the three linear functions are equal.
  for (int in = 1; in <= 3; ++in) EXPECT_NEAR(et::h_qp(in, 1), 1.0 / 3.0, 1e-15);

  // Type 2 after type 1: every array takes the sizes of type 2, silently.
  const auto r = tk::catch_stop([] { et::set_elem_type_info(2); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.screen, "");
  EXPECT_EQ(et::elem_nodes.size(), 4);
  EXPECT_EQ(et::coord.size(1), 4);
  EXPECT_EQ(et::coord.size(2), 2);
  EXPECT_EQ(et::pt.size(2), 4);
  EXPECT_EQ(et::h.size(), 4);
  EXPECT_EQ(et::h_qp.size(2), 4);
  const double g = 1.0 / std::sqrt(3.0);
  const double want[4][2] = {{-g, -g}, {-g, g}, {g, -g}, {g, g}};
  for (int ip = 1; ip <= 4; ++ip) {
    EXPECT_NEAR(et::pt(1, ip), want[ip - 1][0], 1e-15);
    EXPECT_NEAR(et::pt(2, ip), want[ip - 1][1], 1e-15);
  }
  // Node 1 is the corner nearest the first point (-g, -g), so its value is (1 + g)^2 / 4, about
  // 0.622. Its two neighbours get 1/6 each and the opposite corner about 0.045, which together
  // make 1.
  const double h1[4] = {(1 + g) * (1 + g) / 4, (1 - g * g) / 4, (1 - g) * (1 - g) / 4, (1 - g * g) / 4};
  for (int in = 1; in <= 4; ++in) EXPECT_NEAR(et::h_qp(in, 1), h1[in - 1], 1e-15);
}

TEST(SprShapes, ElemCoordGathersRowsInTheElementsNodeOrder) {
  tk::card_deck deck("");
  ctrl_db::ndime = 2;
  rmat x(2, 5);
  for (int n = 1; n <= 5; ++n) {
    x(1, n) = 10.0 * n;
    x(2, n) = -n;
  }
  ivec en(3);
  // The node numbers are deliberately not ascending: a gather that sorted them would put node 2 in
  // row 1. The result is also transposed, from x(direction, node) to c(local node, direction), so
  // row 1 is (40, -4).
  en(1) = 4;
  en(2) = 2;
  en(3) = 5;
  rmat c(3, 2);
  et::elem_coord(3, x, c, en);
  EXPECT_EQ(c(1, 1), 40.0);
  EXPECT_EQ(c(1, 2), -4.0);
  EXPECT_EQ(c(2, 1), 20.0);
  EXPECT_EQ(c(3, 2), -5.0);
}

namespace {
// Stopping at n <= 1 covers 0! = 1, needed for zero exponents. The largest argument used here is
// 6, and 720 is exact in a double.
double fact(int n) { return n <= 1 ? 1.0 : n * fact(n - 1); }
}  // namespace

// Each rule with the published weights (normalised to sum 1) integrates every
// monomial up to its degree exactly: over the unit triangle r^i s^j gives
// i! j! / (i + j + 2)!, over the unit tetrahedron r^i s^j t^k gives
// i! j! k! / (i + j + k + 3)!.
TEST(SprQuadrature, TriangleAndTetrahedronRulesAreExactToTheirDegree) {
  // The entries of w must follow the order in which the rule writes its points, one for each of
  // the npt columns.
  struct rule {
    int dim, npt, degree;
    std::vector<double> w;
  };
  // Negative weights are part of two of these rules and still sum to 1: -27/48 + 3 * 25/48 = 1 and
  // -0.8 + 4 * 0.45 = 1.
  const std::vector<rule> rules = {
      {2, 1, 1, {1.0}},
      {2, 3, 2, {1. / 3, 1. / 3, 1. / 3}},
      {2, 4, 3, {-27. / 48, 25. / 48, 25. / 48, 25. / 48}},
      {2, 6, 4, {0.223381589678011, 0.223381589678011, 0.223381589678011, 0.109951743655322, 0.109951743655322,
                 0.109951743655322}},
      {3, 1, 1, {1.0}},
      {3, 4, 2, {0.25, 0.25, 0.25, 0.25}},
      {3, 5, 3, {-0.8, 0.45, 0.45, 0.45, 0.45}},
      {3, 10, 3, {0.2177650698804054, 0.2177650698804054, 0.2177650698804054, 0.2177650698804054,
                  0.0214899534130631, 0.0214899534130631, 0.0214899534130631, 0.0214899534130631,
                  0.0214899534130631, 0.0214899534130631}},
  };
  for (const auto& q : rules) {
    SCOPED_TRACE("dim " + std::to_string(q.dim) + " points " + std::to_string(q.npt));
    rmat p(q.dim, q.npt);
    if (q.dim == 2)
      et::dunavant_unit_triangle_rule(q.npt, p);
    else
      et::keast_unit_tet_rule(q.npt, p);
    // The weights sum to 1, so the area 1/2 or the volume 1/6 turns the weighted mean into an
    // integral.
    const double size = q.dim == 2 ? 0.5 : 1.0 / 6.0;
    for (int i = 0; i <= q.degree; ++i)
      for (int j = 0; i + j <= q.degree; ++j)
        for (int k = 0; i + j + k <= q.degree; ++k) {
          // A triangle rule has no third coordinate: p has two rows, and the formula for the exact
          // value holds only with k = 0.
          if (q.dim == 2 && k > 0) continue;
          double sum = 0.0;
          for (int ip = 1; ip <= q.npt; ++ip) {
            // A zero exponent gives 1 even where the coordinate is 0, so the constant monomial
            // tests the sum of the weights.
            double f = std::pow(p(1, ip), i) * std::pow(p(2, ip), j);
            if (q.dim == 3) f *= std::pow(p(3, ip), k);
            sum += q.w[ip - 1] * f;
          }
          // For r s over the triangle this is 1! 1! 0! / 4! = 1/24.
          const double exact = fact(i) * fact(j) * fact(k) / fact(i + j + k + q.dim);
          EXPECT_NEAR(size * sum, exact, 1e-14) << "r^" << i << " s^" << j << " t^" << k;
        }
  }
}

TEST(SprQuadrature, ProductRulesOrderTheirPoints) {
  // Two points per direction: the plane rule runs its first coordinate
  // slowest, the solid rule its first coordinate fastest.
  const double g = 1.0 / std::sqrt(3.0);
  rmat p2(2, 4);
  et::gauss_2d(2, 4, p2);
  EXPECT_DOUBLE_EQ(p2(1, 2), -g);
  EXPECT_DOUBLE_EQ(p2(2, 2), g);
  rmat p3(3, 8);
  et::gauss_3d(2, 8, p3);
  // Point 2 is (g, -g, -g). The third coordinate changes only after the four combinations of the
  // first two, hence at point 5.
  EXPECT_DOUBLE_EQ(p3(1, 2), g);
  EXPECT_DOUBLE_EQ(p3(2, 2), -g);
  EXPECT_DOUBLE_EQ(p3(3, 2), -g);
  EXPECT_DOUBLE_EQ(p3(3, 5), g);
  // Three and four abscissae against the closed forms.
  double a[4];
  et::gauss_coeff(3, a);
  // Abscissae come in ascending order, so index 2 is the largest of three and index 1 the middle
  // one, exactly zero.
  EXPECT_DOUBLE_EQ(a[2], std::sqrt(0.6));
  EXPECT_EQ(a[1], 0.0);
  et::gauss_coeff(4, a);
  // With four abscissae the outer one is about 0.861 at index 3, and the inner negative one about
  // -0.340 at index 1.
  EXPECT_NEAR(a[3], std::sqrt((3.0 + 2.0 * std::sqrt(6.0 / 5.0)) / 7.0), 1e-15);
  EXPECT_NEAR(a[1], -std::sqrt((3.0 - 2.0 * std::sqrt(6.0 / 5.0)) / 7.0), 1e-15);
}

TEST(SprShapes, WrongCountsStopWithTheirTexts) {
  struct stop_case {
    std::string name;
    std::function<void()> call;
    std::string message;
    std::string screen;  // a line the screen must hold
  };
  // Static storage lets the lambdas below use these arrays without capturing them.
  static double pt[3] = {0.1, 0.1, 0.1};
  static double h[12];
  static rmat p(3, 12);
  // Six nodes are valid in the plane but not in 3-D, so the dimension takes part in the check. The
  // last case writes lt_shap directly because get_elem_quadratures takes no shape argument.
  const std::vector<stop_case> cases = {
      {"5 nodes", [] { et::gen_elem_shape(pt, h, 5, 2); }, "spr: wrong number of elements", ""},
      {"7 nodes", [] { et::gen_elem_shape(pt, h, 7, 2); }, "spr: wrong number of elements", ""},
      {"11 nodes", [] { et::gen_elem_shape(pt, h, 11, 2); }, "spr: wrong number of elements", ""},
      {"6 nodes 3-D", [] { et::gen_elem_shape(pt, h, 6, 3); }, "spr: wrong number of elements", ""},
      {"1-D", [] { et::gen_elem_shape(pt, h, 3, 1); }, "Invalid space size in gen_elem_shape", ""},
      {"type 3", [] { et::set_elem_type_info(3); }, "Set_elem_type_info: Incorrect element type", ""},
      {"type 0 data", [] { et::get_elem_type_data(0); }, "Get_elem_type_data: Incorrect element type", ""},
      {"dunavant 5", [] { et::dunavant_unit_triangle_rule(5, p); }, "Invalid rule Dunavant_unit_triangle_rule",
       "Check if shape 2 is correct"},
      {"keast 3", [] { et::keast_unit_tet_rule(3, p); }, "Invalid rule keast_unit_tet_rule",
       "Check if shape 2 is incorrect in keyword control"},
      {"gauss 0", [] { double a[4]; et::gauss_coeff(0, a); }, "gauss = 0, no points in gauss_coeff", ""},
      {"shape code", [] { et::lt_shap = 7; et::get_elem_quadratures(); },
       "invalid element shape option, get_elem_quadratures", ""},
  };
  for (const auto& c : cases) {
    tk::card_deck deck("");  // a stop closes the run log: a fresh one each
    const auto r = tk::catch_stop(c.call);
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.screen.find(c.screen), std::string::npos) << c.name << ": " << r.screen;
  }
  tk::card_deck deck("");
  // Only the printed warning is checked here, not whether the call goes on or stops.
  EXPECT_NE(tk::catch_stop([] { et::list_elem_type_data(5); }).screen.find(fmt::ld("Warning: element type ", 5, " is impossible, list_elem_type_data")),
            std::string::npos);
  // The same call stops in the table above; this checks that the screen also names the rejected
  // rule number.
  EXPECT_NE(tk::catch_stop([] { et::dunavant_unit_triangle_rule(5, p); })
                .screen.find(fmt::ld("Warning: dunavant_unit_triangle_rule, invalid rule", 5)),
            std::string::npos);
}
