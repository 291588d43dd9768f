// The reference geometry of SPRISM elements: a right prism in any position
// (worked out by hand), the element local system, the quadratic in-plane
// derivatives of QUAD with free sides and the patch test, the rejection of
// an inverted or degenerate element, and the geometry task run once per
// element.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "ssolag/solid_shell_geometry.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

using frame = fmat<double, 3, 3>;

frame product(const frame& p, const frame& q) {
  frame r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = p(i, 1) * q(1, j) + p(i, 2) * q(2, j) + p(i, 3) * q(3, j);
  return r;
}

const frame identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};

// A general turn: about z by 0.3, about x by -1.1, about z by 2.
frame general_turn() {
  const double c1 = std::cos(0.3), s1 = std::sin(0.3), c2 = std::cos(-1.1), s2 = std::sin(-1.1);
  const double c3 = std::cos(2.0), s3 = std::sin(2.0);
  const frame rz1{{c1, s1, 0, -s1, c1, 0, 0, 0, 1}}, rx{{1, 0, 0, 0, c2, s2, 0, -s2, c2}},
      rz2{{c3, s3, 0, -s3, c3, 0, 0, 0, 1}};
  return product(product(rz1, rx), rz2);
}

// Points p (local coordinates) turned by r and moved by (5, -7, 11) into
// the columns of x.
coords26 placed(const std::vector<tk::point3>& p, const frame& r) {
  const double shift[3] = {5.0, -7.0, 11.0};
  coords26 x;
  for (std::size_t n = 0; n < p.size(); ++n)
    for (int i = 1; i <= 3; ++i)
      x(i, int(n) + 1) = r(i, 1) * p[n][0] + r(i, 2) * p[n][1] + r(i, 3) * p[n][2] + shift[i - 1];
  return x;
}

// The prism derivatives at the centroid at zeta = -1, 0, +1.
centre26 centroid_derivatives() {
  centre26 d;
  double sh[6];
  for (int l = 1; l <= 3; ++l) shape4(6, sh, &d(1, 1, l), 1.0 / 3.0, 1.0 / 3.0, double(l - 2));
  return d;
}

// The right prism over the triangle (0, 0), (a, 0), (0, b), h thick.
std::vector<tk::point3> right_prism(double a, double b, double h) {
  return {{0, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, h}, {a, 0, h}, {0, b, h}};
}

struct geometry {
  fvec<double, 6> cds;
  fvec<double, 3> dvol;
  farray<double, 4> cdq;
  fmat3<double, 6, 3, 2> nfdas;
  fmat3<double, 2, 2, 2> jacin;
  int istop = 0;
  explicit geometry(bool quad) {
    if (quad)
      cdq.allocate(4, 2, 3, 2);
    else
      cdq.allocate(3, 2, 1, 2);
  }
};

class SprismGeometry : public ::testing::Test {
 protected:
  void SetUp() override { deck = std::make_unique<tk::card_deck>(""); }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(SprismGeometry, ARightPrismAnywhereHasTheGeometryOfItsSides) {
  const double a = 2.0, b = 3.0, h = 0.5, area = a * b / 2;
  const centre26 deriv = centroid_derivatives();
  // The vertex values of the linear functions L, xi, eta at the mid-side
  // points.
  const double at_midside[3][3] = {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
  for (const frame& r : {identity, general_turn()}) {
    SCOPED_TRACE(r(1, 1));
    const coords26 x = placed(right_prism(a, b, h), r);
    geometry g(false);
    const sides26 none{};
    jacob26(deriv, g.cds, g.dvol, x, 1, g.istop, g.cdq, r, none, g.nfdas, g.jacin, false);
    ASSERT_EQ(g.istop, 0);
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(g.dvol(l), area * h, 1e-13) << l;
    for (int n = 1; n <= 6; ++n) EXPECT_NEAR(g.cds(n), (n <= 3 ? -1 : 1) / (3 * h), 1e-13) << n;
    // Along the face normal (the element normal): -/+ L_n / h.
    for (int f = 1; f <= 2; ++f)
      for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 6; ++n) {
          const double l = at_midside[j - 1][(n - 1) % 3];
          EXPECT_NEAR(g.nfdas(n, j, f), (n <= 3 ? -l : l) / h, 1e-13) << n << j << f;
        }
    // The axes are r's columns: d xi / d x1 = 1/a, d eta / d x2 = 1/b, and
    // the vertex derivatives of the triangle.
    const double cdq[3][2] = {{-1 / a, -1 / b}, {1 / a, 0}, {0, 1 / b}};
    for (int f = 1; f <= 2; ++f) {
      EXPECT_NEAR(g.jacin(1, 1, f), 1 / a, 1e-13);
      EXPECT_NEAR(g.jacin(2, 2, f), 1 / b, 1e-13);
      EXPECT_NEAR(g.jacin(1, 2, f), 0, 1e-13);
      EXPECT_NEAR(g.jacin(2, 1, f), 0, 1e-13);
      for (int k = 1; k <= 3; ++k)
        for (int d = 1; d <= 2; ++d) EXPECT_NEAR(g.cdq(k, d, 1, f), cdq[k - 1][d - 1], 1e-13) << k << d << f;
    }
  }
}

TEST_F(SprismGeometry, TheLocalSystem) {
  auto axes = [](const frame& lb) {
    std::vector<double> v(lb.v, lb.v + 9);
    for (double& c : v) c = std::round(c * 1e12) / 1e12 + 0.0;  // -0 and rounding to 0
    return v;
  };
  const coords26 flat = placed(right_prism(2, 1, 0.1), identity);
  frame lb;
  // LOCAL 3 on a normal along z: the fallback t2 = n x e_x, t1 = t2 x n.
  lcsy26(lb, flat, 3, 0.0);
  EXPECT_EQ(axes(lb), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  // LOCAL 1: t1 = e_x x n = -y, t2 = x.
  lcsy26(lb, flat, 1, 0.0);
  EXPECT_EQ(axes(lb), (std::vector<double>{0, -1, 0, 1, 0, 0, 0, 0, 1}));
  // 90 degrees turn t1 onto t2 and t2 onto -t1.
  lcsy26(lb, flat, 3, 90 * solid_shell::degrees);
  EXPECT_EQ(axes(lb), (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1}));

  // A sheared prism (its top moved along x): the normal is that of the
  // mid-surface through the middles of the vertical edges, here the
  // triangle (1, 0, 1), (3, 0, 1), (1, 2, 2) of normal (0, -1, 2)/sqrt 5,
  // not the edge direction. LOCAL 3: t1 = e_z x n, t2 in the plane of z.
  // (placed moves it by (5, -7, 11), which changes no direction)
  const coords26 tilted = placed({{0, 0, 0}, {2, 0, 0}, {0, 2, 2}, {2, 0, 2}, {4, 0, 2}, {2, 2, 2}}, identity);
  lcsy26(lb, tilted, 3, 0.0);
  const double s5 = std::sqrt(5.0);
  EXPECT_NEAR(lb(1, 3), 0.0, 1e-15);
  EXPECT_NEAR(lb(2, 3), -1 / s5, 1e-15);
  EXPECT_NEAR(lb(3, 3), 2 / s5, 1e-15);
  EXPECT_NEAR(lb(1, 1), 1.0, 1e-15);  // (1/sqrt 5, 0, 0) normalised
  EXPECT_NEAR(lb(2, 2), 2 / s5, 1e-15);
  EXPECT_NEAR(lb(3, 2), 1 / s5, 1e-15);
}

TEST_F(SprismGeometry, QuadUsesTheNeighboursAndTheTriangleAtAFreeSide) {
  const double a = 2.0, b = 3.0, h = 0.5;
  const centre26 deriv = centroid_derivatives();
  // The neighbours' vertices across sides 1, 2, 3 where the affine map of
  // the triangle puts (1, 1), (-1, 1), (1, -1): the patch derivatives are
  // the table's, d/dxi over a and d/deta over b.
  std::vector<tk::point3> p = right_prism(a, b, h);
  const tk::point3 opposite[3] = {{a, b, 0}, {-a, b, 0}, {a, -b, 0}};
  for (const tk::point3& q : opposite) p.push_back(q);
  for (const tk::point3& q : opposite) p.push_back({q[0], q[1], h});
  const frame r = general_turn();
  const coords26 x = placed(p, r);
  // d N / d (xi, eta) of the vertices 1 to 3 and of the extra node across
  // side j at mid-side point j.
  const double table[3][4][2] = {{{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}},
                                 {{-0.5, -1}, {0.5, 0}, {0.5, 1}, {-0.5, 0}},
                                 {{-1, -0.5}, {1, 0.5}, {0, 0.5}, {0, -0.5}}};
  geometry g(true);
  jacob26(deriv, g.cds, g.dvol, x, 1, g.istop, g.cdq, r, {true, true, true}, g.nfdas, g.jacin, true);
  ASSERT_EQ(g.istop, 0);
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 4; ++k) {
        EXPECT_NEAR(g.cdq(k, 1, j, f), table[j - 1][k - 1][0] / a, 1e-13) << k << j << f;
        EXPECT_NEAR(g.cdq(k, 2, j, f), table[j - 1][k - 1][1] / b, 1e-13) << k << j << f;
      }
  EXPECT_NEAR(g.dvol(2), a * b / 2 * h, 1e-13);  // the own nodes only

  // Side 2 free (its columns zero): the triangle there, nothing from node
  // 4; the other points keep the patch.
  coords26 y = x;
  for (int i = 1; i <= 3; ++i) y(i, 8) = y(i, 11) = 0.0;
  geometry free(true);
  jacob26(deriv, free.cds, free.dvol, y, 1, free.istop, free.cdq, r, {true, false, true}, free.nfdas, free.jacin,
          true);
  ASSERT_EQ(free.istop, 0);
  const double linear[3][2] = {{-1 / a, -1 / b}, {1 / a, 0}, {0, 1 / b}};
  for (int f = 1; f <= 2; ++f) {
    for (int k = 1; k <= 3; ++k)
      for (int d = 1; d <= 2; ++d) EXPECT_NEAR(free.cdq(k, d, 2, f), linear[k - 1][d - 1], 1e-13) << k << d;
    EXPECT_EQ(free.cdq(4, 1, 2, f), 0.0);
    EXPECT_EQ(free.cdq(4, 2, 2, f), 0.0);
    for (int j : {1, 3})
      for (int k = 1; k <= 4; ++k)
        for (int d = 1; d <= 2; ++d) EXPECT_EQ(free.cdq(k, d, j, f), g.cdq(k, d, j, f)) << k << d << j;
  }
}

TEST_F(SprismGeometry, TheQuadraticPatchReproducesALinearField) {
  // A distorted triangle with neighbours anywhere in its plane (bottom and
  // top extra nodes at different places), turned into a general position:
  // at every mid-side point the derivatives give the gradient of
  // u = c . x along the axes, c . r(:, a).
  const double h = 0.4;
  std::vector<tk::point3> p = {{0, 0, 0}, {2.2, 0.3, 0}, {0.4, 1.7, 0}, {0, 0, h}, {2.2, 0.3, h}, {0.4, 1.7, h}};
  const tk::point3 bottom[3] = {{2.9, 2.4, 0}, {-1.3, 1.1, 0}, {1.5, -1.8, 0}};
  const tk::point3 top[3] = {{2.5, 2.0, h}, {-0.8, 0.6, h}, {0.9, -1.2, h}};
  for (const tk::point3& q : bottom) p.push_back(q);
  for (const tk::point3& q : top) p.push_back(q);
  const frame r = general_turn();
  const coords26 x = placed(p, r);
  geometry g(true);
  jacob26(centroid_derivatives(), g.cds, g.dvol, x, 1, g.istop, g.cdq, r, {true, true, true}, g.nfdas, g.jacin,
          true);
  ASSERT_EQ(g.istop, 0);
  const double c[3] = {0.7, -1.9, 2.3};
  auto u = [&](int n) { return c[0] * x(1, n) + c[1] * x(2, n) + c[2] * x(3, n) + 4.0; };
  for (int f = 1; f <= 2; ++f)
    for (int j = 1; j <= 3; ++j)
      for (int a = 1; a <= 2; ++a) {
        const int o = 3 * (f - 1), extra = (f == 1 ? 6 : 9) + j;
        double grad = g.cdq(4, a, j, f) * u(extra);
        for (int k = 1; k <= 3; ++k) grad += g.cdq(k, a, j, f) * u(o + k);
        EXPECT_NEAR(grad, c[0] * r(1, a) + c[1] * r(2, a) + c[2] * r(3, a), 1e-12) << f << j << a;
        EXPECT_NE(g.cdq(4, a, j, f), 0.0);
      }
}

TEST_F(SprismGeometry, DegenerateElementsAreReportedAndTheNextOneComputed) {
  // Element 7 with its top face below its bottom face, then a sound prism.
  std::vector<tk::point3> pts = right_prism(2, 1, -0.5);
  for (const tk::point3& q : right_prism(2, 1, 0.5)) pts.push_back(q);
  std::vector<int> labels;
  for (int n = 1; n <= 12; ++n) labels.push_back(n);
  tk::solag_nodes(labels, pts);
  std::unique_ptr<ele26> first, second;
  new_ele26e(first);
  new_ele26e(second);
  size26e(*first, 6);
  size26e(*second, 6);
  first->numel = 7;
  second->numel = 8;
  for (int i = 1; i <= 6; ++i) {
    first->lnods(i) = i;
    second->lnods(i) = i + 6;
  }
  first->stint(1, 1) = second->stint(1, 1) = 3.0;
  ele26* second_p = second.get();
  first->next = std::move(second);
  fmat<int, 2, 2> isg;
  fmat<double, 2, 2> psg;
  int istop = 0;
  const tk::stop_info st =
      tk::catch_stop([&] { gaus26(first.get(), npo_db::coord, istop, 0.0, 3, 6, false, isg, psg, 2); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  const std::vector<std::string> coordinates = {
      " 0.00000000E+00 0.00000000E+00 0.00000000E+00", " 0.20000000E+01 0.00000000E+00 0.00000000E+00",
      " 0.00000000E+00 0.10000000E+01 0.00000000E+00", " 0.00000000E+00 0.00000000E+00-0.50000000E+00",
      " 0.20000000E+01 0.00000000E+00-0.50000000E+00", " 0.00000000E+00 0.10000000E+01-0.50000000E+00"};
  const std::string head = "\n\n PROGRAM halted in SUBROUTINE jacob26\n" + std::string(11, ' ') +
                           " zero or negative volume\n" + std::string(10, ' ') + " element number ";
  std::string report = head + "    7\n\n\n" + std::string(5, ' ') + "coordinates of element nodes\n";
  for (const std::string& l : coordinates) report += std::string(5, ' ') + l + "\n";
  EXPECT_EQ(st.screen, report);
  std::string listing;
  for (const std::string& l : deck->listing()) listing += l + "\n";
  EXPECT_NE(listing.find(report), std::string::npos) << listing;
  // Both elements are through; the second has its geometry and no stresses.
  EXPECT_TRUE(first->gauss && second_p->gauss);
  EXPECT_NEAR(second_p->dvol(2), 1.0 * 0.5, 1e-15);
  EXPECT_EQ(second_p->stint(1, 1), 0.0);
  EXPECT_EQ(std::vector<int>(isg.v, isg.v + 4), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_NEAR(psg(1, 1), 1.366025403784438, 1e-15);

  // With QUAD a neighbour folded back onto the element (its vertex across
  // side 1 at vertex 1) leaves the patch no in-plane Jacobian at that side,
  // though the prism itself is sound.
  const coords26 x = placed(right_prism(2, 1, 0.5), identity);
  coords26 folded = x;
  for (int i = 1; i <= 3; ++i) {
    folded(i, 7) = x(i, 1);
    folded(i, 10) = x(i, 4);
  }
  geometry g(true);
  const tk::stop_info fs = tk::catch_stop([&] {
    jacob26(centroid_derivatives(), g.cds, g.dvol, folded, 9, g.istop, g.cdq, identity, {true, false, false},
            g.nfdas, g.jacin, true);
  });
  EXPECT_EQ(g.istop, 1);
  EXPECT_EQ(fs.screen.substr(0, head.size() + 5), head + "    9");
}

TEST_F(SprismGeometry, TheGeometryTaskComputesEachElementOnce) {
  // Two prisms sharing side 1 of the first (edge 2-3) with QUAD.
  tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8},
                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, {1, 1, 0}, {1, 1, 0.5}});
  auto s = std::make_unique<ele26_set>();
  s->sname = "S";
  s->ngaus = 3;
  s->locax = 3;
  s->quad = true;
  s->nnode = 12;
  const int nodes[2][6] = {{1, 2, 3, 4, 5, 6}, {2, 7, 3, 5, 8, 6}};
  for (int k = 1; k <= 2; ++k) {
    std::unique_ptr<ele26> e;
    new_ele26e(e);
    size26e(*e, 12);
    e->numel = k;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = nodes[k - 1][i - 1];
    add_ele26e(std::move(e), s->head, s->tail);
  }
  s->nelem = 2;
  ele26_set& set = *s;
  add_ele26(std::move(s), ele26_db::head, ele26_db::tail);
  esets_db::nelms(26) = 1;
  esets_db::elsets();
  elemnt(etask::NEW);  // the neighbours

  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(set.gauss);
  EXPECT_EQ(std::vector<int>(set.isg.v, set.isg.v + 4), (std::vector<int>{1, 2, 2, 3}));
  EXPECT_NEAR(set.psg(1, 1), 1.2909944487358056, 1e-13);
  ele26& a = *set.head;
  ele26& b = *set.tail;
  EXPECT_TRUE(a.gauss && b.gauss);
  EXPECT_NEAR(a.dvol(1), 0.25, 1e-15);
  // Side 1 of the first element has the second's vertex 7 across it, at
  // (1, 1) of the unit triangle: the table's derivative of node 4.
  EXPECT_NEAR(a.cdq(4, 1, 1, 1), 0.5, 1e-15);
  EXPECT_EQ(a.cdq(4, 1, 2, 1), 0.0);  // side 2 free
  const double patch = a.cdq(4, 1, 1, 1);

  // A second call changes nothing; an element whose neighbours changed
  // gets its in-plane derivatives again and keeps its state.
  a.stint(2, 3) = 4.0;
  a.dvol(1) = -1.0;
  a.cdq(4, 1, 1, 1) = 9.0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(a.cdq(4, 1, 1, 1), 9.0);
  set.gauss = false;
  a.cdq_due = true;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(a.cdq(4, 1, 1, 1), patch);
  EXPECT_FALSE(a.cdq_due);
  EXPECT_EQ(a.dvol(1), -1.0);
  EXPECT_EQ(a.stint(2, 3), 4.0);
  EXPECT_EQ(istop, 0);
}
