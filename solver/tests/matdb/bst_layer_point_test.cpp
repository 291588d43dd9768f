// One BST layer of a type-2 material read through the MATERIAL and SECTION
// blocks, driven in uniaxial plane stress through stre11: the stress follows
// the hardening law, the plastic strain ratios are the r-values of Hill 1948
// (r0 and r90 along the element axes, r45 in material axes turned by 45
// degrees), and with linear kinematic hardening the back stress is the
// kinematic modulus times the plastic strain, with the Bauschinger effect on
// reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "auxil/rotation_helpers.h"
#include "mainp/ctrl_db.h"
#include "matdb/mat_dba.h"
#include "point_driver.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double young = 210000.0, poiss = 0.3;

// A MATERIAL block with material 1 of type 2 and a SHELL1 section of it.
std::string block(const std::string& defin, const std::string& plastic) {
  return "MATERIAL\nDEFINITION: MATNO = 1, " + defin +
         ", MATYPE = 2\nYOUNG = 210000, POISS = 0.3, DENS = 7.8E-9\n" + plastic +
         "END_MATERIAL\nSECTION\nDEFINITION: SECNO = 1, SECTYP = SHELL1\nNUMAT = 1, THICK = 1\n"
         "END_SECTION\nEND_STRATEGY\n";
}

const mat_dba::mater& read_material() {
  ctrl_db::ndime = 3;
  mat_dba::mat_inp();
  return *mat_dba::pmats(1).p;
}

// Plastic strain (xx, yy, tensor xy) of a state: total strain less the
// elastic strain of its stress.
void plastic_strain(const tk::layer_state& s, double* ep) {
  const double* g = s.gausv;
  ep[0] = s.strain[0] - (g[0] - poiss * g[1]) / young;
  ep[1] = s.strain[1] - (g[1] - poiss * g[0]) / young;
  ep[2] = 0.5 * (s.strain[2] - g[2] * 2 * (1 + poiss) / young);
}

// Lankford ratio width/thickness of the plastic strain along `axis`.
double r_value(const tk::layer_state& s, int axis) {
  double ep[3];
  plastic_strain(s, ep);
  const double ew = ep[2 - axis], el = ep[axis - 1];
  return ew / -(ew + el);
}

}  // namespace

TEST(BstLayerPoint, TransverseHill48FollowsItsLawWithTheAverageRValue) {
  tk::card_deck deck(block("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, RM = 1.6\n"));
  const mat_dba::mater& m = read_material();
  ASSERT_EQ(m.matdef(8), 5);
  for (int axis : {1, 2}) {
    SCOPED_TRACE(axis);
    tk::layer_driver drv(m, 4);
    const auto path = drv.uniaxial(axis, 0.04, 400);
    EXPECT_EQ(drv.failures(), 0);
    for (const auto& s : path) {
      const double sa = s.gausv[axis - 1], ep = s.gausv[3];
      EXPECT_NEAR(s.gausv[2 - axis], 0, 1e-6 * sa);
      EXPECT_NEAR(s.gausv[2], 0, 1e-6 * sa);
      if (ep == 0) {
        EXPECT_LT(sa, 250 * (1 + 1e-4));
      } else {
        EXPECT_NEAR(sa, 250 + 1000 * ep, 1e-4 * sa);
      }
    }
    const auto& end = path.back();
    EXPECT_NEAR(r_value(end, axis), 1.6, 1e-5);
    double ep[3];
    plastic_strain(end, ep);
    EXPECT_NEAR(end.gausv[3], ep[axis - 1], 1e-4 * ep[axis - 1]);  // plastic work
  }
}

TEST(BstLayerPoint, PlanarHill48GivesTheRValueOfEachDirection) {
  tk::card_deck deck(block("HILL48, IHLINE", "UNIAX = 250, HARDS = 1000, R0 = 1.8, R45 = 1.4, R90 = 2.2\n"));
  const mat_dba::mater& m = read_material();
  ASSERT_EQ(m.matdef(8), 9);
  const double r0 = 1.8, r45 = 1.4, r90 = 2.2;
  const double a2 = r0 * (1 + r90) / ((1 + r0) * r90), a12 = -r0 / (1 + r0);
  const double a3 = (2 * r45 + 1) * (r0 + r90) / (r90 * (1 + r0));
  struct row {
    int axis;
    bool aniso;
    double angle, r, scale;  // expected r-value and yield-stress ratio
  };
  const row rows[] = {
      {1, false, 0.7, r0, 1.0},  // without material axes the angle is not used
      {2, false, 0.0, r90, 1 / std::sqrt(a2)},
      {1, true, std::numbers::pi / 4, r45, 2 / std::sqrt(1 + a2 + 2 * a12 + a3)},
      {1, true, std::numbers::pi / 2, r90, 1 / std::sqrt(a2)},
      {2, true, std::numbers::pi / 2, r0, 1.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.axis << " " << r.aniso << " " << r.angle);
    tk::layer_driver drv(m, 4, r.aniso, r.angle);
    const auto path = drv.uniaxial(r.axis, 0.04, 400);
    EXPECT_EQ(drv.failures(), 0);
    for (const auto& s : path) {
      const double sa = s.gausv[r.axis - 1], ep = s.gausv[3];
      if (ep > 0) {
        EXPECT_NEAR(sa, r.scale * (250 + 1000 * ep), 1e-4 * sa);
      }
    }
    EXPECT_NEAR(r_value(path.back(), r.axis), r.r, 1e-5 * r.r);
  }
}

TEST(BstLayerPoint, LinearKinematicHardeningAndTheBauschingerEffect) {
  // RM = 1 is the Mises form; no isotropic hardening, Prager's back stress.
  tk::card_deck deck(block("HILL48, IHLINE, KHLINE", "UNIAX = 250, HARDS = 0, KINET = 20000, RM = 1\n"));
  const mat_dba::mater& m = read_material();
  ASSERT_EQ(m.matdef(8), 15);
  tk::layer_driver drv(m, 7);
  auto mises = [](const double* t) {
    return std::sqrt(t[0] * t[0] + t[1] * t[1] - t[0] * t[1] + 3 * t[2] * t[2]);
  };
  auto check = [&](const tk::layer_state& s) {
    double ep[3];
    plastic_strain(s, ep);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.gausv[4 + i], 20000 * ep[i], 1e-6 * 250);
    if (s.gausv[3] > 0) {
      const double tau[3] = {s.gausv[0] - s.gausv[4], s.gausv[1] - s.gausv[5], s.gausv[2] - s.gausv[6]};
      EXPECT_LT(mises(tau), 250 * (1 + 1e-4));
    }
  };
  const auto load = drv.uniaxial(1, 0.02, 400);
  EXPECT_EQ(drv.failures(), 0);
  for (const auto& s : load) check(s);
  const tk::layer_state top = load.back();
  EXPECT_GT(top.gausv[0], 250 + 20000 * 0.01);  // hardened by the back stress
  const double tau[3] = {top.gausv[0] - top.gausv[4], top.gausv[1] - top.gausv[5],
                         top.gausv[2] - top.gausv[6]};
  EXPECT_NEAR(mises(tau), 250, 250 * 1e-4);

  // Reversal: elastic until sigma - alpha reaches the yield surface again,
  // at the root of (s - a1)^2 + a2^2 + (s - a1) a2 + 3 a3^2 = 250^2 below a1.
  const double a1 = top.gausv[4], a2 = top.gausv[5], a3 = top.gausv[6];
  const double q = a2 * a2 + 3 * a3 * a3 - 250.0 * 250.0;
  const double reverse = a1 + (-a2 - std::sqrt(a2 * a2 - 4 * q)) / 2;
  EXPECT_GT(reverse, -250 + 100);  // the Bauschinger effect
  const auto back = drv.uniaxial(1, -0.01, 600);
  EXPECT_EQ(drv.failures(), 0);
  const double step = young * 0.03 / 600;  // stress of one elastic step
  bool flowing = false;
  for (const auto& s : back) {
    check(s);
    if (!flowing && s.gausv[3] > top.gausv[3]) {
      flowing = true;
      EXPECT_NEAR(s.gausv[0], reverse, step);
    }
    if (!flowing) {
      EXPECT_GT(s.gausv[0], reverse - 1e-6);
    }
  }
  EXPECT_TRUE(flowing);
}

TEST(BstLayerPoint, SaturatingBackStressStaysInTheMaterialAxes) {
  tk::card_deck deck(block("HILL48, IHLINE, KHSATU",
                           "UNIAX = 250, HARDS = 500, KINMOD = 30000, KINSAT = 60, "
                           "R0 = 1.8, R45 = 1.4, R90 = 2.2\n"));
  const mat_dba::mater& m = read_material();
  ASSERT_EQ(m.matdef(8), 17);
  const double r0 = 1.8, r45 = 1.4, r90 = 2.2;
  const double a2 = r0 * (1 + r90) / ((1 + r0) * r90), a12 = -r0 / (1 + r0);
  const double a3 = (2 * r45 + 1) * (r0 + r90) / (r90 * (1 + r0));
  const double angle = 0.6;
  tk::layer_driver drv(m, 7, true, angle);
  const auto path = drv.uniaxial(1, 0.03, 300);
  EXPECT_EQ(drv.failures(), 0);
  double r[4];
  rotma2(angle, r);
  for (const auto& s : path) {
    if (s.gausv[3] == 0) continue;
    double sm[3] = {s.gausv[0], s.gausv[1], s.gausv[2]};
    rotst2(sm, r);  // the stress in the material axes
    const double t[3] = {sm[0] - s.gausv[4], sm[1] - s.gausv[5], sm[2] - s.gausv[6]};
    const double f = std::sqrt(t[0] * t[0] + a2 * t[1] * t[1] + 2 * a12 * t[0] * t[1] + a3 * t[2] * t[2]);
    EXPECT_NEAR(f, 250 + 500 * s.gausv[3], 1e-4 * f);
  }
  // the back stress saturates: modulus / saturation bounds its size
  const double* k = path.back().gausv + 4;
  EXPECT_LT(std::sqrt(k[0] * k[0] + k[1] * k[1] + 2 * k[2] * k[2]), 30000.0 / 60 / std::sqrt(2.0 / 3.0));
  EXPECT_GT(std::abs(k[0]), 10.0);
}
