// A whole run of a BST strip whose strategy holds a MESHMO block with a
// remesh and a refinement set whose schedules never fire: it runs to its
// normal end with the blocks in its listing, and dumped inside its strategy
// and restarted there (the block is read again, the sets come back from the
// dump) it writes the same result files byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string strip() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/meshmo_run/strip.dat"); }

}  // namespace

TEST(MeshmoRun, AStripWithSchedulesThatNeverFireRunsAndRestartsAlike) {
  const std::string data = strip();
  tk::tmpdir whole, dir;
  const std::vector<std::string> words = {"job.dat", "FRQ=-300", "CPU=1"};
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk(words, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const std::string listing = tk::slurp(whole.file("job.rsn"));
  for (const char* line : {"  M E S H   M O D I F I C A T I O N S     D E F I N I T I O N",
                           "  R E M E S H   P A R A M E T E R S  ", "  R E F I N E   P A R A M E T E R S  "})
    EXPECT_NE(listing.find(std::string("\n") + line + "\n"), std::string::npos) << line;

  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                         {"FRQ=-300", "CPU=1"}),
            "");
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
}
