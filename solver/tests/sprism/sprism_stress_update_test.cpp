// The stress update of SPRISM elements at a thickness point: the elastic
// type 1 by hand in both strain measures, its return mapping along a
// linear hardening law, the thickness tangent and the new-variables flag at
// every point while plasticity is active, nothing plastic after DEATHT,
// the orthotropic and rubber laws without internal variables, an elastic
// laminate on the Green strain, a layer turned 90 degrees, and a failed
// logarithmic strain.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "mainp/gvar_db.h"
#include "matdb/mat_dba.h"
#include "sprism/ele26_db.h"
#include "ssolag/ssolag_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

// Material 1 and 4 (E 210000, nu 0.3): the Lame constants.
constexpr double su_lambda = 121153.84615384616, su_mu = 80769.23076923077;
constexpr double su_k = 175000.0;

struct su_result {
  point26 p;
  bool ok = false;
  int ierr = 0;
};

su_result su_update(int matno, const std::array<double, 6>& c, bool small, double* varin = nullptr,
                    double ttime = 0.0) {
  consts26 k;
  stress_constants26(k, matno, ttime);
  su_result r;
  for (int i = 0; i < 6; ++i) r.p.c[i] = c[std::size_t(i)];
  r.ok = stress_point26(k, small, varin, r.p, r.ierr);
  return r;
}

// The position in mat_dba::pmats of material matno.
int su_material(int matno) {
  for (int i = 1; i <= mat_dba::pmats.size(); ++i)
    if (mat_dba::pmats(i).p && mat_dba::pmats(i).p->matno == matno) return i;
  return 0;
}

using SprismStress = tk::ssolag_fixture;

}  // namespace

TEST_F(SprismStress, ElasticType1ByHand) {
  // SMALL and a thickness stretch C33 = 1.02 alone: the linear elastic
  // stress of e33 = 0.01, the Green strain; no internal variables read.
  su_result r = su_update(1, {1, 1, 1.02, 0, 0, 0}, true);
  ASSERT_TRUE(r.ok);
  const double expect[6] = {su_lambda * 0.01, su_lambda * 0.01, (su_lambda + 2 * su_mu) * 0.01, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(r.p.sig[i], expect[i], 1e-9) << i;
    EXPECT_EQ(r.p.s[i], r.p.sig[i]) << i;
  }
  EXPECT_EQ(r.p.measure, 2);
  EXPECT_NEAR(r.p.d33, su_lambda + 2 * su_mu, 1e-8);
  EXPECT_FALSE(r.p.plastic || gvar_db::newiv);

  // Logarithmic: a uniform stretch of the metric 1.02 (coincident principal
  // values) takes the first-order form of lgst18, the mean strain
  // (tr C - 3)/6, so the pressure 3 K 0.01, and its second Piola-Kirchhoff
  // stress over the metric.
  r = su_update(1, {1.02, 1.02, 1.02, 0, 0, 0}, false);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.p.measure, 1);
  const double t = 3 * su_k * 0.01;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(r.p.sig[i], t, 1e-8) << i;
    EXPECT_NEAR(r.p.s[i], t / 1.02, 1e-8) << i;
  }
  // Distinct principal values.
  r = su_update(1, {1.02, 1.0, 1.05, 0, 0, 0}, false);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.p.measure, 0);
  EXPECT_NEAR(r.p.sig[2], (su_lambda + 2 * su_mu) * std::log(1.05) / 2 + su_lambda * std::log(1.02) / 2, 1e-7);
}

TEST_F(SprismStress, PlasticPointsWhilePlasticityIsActive) {
  // Material 4: Mises, yield 200, linear hardening 1000, DEATHT 5. A shear
  // of 0.01 (SMALL): Dep = (sqrt 3 G g - 200)/(3 G + H), the shear stress
  // (sqrt 3 G g - 3 G Dep)/sqrt 3, the plastic shear sqrt 3 Dep.
  double varin[13] = {};
  su_result r = su_update(4, {1, 1, 1, 0.01, 0, 0}, true, varin);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.p.plastic);
  const double dep = 0.004927769041882141;
  EXPECT_NEAR(varin[6], dep, 1e-9);
  EXPECT_NEAR(varin[3], std::sqrt(3.0) * dep, 1e-9);
  EXPECT_NEAR(r.p.sig[3], 118.31510262076011, 1e-6);
  EXPECT_TRUE(gvar_db::newiv);

  // An elastic point of the same material: no correction, yet the
  // thickness tangent is over C33^2 and the flag raised.
  gvar_db::newiv = false;
  double fresh[13] = {};
  r = su_update(4, {1, 1, 1.0004, 0, 0, 0}, true, fresh);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.p.plastic);
  EXPECT_NEAR(r.p.d33, (su_lambda + 2 * su_mu) / (1.0004 * 1.0004), 1e-8);
  EXPECT_TRUE(gvar_db::newiv);
  for (double v : fresh) EXPECT_EQ(v, 0.0);
}

TEST_F(SprismStress, AfterDeathtThePlasticStrainsStayAndReduceTheStrain) {
  // The same shear at time 6, past DEATHT 5, with a stored plastic shear
  // of 0.004: the elastic stress of 0.006, nothing changed or flagged.
  double varin[13] = {};
  varin[3] = 0.004;
  varin[6] = 0.002;
  const su_result r = su_update(4, {1, 1, 1, 0.01, 0, 0}, true, varin, 6.0);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.p.sig[3], su_mu * 0.006, 1e-9);
  EXPECT_FALSE(r.p.plastic || gvar_db::newiv);
  EXPECT_NEAR(r.p.d33, su_lambda + 2 * su_mu, 1e-8);
  EXPECT_EQ(varin[3], 0.004);
  EXPECT_EQ(varin[6], 0.002);
}

TEST_F(SprismStress, OrthotropicAndRubberKeepNoInternalVariables) {
  // Neither reads internal variables (none given), and their constants are
  // those of an elastic section: the force loop gives them none.
  for (int sec : {2, 3}) {
    consts26 k;
    stress_constants26(k, sec, 0.0);
    EXPECT_TRUE(k.elastic) << sec;
  }
  // Type 5 on the Green strain e11 = 0.01 (SMALL): the first column of its
  // 3-D matrix; the thickness tangent D3333.
  su_result r = su_update(2, {1.02, 1, 1, 0, 0, 0}, true);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.p.sig[0], tk::fx_ortho[0] * 0.01, 1e-9);
  EXPECT_NEAR(r.p.sig[1], tk::fx_ortho[1] * 0.01, 1e-9);
  EXPECT_NEAR(r.p.sig[2], tk::fx_ortho[2] * 0.01, 1e-9);
  EXPECT_NEAR(r.p.d33, tk::fx_ortho[5], 1e-9);
  // Rubber at rest: no stress.
  r = su_update(3, {1, 1, 1, 0, 0, 0}, false);
  ASSERT_TRUE(r.ok);
  for (double v : r.p.s) EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_EQ(r.p.measure, 2);
  EXPECT_FALSE(gvar_db::newiv);
}

TEST_F(SprismStress, AnElasticLaminateTakesItsMatrixOnTheGreenStrain) {
  // Section 5 (elastic, two layers): T = D E with E the Green strain, also
  // without SMALL, already a second Piola-Kirchhoff stress; its thickness
  // tangent D(3,3).
  const mat_dba::section& sec = *mat_dba::psecs(5).p;
  auto d = [&](int i, int j) { return sec.rprop(5 + i + 6 * (j - 1)); };
  const double e[6] = {0.01, 0.0, 0.025, 0.004, 0.0, 0.0};  // C11 1.02, C33 1.05, C12 0.004
  for (bool small : {true, false}) {
    const su_result r = su_update(5, {1.02, 1, 1.05, 0.004, 0, 0}, small);
    ASSERT_TRUE(r.ok);
    for (int i = 1; i <= 6; ++i) {
      double t = 0.0;
      for (int j = 1; j <= 6; ++j) t += d(i, j) * e[j - 1];
      EXPECT_NEAR(r.p.sig[i - 1], t, 1e-9 * std::abs(d(1, 1))) << i;
      EXPECT_EQ(r.p.s[i - 1], r.p.sig[i - 1]);
    }
    EXPECT_EQ(r.p.measure, 2);
    EXPECT_EQ(r.p.d33, d(3, 3));
  }
}

TEST_F(SprismStress, ALayerTurned90DegreesExchangesItsAxes) {
  // A laminate with internal variables of one layer of the orthotropic
  // material 2 at 90 degrees, strained beyond its threshold: along x the
  // layer's stiffness of its axis 2, the shear as it was.
  auto s = mat_dba::ini_sect();
  s->secno = 9;
  s->secty = 0;
  s->mabas = -1;
  s->iprop = ivec(6);
  s->iprop(1) = 1;
  s->iprop(3) = 1;
  s->iprop(5) = su_material(2);
  s->rprop = rvec(49);
  s->rprop(1) = 2.0;      // total thickness
  s->rprop(4) = 1e-6;     // threshold of the layer path
  s->rprop(42) = 2.0;     // the layer's thickness
  const double c = std::cos(3.14159265358979323846 / 2), sn = 1.0;
  const double rr[5] = {c * c, sn * sn, sn * c, 2 * sn * c, c * c - sn * sn};
  for (int k = 0; k < 5; ++k) s->rprop(45 + k) = rr[k];
  tk::add_section(std::move(s));
  const int pos = mat_dba::nusect;
  const su_result r = su_update(pos, {1.02, 1, 1, 0.004, 0, 0}, true);
  ASSERT_TRUE(r.ok);
  const double* D = tk::fx_ortho;  // D1111 D1122 D1133 D2222 D2233 D3333 D1212 D1313 D2323
  EXPECT_NEAR(r.p.sig[0], D[3] * 0.01, 1e-8);
  EXPECT_NEAR(r.p.sig[1], D[1] * 0.01, 1e-8);
  EXPECT_NEAR(r.p.sig[2], D[4] * 0.01, 1e-8);
  EXPECT_NEAR(r.p.sig[3], D[6] * 0.004, 1e-8);
  EXPECT_FALSE(gvar_db::newiv);
}

TEST_F(SprismStress, AFailedLogarithmicStrainFailsThePoint) {
  const su_result r = su_update(1, {-0.5, 1, 1, 0, 0, 0}, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.ierr, 1);
  EXPECT_NE(deck->run_log().find(" Too distorted mesh, negative eigen-value detected"), std::string::npos);
}
