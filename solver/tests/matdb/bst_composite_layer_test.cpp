// The layer stress of a multi-layered composite BST shell: the layer's full
// 3x3 matrix in the composite's axes turned into the element axes, and the
// stop for a layer that is not of type 5.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "matdb/rmatc3.h"
#include "matdb/stre11.h"
#include "matdb/stre15.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A non-symmetric matrix, column by column: all nine entries count.
const double p[9] = {100, 7, 3, 20, 50, 5, 4, 6, 15};
const double de[3] = {2e-3, -1e-3, 3e-3};

struct layer {
  double g[3] = {10, -20, 5};
  int ierr = 0;
  stress_stop stop;
  void update(int mtype, double angle) { stre15(mtype, de, g, p, 9, ierr, angle, true, 3, stop); }
};

}  // namespace

TEST(BstCompositeLayer, IncrementOfTheTurnedMatrix) {
  const layer start;
  {  // angle 0: the plain product
    layer l;
    l.update(5, 0.0);
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(l.g[i], start.g[i] + p[i] * de[0] + p[3 + i] * de[1] + p[6 + i] * de[2]);
  }
  {  // 90 degrees: the strain there is (e2, e1, -g) and the stress comes back swapped
    layer l;
    l.update(5, std::numbers::pi / 2);
    const double m[3] = {de[1], de[0], -de[2]};
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = p[i] * m[0] + p[3 + i] * m[1] + p[6 + i] * m[2];
    EXPECT_NEAR(l.g[0], start.g[0] + d[1], 1e-12);
    EXPECT_NEAR(l.g[1], start.g[1] + d[0], 1e-12);
    EXPECT_NEAR(l.g[2], start.g[2] - d[2], 1e-12);
  }
  // any angle: the increment of the matrix that rmatc3 turns into the
  // element axes; with the symmetric orthotropic form, that of submodel 2
  for (double a : {0.3, -1.1, 2.5}) {
    rmat c(3, 3);
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) c(i, j) = p[i - 1 + 3 * (j - 1)];
    rmatc3(c, std::sin(a), std::cos(a));
    layer l;
    l.update(5, a);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(l.g[i - 1], start.g[i - 1] + c(i, 1) * de[0] + c(i, 2) * de[1] + c(i, 3) * de[2],
                  1e-11);
  }
  const double ortho[9] = {100, 20, 0, 20, 50, 0, 0, 0, 15};
  mat_dba::mater m;
  m.mtype = 2;
  m.matdef(8) = 2;
  m.prope = rvec(10);
  m.prope = 0.0;
  m.prope(7) = 100, m.prope(8) = 20, m.prope(9) = 50, m.prope(10) = 15;
  double g15[3] = {10, -20, 5}, g11[3] = {10, -20, 5};
  int ierr = 0;
  stress_stop stop;
  stre15(5, de, g15, ortho, 9, ierr, 0.8, false, 3, stop);
  bool newmt = false;
  double fdlm = 1;
  stre11_cache cache;
  stre11(m, de, g11, 0.0, 9, ierr, 0.8, newmt, fdlm, false, 3, cache);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(g15[i], g11[i], 1e-12);
}

TEST(BstCompositeLayer, ALayerNotOfTypeFiveStopsTheRun) {
  for (int mtype : {1, 2, 91}) {
    tk::card_deck deck("");
    layer l;
    const auto s = tk::catch_stop([&] { l.update(mtype, 0.3); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "Stre15: Bad material type for multi-layered composite");
    const std::string num = std::to_string(mtype);
    const std::string line = "  matyp " + std::string(12 - num.size(), ' ') + num + "\n";
    EXPECT_EQ(s.screen.substr(0, line.size()), line);  // before the stop's own lines
    EXPECT_NE(deck.run_log().find("Stre15: Bad material type for multi-layered composite"),
              std::string::npos);
    const layer start;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l.g[i], start.g[i]);
  }
}
