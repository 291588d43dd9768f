// A mechanical run with fixed and prescribed temperatures, dumped at the
// end of its first strategy and restarted from there: the temperature
// conditions come back from the dump, so the last dump of the restarted
// run is the one of the uninterrupted run, prescribed set included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

TEST(TemperatureRestartRun, TheConditionsComeBackFromTheDump) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/temperature_restart/points.dat");
  tk::tmpdir whole;
  tk::spit(whole.file("job.dat"), data);
  tk::run_result r = tk::run_vosk_test_element({"job.dat"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(fs::exists(whole.file("job.@2.001")));
  // The set's record, framed by its length 42: its name padded to 30
  // characters, factor 2, 3 nodes.
  std::string set_record(4 + 30 + 8 + 4 + 4, ' ');
  const std::int32_t len = 42, nodes = 3;
  const double factor = 2.0;
  std::memcpy(set_record.data(), &len, 4);
  std::memcpy(set_record.data() + 4, "HOT", 3);
  std::memcpy(set_record.data() + 34, &factor, 8);
  std::memcpy(set_record.data() + 42, &nodes, 4);
  std::memcpy(set_record.data() + 46, &len, 4);
  const std::string dump = tk::slurp(whole.file("job.@2.001"));
  EXPECT_NE(dump.find(set_record), std::string::npos);

  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  fs::copy_file(whole.file("job.@1.001"), dir.file("job.@1.001"));
  fs::copy_file(whole.file("job.@1.rsf"), dir.file("job.@1.rsf"));
  r = tk::run_vosk_test_element({"job.dat", "RES", "RSF=job.@1.rsf"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(fs::exists(dir.file("job.@2.001")));
  EXPECT_EQ(tk::dump_differences(whole.file("job.@2.001"), dir.file("job.@2.001")), std::vector<std::size_t>{});
}
