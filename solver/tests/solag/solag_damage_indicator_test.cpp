// The fracture-curve damage indicator of type-1 SOLAG points (damage18):
// the triaxiality of pure shear and of a nearly stress-free point under
// pressure, the ring of the window (first slot, overwriting the oldest, a
// largest-double entry that dominates the mean while it is in the ring, both
// signs), a missing curve, a fracture strain of 0, the sections that hold no
// window; and through the force loop a plastic path on a curve of constant
// fracture strain, D = ep / ef at every step in the committed gausv.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "mainp/outp_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"
#include "solag/stress18.h"
#include "solag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

using tk::forces_fixture;

constexpr double di_big = std::numeric_limits<double>::max();

// A curve labelled lbl of the fracture strain ef at every triaxiality.
void di_curve(int lbl, double ef) {
  auto t = tfc_db::new_tfc();
  t->lbl = lbl;
  t->npt = 2;
  t->cv.allocate(2, 2);
  t->cv(1, 1) = -1.0;
  t->cv(2, 1) = ef;
  t->cv(1, 2) = 1.0;
  t->cv(2, 2) = ef;
  tfc_db::add_tfc(std::move(t), tfc_db::hptfc, tfc_db::tptfc);
}

// The Mises section 4 (7 own rows and the 55 of the window: N = 62, ns 52)
// naming the curve lbl.
sec18 di_section(int lbl) {
  mat_dba::psecs(4).p->iprop(4) = lbl;
  sec18 s;
  s.load(4, 0.0, false);
  return s;
}

}  // namespace

TEST_F(forces_fixture, TheRingOfTriaxialitiesAndItsMean) {
  const sec18 s = di_section(0);
  ASSERT_TRUE(s.tfd);
  ASSERT_EQ(s.ns, 52);
  ASSERT_EQ(s.nvar, 62);
  const int n = 62, first = n - 52 - 2;  // ring rows 8 .. 57
  std::vector<double> v(62, 0.0);
  auto row = [&](int r) { return v[std::size_t(r - 1)]; };
  bool changed = false;
  const double shear[6] = {0, 0, 0, 50, 0, 0}, pressure[6] = {2, 2, 2, 0, 0, 0},
               suction[6] = {-2, -2, -2, 0, 0, 0}, tension[6] = {300, 0, 0, 0, 0, 0};
  // pure shear: eta 0 in slot 1
  v[std::size_t(first - 1)] = 7.0;  // the slot is written
  damage18(s, shear, v.data(), changed);
  EXPECT_EQ(row(first), 0.0);
  EXPECT_EQ(row(n - 3), 1.0);
  EXPECT_EQ(row(n - 4), 0.0);
  // a nearly stress-free point under a mean stress of 2: the signed largest
  // double, which dominates the mean (finite) while it is in the ring
  damage18(s, pressure, v.data(), changed);
  EXPECT_EQ(row(first + 1), di_big);
  EXPECT_EQ(row(n - 3), 2.0);
  for (int k = 3; k <= 50; ++k) {
    damage18(s, tension, v.data(), changed);
    EXPECT_TRUE(std::isfinite(row(n - 4)));
    EXPECT_GT(row(n - 4), di_big / 51);
  }
  EXPECT_EQ(row(n - 3), 50.0);
  EXPECT_NEAR(row(n - 5), 1.0 / 3.0, 1e-15);  // slot 50: the last ring row
  // the 51st value overwrites slot 1, the 52nd the largest double
  damage18(s, tension, v.data(), changed);
  EXPECT_EQ(row(n - 3), 1.0);
  EXPECT_NEAR(row(first), 1.0 / 3.0, 1e-15);
  EXPECT_GT(row(n - 4), di_big / 51);
  damage18(s, tension, v.data(), changed);
  EXPECT_NEAR(row(n - 4), 1.0 / 3.0, 1e-14);
  // both signs in the ring: a finite mean (the two shares cancel; the small
  // shares summed before them are absorbed)
  damage18(s, pressure, v.data(), changed);
  damage18(s, suction, v.data(), changed);
  EXPECT_TRUE(std::isfinite(row(n - 4)));
  EXPECT_GT(row(n - 4), 0.0);
  EXPECT_LT(row(n - 4), 1.0 / 3.0);
  // no plastic strain: nothing but the ring
  EXPECT_FALSE(changed);
  for (int r = n - 2; r <= n; ++r) EXPECT_EQ(row(r), 0.0);
  // a position that is none of the ring's, as an imported state may hold
  // (far out of an int's range, not a number, negative, one past the
  // ring), starts it again at slot 1; one within it goes on
  struct at {
    double last, next;
  };
  for (const at c : {at{-6.8e93, 1}, at{1e300, 1}, at{std::nan(""), 1}, at{-1.0, 1}, at{50.0, 1}, at{49.5, 50}}) {
    v[std::size_t(n - 4)] = c.last;
    damage18(s, shear, v.data(), changed);
    EXPECT_EQ(row(n - 3), c.next) << c.last;
  }
}

// A plastic increment without a curve of the section's label moves the ring
// only; with a fracture strain of 0, D stays and row N follows; with a
// fracture strain of 0.5, D grows by the increment over 0.5.
TEST_F(forces_fixture, TheDamageGrowsByThePlasticIncrementOverTheFractureStrain) {
  di_curve(3, 0.0);
  di_curve(4, 0.5);
  const double tension[6] = {300, 0, 0, 0, 0, 0};
  const int n = 62;
  {
    const sec18 s = di_section(9);
    EXPECT_EQ(s.tfc, nullptr);
    std::vector<double> v(62, 0.0);
    v[6] = 0.01;
    bool changed = false;
    damage18(s, tension, v.data(), changed);
    EXPECT_FALSE(changed);
    EXPECT_EQ(v[std::size_t(n - 3 - 1)], 1.0);
    EXPECT_EQ(v[std::size_t(n - 1 - 1)], 0.0);
    EXPECT_EQ(v[std::size_t(n - 1)], 0.0);
  }
  {
    const sec18 s = di_section(3);
    std::vector<double> v(62, 0.0);
    v[6] = 0.01;
    bool changed = false;
    damage18(s, tension, v.data(), changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(v[std::size_t(n - 1 - 1)], 0.0);      // D
    EXPECT_EQ(v[std::size_t(n - 1)], 0.01);         // ep of the last growth
    EXPECT_EQ(v[std::size_t(n - 2 - 1)], 0.01);     // ef D + dep
  }
  {
    const sec18 s = di_section(4);
    std::vector<double> v(62, 0.0);
    v[6] = 0.01;
    bool changed = false;
    damage18(s, tension, v.data(), changed);
    EXPECT_NEAR(v[std::size_t(n - 1 - 1)], 0.02, 1e-15);
    v[6] = 0.03;
    damage18(s, tension, v.data(), changed);
    EXPECT_NEAR(v[std::size_t(n - 1 - 1)], 0.06, 1e-15);
    EXPECT_NEAR(v[std::size_t(n - 2 - 1)], 0.5 * 0.02 + 0.02, 1e-15);
    EXPECT_EQ(v[std::size_t(n - 1)], 0.03);
  }
}

// No window: an elastic type-1 section (its rows would overlap the
// material's own), a window of 2 points, the post-process switched off.
TEST_F(forces_fixture, SectionsWithoutAWindowHaveNoIndicator) {
  sec18 s;
  s.load(1, 0.0, false);
  EXPECT_FALSE(s.tfd);
  const int saved = mat_dba::nsmoothpoints;
  mat_dba::nsmoothpoints = 2;
  s.load(4, 0.0, false);
  EXPECT_FALSE(s.tfd);
  mat_dba::nsmoothpoints = saved;
  outp_db::tfdpost = false;
  s.load(4, 0.0, false);
  EXPECT_FALSE(s.tfd);
  outp_db::tfdpost = true;
}

// A Mises cube stretched in steps on a curve of constant fracture strain
// 0.5: every point's committed D is its equivalent plastic strain over 0.5.
TEST_F(forces_fixture, OnAConstantFractureStrainTheDamageIsThePlasticStrainOverIt) {
  di_curve(4, 0.5);
  mat_dba::psecs(4).p->iprop(4) = 4;
  ele18_set& set = tk::fx_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})}, {}, 4, false);
  const ele18& e = *set.head;
  std::vector<double> x = tk::fx_reference();
  for (int k = 1; k <= 16; ++k) {
    const double lam = 1.0 + 0.001 * k;
    for (int n = 0; n < 8; ++n) x[std::size_t(3 * n)] = lam * tk::fx_reference()[std::size_t(3 * n)];
    tk::fx_forces(set, x);
    if (!e.gausv.allocated()) continue;
    for (int g = 1; g <= 8; ++g) EXPECT_NEAR(e.gausv(61, g), e.gausv(7, g) / 0.5, 1e-12) << k << " " << g;
  }
  ASSERT_TRUE(e.gausv.allocated());
  EXPECT_GT(e.gausv(61, 1), 0.0);
}
