// A whole run of the test element: three points of mass 1, each on springs
// of stiffness 1 to its reference position, released from there with the
// initial velocities v, so that u = v sin t. The increments are the user's
// 0.005; the central-difference velocities are those of half a step back,
// v cos(t - 0.0025). The result files are read by their layouts and
// checked against that motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Initial velocities of nodes 1, 2 and 3.
const double vel[3][3] = {{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, -0.5}};
constexpr double dt = 0.005;

double disp(int n, int i, double t) { return vel[n][i] * std::sin(t); }
double velo(int n, int i, double t) { return vel[n][i] * std::cos(t > 0.0 ? t - 0.5 * dt : 0.0); }

class ResultFilesRun : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  tk::run_result r;
  void run(const std::string& data) {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/result_files/" + data));
    r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  }
  std::string file(const std::string& ext, int stage = 1) const {
    return dir.file("job.@" + std::to_string(stage) + ext);
  }
  // The block of the test element: its first record and the node labels.
  static void points(rs::cursor& c, rs::set_block& b) { b.body.push_back(c.next()); }
};

TEST_F(ResultFilesRun, TheFilesHoldTheMeshTheStepsAndTheHistoriesOfTheMotion) {
  run("job.dat");
  ASSERT_EQ(r.status, 0) << r.screen;

  const rs::f17 m = rs::read_f17(file(".f17"), false, &points);
  EXPECT_EQ(m.ndime, 3);
  EXPECT_EQ(m.ndofn, 3);
  EXPECT_EQ(m.nodes, 3);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.title.substr(0, 18), "Points on springs ");
  EXPECT_EQ(m.labels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.coord[1], (std::vector<float>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(m.coors[2], (std::vector<float>{0.0f, 1.0f, 0.0f}));
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].type, 12);
  EXPECT_EQ(m.sets[0].nelem, 1);
  EXPECT_EQ(m.sets[0].name.substr(0, 7), "PLATE  ");

  // Complete outputs at the start (time 0, labelled just after it), at 0.5
  // and at the end.
  ASSERT_EQ(m.steps.size(), 3u);
  const double labels[] = {1e-6, 0.5, 1.0};
  const int steps[] = {0, 100, 200};
  for (std::size_t s = 0; s < 3; ++s) {
    const rs::step& st = m.steps[s];
    EXPECT_NEAR(st.time, labels[s], 1e-9) << s;
    EXPECT_EQ(st.istep, steps[s]);
    const double t = s == 0 ? 0.0 : st.time;
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(st.disp[std::size_t(n)][std::size_t(i)], disp(n, i, t), 1e-5) << "step " << s;
        EXPECT_NEAR(st.vel[std::size_t(n)][std::size_t(i)], velo(n, i, t), 1e-5) << "step " << s;
      }
    EXPECT_TRUE(st.vsw);
    EXPECT_FALSE(st.asw);
    EXPECT_FALSE(st.tsw);
  }
  EXPECT_EQ(rs::records(file(".f16")).size(), 3u);

  // A history output at every multiple of 0.1, at the current time.
  const rs::history p11 = rs::read_history(file(".p11"));
  EXPECT_EQ(p11.letter, "T");
  EXPECT_EQ(p11.labels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p11.owners, std::vector<std::string>(3, std::string(30, ' ')));
  ASSERT_EQ(p11.times.size(), 11u);
  for (std::size_t k = 0; k < p11.times.size(); ++k) {
    const double t = p11.times[k];
    EXPECT_NEAR(t, 0.1 * double(k), 1e-9);
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p11.values[k][std::size_t(3 * n + i)], disp(n, i, t), 1e-5) << t;
  }
  const rs::history p19 = rs::read_history(file(".p19"));
  EXPECT_EQ(p19.labels, std::vector<int>{3});
  ASSERT_EQ(p19.times.size(), 11u);
  for (std::size_t k = 0; k < p19.times.size(); ++k)
    EXPECT_NEAR(p19.values[k][2], velo(2, 2, p19.times[k]), 1e-5) << p19.times[k];

  // Energies: E = 1/2 sum m v^2 with the velocities above; the total mass 3.
  const rs::energies p15 = rs::read_energies(file(".p15"));
  EXPECT_EQ(p15.nvals, 11);
  ASSERT_EQ(p15.recs.size(), 11u);
  for (const auto& e : p15.recs) {
    const double c = std::cos(e[0] > 0.0 ? e[0] - 0.5 * dt : 0.0);
    const double ek = 0.5 * (1.0 + 4.0 + 0.25) * c * c;
    // Within the central-difference error of the velocities, O(dt^2).
    EXPECT_NEAR(e[1], ek, 1e-4) << e[0];
    EXPECT_NEAR(e[2], std::sqrt(2.0 * ek / 3.0), 1e-4) << e[0];
    EXPECT_NEAR(e[3], e[0] > 0.0 ? dt : e[3], 1e-12);
    EXPECT_EQ(e[4], e[1]);
    EXPECT_EQ(e[8], 1.0);
    EXPECT_EQ(e[11], 0.0);  // no loads
  }

  const std::string listing = tk::slurp(dir.file("job.rsn"));
  std::size_t at = 0;
  int found = 0;
  while ((at = listing.find("\n\nResults are reported for postprocess at:\n          Istep= ", at)) != std::string::npos) {
    ++found;
    ++at;
  }
  EXPECT_EQ(found, 3);
  EXPECT_NE(listing.find("          Istep=      200     Ttime=   0.1000000E+01\n"), std::string::npos);
  EXPECT_EQ(tk::lines_of(file(".oif")).size(), 4u);  // header and one line per complete output
}

TEST_F(ResultFilesRun, EachStrategyHasFilesOfItsOwn) {
  // The same motion over two strategies, with the internal force of node 2
  // (its spring: k u = 2 sin t along y) and the energies requested.
  run("two.dat");
  ASSERT_EQ(r.status, 0) << r.screen;
  const double ends[] = {1.0, 2.0};
  for (int stage = 1; stage <= 2; ++stage) {
    const rs::history p12 = rs::read_history(file(".p12", stage));
    EXPECT_EQ(p12.labels, std::vector<int>{2});
    ASSERT_EQ(p12.times.size(), stage == 1 ? 11u : 10u) << stage;
    for (std::size_t k = 0; k < p12.times.size(); ++k) {
      const double t = p12.times[k];
      EXPECT_GT(t, ends[stage - 1] - 1.0 - (stage == 1 ? 1e-9 : 0.0));
      EXPECT_LE(t, ends[stage - 1] + 1e-9);
      EXPECT_NEAR(p12.values[k][1], 2.0 * std::sin(t), 1e-5) << t;
    }
    const rs::energies p15 = rs::read_energies(file(".p15", stage));
    EXPECT_EQ(p15.recs.size(), p12.times.size()) << stage;
    for (const auto& e : p15.recs) EXPECT_LE(e[0], ends[stage - 1] + 1e-9);
    // The mesh of each strategy shows the nodes where it was written.
    const rs::f17 m = rs::read_f17(file(".f17", stage), false, &points);
    EXPECT_EQ(m.title.substr(0, 13), stage == 1 ? "Points on spr" : "Second stage ");
    ASSERT_FALSE(m.steps.empty());
    EXPECT_NEAR(m.steps.back().time, ends[stage - 1], 1e-9);
  }
}

}  // namespace
