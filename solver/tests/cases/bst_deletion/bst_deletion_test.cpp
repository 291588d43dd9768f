// A whole run of the four-triangle BST strip whose second strategy deletes
// element 1 by label: it runs to its end with the three elements left, whose
// neighbours are found again at the strategy's activation (the patch nodes of
// the second strategy's mesh, worked out by hand from the strip's sides), and
// the element results of that strategy hold three records an output. A run
// stopped after a dump of the second strategy and restarted from it writes
// the same element results as the uninterrupted run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The BST block after its first record: (3, 1, 13, 0), then one
// connectivity record and one angle record per element.
void bst_deletion_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

std::string bst_deletion_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_deletion/strip.dat"); }

}  // namespace

TEST(BstDeletionRun, TheSecondStrategyRunsOnTheElementsLeftAndRestartsAlike) {
  tk::tmpdir whole;
  tk::spit(whole.file("strip.dat"), bst_deletion_data());
  const tk::run_result run = tk::run_program(VOSK_HOOKED_EXE, {"strip.dat", "CPU=1", "FRQ=-150"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  // First strategy: the four elements.
  const rs::f17 m1 = rs::read_f17(whole.file("strip.@1.f17"), false, &bst_deletion_block);
  ASSERT_EQ(m1.sets.size(), 1u);
  EXPECT_EQ(m1.sets[0].nelem, 4);

  // Second strategy: elements 2 (1, 5, 4), 3 (2, 3, 6) and 4 (2, 6, 5). With
  // element 1 (1, 2, 5) gone, element 2 has no neighbour, and 3 and 4 share
  // the side 2-6: the patch node of 3 across the side facing its vertex 2 is
  // 5, that of 4 across the side facing its vertex 3 is 3.
  rs::f17 m2 = rs::read_f17(whole.file("strip.@2.f17"), false, &bst_deletion_block);
  ASSERT_EQ(m2.sets.size(), 1u);
  rs::set_block& b = m2.sets[0];
  EXPECT_EQ(b.type, 12);
  ASSERT_EQ(b.nelem, 3);
  ASSERT_EQ(b.body.size(), 7u);
  const int conn[3][7] = {{1, 1, 5, 4, 0, 0, 0}, {1, 2, 3, 6, 0, 5, 0}, {1, 2, 6, 5, 0, 0, 3}};
  for (int e = 0; e < 3; ++e) {
    rs::rec& r = b.body[std::size_t(1 + e)];
    ASSERT_EQ(r.size(), 28u) << e;
    for (int v : conn[e]) EXPECT_EQ(r.i4(), v) << "element " << e + 2;
  }

  // Element results: 13 reals an element, framed (8 bytes), three elements
  // an output.
  const std::string f16 = tk::slurp(whole.file("strip.@2.f16"));
  ASSERT_FALSE(f16.empty());
  EXPECT_EQ(f16.size() % (3u * (13u * 8u + 8u)), 0u);
  EXPECT_EQ(rs::records(whole.file("strip.@2.f16")).size() % 3u, 0u);

  // Stopped after the second dump of the second strategy (each strategy
  // dumps four times at FRQ=-150) and restarted from it.
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), bst_deletion_data());
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=6", "strip.dat", "CPU=1", "FRQ=-150"},
                                     dir.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  ASSERT_EQ(tk::slurp(dir.file("strip.rsf")).substr(0, 12), "strip.@2.002");
  r = tk::run_program(VOSK_HOOKED_EXE, {"strip.dat", "RES", "RSF=strip.rsf", "CPU=1", "FRQ=-150"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_TRUE(tk::slurp(dir.file("strip.@2.f16")) == f16);
}
