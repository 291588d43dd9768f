// The runs of examples/ that show a family, a load or a strategy, each
// against the value its comment head gives, worked out by hand: a
// cantilever's tip under a held load is the beam value P L^3 / (3 E I), a
// bar pulled by F moves F L / (E A), a body thrown under gravity moves as a
// point mass, a heated free body grows by alpha T, a conducting bar between
// two fixed temperatures takes the linear profile, a contact pair carries
// the load on its block. The value checked is the last record of a history
// (.p11, or .p70 for temperatures; the end of a pseudo-static stage is the
// static answer), or its mean over the last period of a held load, as the
// mean over the nodes named; contact forces are the last record of .ctc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "results/contact_files.h"
#include "results/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace exr = vosk::results;

namespace {

struct ex_value {
  std::vector<int> nodes;  // their mean
  int component;           // 0 the first value of a node in .p11 (x)
  double expected, tolerance;  // relative
  int stage = 1;               // of the history file name.@stage.p11
  double over = 0.0;           // the mean over the records of this last stretch of time (0: the last record)
  const char* history = "p11";  // or "p70", the temperatures
};

// A component of a contact pair's mean force in the last record of .ctc.
struct ex_force {
  int pair, component;
  double expected, tolerance;  // absolute
};

struct ex_case {
  const char* file;  // in examples/, without ".dat"
  std::vector<ex_value> values;
  std::vector<ex_force> forces = {};
};

std::ostream& operator<<(std::ostream& o, const ex_case& c) { return o << c.file; }

class ExampleRuns : public ::testing::TestWithParam<ex_case> {};

// P L^3 / (3 E I) of a strip of width b and thickness t, E 210000, L 100.
double ex_tip(double p, double b, double t) { return p * 1.0e6 / (3.0 * 210000.0 * b * t * t * t / 12.0); }

// The end of the spinning bar (node 1 + k at x = k, k = 0 .. 10) at node
// 1 + upto: each element carries the centrifugal loads m w^2 x of the
// nodes beyond it (lumped masses 0.1, 0.05 at the ends), w = 0.2, E A = 100.
double ex_spun(int upto) {
  double u = 0.0;
  for (int e = 0; e < upto; ++e) {
    double n = 0.0;
    for (int k = e + 1; k <= 10; ++k) n += (k == 10 ? 0.05 : 0.1) * 0.04 * k;
    u += n / 100.0;
  }
  return u;
}

// The root of s^2 + s cos 30 - 0.75 = 0 (cos^2 30 = 0.75).
const double ex_s = (std::sqrt(0.75 + 3.0) - std::sqrt(0.75)) / 2.0;

}  // namespace

TEST_P(ExampleRuns, TheRunEndsAtTheValueItsCommentGives) {
  const ex_case& c = GetParam();
  tk::tmpdir dir;
  const std::string name = c.file;
  tk::spit(dir.file(name + ".dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + name + ".dat"));
  const tk::run_result run = tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  for (const ex_value& v : c.values) {
    const exr::history h = exr::read_history(dir.file(name + ".@" + std::to_string(v.stage) + "." + v.history));
    ASSERT_FALSE(h.values.empty());
    double sum = 0.0;
    int count = 0;
    for (std::size_t r = 0; r < h.times.size(); ++r) {
      if (r + 1 < h.times.size() && !(v.over > 0.0 && h.times[r] >= h.times.back() - v.over)) continue;
      for (int node : v.nodes) {
        std::size_t k = 0;
        while (k < h.labels.size() && h.labels[k] != node) ++k;
        ASSERT_LT(k, h.labels.size()) << "node " << node << " has no history";
        sum += h.values[r][k * std::size_t(h.nvals) + std::size_t(v.component)];
        ++count;
      }
    }
    const double mean = sum / double(count);
    EXPECT_NEAR(mean, v.expected, v.tolerance * std::abs(v.expected)) << "node " << v.nodes.front();
  }
  if (c.forces.empty()) return;
  const exr::ctc_file ctc = exr::read_ctc(dir.file(name + ".@1.ctc"));
  ASSERT_FALSE(ctc.values.empty());
  for (const ex_force& f : c.forces) {
    ASSERT_LE(f.pair, ctc.npair);
    const std::vector<double>& v = ctc.values.back()[std::size_t(f.pair - 1)];
    ASSERT_LT(std::size_t(f.component), v.size());
    EXPECT_NEAR(v[std::size_t(f.component)], f.expected, f.tolerance) << "pair " << f.pair;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleRuns,
    ::testing::Values(
        // x = 1 t, z = 2 t - 10 t^2 / 2 at t = 0.3, every particle alike.
        ex_case{"rigid_body", {{{1}, 0, 0.3, 1e-6}, {{1}, 2, 0.15, 1e-6}, {{4}, 0, 0.3, 1e-6}, {{4}, 2, 0.15, 1e-6}}},
        ex_case{"shelt_cantilever", {{{41}, 2, ex_tip(30.0, 5.0, 5.0), 0.01}}},
        ex_case{"shelq_cantilever", {{{41}, 2, ex_tip(10.0, 2.5, 5.0), 0.01}}},
        ex_case{"bsq_cantilever", {{{41}, 2, ex_tip(20.0, 5.0, 5.0), 0.01}}},
        ex_case{"beam2_cantilever", {{{21}, 1, ex_tip(5.0, 1.0, 5.0), 0.01}}},
        // F L / (E A) = 1 x 4 / (1000 x 1).
        ex_case{"solid_bars",
                {{{5, 10, 15, 20}, 0, 0.004, 0.005},
                 {{105, 110, 115, 120}, 0, 0.004, 0.005},
                 {{205, 210, 215, 220}, 0, 0.004, 0.01},
                 {{205}, 0, 0.004, 0.05},
                 {{210}, 0, 0.004, 0.05}}},
        // F L / (E A) = 0.1 x 10 / (1000 x 1), and 0.1 x 10 / (1000 x 0.1).
        // The same, held undamped: the mean over the last axial period
        // 4 L / sqrt(E / rho) = 16 / sqrt(1000).
        ex_case{"solid_bars_held",
                {{{5, 10, 15, 20}, 0, 0.004, 0.005, 1, 16.0 / std::sqrt(1000.0)},
                 {{105, 110, 115, 120}, 0, 0.004, 0.005, 1, 16.0 / std::sqrt(1000.0)}}},
        // The mean over the last bending period 1 / f1, f1 = 1.875^2 / (2 pi
        // L^2) sqrt(E t^2 / (12 rho)).
        ex_case{"shrev_cantilever",
                {{{21}, 1, ex_tip(5.0, 1.0, 5.0), 0.01, 1,
                  2.0 * 3.141592653589793 * 1.0e4 / (1.875 * 1.875) / std::sqrt(210000.0 * 25.0 / (12.0 * 7.85e-9))}}},
        ex_case{"plane_bars", {{{11, 22}, 0, 0.001, 0.005}, {{111, 122}, 0, 0.001, 0.005}}},
        ex_case{"truss_bar", {{{3}, 0, 0.01, 0.005}}},
        ex_case{"spinning_bar", {{{6}, 0, ex_spun(5), 0.005}, {{11}, 0, ex_spun(10), 0.005}}},
        // v0 / w sin(w t), w = sqrt(100 / 0.5), t = 0.111.
        ex_case{"spot_spring", {{{1}, 0, std::sin(std::sqrt(200.0) * 0.111) / std::sqrt(200.0), 1e-4}}},
        // ALPHAT x 100 = 1e-3 of the lengths 10 and 2.
        // P L^3 / (3 E I) = 0.01 x 10^3 / (3 x 210000 x 0.2^3 / 12), down.
        ex_case{"nbst_cantilever", {{{42}, 2, -10.0 / (3.0 * 210000.0 * 0.008 / 12.0), 0.015}}},
        ex_case{"rbst_cantilever", {{{42}, 2, -10.0 / (3.0 * 210000.0 * 0.008 / 12.0), 0.015}}},
        ex_case{"tlbst_cantilever", {{{42}, 2, -10.0 / (3.0 * 210000.0 * 0.008 / 12.0), 0.015}}},
        // 1.0 x 1e-3 along x; then the set moved by 5 along z.
        ex_case{"positioning",
                {{{3, 6}, 0, 0.001, 1e-6}, {{3, 6}, 0, 0.001, 1e-6, 2}, {{3, 6}, 2, 5.0, 1e-9, 2}}},
        // (1.5, 0) + s (cos 30, sin 30) less (2, 0), and with s + 1 less
        // (3, 0): s = (sqrt(cos^2 30 + 3) - cos 30) / 2.
        ex_case{"contact1_wire",
                {{{3}, 0, 1.5 + ex_s * std::sqrt(0.75) - 2.0, 1e-6},
                 {{3}, 1, ex_s * 0.5, 1e-6},
                 {{4}, 0, 1.5 + 1.5352331346 * std::sqrt(0.75) - 3.0, 1e-6},
                 {{4}, 1, 1.5352331346 * 0.5, 1e-6}}},
        // The pair's force balances the load on the block.
        ex_case{"contact2_block", {}, {{1, 0, 0.0, 0.02}, {1, 1, -2.0, 0.02}}},
        ex_case{"contact3_block", {}, {{1, 0, 0.0, 0.08}, {1, 1, 0.0, 0.08}, {1, 2, -8.0, 0.08}}},
        // The steady profile 100 x at x = 0.2, 0.5, 0.8.
        ex_case{"heat_strip",
                {{{5, 6}, 0, 20.0, 1e-4, 1, 0.0, "p70"},
                 {{11, 12}, 0, 50.0, 1e-4, 1, 0.0, "p70"},
                 {{17, 18}, 0, 80.0, 1e-4, 1, 0.0, "p70"}}},
        ex_case{"ttr2d_strip",
                {{{3, 14}, 0, 20.0, 1e-4, 1, 0.0, "p70"},
                 {{6, 17}, 0, 50.0, 1e-4, 1, 0.0, "p70"},
                 {{9, 20}, 0, 80.0, 1e-4, 1, 0.0, "p70"}}},
        ex_case{"heat_bar",
                {{{9}, 0, 20.0, 1e-4, 1, 0.0, "p70"},
                 {{23}, 0, 50.0, 1e-4, 1, 0.0, "p70"},
                 {{33}, 0, 80.0, 1e-4, 1, 0.0, "p70"}}},
        // alpha T = 1e-3 of the coordinates.
        ex_case{"tsolag_heated",
                {{{43}, 0, 0.01, 0.01}, {{43}, 1, 0.001, 0.01}, {{43}, 2, 0.001, 0.01}, {{23}, 0, 0.005, 0.01}}},
        ex_case{"tssola_heated",
                {{{18}, 0, 0.01, 0.01},
                 {{18}, 1, 0.01, 0.01},
                 {{18}, 2, 0.001, 0.01},
                 {{14}, 0, 0.005, 0.01},
                 {{14}, 1, 0.005, 0.01},
                 {{14}, 2, 0.001, 0.01}}},
        // The pull of 1.0 over t = 1e-3, then on to t = 2.5e-3.
        ex_case{"heat_treatment", {{{3, 6}, 0, 0.001, 1e-6}, {{3, 6}, 0, 0.0025, 1e-6, 3}}},
        ex_case{"thermal_strip", {{{9}, 0, 0.01, 0.001}, {{27}, 0, 0.01, 0.001}, {{27}, 1, 0.002, 0.001}}}),
    [](const ::testing::TestParamInfo<ex_case>& i) { return std::string(i.param.file); });

// The drawbead example: the totals of its pair in the last record of .p42
// (a head of the pair count and values, the pair's name, then per output
// the time and the four totals), capped at -TMAX W = -25 x 2 along x.
TEST(ExampleRuns, TheDrawbeadRestrainsTheStripByItsCap) {
  tk::tmpdir dir;
  tk::spit(dir.file("drawbead_strip.dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/drawbead_strip.dat"));
  const tk::run_result run = tk::run_vosk({"drawbead_strip.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  exr::cursor c(dir.file("drawbead_strip.@1.p42"));
  exr::rec& head = c.next();
  EXPECT_EQ(head.i4(), 1);
  EXPECT_EQ(head.i4(), 3);
  c.next();  // the pair's name
  std::vector<double> last;
  while (!c.done()) {
    c.next();  // the time
    exr::rec& r = c.next();
    last.clear();
    for (int i = 0; i < 4; ++i) last.push_back(r.r8());
    c.end_of(r);
  }
  ASSERT_EQ(last.size(), 4u);
  EXPECT_NEAR(last[0], -50.0, 1e-9);
  EXPECT_NEAR(last[3], 50.0, 1e-9);
}

// The implicit examples end at their second strategy with the outside
// solver's data file and the exported set written.
TEST(ExampleRuns, TheImplicitStrategiesPrepareTheOutsideSolversInput) {
  for (const char* name : {"implicit_springback", "implicit_modes"}) {
    SCOPED_TRACE(name);
    tk::tmpdir dir;
    const std::string n = name;
    tk::spit(dir.file(n + ".dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + n + ".dat"));
    const tk::run_result run = tk::run_vosk({n + ".dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find(n == "implicit_modes" ? "IMPLICIT EIGENPROBLEM INPUT PREPARED"
                                                    : "IMPLICIT SPRINGBACK INPUT PREPARED"),
              std::string::npos)
        << run.screen;
    EXPECT_FALSE(tk::slurp(dir.file(n + ".@2.rel")).empty());
    EXPECT_FALSE(tk::slurp(dir.file(n + ".@2.sbf")).empty());
  }
}

// The trimming example: the QUAD4 block of the cut mesh (the layout
// record, then per element its section and four labels) and the positions.
TEST(ExampleRuns, TheTrimmingCutsTheStripAlongItsLine) {
  tk::tmpdir dir;
  tk::spit(dir.file("trimming.dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/trimming.dat"));
  const tk::run_result run = tk::run_vosk({"trimming.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const exr::f17 m = exr::read_f17(dir.file("trimming.@2.f17"), false, [](exr::cursor& c, exr::set_block& b) {
    b.body.push_back(c.next());
    for (int k = 0; k < b.nelem; ++k) b.body.push_back(c.next());
  });
  ASSERT_EQ(m.sets.size(), 1u);
  std::vector<std::vector<int>> elements;
  for (std::size_t k = 1; k < m.sets[0].body.size(); ++k) {
    exr::rec r = m.sets[0].body[k];
    r.i4();
    std::vector<int> e;
    for (int n = 0; n < 4; ++n) e.push_back(r.i4());
    elements.push_back(e);
  }
  EXPECT_EQ(elements, (std::vector<std::vector<int>>{{1, 2, 6, 5}, {2, 3, 7, 6}}));
  for (int label : {3, 7}) {
    const auto it = std::find(m.labels.begin(), m.labels.end(), label);
    ASSERT_NE(it, m.labels.end()) << label;
    EXPECT_FLOAT_EQ(m.coord[std::size_t(it - m.labels.begin())][0], 3.0f) << label;
  }
}
