// The lumped masses: point masses, the total-mass line and the mass tables
// of the listing, the zero-mass warning, dependent and fixed degrees of
// freedom, the global and the nodal mass factors, and the automatic mass
// factor with its mass rebuild.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hand_model.h"
#include "input/fio.h"
#include "mainp/cms_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/lumass.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using lumped_mass_test_lines = std::vector<std::string>;

class LumpedMass : public ::testing::Test {
 protected:
  // Node 10: equations 1 and 2; node 20: x equation 3, y fixed; node 30:
  // x the slave of equations 1 and 3 (factors 0.5), y equation 4. Point
  // masses: 2.5 on both directions of node 20, 1 on x of node 30, and 0.5
  // more on node 20.
  void SetUp() override {
    tk::hand_model(2, 2, {{1, 2}, {3, -10000001}, {-1, 4}}, 4, 1);
    tk::slaves({{{1, 0.5}, {3, 0.5}}});
    point_masses({{20, 2.5, 2.5}, {30, 1.0, 0.0}, {20, 0.5, 0.5}});
  }
  static void point_masses(const std::vector<std::vector<double>>& m) {
    cms_db::nconm = int(m.size());
    cms_db::nodcms.allocate(cms_db::nconm);
    cms_db::cmass.allocate(ctrl_db::ndofn, cms_db::nconm);
    for (int i = 1; i <= cms_db::nconm; ++i) {
      cms_db::nodcms(i) = int(m[i - 1][0]);
      for (int j = 1; j <= ctrl_db::ndofn; ++j) cms_db::cmass(j, i) = m[i - 1][j];
    }
  }
  tk::card_deck deck{""};
};

const lumped_mass_test_lines total_line = {"", "", "Total Mass of the System (Without Point Masses):  0.0000000E+00"};

TEST_F(LumpedMass, PrintOutGivesTheTablesAndTheZeroMassWarnings) {
  outp_db::iwrit = 1;
  lumass(true);
  lumped_mass_test_lines expected = {"     Concentrated Masses",
                    "      20     2.500     2.500",
                    "      30     1.000     0.000",
                    "      20     0.500     0.500"};
  expected.insert(expected.end(), total_line.begin(), total_line.end());
  const lumped_mass_test_lines table = {"",
                       "",
                       "  Lumped Mass Matrix",
                       " Node      X           Y           a",
                       "   10  0.0000E+00  0.0000E+00",
                       "   20  0.3000E+01  0.3000E+01",
                       "   30  0.1000E+01  0.0000E+00",
                       " Warning. Zero mass at the global DOF:       2",
                       " Large value assigned.",
                       " Warning. Zero mass at the global DOF:       4",
                       " Large value assigned."};
  expected.insert(expected.end(), table.begin(), table.end());
  EXPECT_EQ(deck.listing(), expected);

  // The slave's mass goes to its masters with the factors squared; the
  // fixed direction keeps its nodal mass but gives no equation mass.
  EXPECT_EQ(npo_db::emass(2, 2), 3.0);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / 0.25);
  EXPECT_EQ(npo_db::ymass(3), 1.0 / 3.25);
  EXPECT_EQ(npo_db::ymass(2), 1.0e-20);
  EXPECT_EQ(npo_db::ymass(4), 1.0e-20);
}

TEST_F(LumpedMass, WithoutPrintOutOnlyTheTotalMassIsWritten) {
  lumass(true);
  EXPECT_EQ(deck.listing(), total_line);
  // A second call starts from zero and gives the same masses.
  const rmat emass = npo_db::emass;
  const rvec ymass = npo_db::ymass;
  lumass(false);
  for (int i = 0; i < emass.size(); ++i) EXPECT_EQ(npo_db::emass.flat(i), emass.flat(i));
  for (int i = 0; i < ymass.size(); ++i) EXPECT_EQ(npo_db::ymass.flat(i), ymass.flat(i));
}

TEST_F(LumpedMass, WithoutPointMassesThereIsNoPointMassBlock) {
  cms_db::reset();
  outp_db::iwrit = 1;
  lumass(true);
  const lumped_mass_test_lines l = deck.listing();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(lumped_mass_test_lines(l.begin(), l.begin() + 3), total_line);
}

TEST_F(LumpedMass, TheGlobalFactorScalesTheMassesButNotTheTable) {
  outp_db::iwrit = 1;
  ctrl_db::mscal = 4.0;
  lumass(true);
  const lumped_mass_test_lines l = deck.listing();
  EXPECT_EQ(l[12], "   20  0.3000E+01  0.3000E+01");
  EXPECT_EQ(npo_db::emass(1, 2), 12.0);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / 1.0);
  EXPECT_EQ(npo_db::ymass(3), 1.0 / 13.0);
}

TEST_F(LumpedMass, NodalFactorsGiveTheScaledMassesThatAreAssembled) {
  ctrl_db::aemsc = true;
  npo_db::emsca(2) = 2.0;
  lumass(true);
  EXPECT_EQ(npo_db::emass(1, 2), 3.0);
  EXPECT_EQ(npo_db::amass(1, 2), 6.0);
  EXPECT_EQ(npo_db::amass(1, 3), 1.0);
  EXPECT_EQ(npo_db::ymass(3), 1.0 / 6.25);
  EXPECT_EQ(npo_db::ymass(1), 1.0 / 0.25);
}

TEST_F(LumpedMass, ThreeDimensionalTableHeading) {
  tk::hand_model(3, 6, {{1, 2, 3, 4, 5, 6}}, 6);
  point_masses({{10, 1, 1, 1, 0.5, 0.5, 0.25}});
  outp_db::iwrit = 1;
  lumass(true);
  const lumped_mass_test_lines l = deck.listing();
  ASSERT_EQ(l.size(), 2u + 3u + 5u);
  EXPECT_EQ(l[1], "      10     1.000     1.000     1.000     0.500     0.500     0.250");
  EXPECT_EQ(l[8], " Node      X           Y           z          RX          RY          RZ");
  EXPECT_EQ(l[9], "   10  0.1000E+01  0.1000E+01  0.1000E+01  0.5000E+00  0.5000E+00  0.2500E+00");
}

TEST_F(LumpedMass, APointMassOnANodeThatIsNotInTheMeshStops) {
  point_masses({{20, 1.0, 1.0}, {25, 1.0, 1.0}});
  auto s = tk::catch_stop([] { lumass(true); });
  ASSERT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "LUMASS: THE NODE 25 OF A CONCENTRATED MASS IS NOT IN THE MESH");
}

// Without element sets both critical increments stay 1.
struct scale_case {
  double dtscal, dtuser, tdtsca, tdtuse, mscal;
};

TEST_F(LumpedMass, TheAutomaticFactorIsTheThermalOverTheMechanicalIncrement) {
  const scale_case cases[] = {
      {0.8, 0.0, 0.5, 0.0, 0.625},   // both automatic
      {0.8, 2.0, 0.5, 0.0, 0.625},   // a larger user increment does not count
      {0.8, 0.25, 0.5, 0.0, 2.0},    // a smaller one does
      {0.5, 0.0, 0.5, 0.0, 1.0},     // equal increments
      {0.8, 0.0, 0.5, 0.1, 0.125},   // a smaller thermal user increment
      {0.8, 0.0, 0.5, 0.75, 0.625},  // a larger one does not count
  };
  for (const auto& c : cases) {
    ctrl_db::dtscal = c.dtscal, ctrl_db::dtuser = c.dtuser, ctrl_db::tdtsca = c.tdtsca, ctrl_db::tdtuse = c.tdtuse;
    double mscal = 0.0;
    scale_mass(mscal);
    EXPECT_EQ(mscal, c.mscal) << c.dtscal << " " << c.dtuser << " " << c.tdtsca << " " << c.tdtuse;
  }
  // lumass takes it as the global factor.
  ctrl_db::ascal = true;
  ctrl_db::dtscal = 0.5, ctrl_db::dtuser = 0.0, ctrl_db::tdtsca = 2.0, ctrl_db::tdtuse = 0.0;
  lumass(true);
  EXPECT_EQ(ctrl_db::mscal, 4.0);
  EXPECT_EQ(npo_db::ymass(3), 1.0 / 13.0);
}

TEST_F(LumpedMass, GrownNodalFactorsRebuildTheMassesOnceWithTheFactorAppliedOnce) {
  ASSERT_EQ(fio::open(58, deck.dir().file("deck.deb"), {fio::form::formatted, fio::status::replace}), 0);
  ctrl_db::ascal = true;
  ctrl_db::aemsc = true;
  // An element type whose time-step routine raises a nodal factor at every
  // call: the rebuild still happens once.
  esets_db::nelms(12) = 1;
  esets_db::elsets();
  elemnt_table::elem(12) = [](etask task, const elemnt_args&) {
    if (task == etask::INCDLT) ctrl_db::upd_aemsc = true;
  };
  ctrl_db::istep = 12;
  ctrl_db::dtscal = 0.5, ctrl_db::tdtsca = 2.0;
  npo_db::emsca(1) = 1.5;
  npo_db::emsca(3) = 2.5;
  lumass(true);
  fio::flush(58);
  EXPECT_EQ(tk::lines_of(deck.dir().file("deck.deb")),
            lumped_mass_test_lines{"     INFO: aemsc at: istep=      12   max fac=    2.5000E+00"});
  EXPECT_EQ(ctrl_db::mscal, 4.0);
  EXPECT_EQ(npo_db::emass(1, 2), 12.0);
  EXPECT_EQ(npo_db::ymass(3), 1.0 / (12.0 + 0.25 * 4.0 * 2.5));
  // The outer call and the rebuild each wrote their total-mass line, and
  // the rebuild the mass that the factor 4 adds.
  EXPECT_EQ(deck.listing().size(), 7u);
  // With automatic element mass scaling off nothing is written or rebuilt.
  ctrl_db::aemsc = false;
  double mscal = 0.0;
  scale_mass(mscal);
  fio::flush(58);
  EXPECT_EQ(tk::lines_of(deck.dir().file("deck.deb")).size(), 1u);
  EXPECT_EQ(deck.listing().size(), 7u);
}

}  // namespace
