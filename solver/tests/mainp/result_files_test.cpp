// The result files of a strategy on a hand-made model: the node history
// headers with their owner records, the mesh of the complete-result file,
// the records of a history and a complete output, the step labels, the
// pseudo-static and nodal-system variants, the thickness stop, reopening
// after a restart and the leftover converter files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "mainp/outdyn.h"
#include "mainp/outp_db.h"
#include "mainp/wrtpos.h"
#include "result_model.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
using tk::plate_element;

namespace {

// The padding takes s.size() from 30 in unsigned arithmetic, so s must not be longer than 30
// characters: a longer one wraps to a huge count and the string constructor throws. "PLATE"
// becomes 5 characters and 25 blanks.
std::string pad30(const std::string& s) { return s + std::string(30 - s.size(), ' '); }

// Fills from index 1 because ivec is indexed from 1 here; list({3, 1}) gives a(1) = 3 and a(2) =
// 1, keeping the order of the request.
ivec list(std::initializer_list<int> v) {
  ivec a(int(v.size()));
  int i = 1;
  for (int x : v) a(i++) = x;
  return a;
}

// Tests fill the global databases, run wrtpos or out, close the units and then read the files back
// by path. SetUp and TearDown of the base reset the globals, so no test relies on what another one
// left.
class ResultOutput : public tk::ResultModel {
 protected:
  // Three nodes in 3-D, three dofs each, all free: equations 1 to 9.
  void three_nodes() {
    tk::hand_model(3, 3, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 9);
    for (int n = 1; n <= 3; ++n)
      for (int i = 1; i <= 3; ++i) {
        // Coordinates name their node and axis: node 2 lies at (21, 22, 23). The current position
        // adds 0.1 x i, so each node has the displacement (0.1, 0.2, 0.3), which the listing test
        // finds again.
        npo_db::coord(i, n) = 10.0 * n + i;
        npo_db::coora(i, n) = npo_db::coord(i, n) + 0.1 * i;
      }
    npo_db::skipnodes.allocate(3);
    plate_element::install({1, 2, 3});
  }
  // Closes all units before reading, so that buffered records are in the file. Further output
  // needs the units opened again. Pass rotations = true when the model writes nodal angles, as the
  // tests with neulr set do.
  rs::f17 mesh(bool rotations = false) {
    close_all();
    return rs::read_f17(file(".f17"), rotations, &plate_element::read);
  }
  // Runs one output call at time t, which outdyn takes from ctrl_db::ttime and not from an
  // argument. foutp forces a complete output. The helper expects istop to stay 0, so a test of the
  // stop has to call outdyn itself.
  static void out(double t, bool foutp, bool inicia = false) {
    ctrl_db::ttime = t;
    int istop = 0;
    outdyn(inicia, foutp, 0, istop, false);
    EXPECT_EQ(istop, 0);
  }
};

TEST_F(ResultOutput, HeadersOwnersAndTheMeshOfTheOutputNodes) {
  three_nodes();
  using namespace outp_db;
  // Requests hold internal node numbers, while the files show labels: {3, 1} comes back as 30, 10,
  // in the order asked and not sorted.
  nreqd = 2, nprqd = list({3, 1});
  nreql = 1, nprql = list({2});
  nreqv = 1, nprqv = list({1});
  nreqa = 1, nprqa = list({3});
  nreqt = 1, nprqt = list({2});
  nreqc = 1, nprqc = list({1});  // no contact pairs: no .p14
  ctrl_db::ndoft = 2;            // no nodal temperatures: 0 in the mesh
  iener = 1;
  nskip = 1;
  // Node 2 is left out of the mesh, which then has the 2 nodes 10 and 30, but it keeps its
  // histories: .p12 and .p70 still carry label 20.
  npo_db::skipnodes(2) = 1;
  // Initial displacements are applied to the current geometry when the mesh
  // is written; the mesh shows the displaced nodes as the reference.
  ctrl_db::initial_displacements = true;
  // Here coorc holds offsets in z, 0.5, 1.0 and 1.5 for nodes 1 to 3. wrtpos adds them to coora
  // and then makes coorc and coors equal to the sum, so for node 2 all three end at 23.3 + 1.0.
  for (int n = 1; n <= 3; ++n) npo_db::coorc(3, n) = 0.5 * n;
  // Node 3 lies on surfaces of algorithms 2 and 1, node 1 in a SOLAG set.
  node_owner::srf2 = [](int n, std::string& s, bool& f) { f = n == 3, s = f ? "DIE" : ""; };
  // Both surface hooks claim node 3, under different names, so the owner in a header tells which
  // algorithm was asked first: .p11 gets DIE, .p20 gets PUNCH.
  node_owner::srf1 = [](int n, std::string& s, bool& f) { f = n == 3, s = f ? "PUNCH" : ""; };
  node_owner::ele18 = [](int n, std::string& s, bool& f) { f = n == 1, s = f ? "BLOCK" : ""; };

  wrtpos(0);
  // The flush is needed before the size is taken: records still in the buffer would not count, and
  // a second mesh could go unnoticed.
  const auto size17 = [&] { fio::flush(17); return std::filesystem::file_size(file(".f17")); };
  const auto before = size17();
  wrtpos(0);  // once per strategy
  EXPECT_EQ(size17(), before);

  // The flag must be cleared once the offsets are used, because coorc then holds full coordinates
  // and adding it again would move the nodes far off.
  EXPECT_FALSE(ctrl_db::initial_displacements);
  EXPECT_DOUBLE_EQ(npo_db::coora(3, 2), 23.3 + 1.0);
  EXPECT_DOUBLE_EQ(npo_db::coorc(3, 2), npo_db::coora(3, 2));
  EXPECT_DOUBLE_EQ(npo_db::coors(3, 2), npo_db::coora(3, 2));

  // Comes before the other reads because mesh() closes the units of the history files too.
  const rs::f17 m = mesh();
  EXPECT_FALSE(exists(".p14"));
  const rs::history p11 = rs::read_history(file(".p11"));
  EXPECT_EQ(p11.letter, "T");
  EXPECT_EQ(p11.nvals, 3);
  EXPECT_EQ(p11.labels, (std::vector<int>{30, 10}));
  EXPECT_EQ(p11.owners, (std::vector<std::string>{pad30("DIE"), pad30("BLOCK")}));  // algorithm 2 first
  // The last column is the number of values per node. It is 2 for .p70, from ndoft, although the
  // mesh record below reports 0 temperature dofs.
  const struct {
    std::string ext;
    std::vector<int> labels;
    std::string owner;
    int nvals;
  } others[] = {{".p12", {20}, "", 3}, {".p19", {10}, "BLOCK", 3}, {".p20", {30}, "PUNCH", 3}, {".p70", {20}, "", 2}};
  for (const auto& o : others) {
    const rs::history h = rs::read_history(file(o.ext));
    EXPECT_EQ(h.labels, o.labels) << o.ext;
    EXPECT_EQ(h.nvals, o.nvals) << o.ext;
    EXPECT_EQ(h.owners, std::vector<std::string>{pad30(o.owner)}) << o.ext;  // algorithm 1 first
    EXPECT_TRUE(h.times.empty()) << o.ext;
  }
  const rs::energies p15 = rs::read_energies(file(".p15"));
  EXPECT_EQ(p15.letter, "T");
  // The 11 values do not include the time that opens each record; the next test compares 12
  // numbers per record for that reason.
  EXPECT_EQ(p15.nvals, 11);
  EXPECT_TRUE(p15.recs.empty());

  EXPECT_EQ(m.ndime, 3);
  EXPECT_EQ(m.ndofn, 3);
  EXPECT_EQ(m.ndoft, 0);
  EXPECT_EQ(m.nodes, 2);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.title, "FORMING STAGE" + std::string(99 - 13, ' '));
  EXPECT_EQ(m.labels, (std::vector<int>{10, 30}));
  // Index 1 is the second node written, label 30, since node 2 is skipped.
  EXPECT_EQ(m.coord[1], (std::vector<float>{31.0f, 32.0f, 33.0f}));
  EXPECT_EQ(m.coors[1], (std::vector<float>{31.1f, 32.2f, float(33.3 + 1.5)}));
  EXPECT_EQ(m.nusect, 0);
  EXPECT_EQ(m.nfl, 0);
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].type, 12);
  EXPECT_EQ(m.sets[0].name, pad30("PLATE"));
  EXPECT_TRUE(m.steps.empty());
}

TEST_F(ResultOutput, OneOutputWritesTheValuesOfEveryKindOfDof) {
  // Node 1: free, prescribed, dependent; node 2: fixed, free, free.
  tk::hand_model(3, 3, {{1, -10000001, -1}, {-10000000, 2, 3}, {4, 5, 6}}, 6, 1, 1);
  npo_db::skipnodes.allocate(3);
  plate_element::install({1, 2, 3});
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = 0.1 * i * n;
  const double v[] = {2.5, -1.0, 3.0, 4.0, 5.0, 6.0};
  for (int k = 1; k <= 6; ++k) {
    npo_db::veloc(k) = v[k - 1];
    npo_db::ymass(k) = 0.5;  // inverse masses
    npo_db::acelr(k) = 0.1 * k;
  }
  // Values unlike those in veloc, to tell the sources apart: the step in .f17 shows velnp (301,
  // 302, 303 for node 3), while the .p19 history is built from the equations.
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::velnp(i, n) = 100.0 * n + i;
  // The velocity of the prescribed dof, coded -10000001. It appears as the second value of node 1
  // in .p19 and enters the dependent third dof with factor 10.
  kinc_db::velor(1, 2) = 0.7;
  // The dependent dof: 2 x equation 1 + 5 x a fixed dof + 10 x the prescribed one.
  tk::slaves({{{1, 2.0}, {-10000000, 5.0}, {-10000001, 10.0}}});
  using namespace outp_db;
  nreqd = 1, nprqd = list({3});
  nreqv = 1, nprqv = list({1});
  nreqa = 1, nprqa = list({1});
  nreql = 1, nprql = list({2});
  iener = 1;
  energ.allocate(6);
  sumat = 10.0;
  veloc_writ = true;
  // Numbers the entries 1 to 9 so that each can be recognised: node 1 has 1, 2, 3 and node 2 has
  // 4, 5, 6.
  for (int i = 1; i <= 3; ++i)
    for (int n = 1; n <= 3; ++n) npo_db::resid(i, n) = i + 3.0 * (n - 1);
  // The first dof of node 2 collects 5 x resid(3, 1) from a dependent dof.
  sl_chain.resize(3);
  sl_chain[0].nvalues = 1;
  sl_chain[0].deps.allocate(3, 1);
  // The column reads dof 3, node 1, second term of its dependency, whose factor is 5. The first
  // force of node 2 thus becomes 4 + 5 x 3 = 19.
  sl_chain[0].deps(1, 1) = 3, sl_chain[0].deps(2, 1) = 1, sl_chain[0].deps(3, 1) = 2;
  ctrl_db::istep = 7;
  ctrl_db::dtime = 0.01;
  out(0.5, true);

  close_all();
  const rs::history p11 = rs::read_history(file(".p11"));
  ASSERT_EQ(p11.times, std::vector<double>{0.5});
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(p11.values[0][std::size_t(i)], 0.3 * (i + 1) - 0.0);
  // Free, prescribed and dependent dof in turn. The last is 2 x 2.5 + 10 x 0.7 = 12; the term on
  // the fixed dof adds nothing.
  EXPECT_EQ(rs::read_history(file(".p19")).values[0], (std::vector<double>{2.5, 0.7, 2.0 * 2.5 + 10.0 * 0.7}));
  // Accelerations do not follow the dependency as velocities do: the dependent dof stays 0,
  // although 2 x acelr(1) would give 0.2.
  EXPECT_EQ(rs::read_history(file(".p20")).values[0], (std::vector<double>{0.1, 0.0, 0.0}));
  EXPECT_EQ(rs::read_history(file(".p12")).values[0], (std::vector<double>{4.0 + 5.0 * 3.0, 5.0, 6.0}));
  // Kinetic energy of the free translations, m = 2: sum of v^2 over
  // equations 1 to 6 = 6.25 + 1 + 9 + 16 + 25 + 36.
  const double et = 93.25;
  const rs::energies p15 = rs::read_energies(file(".p15"));
  ASSERT_EQ(p15.recs.size(), 1u);
  // Starts with the output time. The third value is a mean velocity from the kinetic energy and
  // sumat, sqrt(2 x 93.25 / 10), about 4.32, and the fourth is dtime.
  const std::vector<double> e = {0.5, et, std::sqrt(2.0 * et / 10.0), 0.01, et, 0.0, 0.0, 0.0, 1.0, et, 0.0, 0.0};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(p15.recs[0][i], e[i]) << "energy value " << i + 1;

  const rs::f17 m = rs::read_f17(file(".f17"), false, &plate_element::read);
  ASSERT_EQ(m.steps.size(), 1u);
  const rs::step& s = m.steps[0];
  EXPECT_EQ(s.istep, 7);
  EXPECT_EQ(s.time, 0.5);
  EXPECT_EQ(s.mode, "T");
  // The product is written in the same order as when coora was filled, so both sides round to the
  // same float.
  EXPECT_EQ(s.disp[1], (std::vector<float>{0.2f, 0.4f, float(0.1 * 3 * 2)}));
  EXPECT_TRUE(s.vsw);
  EXPECT_EQ(s.vel[2], (std::vector<float>{301.0f, 302.0f, 303.0f}));
  EXPECT_FALSE(s.asw);
  EXPECT_FALSE(s.tsw);
  const auto f16 = rs::records(file(".f16"));
  ASSERT_EQ(f16.size(), 1u);
  EXPECT_EQ(plate_element::outdyn_flags, (std::vector<std::pair<bool, bool>>{{true, true}}));

  const auto listing = tk::lines_of(dir.file("case.rsn"));
  const std::vector<std::string> expect = {"", "", "Results are reported for postprocess at:",
                                           "          Istep=        7     Ttime=   0.5000000E+00", ""};
  EXPECT_EQ(listing, expect);
  // The energy balance of the output time (nothing moves: every figure 0),
  // then the output's own line.
  EXPECT_EQ(tk::lines_of(dir.file("case.rep")),
            (std::vector<std::string>{" ENERGY BALANCE AT TIME  5.0000E-01: KINETIC  0.0000E+00 INTERNAL  0.0000E+00 "
                                      "CONTACT  0.0000E+00 DAMPING  0.0000E+00 LOADS  0.0000E+00 PRESCRIBED  0.0000E+00 "
                                      "IMBALANCE  0.0000E+00",
                                      "     Results have been reported for postprocess"}));
}

TEST_F(ResultOutput, OutputTimesSkipsAndStrictlyIncreasingLabels) {
  three_nodes();
  outp_db::nreqd = 1, outp_db::nprqd = list({1});
  outp_db::toutd = 0.1;
  outp_db::toutp = rvec(2);
  outp_db::toutp(1) = 1, outp_db::toutp(2) = 0.5;
  ctrl_db::dtime = 0.1;
  out(0.0, false, true);
  for (int i = 1; i <= 12; ++i) {
    ctrl_db::istep = i;
    // Only the twelfth call forces an output; the earlier complete ones must come from the 0.5
    // interval in toutp(2).
    out(i * 0.1, i == 12);
  }
  out(1.2, true);  // a second forced output at the same time
  close_all();
  // Time 0 is a multiple of 0.5: a complete output, labelled just after the
  // previous label 0; each call after a complete output is skipped.
  const std::vector<double> hist = {0.0, 0.2, 0.3, 0.4, 0.5, 0.7, 0.8, 0.9, 1.0, 1.2, 1.2};
  const rs::history p11 = rs::read_history(file(".p11"));
  // Missing are 0.1, 0.6 and 1.1, the calls just after the complete outputs at 0, 0.5 and 1.0. The
  // forced repeat at 1.2 is not skipped and gives a second record with the same time.
  ASSERT_EQ(p11.times.size(), hist.size());
  for (std::size_t i = 0; i < hist.size(); ++i) EXPECT_NEAR(p11.times[i], hist[i], 1e-12) << i;
  const rs::f17 m = rs::read_f17(file(".f17"), false, &plate_element::read);
  // A label that would not exceed the previous one is set 1e-6 above it: the output at time 0 gets
  // 1e-6 and the second one at 1.2 gets 1.2 + 1e-6. The tolerance of 1e-12 is small enough to see
  // that shift.
  const std::vector<double> labels = {1e-6, 0.5, 1.0, 1.2, 1.2 + 1e-6};
  ASSERT_EQ(m.steps.size(), labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_NEAR(m.steps[i].time, labels[i], 1e-12) << i;
  EXPECT_EQ(m.steps[1].istep, 5);
  EXPECT_EQ(rs::records(file(".f16")).size(), labels.size());
  EXPECT_NEAR(ctrl_db::stgtm, 1.2 + 1e-6, 1e-12);
  // Stays at 1.0, the last multiple of the interval, although two forced outputs followed at 1.2;
  // stgtm does follow their labels.
  EXPECT_NEAR(ctrl_db::oldtm, 1.0, 1e-12);
}

TEST_F(ResultOutput, PseudoStaticTwoDimensionalModelWithNodalAngles) {
  // Two translations and one rotation per node, so with neulr = 1 a single angle per node is
  // stored and written.
  tk::hand_model(2, 3, {{1, 2, 3}, {4, 5, 6}}, 6);
  npo_db::skipnodes.allocate(2);
  plate_element::install({1, 2});
  gvar_db::static_ = true;
  ctrl_db::neulr = 1;
  npo_db::euler.allocate(1, 2);
  npo_db::euler(1, 1) = 0.25, npo_db::euler(1, 2) = -0.5;
  npo_db::coora(1, 2) = 0.75;
  using namespace outp_db;
  nreqd = 1, nprqd = list({2});
  nreqv = 1, nprqv = list({2});
  nreqa = 1, nprqa = list({2});
  iener = 1;
  veloc_writ = accel_writ = true;
  out(0.5, true);
  EXPECT_FALSE(lastst);  // no skip in pseudo-static strategies
  const rs::f17 m = mesh(true);
  // Energies, velocities and accelerations were all requested above, yet a pseudo-static strategy
  // creates none of their files and its step holds no velocities.
  for (const char* ext : {".p15", ".p19", ".p20"}) EXPECT_FALSE(exists(ext)) << ext;
  // Node 2: the x displacement 0.75, no y displacement, then its nodal angle as the third value.
  EXPECT_EQ(rs::read_history(file(".p11")).values[0], (std::vector<double>{0.75, 0.0, -0.5}));
  EXPECT_EQ(m.kind, 0);
  ASSERT_EQ(m.steps.size(), 1u);
  EXPECT_EQ(m.steps[0].rot, (std::vector<std::vector<float>>{{0.25f}, {-0.5f}}));
  EXPECT_TRUE(m.steps[0].vel.empty());
}

TEST_F(ResultOutput, EulerAnglesInRadiansInTheHistoryAndInDegreesInTheSteps) {
  tk::hand_model(3, 6, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, 12);
  npo_db::skipnodes.allocate(2);
  plate_element::install({1, 2});
  ctrl_db::neulr = 9;
  npo_db::euler.allocate(9, 2);
  // Node 1 turned by 30 degrees about z (matrix stored column by column);
  // node 2 has no system of its own.
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  const double rz[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  for (int i = 1; i <= 9; ++i) npo_db::euler(i, 1) = rz[i - 1];
  // Marks node 1 as having its own system. Node 2 stays unmarked and must come out with three zero
  // angles.
  npo_db::naeul(1) = true;
  outp_db::nreqd = 1, outp_db::nprqd = list({1});
  out(0.5, true);
  const rs::f17 m = mesh(true);
  const rs::history p11 = rs::read_history(file(".p11"));
  ASSERT_EQ(p11.values[0].size(), 6u);
  EXPECT_NEAR(p11.values[0][3], 0.0, 1e-12);
  EXPECT_NEAR(p11.values[0][4], 0.0, 1e-12);
  EXPECT_NEAR(p11.values[0][5], std::numbers::pi / 6, 1e-12);
  ASSERT_EQ(m.steps.size(), 1u);
  // The same rotation as pi / 6 in the history, here in degrees; the wider tolerance allows for
  // the float stored in the file.
  EXPECT_NEAR(m.steps[0].rot[0][2], 30.0f, 1e-5);
  EXPECT_EQ(m.steps[0].rot[1], (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

TEST_F(ResultOutput, ThicknessAboveTheLimitStopsBeforeTheStep) {
  three_nodes();
  outp_db::thick_writ = true;
  // One entry per node, allocated before the first output because the element set writes its
  // thicknesses straight into this array on THICKN.
  outp_db::nthick = std::make_shared<rvec>(3);
  struct {
    std::vector<double> th;
    int istop;
  } cases[] = {{{0.001, 0.0, 0.002}, 0}, {{0.001, 0.0, 150.0}, 1}};
  int steps = 0;
  for (const auto& k : cases) {
    plate_element::thickness = k.th;
    ctrl_db::ttime = 0.1 * (steps + 1);
    int istop = 0;
    // Called directly, since out() would fail on the second case, where 150.0 at node 3 must set
    // istop to 1.
    outdyn(false, true, 0, istop, false);
    EXPECT_EQ(istop, k.istop);
    ++steps;
  }
  const rs::f17 m = mesh();
  ASSERT_EQ(m.steps.size(), 1u);  // the stopped output writes no step
  EXPECT_TRUE(m.steps[0].tsw);
  EXPECT_EQ(m.steps[0].thick, (std::vector<float>{0.001f, 0.0f, 0.002f}));
  EXPECT_EQ(rs::records(file(".f16")).size(), 1u);
  const auto log = tk::lines_of(dir.file("case.rep"));
  EXPECT_EQ(log.back(), "     **** ERROR DETECTED - ABNORMAL END OF SIMULATION ****");
  // Both outputs begin the measurement, so the stop comes after the thicknesses are gathered and
  // before anything goes to .f17 or .f16.
  EXPECT_EQ(std::count(log.begin(), log.end(), "     3D Thickness measurement initiated..."), 2);
}

TEST_F(ResultOutput, AfterARestartTheFilesContinueWithoutASecondHeader) {
  three_nodes();
  outp_db::nreqd = 1, outp_db::nprqd = list({2});
  outp_db::iener = 1;
  out(0.1, true);
  close_all();
  // The restarted run: units reopened at their end, the mesh flag restored.
  ASSERT_EQ(fio::open(3, dir.file("case.rsn")), 0);
  ASSERT_EQ(fio::open(55, dir.file("case.rep"), {fio::form::formatted, fio::status::unknown, fio::position::append}), 0);
  // With argument 1 the existing files are taken up again. The output at 0.2 then adds a second
  // record to each of .p11, .p15, .f17 and .f16.
  wrtpos(1);
  out(0.2, true);
  close_all();
  const rs::history p11 = rs::read_history(file(".p11"));
  EXPECT_EQ(p11.times, (std::vector<double>{0.1, 0.2}));
  EXPECT_EQ(rs::read_energies(file(".p15")).recs.size(), 2u);
  const rs::f17 m = rs::read_f17(file(".f17"), false, &plate_element::read);
  ASSERT_EQ(m.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(m.steps[1].time, 0.2);
  EXPECT_EQ(rs::records(file(".f16")).size(), 2u);
}

TEST_F(ResultOutput, CompleteOutputRemovesTheConvertedFilesOfTheStageOnly) {
  three_nodes();
  name_db::output = "ca?e.@1";  // the base name is taken literally
  // Three cases: the converted file of this stage, to be removed; a name that matches only if '?'
  // is taken as a wildcard; and a name that ends at ".post" with no further extension. The last
  // two must survive.
  for (const char* f : {"ca?e.@1.post.res", "cabe.@1.post.res", "ca?e.@1.post"}) tk::spit(dir.file(f), "x");
  out(0.1, true);
  close_all();
  EXPECT_FALSE(std::filesystem::exists(dir.file("ca?e.@1.post.res")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("cabe.@1.post.res")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("ca?e.@1.post")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("ca?e.@1.f17")));
}

TEST_F(ResultOutput, ListingTablesOfACompleteOutput) {
  three_nodes();
  // Turns on the tables in the listing; the earlier test that compares the whole listing leaves
  // iwrit alone and finds just the report of the output time.
  outp_db::iwrit = 1;
  ctrl_db::istep = 3;
  out(0.25, true);
  close_all();
  const auto l = tk::lines_of(dir.file("case.rsn"));
  const std::vector<std::string> disp = {
      "", "", "     Displacements at time step          3     Time    0.25000000000E+00",
      "     Nnode   X-disp      Y-disp      Z-disp", "",
      "        10  0.10000E+00  0.20000E+00  0.30000E+00",
  };
  auto at = std::find(l.begin(), l.end(), "Results are reported for postprocess at:");
  ASSERT_NE(at, l.end());
  // Guards the slice below against running past the end. The offset 3 skips the heading, the line
  // with step and time, and one blank line.
  ASSERT_GE(l.end() - at, 3 + std::ptrdiff_t(disp.size()));
  EXPECT_EQ(std::vector<std::string>(at + 3, at + 3 + std::ptrdiff_t(disp.size())), disp);
  EXPECT_NE(std::find(l.begin(), l.end(), "          Stresses "), l.end());
  // The velocity heading has all six columns even though the nodes of this model have three dofs.
  EXPECT_NE(std::find(l.begin(), l.end(), "     Nnode   X-vel       Y-vel       Z-vel      Omega-1     Omega-2     Omega-3"),
            l.end());
}

}  // namespace
