// Whole runs of a square plate of BST triangles, 100 x 100 x 1, pinned along
// its edges, under a hydroforming pressure inside a sealing line that
// encloses its nine inner nodes. The plate bulges along +z, the right-hand
// normal of its elements; a run dumped inside its strategy and restarted
// there writes the same results after the dump as the uninterrupted run.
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

std::string hydro_plate(const std::string& endtm) {
  std::string s = tk::slurp(std::string(VOSK_CASES_DIR) + "/hydroforming/plate.dat");
  const auto put = [&s](const std::string& key, const std::string& v) { s.replace(s.find(key), key.size(), v); };
  put("@ENDTM@", endtm);
  put("@LOADS@",
      "LOAD_DATA\nLOAD_SET 'P'\nHydroforming inside the sealing line\nCURVE_DATA, LTYPE = 7, FREQ = 4.0E-3\n"
      "FOLLOWER\nHYDROFORMING\nDIREC = Z, PRESS = 2.0E-3\n"
      "ENCLOSED\n27 28\n28 29\n29 30\n30 27\nEND_ENCLOSED\n"
      "SURFACE = 'PLATE'\nEND_HYDROFORMING\nEND_FOLLOWER\nEND_SET\nEND_LOAD_DATA");
  return s;
}

}  // namespace

TEST(HydroformingRun, ARunRestartedInsideItsStrategyWritesTheSameResults) {
  const std::string data = hydro_plate("3.0E-3");
  tk::tmpdir whole, dir;
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk({"job.dat", "FRQ=-400", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                         {"FRQ=-400", "CPU=1"}),
            "");
  const std::string f16 = tk::slurp(whole.file("job.@1.f16"));
  EXPECT_FALSE(f16.empty());
  EXPECT_TRUE(tk::slurp(dir.file("job.@1.f16")) == f16);

  // The centre, inside the line, is pushed along +z.
  const rs::history h = rs::read_history(whole.file("job.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{13}));
  ASSERT_FALSE(h.values.empty());
  EXPECT_GT(h.values.back()[2], 0.0);
}
