// Selective mass scaling: the fibres that the SELECT block builds from
// hexahedral plates of the test element (through the element task
// "SLNODS"), the geometric faults that switch the feature off, the input
// errors, the fibre correction of the explicit update, the renumbering and
// the restart section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hand_model.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/explit.h"
#include "mainp/npo_db.h"
#include "mainp/sms_db.h"
#include "restart_section.h"
#include "testkit/cards.h"
#include "testkit/test_element.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace sm = vosk::sms_db;

namespace {

constexpr int solid_type = 18;  // the test element stands in for the SOLAG sets

// A plate of nx x ny x nl hexahedra: in-plane size a, layer thickness h.
// Node (i, j, k) has label 1 + i + (nx+1) (j + (ny+1) k); elements go layer
// by layer from the bottom, 1-2-3-4 the bottom face and 5-8 above them.
struct plate {
  int nx, ny, nl;
  double a, h;
  int label(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  int columns() const { return (nx + 1) * (ny + 1); }

  // The element cards of a set of layers k0 .. k1 - 1, up to END_ELEMENTS.
  std::string cards(int k0, int k1) const {
    std::string s;
    int e = 0;
    for (int k = k0; k < k1; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          s += std::to_string(++e);
          for (int kk : {k, k + 1})
            for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) s += " " + std::to_string(label(i + di, j + dj, kk));
          s += "\n";
        }
    return s + "END_ELEMENTS\n";
  }

  // Nodes in label order (labels are 1 .. npoin, internal number = label).
  void nodes() const {
    const int npoin = columns() * (nl + 1);
    ctrl_db::ndime = 3;
    ctrl_db::npoin = npoin;
    npo_db::label.allocate(npoin);
    npo_db::coora.allocate(3, npoin);
    for (int k = 0; k <= nl; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
          const int n = label(i, j, k);
          npo_db::label(n) = n;
          npo_db::coora(1, n) = a * i;
          npo_db::coora(2, n) = a * j;
          npo_db::coora(3, n) = h * k;
        }
  }
};

// Reads the element sets (one per entry of `sets`: name and its cards) and
// then the selective-mass-scaling block that follows them in the deck.
tk::stop_info read(const plate& p, const std::vector<std::string>& names, const std::string& actio = "NEW") {
  p.nodes();
  tk::test_element::route(solid_type);
  return tk::catch_stop([&] {
    for (const std::string& n : names) esets_db::inpd(solid_type)("INPUT", 0, n);
    esets_db::elsets();
    sm::read_sms_inf(actio, 0);
  });
}

std::vector<std::vector<int>> fibres() {
  std::vector<std::vector<int>> v;
  for (int f = 1; f <= sm::sms_nf; ++f) {
    std::vector<int>& c = v.emplace_back();
    for (int j = 1; j <= sm::sms_nnf && sm::sms_fibre(j, f) != 0; ++j) c.push_back(sm::sms_fibre(j, f));
  }
  return v;
}

// The fibre of every node column of a plate, chain order bottom to top
// (or in the order given by `order`, layer indices).
std::vector<std::vector<int>> columns(const plate& p, const std::vector<int>& order) {
  std::vector<std::vector<int>> v;
  for (int j = 0; j <= p.ny; ++j)
    for (int i = 0; i <= p.nx; ++i) {
      std::vector<int>& c = v.emplace_back();
      for (int k : order) c.push_back(p.label(i, j, k));
    }
  return v;
}

std::vector<std::vector<int>> sorted(std::vector<std::vector<int>> v) {
  std::sort(v.begin(), v.end());
  return v;
}

int count(const std::vector<std::string>& lines, const std::string& l) {
  return int(std::count(lines.begin(), lines.end(), l));
}

}  // namespace

TEST(SelectiveMassScaling, AThreeLayerPlateGivesOneFourNodeFibrePerColumn) {
  // Squared aspect ratio 256: BETA 100 stands.
  const plate p{2, 2, 3, 1.0, 0.0625};
  tk::card_deck deck{p.cards(0, 3) + "SELECTIVE_MASS_SCALING\nELSNAM = 'PLATE', BETA = 100, THLAY = 0.2\nEND_SELECT\n"};
  const tk::stop_info s = read(p, {"PLATE"});
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_TRUE(sm::selective_mass_scaling);
  EXPECT_EQ(sm::sms_ns, 1);
  EXPECT_EQ(sm::sms_alp(1), 0.01);
  EXPECT_EQ(sm::sms_thl(1), 0.2);
  EXPECT_EQ(sm::sms_nf, 9);
  EXPECT_EQ(sm::sms_nnf, 4);
  EXPECT_EQ(sorted(fibres()), sorted(columns(p, {0, 1, 2, 3})));
  // The first element's four thickness edges start the first four fibres.
  EXPECT_EQ(fibres()[1], (std::vector<int>{2, 11, 20, 29}));
  for (int f = 1; f <= 9; ++f) EXPECT_EQ(sm::sms_mf(2, f), 0.01);
  const std::vector<std::string> l = deck.listing();
  EXPECT_EQ(count(l, " Number of fibres:    9"), 1);
  EXPECT_EQ(count(l, " Max No of nodes:    4"), 1);
  EXPECT_EQ(count(l, "*** Selective Mass Scaling INFO ***"), 0);
  EXPECT_EQ(sm::sms_faux.size(1), 3);
  EXPECT_EQ(sm::sms_faux.size(2), 9);
}

// The top layer in one set, read first, and the two lower layers in
// another: the lower edges start fibres of their own, and the merge joins
// each into the fibre of its column, in the order the nodes were met.
TEST(SelectiveMassScaling, TwoSetsSharingAColumnMergeIntoOneFibre) {
  const plate p{2, 2, 3, 1.0, 0.125};
  tk::card_deck deck{p.cards(2, 3) + p.cards(0, 2) +
                     "SELECTIVE_MASS_SCALING\nELSNAM = 'TOP', BETA = 100, THICN = 0.375, NLAYR = 3\n"
                     "ELSNAM = 'LOW', ALPHA = 0.01, THLAY = 0.2\nEND_SELECT\n"};
  const tk::stop_info s = read(p, {"TOP", "LOW"});
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(sm::sms_thl(1), 1.5 * 0.375 / 3);
  EXPECT_EQ(sm::sms_nf, 9);
  EXPECT_EQ(sm::sms_nnf, 4);
  EXPECT_EQ(sorted(fibres()), sorted(columns(p, {2, 3, 1, 0})));
  EXPECT_EQ(count(deck.listing(), " Number of fibres:    9"), 1);
}

TEST(SelectiveMassScaling, ASmallerAspectRatioLowersBetaOnce) {
  // In-plane 0.75 over thickness 0.25: squared aspect ratio 9.
  const plate p{2, 1, 2, 0.75, 0.25};
  tk::card_deck deck{p.cards(0, 2) + "SELECTIVE_MASS_SCALING\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
  ASSERT_FALSE(read(p, {"PLATE"}).stopped);
  EXPECT_TRUE(sm::selective_mass_scaling);
  EXPECT_DOUBLE_EQ(sm::sms_alp(1), 1.0 / 9.0);
  for (int f = 1; f <= sm::sms_nf; ++f) EXPECT_DOUBLE_EQ(sm::sms_mf(2, f), 1.0 / 9.0);
  const std::vector<std::string> l = deck.listing();
  EXPECT_EQ(count(l, "*** Selective Mass Scaling INFO ***"), 1);
  EXPECT_EQ(count(l, "      Element squared aspect ratio:   0.9000E+01"), 1);
  EXPECT_EQ(count(l, "      is smaller than provided BETA (ALPHA^-1) value:   0.1000E+03"), 1);
  EXPECT_EQ(count(l, "      BETA (ALPHA^-1) changed to Minimum value."), 1);
}

TEST(SelectiveMassScaling, LongThicknessEdgesAreCountedAndStillUsed) {
  const plate p{1, 1, 2, 1.0, 0.25};
  tk::card_deck deck{p.cards(0, 2) + "SELECTIVE_MASS_SCALING\nELSNAM = 'PLATE', BETA = 100, THLAY = 0.125\nEND_SELECT\n"};
  const tk::stop_info s = read(p, {"PLATE"});
  ASSERT_FALSE(s.stopped);
  EXPECT_EQ(sm::sms_nf, 4);
  // Eight edges of 0.25 > 1.5 x 0.125.
  const std::string l1 = std::string(10, ' ') + "*** INFO:      8 edges found with length larger than provided (  0.1250E+00).";
  const std::string l2 = std::string(23, ' ') + "Maximum layer thickness found:   0.2500E+00";
  EXPECT_EQ(count(deck.listing(), l1), 1);
  EXPECT_EQ(count(deck.listing(), l2), 1);
  EXPECT_NE(s.screen.find(l1), std::string::npos);
}

// 21 layers (22 nodes a column): the count is tested only when both nodes
// of an edge are already in the fibre, that is when a second element of the
// last layer meets a shared column.
TEST(SelectiveMassScaling, TooManyNodesInAFibreSwitchesTheFeatureOff) {
  const std::string warning = std::string(10, ' ') + "*** WARNING: Selective Mass Scaling will be disabled due to...";
  const std::string error2 = std::string(23, ' ') +
                             "error_2: exceeded the maximum number of element layers along the thickness. (max=20)";
  {
    const plate p{2, 1, 21, 1.0, 0.125};
    tk::card_deck deck{p.cards(0, 21) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
    const tk::stop_info s = read(p, {"PLATE"});
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_FALSE(sm::selective_mass_scaling);
    EXPECT_EQ(sm::sms_error, 2);
    EXPECT_EQ(sm::sms_ns, 0);
    EXPECT_FALSE(sm::sms_fibre.allocated());
    const std::vector<std::string> l = deck.listing();
    auto at = std::find(l.begin(), l.end(), "*** Selective Mass Scaling ERROR: error_2 ***");
    ASSERT_NE(at, l.end());
    ASSERT_GE(l.end() - at, 7);
    EXPECT_EQ(at[1], "      The maximum number of nodes to be colapsed have been exceeded: current MAXNN=  21");
    EXPECT_EQ(at[2], "      Please check the FEM mesh. Increase (or decrement) THLAY, if necessary.");
    EXPECT_EQ(at[3], "      Current node list follows...");
    // The middle column (i = 1), bottom to top: labels 2, 8, 14, ...
    std::string want;
    for (int k = 0; k < 10; ++k) want += std::string(7 - std::to_string(2 + 6 * k).size(), ' ') + std::to_string(2 + 6 * k);
    EXPECT_EQ(at[4], want);
    EXPECT_EQ(at[6], "    122    128");
    EXPECT_EQ(count(l, "*** Selective Mass Scaling ERROR: error_2 ***"), 1);
    EXPECT_NE(s.screen.find(warning + "\n" + error2), std::string::npos) << s.screen;
    EXPECT_NE(deck.run_log().find(error2), std::string::npos);
  }
  // One element a layer: no edge is met twice, so the 22-node fibres stand.
  {
    const plate p{1, 1, 21, 1.0, 0.125};
    tk::card_deck deck{p.cards(0, 21) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
    ASSERT_FALSE(read(p, {"PLATE"}).stopped);
    EXPECT_TRUE(sm::selective_mass_scaling);
    EXPECT_EQ(sm::sms_nnf, 22);
  }
  // MAXNN raised to 22 lets the first plate through.
  {
    const plate p{2, 1, 21, 1.0, 0.125};
    tk::card_deck deck{p.cards(0, 21) + "SELECT, MAXNN = 22\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
    ASSERT_FALSE(read(p, {"PLATE"}).stopped);
    EXPECT_TRUE(sm::selective_mass_scaling);
    EXPECT_EQ(sm::sms_nf, 6);
  }
}

TEST(SelectiveMassScaling, AThickElementOrAnEmptyBlockSwitchesTheFeatureOff) {
  // In-plane size over thickness 1 < 1.7: error_1.
  const plate p{1, 1, 1, 0.25, 0.25};
  {
    tk::card_deck deck{p.cards(0, 1) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
    const tk::stop_info s = read(p, {"PLATE"});
    ASSERT_FALSE(s.stopped);
    EXPECT_FALSE(sm::selective_mass_scaling);
    EXPECT_EQ(sm::sms_error, 1);
    EXPECT_NE(s.screen.find(std::string(23, ' ') +
                            "error_1: some elements with aspect ratio smaller than minimiun. (min=1.70)"),
              std::string::npos);
  }
  // An empty block after a valid one.
  const plate q{1, 1, 1, 1.0, 0.125};
  tk::card_deck deck{q.cards(0, 1) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\nSELECT\nEND_SELECT\n"};
  ASSERT_FALSE(read(q, {"PLATE"}).stopped);
  ASSERT_TRUE(sm::selective_mass_scaling);
  ASSERT_FALSE(tk::catch_stop([] { sm::read_sms_inf("NSTRA0", 0); }).stopped);
  EXPECT_FALSE(sm::selective_mass_scaling);
  EXPECT_EQ(sm::sms_ns, 0);
  EXPECT_FALSE(sm::sms_fibre.allocated());
}

TEST(SelectiveMassScaling, InputErrorsStop) {
  const plate p{1, 1, 1, 1.0, 0.125};
  std::string many = "SELECT\n";
  for (int i = 0; i < 101; ++i) many += "ELSNAM = 'PLATE', BETA = 100, THLAY = 1\n";
  const struct {
    std::string block;
    const char* message;
  } cases[] = {
      {"SELECT\nELSNAM = 'OTHER', BETA = 100, THLAY = 1\nEND_SELECT\n", "SMS_INF: Elm set not found"},
      {"SELECT\nBETA = 100, THLAY = 1\nEND_SELECT\n", "SMS_INF: Element Set not found"},
      {many + "END_SELECT\n", "SMS_INF: number of sets exceeded"},
      {"SELECT\nELSNAM = 'PLATE', THLAY = 1\nEND_SELECT\n", "COMPULSORY"},  // neither BETA nor ALPHA
      {"SELECT\nELSNAM = 'PLATE', BETA = 100\nEND_SELECT\n", "COMPULSORY"},  // no THLAY, no THICN
      {"SELECT\nELSNAM = 'PLATE', BETA = 1, THLAY = 1\nEND_SELECT\n", "SMS_INF: ALPHA must lie in [0, 1)"},
      {"SELECT\nELSNAM = 'PLATE', BETA = -2, THLAY = 1\nEND_SELECT\n", "SMS_INF: ALPHA must lie in [0, 1)"},
      {"SELECT\nELSNAM = 'PLATE', ALPHA = 1, THLAY = 1\nEND_SELECT\n", "SMS_INF: ALPHA must lie in [0, 1)"},
      {"SELECT\nELSNAM = 'PLATE', ALPHA = 0.1, THICN = 1, NLAYR = 0\nEND_SELECT\n", "SMS_INF: NLAYR"},
  };
  for (const auto& c : cases) {
    tk::card_deck deck{p.cards(0, 1) + c.block};
    const tk::stop_info s = read(p, {"PLATE"});
    EXPECT_TRUE(s.stopped) << c.block;
    EXPECT_NE(s.message.find(c.message), std::string::npos) << c.block << s.message;
  }
  // A set of 8-node elements in two dimensions has no shape.
  tk::card_deck deck{p.cards(0, 1) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
  p.nodes();
  tk::test_element::route(solid_type);
  const tk::stop_info s = tk::catch_stop([&] {
    esets_db::inpd(solid_type)("INPUT", 0, "PLATE");
    esets_db::elsets();
    ctrl_db::ndime = 2;
    sm::read_sms_inf("NEW", 0);
  });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("SMS_INF: elm_type not admissible"), std::string::npos) << s.message;
}

TEST(SelectiveMassScaling, ALaterStrategyKeepsOrRebuildsTheFibres) {
  const plate p{1, 1, 2, 1.0, 0.125};
  tk::card_deck deck{p.cards(0, 2) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\nEND_STRATEGY\n"};
  ASSERT_FALSE(read(p, {"PLATE"}).stopped);
  const std::vector<std::vector<int>> built = fibres();
  const std::string kept = "     Selective-Mass-Scaling data from the previous strategy will be used.";
  const std::string again = "     Recomputing Selective-Mass-Scaling databases... Please wait...";
  for (const char* actio : {"NSTRA0", "NSTRA2"}) {
    sm::sms_fibre(1, 1) = 99;  // a rebuild puts it right
    const tk::stop_info s = tk::catch_stop([&] { sm::read_sms_inf(actio, 0); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_TRUE(c_input::backs);
    c_input::backs = true;  // the same card for the next call
    EXPECT_NE(s.screen.find(kept), std::string::npos);
    EXPECT_EQ(count(deck.listing(), kept), std::string(actio) == "NSTRA0" ? 1 : 2);
    const bool rebuilt = std::string(actio) == "NSTRA2";
    EXPECT_EQ(s.screen.find(again) != std::string::npos, rebuilt);
    EXPECT_EQ(deck.run_log().find(again) != std::string::npos, rebuilt);
    EXPECT_EQ(sm::sms_fibre(1, 1), rebuilt ? built[0][0] : 99) << actio;
  }
}

// One fibre of three nodes with masses 1, 2 and 3 in every direction and
// alpha 0.25: fibre mass (3 x 6) / 0.75 / 3 = 8.
class FibreCorrection : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::hand_model(3, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 9);
    ctrl_db::dtime = ctrl_db::dtold = 0.01;
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) {
        npo_db::emass(d, n) = n;
        npo_db::ymass(npo_db::ifpre(d, n)) = n;
      }
    sm::selective_mass_scaling = true;
    sm::sms_nf = 1;
    sm::sms_nnf = 4;
    sm::sms_fibre.allocate(4, 1);
    for (int j = 1; j <= 3; ++j) sm::sms_fibre(j, 1) = j;
    sm::sms_mf.allocate(2, 1);
    sm::sms_mf(2, 1) = 0.25;
    sm::sms_faux.allocate(3, 1);
    sm::fibre_mass(npo_db::emass);
    for (int k = 1; k <= 9; ++k) npo_db::ymass(k) = 1.0 / npo_db::ymass(k);
  }
  tk::card_deck deck{""};
};

TEST_F(FibreCorrection, ForcesProportionalToTheMassesMoveTheFibreAsAWhole) {
  EXPECT_DOUBLE_EQ(sm::sms_mf(1, 1), 8.0);
  // Internal forces -m g: every node accelerates by g unscaled.
  const double g[3] = {1.5, -2.0, 0.5};
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) npo_db::resid(d, n) = -double(n) * g[d - 1];
  bool flag = true;
  explit(flag);
  for (int n = 1; n <= 3; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(npo_db::acelr(npo_db::ifpre(d, n)), g[d - 1], 1e-14) << n << d;
}

TEST_F(FibreCorrection, ASelfEquilibratedPairIsScaledByAlpha) {
  // +F on node 1 and -F on node 3: unscaled accelerations -F/1 and F/3.
  npo_db::resid(2, 1) = 6.0;
  npo_db::resid(2, 3) = -6.0;
  bool flag = true;
  explit(flag);
  EXPECT_NEAR(npo_db::acelr(2), 0.25 * -6.0, 1e-15);
  EXPECT_NEAR(npo_db::acelr(8), 0.25 * 2.0, 1e-15);
  EXPECT_NEAR(npo_db::acelr(5), 0.0, 1e-15);
  EXPECT_NEAR(npo_db::acelr(1), 0.0, 1e-15);
}

// After a renumbering the fibre nodes are found by their old labels; nodes
// that vanished are dropped, and so are fibres left without a node.
TEST(SelectiveMassScaling, ARenumberingDropsVanishedNodesAndFibres) {
  tk::card_deck deck{"END_STRATEGY\n"};
  ctrl_db::echo_chnode = false;
  // Old internal numbers 1..5 had labels 10..50; labels 20 and 40 vanish
  // and the new order is 50, 10, 30.
  npo_db::oldlb.allocate(5);
  for (int n = 1; n <= 5; ++n) npo_db::oldlb(n) = 10 * n;
  npo_db::label.allocate(3);
  npo_db::label(1) = 10;
  npo_db::label(2) = 30;
  npo_db::label(3) = 50;
  ctrl_db::npoin = 3;
  sm::selective_mass_scaling = true;
  sm::sms_ns = 1;
  sm::sms_name = {"PLATE"};
  sm::sms_nf = 3;
  sm::sms_nnf = 3;
  sm::sms_fibre.allocate(3, 3);
  const int cols[9] = {2, 4, 0, 1, 2, 3, 5, 0, 0};
  std::copy(cols, cols + 9, sm::sms_fibre.begin());
  sm::sms_mf.allocate(2, 3);
  for (int i = 1; i <= 3; ++i) sm::sms_mf(1, i) = sm::sms_mf(2, i) = 0.1 * i;
  sm::updlon_sms();
  EXPECT_TRUE(sm::selective_mass_scaling);
  EXPECT_EQ(fibres(), (std::vector<std::vector<int>>{{1, 2}, {3}}));
  EXPECT_EQ(sm::sms_mf(1, 1), 0.2);
  EXPECT_EQ(sm::sms_mf(2, 2), 0.30000000000000004);

  // Every fibre node gone: the feature is off, and a later strategy
  // without a block builds nothing.
  for (int n = 1; n <= 3; ++n) npo_db::oldlb(n) = 10 + n;
  sm::updlon_sms();
  EXPECT_FALSE(sm::selective_mass_scaling);
  EXPECT_EQ(sm::sms_ns, 0);
  EXPECT_EQ(sm::sms_nf, 0);
  ASSERT_FALSE(tk::catch_stop([] { sm::read_sms_inf("NSTRA2", 0); }).stopped);
  EXPECT_FALSE(sm::selective_mass_scaling);
  EXPECT_TRUE(deck.listing().empty());
}

TEST(SelectiveMassScaling, TheRestartSectionRoundTripsByteForByte) {
  const plate p{2, 1, 2, 1.0, 0.125};
  tk::card_deck deck{p.cards(0, 2) + "SELECT\nELSNAM = 'PLATE', BETA = 100, THLAY = 1\nEND_SELECT\n"};
  ASSERT_FALSE(read(p, {"PLATE"}).stopped);
  for (int i = 1; i <= sm::sms_nf; ++i) sm::sms_mf(1, i) = 1.5 * i;
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  tk::write_section(a, [] { sm::dump_sms_data(); });
  // 6 fibres of 3 nodes.
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{16, 46, 72, 96}));
  const std::vector<std::vector<int>> before = fibres();
  sm::reset();
  tk::read_section(a, [] { sm::rest_sms_data(3); });
  EXPECT_TRUE(sm::selective_mass_scaling);
  EXPECT_EQ(fibres(), before);
  EXPECT_EQ(sm::sms_name, std::vector<std::string>{"PLATE"});
  EXPECT_EQ(sm::sms_faux.size(2), 6);
  tk::write_section(b, [] { sm::dump_sms_data(); });
  EXPECT_EQ(tk::slurp(b), tk::slurp(a));

  // Without selective mass scaling: record 1 alone, the flag 0.
  sm::reset();
  tk::write_section(a, [] { sm::dump_sms_data(); });
  EXPECT_EQ(tk::record_lengths(a), std::vector<int>{16});
  EXPECT_EQ(tk::record_payload(a, 1), std::string(16, '\0'));
  sm::selective_mass_scaling = true;
  tk::read_section(a, [] { sm::rest_sms_data(3); });
  EXPECT_FALSE(sm::selective_mass_scaling);

  // A fibre node beyond the mesh stops the restart.
  tk::write_section(a, [] {
    fio::record r;
    wrec(50, r.l4(true).i4(1).i4(1).i4(2));
    r.clear();
    wrec(50, r.text("PLATE", 30).r8(0.1).r8(1.0));
    r.clear();
    wrec(50, r.i4(1).i4(999));
    r.clear();
    wrec(50, r.r8(1.0).r8(0.1));
  });
  tk::stop_info s;
  tk::read_section(a, [&] { s = tk::catch_stop([] { sm::rest_sms_data(3); }); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("FIBRE NODE OUT OF RANGE"), std::string::npos) << s.screen;
}
