// The geometry, mass and time-step tasks of SOLAG sets through the element
// dispatcher: GAUSSC hands back the Jacobian stop code, LUMASS integrates
// on the initial coordinates and INCDLT and SLUMAS on the current ones, and
// a set named for selective mass scaling passes its alpha and layer
// thickness while the others do not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "solag_geometry_fixture.h"
#include "testkit/cards.h"
#include "testkit/critical_steps.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

constexpr double gt_e = 210000.0, gt_nu = 0.3, gt_rho = 7.8e-9;


class SolagGeometryTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::solag_section(1, 0, &tk::add_elastic1(1, gt_e, gt_nu, gt_rho));
    ctrl_db::mscal = 1.0;
    ctrl_db::rleng = 1.0;
  }
  // Sets of type 18 in use; coora = coord.
  void in_use(int nsets) {
    esets_db::nelms(18) = nsets;
    esets_db::eset(1) = 18;
    esets_db::esets = 1;
    npo_db::coora = npo_db::coord;
  }
  void sms(const std::string& name, double alp, double thl) {
    sms_db::selective_mass_scaling = true;
    sms_db::sms_ns = 1;
    sms_db::sms_name = {name};
    sms_db::sms_alp = rvec(1);
    sms_db::sms_alp(1) = alp;
    sms_db::sms_thl = rvec(1);
    sms_db::sms_thl(1) = thl;
  }
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(SolagGeometryTasks, GaussPointGeometryHandsBackTheStopCode) {
  tk::hex8 inverted = tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  for (int n = 0; n < 4; ++n) std::swap(inverted[std::size_t(n)], inverted[std::size_t(n + 4)]);
  ele18_set& s = tk::geo_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), inverted});
  in_use(1);
  int istop = 0;
  bool flag1 = true;
  elemnt(etask::GAUSSC, {.istop = &istop, .flag1 = &flag1});
  EXPECT_EQ(istop, 1);
  EXPECT_TRUE(s.gauss);
  EXPECT_NEAR(s.head->dvol(1), 0.125, 1e-15);
}

TEST_F(SolagGeometryTasks, MassesOnTheInitialAndTheCurrentCoordinates) {
  ele18_set& s = tk::geo_set({tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1})});
  in_use(1);
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  // the current coordinates moved and stretched: the lumped masses keep to
  // the initial ones
  for (int n = 1; n <= 8; ++n) npo_db::coora(1, n) = 2.0 * npo_db::coord(1, n) + 5.0;
  npo_db::emass = rmat(3, 8);
  outp_db::sumat = 0.0;
  elemnt(etask::LUMASS);
  EXPECT_NEAR(outp_db::sumat, gt_rho, 1e-14 * gt_rho);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(npo_db::emass(3, n), gt_rho / 8.0, 1e-14 * gt_rho);

  // the fictitious masses take the current volume (2) and edges (shortest 1)
  ctrl_db::dtscal = 0.9;
  s.btscal = 0.5;
  static_db::smass = rmat(3, 8);
  elemnt(etask::SLUMAS);
  const double want = 2.0 / 8.0 * gt_e / (0.9 * 0.5) / (0.9 * 0.5);
  for (int n = 1; n <= 8; ++n) EXPECT_NEAR(static_db::smass(1, n), want, 1e-12 * want);

  // the increment too: the current box is 2 x 1 x 3, within the margin of
  // its stable increment, times btscal 0.5
  for (int n = 1; n <= 8; ++n) npo_db::coora(3, n) = 3.0 * npo_db::coord(3, n);
  double deltc = 1.0e30;
  elemnt(etask::INCDLT, {.deltc = &deltc});
  const double limit = 0.5 * tk::hex_box_2x1x3 * std::sqrt(gt_rho / gt_e);
  EXPECT_LE(deltc, tk::multilinear_margin * limit * (1.0 + 1e-5));
  EXPECT_GE(deltc, 0.9 * limit);
}

// A flat 1 x 1 x 0.1 element in each of two sets, the second one named for
// selective mass scaling with alpha 0.25 and layer thickness 0.5: its
// shortest length, across the thickness, counts twice as long in the
// increment, which doubles, and in the fictitious masses (shorter than 0.5)
// as well.
TEST_F(SolagGeometryTasks, SelectiveMassScalingReachesTheNamedSetOnly) {
  const tk::hex8 flat = tk::geo_box({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1});
  for (const std::string named : {"", "B"}) {
    SCOPED_TRACE(named);
    tk::card_deck d("");
    SetUp();
    // both on the nodes 1 to 8 (the second call makes them again)
    ele18_set& a = tk::geo_set({flat}, {}, "A");
    tk::geo_set({flat}, {}, "B");
    in_use(2);
    if (!named.empty()) sms(named, 0.25, 0.5);
    int istop = 0;
    elemnt(etask::GAUSSC, {.istop = &istop});
    // set A alone bounds the increment, within the margin of the flat
    // element's stable one
    double deltc = 1.0e30;
    elemnt(etask::INCDLT, {.deltc = &deltc});
    const double limit = tk::hex_box_1x1x01 * std::sqrt(gt_rho / gt_e), flat_step = deltc;
    EXPECT_LE(deltc, tk::multilinear_margin * limit * (1.0 + 1e-5));
    EXPECT_GE(deltc, 0.9 * limit);
    // set B alone: its 0.1 lengths count 0.2 when it is named
    a.head->active = false;
    deltc = 1.0e30;
    elemnt(etask::INCDLT, {.deltc = &deltc});
    EXPECT_NEAR(deltc, (named.empty() ? 1.0 : 2.0) * flat_step, 1e-12 * flat_step);
    ctrl_db::dtscal = 1.0;
    static_db::smass = rmat(3, 8);
    elemnt(etask::SLUMAS);
    const double want = 0.1 / 8.0 * gt_e / (named.empty() ? 0.01 : 0.04);
    EXPECT_NEAR(static_db::smass(2, 5), want, 1e-12 * want);
  }
}
