// The plane elastic-plastic layer update of BEAM2 strips and shells of
// revolution: with the Hill coefficients F = G = H = 1/2 it is the von
// Mises return in the (11, 22) plane, checked against closed forms (the
// equibiaxial return of linear hardening, the plane-strain yield stress
// 2/sqrt(3) of the uniaxial one), the band in which a trial state stays
// elastic, hardening by points taken once at the start of a return, the
// coefficient matrices kept between sections, and a return that fails.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "beam2/ele11_db.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;

namespace {

// E 200000, nu 0.3 in plane stress.
constexpr double pe = 200000.0, pnu = 0.3;
constexpr double pc1 = pe / (1.0 - pnu * pnu), pc2 = pnu * pc1;
constexpr double pcm[3] = {pc1, pc2, pc1};
// Mises yield function and associated flow: F = G = H = 1/2 in both triples.
constexpr double mises[12] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 0.5, 0.5, 0.5, 1.5, 1.5, 1.5};

struct pb2_result {
  double sigma[2];
  double varin[3];
  int ierr = 0;
};

pb2_result pb2_update(double e1, double e2, const double* prop, const double* varin0 = nullptr,
                      const double* chi = mises, bool newmt = true, int np = 0, const rmat* curve = nullptr) {
  pb2_result r{};
  for (int i = 0; i < 3; ++i) r.varin[i] = varin0 ? varin0[i] : 0.0;
  const double stran[2] = {e1, e2};
  streb2(stran, r.sigma, pcm, prop, chi, r.varin, r.ierr, newmt, true, false, np, curve);
  return r;
}

double pb2_mises(const double* s) { return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1]); }

}  // namespace

TEST(Beam2PlanePlasticity, ElasticStatesKeepTheTrialStresses) {
  const double prop[5] = {200.0, 1000.0, 0.0, 0.0, 2.0};
  // (e, -nu e) gives the uniaxial stress E e: just inside the band of
  // 1e-4 above the yield stress it stays elastic, beyond it it yields.
  for (const double over : {0.5e-4, 2.0e-4}) {
    SCOPED_TRACE(over);
    const double e = 200.0 * (1.0 + over) / pe;
    const pb2_result r = pb2_update(e, -pnu * e, prop);
    EXPECT_EQ(r.ierr, 0);
    if (over < 1e-4) {
      EXPECT_NEAR(r.sigma[0], pe * e, 1e-9);
      EXPECT_NEAR(r.sigma[1], 0.0, 1e-9);
      EXPECT_EQ(r.varin[2], 0.0);
    } else {
      EXPECT_GT(r.varin[2], 0.0);
      EXPECT_NEAR(pb2_mises(r.sigma), 200.0 + 1000.0 * r.varin[2], 1e-6 * 200.0);
    }
  }
  // An elastic material ignores the plastic strains it is given.
  double varin[3] = {0.01, -0.02, 0.5};
  double sigma[2];
  int ierr = 0;
  bool newmt = true;
  const double stran[2] = {0.001, 0.0005};
  streb2(stran, sigma, pcm, prop, mises, varin, ierr, newmt, false, true, 0, nullptr);
  EXPECT_DOUBLE_EQ(sigma[0], pc1 * 0.001 + pc2 * 0.0005);
  EXPECT_DOUBLE_EQ(sigma[1], pc2 * 0.001 + pc1 * 0.0005);
  EXPECT_FALSE(newmt);
}

TEST(Beam2PlanePlasticity, TheEquibiaxialReturnOfLinearHardening) {
  // Mises, equibiaxial: the plastic strains are half the equivalent one
  // each, so (c1 + c2)(e - dp / 2) = 200 + 1000 dp.
  const double prop[5] = {200.0, 1000.0, 0.0, 0.0, 2.0};
  const double e = 0.01;
  const double dp = ((pc1 + pc2) * e - 200.0) / (0.5 * (pc1 + pc2) + 1000.0);
  const pb2_result r = pb2_update(e, e, prop);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.varin[2], dp, 1e-9 * dp);
  EXPECT_NEAR(r.varin[0], dp / 2, 1e-9 * dp);
  EXPECT_NEAR(r.varin[1], dp / 2, 1e-9 * dp);
  EXPECT_NEAR(r.sigma[0], 200.0 + 1000.0 * dp, 1e-7);
  EXPECT_NEAR(r.sigma[1], 200.0 + 1000.0 * dp, 1e-7);
}

TEST(Beam2PlanePlasticity, APlaneStrainStripYieldsAtTwoOverRootThreeOfTheYieldStress) {
  // Stretched along 1 with no strain along 2, a perfectly plastic Mises
  // layer flows once d(eps2)p = 0: s2 = s1 / 2 and s1 = 2 sy / sqrt(3).
  // The return takes the flow direction of the trial state, so the path is
  // followed in steps as small as those of an explicit run.
  const double prop[5] = {200.0, 0.0, 0.0, 0.0, 1.0};
  double varin[3] = {};
  double sigma[2] = {};
  bool newmt = true;
  int ierr = 0;
  for (int k = 1; k <= 30000; ++k) {
    const double stran[2] = {1.0e-6 * k, 0.0};
    streb2(stran, sigma, pcm, prop, mises, varin, ierr, newmt, true, false, 0, nullptr);
  }
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(pb2_mises(sigma), 200.0, 1e-6 * 200.0);
  EXPECT_NEAR(sigma[0], 400.0 / std::sqrt(3.0), 1e-3 * 200.0);
  EXPECT_NEAR(sigma[1], 200.0 / std::sqrt(3.0), 1e-3 * 200.0);
}

TEST(Beam2PlanePlasticity, HardeningByPointsTakesTheCurveAtTheStartOfTheReturn) {
  // Yield 200 rising by 1000 up to 300 at 0.1, then flat. From 0.05 (250
  // with slope 1000) a large equibiaxial step keeps that slope beyond 0.1.
  rmat curve(3, 3);
  const double pts[3][3] = {{0.0, 200.0, 1000.0}, {0.1, 300.0, 0.0}, {1.0, 300.0, 0.0}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) curve(i + 1, j + 1) = pts[j][i];
  const double prop[5] = {0.0, 0.0, 0.0, 0.0, 5.0};
  const double varin0[3] = {0.025, 0.025, 0.05};
  const double s_tr = (pc1 + pc2) * (0.2 - 0.025);
  const double dp = (s_tr - 250.0) / (0.5 * (pc1 + pc2) + 1000.0);
  ASSERT_GT(0.05 + dp, 0.1);
  const pb2_result r = pb2_update(0.2, 0.2, prop, varin0, mises, true, 3, &curve);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_NEAR(r.varin[2], 0.05 + dp, 1e-9);
  EXPECT_NEAR(r.sigma[0], 250.0 + 1000.0 * dp, 1e-6);
}

TEST(Beam2PlanePlasticity, TheCoefficientsAreRebuiltForANewSectionOnly) {
  const double prop[5] = {200.0, 0.0, 0.0, 0.0, 1.0};
  const double stiffer[12] = {2.0, 2.0, 2.0, 0.0, 0.0, 0.0, 2.0, 2.0, 2.0, 0.0, 0.0, 0.0};
  const pb2_result a = pb2_update(0.01, 0.01, prop);
  // Without newmt the Mises matrices of the last rebuild still hold.
  const pb2_result b = pb2_update(0.01, 0.01, prop, nullptr, stiffer, false);
  EXPECT_EQ(b.sigma[0], a.sigma[0]);
  EXPECT_EQ(b.varin[2], a.varin[2]);
  // With it, (G + H, -H, F + H) = (4, -2, 4) halves the equivalent stress.
  const pb2_result c = pb2_update(0.01, 0.01, prop, nullptr, stiffer, true);
  EXPECT_NEAR(c.sigma[0], 100.0, 1e-6);
}

TEST(Beam2PlanePlasticity, AReturnThatDoesNotConvergeKeepsTheTrialState) {
  // Ludwik's law from a zero reference strain: no yield stress and an
  // infinite slope at the start, so the return never moves.
  tk::card_deck deck("");
  const double prop[5] = {200.0, 0.0, 0.5, 0.0, 3.0};
  pb2_result r{};
  const tk::stop_info st = tk::catch_stop([&] { r = pb2_update(0.001, 0.0, prop); });
  EXPECT_FALSE(st.stopped);
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(st.screen, " NO convergence in constitutive equation * STOP *\n");
  EXPECT_DOUBLE_EQ(r.sigma[0], pc1 * 0.001);
  EXPECT_DOUBLE_EQ(r.sigma[1], pc2 * 0.001);
  EXPECT_EQ(r.varin[0], 0.0);
  EXPECT_EQ(r.varin[2], 0.0);
}
