// The geometry of PRISM sets at their Gauss points: derivatives and volume
// weights of a right prism against its shape functions by hand, the local
// axes from the set and element angles and from LOCAL, a rejected element,
// and the geometry computed once per element.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "prism/ele16_db.h"
#include "solag/solag_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;

namespace {

using pts6 = std::array<tk::point3, 6>;

// The right prism of bottom (0,0,0), (1,0,0), (0,1,0) and height 2.
const pts6 right_prism{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}}};

// Natural derivatives of the six shape functions at the centroid of the
// triangle at zeta, written out: d/dxi, d/deta, d/dzeta. For the right
// prism above x = xi, y = eta and z = 1 + zeta, so these are the global
// derivatives d/dx, d/dy, d/dz.
std::array<std::array<double, 3>, 6> prism_gradients(double zeta) {
  const double c = 0.333333333333333, l = 1.0 - 2.0 * c;
  const double a = 0.5 * (1.0 - zeta), b = 0.5 * (1.0 + zeta);
  return {{{-a, -a, -0.5 * l}, {a, 0.0, -0.5 * c}, {0.0, a, -0.5 * c},
           {-b, -b, 0.5 * l}, {b, 0.0, 0.5 * c}, {0.0, b, 0.5 * c}}};
}
const double gauss_zeta[2] = {-0.577350269189626, 0.577350269189626};

class PrismGeometry : public ::testing::Test {
 protected:
  void SetUp() override { deck = std::make_unique<tk::card_deck>(""); }

  // Nodes of the given prisms (each its own six, labels from 1) and a set
  // of them with the given set angles and LOCAL code.
  ele16_set& set_of(const std::vector<pts6>& prisms, fvec<double, 3> angdf = {}, int locax = 0,
                    const std::vector<fvec<double, 3>>& angles = {}) {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (const pts6& p : prisms)
      for (const tk::point3& q : p) {
        labels.push_back(int(labels.size()) + 1);
        pts.push_back(q);
      }
    tk::solag_nodes(labels, pts);
    ctrl_db::ndime = 3;
    auto s = std::make_unique<ele16_set>();
    s->sname = "BLOCK";
    s->ngaus = 2;
    s->angdf = angdf;
    s->locax = locax;
    s->btscal = 1.0;
    for (std::size_t k = 0; k < prisms.size(); ++k) {
      std::unique_ptr<ele16> e;
      new_ele16e(e);
      e->numel = int(k) + 1;
      e->matno = 1;
      for (int i = 1; i <= 6; ++i) e->lnods(i) = int(6 * k) + i;
      if (k < angles.size()) e->angle = angles[k];
      add_ele16e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(prisms.size());
    ele16_set& r = *s;
    add_ele16(std::move(s), head, tail);
    esets_db::nelms(16) = 1;
    esets_db::elsets();
    return r;
  }
  // cartd(n, j, k) against the global derivatives turned onto the axes
  // (columns of lb).
  static void expect_derivatives(const ele16& e, const double (&lb)[3][3]) {
    for (int k = 1; k <= 2; ++k) {
      const auto g = prism_gradients(gauss_zeta[k - 1]);
      for (int n = 1; n <= 6; ++n)
        for (int j = 1; j <= 3; ++j) {
          double want = 0.0;
          for (int i = 0; i < 3; ++i) want += g[std::size_t(n - 1)][std::size_t(i)] * lb[j - 1][i];
          EXPECT_NEAR(e.cartd(n, j, k), want, 1e-14) << n << " " << j << " " << k;
        }
    }
  }
  std::unique_ptr<tk::card_deck> deck;
};

const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

TEST_F(PrismGeometry, ARightPrismGetsItsDerivativesAndVolume) {
  ele16_set& s = set_of({right_prism});
  s.head->stint(2, 1) = 7.0;
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(s.gauss);
  const ele16& e = *s.head;
  // det J = 1 at both points, weight 0.5 each: the prism's volume 1.
  EXPECT_NEAR(e.dvol(1), 0.5, 1e-15);
  EXPECT_NEAR(e.dvol(2), 0.5, 1e-15);
  expect_derivatives(e, identity);
  for (double v : e.stint.v) EXPECT_EQ(v, 0.0);

  // A second GAUSSC changes nothing, even on other coordinates.
  const fmat3<double, 6, 3, 2> before = e.cartd;
  npo_db::coord(3, 4) = 5.0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  for (int k = 0; k < 36; ++k) EXPECT_EQ(e.cartd.v[k], before.v[k]);
  EXPECT_NEAR(e.dvol(1), 0.5, 1e-15);
}

TEST_F(PrismGeometry, AxesFromTheSetAndElementAngles) {
  // ALPHA 90: the axes (0,1,0), (-1,0,0), (0,0,1).
  const double turned[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  ele16_set& s = set_of({right_prism, right_prism, right_prism}, {{90, 0, 0}}, 0,
                        {{}, {{-90, 0, 0}}, {{0, 0, 90}}});
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  const ele16& a = *s.head;
  const ele16& b = *a.next;
  const ele16& c = *b.next;
  expect_derivatives(a, turned);
  // The element's angles turn the set's frame further: -90 brings it back,
  // a third angle of 90 turns it once more about z.
  expect_derivatives(b, identity);
  const double twice[3][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
  expect_derivatives(c, twice);
}

TEST_F(PrismGeometry, AxesFromLocal) {
  fmat<double, 3, 6> x;
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) x(i, n) = right_prism[std::size_t(n - 1)][std::size_t(i - 1)];
  auto expect_axes = [&](const fmat<double, 3, 3>& lb, const double (&want)[3][3]) {
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(lb(i, j), want[j - 1][i - 1], 1e-15) << i << " " << j;
  };
  fmat<double, 3, 3> lb;
  // LOCAL 3, the normal along z: y2 = y3 x e_x = (0,1,0), y1 = y2 x y3.
  lcsy16(lb, x, 3, false);
  expect_axes(lb, identity);
  // LOCAL 1: y1 = e_x x y3 = (0,-1,0), y2 = y3 x y1 = (1,0,0).
  lcsy16(lb, x, 1, false);
  const double local1[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  expect_axes(lb, local1);

  // A prism turned 30 degrees about x (its normal (0, -1/2, sqrt(3)/2)),
  // LOCAL 3: the first axis is the level direction of the mid-plane, the
  // second runs up its slope.
  const double c30 = std::sqrt(3.0) / 2.0, s30 = 0.5;
  fmat<double, 3, 6> t;
  for (int n = 1; n <= 6; ++n) {
    t(1, n) = x(1, n);
    t(2, n) = c30 * x(2, n) - s30 * x(3, n);
    t(3, n) = s30 * x(2, n) + c30 * x(3, n);
  }
  lcsy16(lb, t, 3, false);
  const double sloped[3][3] = {{1, 0, 0}, {0, c30, s30}, {0, -s30, c30}};
  expect_axes(lb, sloped);

  // With an angle (ALPHA 30 as the incoming axes) the in-plane pair turns
  // onto it.
  lb = fmat<double, 3, 3>{{c30, s30, 0, -s30, c30, 0, 0, 0, 1}};
  lcsy16(lb, x, 3, true);
  const double at30[3][3] = {{c30, s30, 0}, {-s30, c30, 0}, {0, 0, 1}};
  expect_axes(lb, at30);
  // An angle axis along the normal has no projection: the geometric axes stay.
  lb = fmat<double, 3, 3>{{0, 0, 1, 1, 0, 0, 0, 1, 0}};
  lcsy16(lb, x, 3, true);
  expect_axes(lb, identity);

  // Through GAUSSC: LOCAL 1 on the right prism.
  ele16_set& s = set_of({right_prism}, {}, 1);
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  expect_derivatives(*s.head, local1);
}

TEST_F(PrismGeometry, AnInvertedPrismIsReportedAndTheOthersComputed) {
  // Nodes 4-6 below nodes 1-3.
  const pts6 inverted{{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  ele16_set& s = set_of({inverted, right_prism});
  int istop = 0;
  const tk::stop_info st = tk::catch_stop([&] { elemnt(etask::GAUSSC, {.istop = &istop}); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_TRUE(s.gauss);
  EXPECT_NE(st.screen.find(" PROGRAM halted in SUBROUTINE jacob5"), std::string::npos) << st.screen;
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [](const std::string& t) {
    return t.find("zero or negative volume") != std::string::npos;
  }));
  for (double v : s.head->cartd.v) EXPECT_EQ(v, 0.0);
  EXPECT_NEAR(s.head->dvol(1), -0.5, 1e-15);
  EXPECT_NEAR(s.tail->dvol(2), 0.5, 1e-15);
  expect_derivatives(*s.tail, identity);
}

TEST_F(PrismGeometry, AppendedElementsAloneGetTheirGeometry) {
  ele16_set& s = set_of({right_prism, right_prism});
  ele16& first = *s.head;
  first.gauss = true;  // as computed before the second element was read
  first.dvol(1) = 3.0;
  first.stint(1, 1) = 4.0;
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  EXPECT_EQ(first.dvol(1), 3.0);
  EXPECT_EQ(first.stint(1, 1), 4.0);
  EXPECT_NEAR(s.tail->dvol(1), 0.5, 1e-15);
  EXPECT_TRUE(s.tail->gauss && s.gauss);
}
