// One integration point of a type-1 material driven in uniaxial plane
// stress: a Mises point with linear hardening yields at UNIAX and then
// follows UNIAX + HARDS*ep; a Hill 1948 point flows with the plastic strain
// ratios of its r-values.
#include <gtest/gtest.h>

#include <cmath>

#include "matdb/hill_coefs.h"
#include "matdb/mat_dba.h"
#include "point_driver.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

void hand_material(mat_dba::mater& m, int yieldf, double uniax, double hards) {
  const double e = 210000, nu = 0.3;
  m.mtype = 1;
  m.matdef(2) = 2;
  m.matdef(3) = yieldf;
  m.matdef(4) = 2;
  m.matdef(5) = 1;
  m.prope = rvec(10);
  m.prope(1) = e;
  m.prope(2) = nu;
  m.prope(7) = e / (1 - nu * nu);
  m.prope(8) = nu * e / (1 - nu * nu);
  m.prope(9) = e / (1 - nu * nu);
  m.prope(10) = e / (2 * (1 + nu));
  m.propp = rvec(27);
  m.propp(1) = uniax;
  m.propp(2) = hards;
}

// Plastic strain ratio width/thickness of the path's end (plastic incompressibility).
double r_value(const tk::point_state& s, int axis) {
  const double ew = s.varin[2 - axis], el = s.varin[axis - 1];
  return ew / -(ew + el);
}

}  // namespace

TEST(MaterialPoint, MisesLinearHardeningInUniaxialTension) {
  tk::card_deck deck("END_DATA\n");
  mat_dba::mater m;
  hand_material(m, 2, 250, 1000);
  mat_dba::cohill(m.propp, 2, 0, 1);
  tk::point_driver drv(m);
  const auto path = drv.uniaxial(1, 0.05, 5000);
  EXPECT_EQ(drv.failures(), 0);
  int plastic = 0;
  for (const auto& s : path) {
    EXPECT_NEAR(s.stress[1], 0, 1e-6);
    const double ep = s.varin[3];
    if (s.stress[0] < 250) {
      EXPECT_EQ(ep, 0) << s.strain[0];  // elastic below UNIAX
      continue;
    }
    // Beyond UNIAX the stress stays on the hardening line, and within 1.5 %
    // of it at the steps that return plastically.
    const double want = 250 + 1000 * ep;
    EXPECT_LE(s.stress[0], want / 0.9895 + 1e-9) << s.strain[0];
    if (!s.plastic) continue;
    ++plastic;
    EXPECT_NEAR(s.stress[0], want, 0.015 * want) << s.strain[0];
  }
  EXPECT_GT(plastic, 100);
  EXPECT_NEAR(r_value(path.back(), 1), 1.0, 0.02);
}

TEST(MaterialPoint, Hill48FlowsWithItsRValues) {
  tk::card_deck deck("END_DATA\n");
  mat_dba::mater m;
  hand_material(m, 3, 250, 1000);
  m.propp(13) = 1.8;
  m.propp(14) = 1.4;
  m.propp(15) = 2.2;
  mat_dba::cohill(m.propp, 3, 0, 1);
  tk::point_driver drv(m);
  const auto along = drv.uniaxial(1, 0.05, 5000);
  EXPECT_NEAR(r_value(along.back(), 1), 1.8, 0.02 * 1.8);
  const auto across = drv.uniaxial(2, 0.05, 5000);
  EXPECT_NEAR(r_value(across.back(), 2), 2.2, 0.02 * 2.2);
  EXPECT_EQ(drv.failures(), 0);
}
