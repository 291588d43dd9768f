// A whole run of a strip of four BST triangles: the BST block of the
// complete-result mesh, read by the reader of the result files, holds the
// set, the section number and the six node labels of every element (the
// patch nodes found by hand from the strip's sides) and the element angles;
// the element-results file holds one record of 13 values per element and
// output. The same strip over 100 steps, dumped every 40 steps and stopped
// at its end, restarted from its dump of step 80, writes the same
// element-results file as the uninterrupted run, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The BST block after its first record: (3, 1, 13 + n_u, 0), then, as the
// section has no user groups, one connectivity record and one angle record
// per element.
void bst_block(rs::cursor& c, rs::set_block& b) {
  rs::rec& head = c.next();
  b.body.push_back(head);
  EXPECT_EQ(head.size(), 16u);
  for (int k = 0; k < 2 * b.nelem; ++k) {
    b.body.push_back(c.next());
    const rs::rec& r = b.body.back();
    EXPECT_EQ(r.size(), k < b.nelem ? 28u : 8u) << k;
  }
}

}  // namespace

TEST(BstResultsRun, TheBstBlocksHoldTheSetTheLabelsAndTheElementValues) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_results/strip.dat"));
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, &bst_block);
  ASSERT_EQ(m.sets.size(), 1u);
  rs::set_block& b = m.sets[0];
  EXPECT_EQ(b.type, 12);
  EXPECT_EQ(b.nelem, 4);
  EXPECT_EQ(b.name, "STRIP" + std::string(25, ' '));
  ASSERT_EQ(b.body.size(), 9u);
  const int head[] = {3, 1, 13, 0};
  for (int v : head) EXPECT_EQ(b.body[0].i4(), v);
  // Section 1; vertices, then the patch node across the side facing each
  // vertex (0 on the strip's edges).
  const int conn[4][7] = {
      {1, 1, 2, 5, 6, 4, 0}, {1, 1, 5, 4, 0, 0, 2}, {1, 2, 3, 6, 0, 5, 0}, {1, 2, 6, 5, 0, 1, 3}};
  for (int e = 0; e < 4; ++e)
    for (int v : conn[e]) EXPECT_EQ(b.body[std::size_t(1 + e)].i4(), v) << e;
  for (int e = 0; e < 4; ++e) EXPECT_EQ(b.body[std::size_t(5 + e)].r8(), 0.0);

  // One record of 13 reals per element and output; the transverse shear
  // places hold zeros and the thickness ratio is positive.
  ASSERT_FALSE(m.steps.empty());
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(f16.size(), 4 * m.steps.size());
  for (rs::rec r : f16) {
    ASSERT_EQ(r.size(), 13u * 8u);
    std::vector<double> v;
    for (int k = 0; k < 13; ++k) v.push_back(r.r8());
    EXPECT_EQ(v[6], 0.0);
    EXPECT_EQ(v[7], 0.0);
    EXPECT_GT(v[8], 0.0);
  }
}

TEST(BstResultsRun, ARunRestartedInsideItsStrategyWritesTheSameElementResults) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_results/steps.dat");
  tk::tmpdir whole, dir;
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-40", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  // The dump before the last one is at a multiple of 40 steps, so a step
  // that recomputes the increment.
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data,
                                         {"FRQ=-40", "CPU=1"}),
            "");

  const std::string f16 = tk::slurp(whole.file("strip.@1.f16"));
  EXPECT_EQ(f16.size(), 6u * 4u * (13u * 8u + 8u));  // outputs at 0, 2e-4, ..., 1e-3
  EXPECT_TRUE(tk::slurp(dir.file("strip.@1.f16")) == f16);
}
