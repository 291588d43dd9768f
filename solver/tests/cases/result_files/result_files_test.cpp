// A whole run with a set of the test element that lumps a mass of 2 on each
// of its three nodes and adds no internal force: the nodes fly freely with
// their initial velocities, u = v t. The result files are read by their
// layouts and checked against that motion.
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

class ResultFilesRun : public ::testing::Test {
 protected:
  tk::tmpdir dir;
  tk::run_result r;
  void SetUp() override {
    tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/result_files/job.dat"));
    r = tk::run_vosk_test_element({"job.dat"}, dir.path().string());
  }
  std::string file(const std::string& ext) const { return dir.file("job.@1" + ext); }
  static void plate(rs::cursor& c, rs::set_block& b) { b.body.push_back(c.next()); }
};

TEST_F(ResultFilesRun, TheFilesHoldTheMeshTheStepsAndTheHistoriesOfTheMotion) {
  ASSERT_EQ(r.status, 0) << r.screen;

  const rs::f17 m = rs::read_f17(file(".f17"), false, &plate);
  EXPECT_EQ(m.ndime, 3);
  EXPECT_EQ(m.nodes, 3);
  EXPECT_EQ(m.kind, 1);
  EXPECT_EQ(m.title.substr(0, 12), "Free flight ");
  EXPECT_EQ(m.labels, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m.coord[1], (std::vector<float>{1.0f, 0.0f, 0.0f}));
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].type, 12);
  EXPECT_EQ(m.sets[0].nelem, 1);
  EXPECT_EQ(m.sets[0].name.substr(0, 6), "PLATE ");

  // Complete outputs at the start (time 0, labelled just after it), at 0.5
  // and at the end.
  ASSERT_EQ(m.steps.size(), 3u);
  const double labels[] = {1e-6, 0.5, 1.0};
  for (std::size_t s = 0; s < 3; ++s) {
    const rs::step& st = m.steps[s];
    EXPECT_NEAR(st.time, labels[s], 1e-9) << s;
    const double t = s == 0 ? 0.0 : st.time;
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(st.disp[std::size_t(n)][std::size_t(i)], vel[n][i] * t, 1e-6) << "step " << s;
        EXPECT_NEAR(st.vel[std::size_t(n)][std::size_t(i)], vel[n][i], 1e-6) << "step " << s;
      }
    EXPECT_TRUE(st.vsw);
    EXPECT_FALSE(st.asw);
    EXPECT_FALSE(st.tsw);
  }
  EXPECT_EQ(m.steps[0].istep, 0);
  EXPECT_EQ(m.steps[2].istep, 200);  // increments of 0.01 x 0.5
  const auto f16 = rs::records(file(".f16"));
  ASSERT_EQ(f16.size(), 3u);

  // A history output at every multiple of 0.1.
  const rs::history p11 = rs::read_history(file(".p11"));
  EXPECT_EQ(p11.labels, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p11.times.size(), 11u);
  for (std::size_t k = 0; k < p11.times.size(); ++k) {
    const double t = p11.times[k];
    EXPECT_NEAR(t, 0.1 * double(k), 1e-9);
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(p11.values[k][std::size_t(3 * n + i)], vel[n][i] * t, 1e-12);
  }
  const rs::history p19 = rs::read_history(file(".p19"));
  ASSERT_EQ(p19.times.size(), 11u);
  EXPECT_EQ(p19.values.back(), (std::vector<double>{0.0, 0.0, -0.5}));

  // Energies: E = 1/2 sum m v^2 = 0.5 x 2 x (1 + 4 + 0.25), the total mass 6.
  const rs::energies p15 = rs::read_energies(file(".p15"));
  ASSERT_EQ(p15.recs.size(), 11u);
  for (const auto& e : p15.recs) {
    EXPECT_NEAR(e[1], 5.25, 1e-12);
    EXPECT_NEAR(e[2], std::sqrt(2.0 * 5.25 / 6.0), 1e-12);
    EXPECT_NEAR(e[4], 5.25, 1e-12);
    EXPECT_EQ(e[8], 1.0);
    EXPECT_EQ(e[11], 0.0);
  }

  const std::string listing = tk::slurp(dir.file("job.rsn"));
  std::size_t at = 0;
  int found = 0;
  while ((at = listing.find("\nResults are reported for postprocess at:\n          Istep= ", at)) != std::string::npos) {
    ++found;
    ++at;
  }
  EXPECT_EQ(found, 3);
  EXPECT_NE(listing.find("          Istep=      200     Ttime=   0.1000000E+01\n"), std::string::npos);
  EXPECT_EQ(tk::lines_of(file(".oif")).size(), 4u);  // header and one line per complete output
}

}  // namespace
