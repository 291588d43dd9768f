// One integration point of a type-1 material read through the MATERIAL
// block, driven in uniaxial plane stress: a Mises point with linear
// hardening yields at UNIAX and then follows UNIAX + HARDS*ep; a Hill 1948
// point flows with the plastic strain ratios of its r-values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "point_driver.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Reads the MATERIAL block of the deck and returns its material 1.
const mat_dba::mater& read_material() {
  ctrl_db::ndime = 3;
  mat_dba::mat_inp();
  return *mat_dba::pmats(1).p;
}

// A block with material 1 of type 1: its model keywords and its plastic card.
std::string block(const std::string& defin, const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 1, " + defin +
         ", MATYPE = 1\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" + plastic +
         "END_MATERIAL\nSECTION\nEND_SECTION\nEND_STRATEGY\n";
}

// Plastic strain ratio width/thickness of the path's end (plastic incompressibility).
double r_value(const tk::point_state& s, int axis) {
  const double ew = s.varin[2 - axis], el = s.varin[axis - 1];
  return ew / -(ew + el);
}

}  // namespace

TEST(MaterialPoint, MisesLinearHardeningInUniaxialTension) {
  tk::card_deck deck(block("MISES, IHLINE", "UNIAX = 250, HARDS = 1000\n"));
  const mat_dba::mater& m = read_material();
  tk::point_driver drv(m);
  const auto path = drv.uniaxial(1, 0.05, 5000);
  EXPECT_EQ(drv.failures(), 0);
  int plastic = 0;
  bool first = true;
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
    if (first) {
      EXPECT_NEAR(s.stress[0], 250, 0.015 * 250);  // it yields at UNIAX
    }
    first = false;
  }
  EXPECT_GT(plastic, 100);
  // 0.05 of strain: ep = 0.05 - sigma/E, sigma = 250 + 1000 ep (within the band).
  const double ep = (0.05 - 250.0 / 210000) / (1 + 1000.0 / 210000);
  EXPECT_NEAR(path.back().varin[3], ep, 0.015 * ep);
  EXPECT_NEAR(r_value(path.back(), 1), 1.0, 0.02);
}

TEST(MaterialPoint, Hill48FlowsWithItsRValues) {
  tk::card_deck deck(
      block("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n"));
  const mat_dba::mater& m = read_material();
  EXPECT_TRUE(tk::has_line(deck.listing(), "Hill Coefs "));
  tk::point_driver drv(m);
  // The plastic strain ratio at 0 and 90 degrees: R0 and R90 within 2 % (the
  // 1.05 % elastic band and the 1 % convergence of the return bias it).
  const auto along = drv.uniaxial(1, 0.05, 5000);
  EXPECT_NEAR(r_value(along.back(), 1), 1.8, 0.02 * 1.8);
  const auto across = drv.uniaxial(2, 0.05, 5000);
  EXPECT_NEAR(r_value(across.back(), 2), 2.2, 0.02 * 2.2);
  EXPECT_EQ(drv.failures(), 0);
}
