// A run restarted from a damaged dump, as a user meets it after a full disk
// or a killed job: the bundled strip is run with a dump every 200 steps and
// stopped inside its strategy (the end-of-stage dump's name is taken by a
// folder), so that its last dump is one taken inside the strategy with the
// copies of the result files beside it. That dump is then cut short at a
// table of offsets (inside a length field, inside a payload, at a record's
// end, one byte short of the whole), or a record's length field is changed,
// and the run is restarted from it: every one stops with exit status 1 and a
// message about the restart file, and leaves the files of the run as they
// were (the run log, the report and the list of stages tell of the attempt).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

// Offsets of the records' length fields, and their payload lengths.
struct framed {
  std::size_t at;
  std::int32_t length;
};
std::vector<framed> framing(const std::string& b) {
  std::vector<framed> v;
  for (std::size_t p = 0; p + 4 <= b.size();) {
    std::int32_t n;
    std::memcpy(&n, b.data() + p, 4);
    v.push_back({p, n});
    p += 8 + std::size_t(n);
  }
  return v;
}

std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().filename().string()] = tk::slurp(e.path().string());
  return m;
}

std::string last_dump(const fs::path& dir) {
  const std::string pointer = tk::slurp((dir / "job.@1.rsf").string());
  return pointer.substr(0, pointer.find('\n'));
}

}  // namespace

TEST(DamagedDump, ACutOrDamagedDumpStopsAndLeavesTheRunsFiles) {
  const std::string data = tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/strip.dat");
  const std::vector<std::string> dumping = {"job.dat", "FRQ=-200", "CPU=1"};
  tk::tmpdir whole;
  tk::spit(whole.file("job.dat"), data);
  tk::run_result r = tk::run_vosk(dumping, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string end_dump = last_dump(whole.path());

  // The same run stopped at its end-of-stage dump: its last dump is the one
  // before, taken inside the strategy.
  tk::tmpdir stopped;
  tk::spit(stopped.file("job.dat"), data);
  fs::create_directory(stopped.file(end_dump));
  r = tk::run_vosk(dumping, stopped.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  fs::remove(stopped.file(end_dump));
  const std::string dump = last_dump(stopped.path());
  ASSERT_NE(dump, end_dump);
  ASSERT_TRUE(fs::exists(stopped.file(dump + ".f16")));
  const std::string intact = tk::slurp(stopped.file(dump));
  const std::vector<framed> records = framing(intact);
  ASSERT_GT(records.size(), 20u);

  struct damage {
    std::string what;
    std::string bytes;
  };
  std::vector<damage> table;
  auto cut = [&](std::size_t at, const std::string& what) {
    table.push_back({what + " (cut at " + std::to_string(at) + ")", intact.substr(0, at)});
  };
  cut(0, "empty");
  cut(2, "inside the first length field");
  for (std::size_t k : {std::size_t(1), std::size_t(4), records.size() / 3, records.size() / 2,
                        2 * records.size() / 3, records.size() - 1}) {
    const framed& f = records[k];
    cut(f.at, "before record " + std::to_string(k));
    cut(f.at + 4 + std::size_t(f.length) / 2, "inside the payload of record " + std::to_string(k));
    cut(f.at + 4 + std::size_t(f.length) + 2, "inside the closing length of record " + std::to_string(k));
  }
  cut(intact.size() - 1, "one byte short");
  for (std::size_t k : {std::size_t(2), records.size() / 2}) {
    for (std::int32_t bad : {std::int32_t(0x7fffffff), std::int32_t(-8), records[k].length + 4}) {
      std::string b = intact;
      std::memcpy(b.data() + records[k].at, &bad, 4);
      table.push_back({"length of record " + std::to_string(k) + " set to " + std::to_string(bad), b});
    }
  }

  for (const damage& d : table) {
    SCOPED_TRACE(d.what);
    tk::tmpdir dir;
    for (const auto& [name, bytes] : files_of(stopped.path())) tk::spit(dir.file(name), bytes);
    tk::spit(dir.file(dump), d.bytes);
    const std::map<std::string, std::string> before = files_of(dir.path());
    r = tk::run_vosk({"job.dat", "RES", "RSF=job.@1.rsf", "FRQ=-200", "CPU=1"}, dir.path().string());
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("RESTART FILE"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Program succesfully restarted"), std::string::npos);
    const std::map<std::string, std::string> after = files_of(dir.path());
    for (const auto& [name, bytes] : before) {
      ASSERT_TRUE(after.count(name)) << name << " is gone";
      // The run log and the list of stages tell of the attempt: they only
      // grow. The report goes on after its record of the run before, whose
      // closing lines it replaces. The timing table is the last attempt's.
      std::string kept = bytes;
      if (name == "job.rpt") kept = kept.substr(0, kept.rfind("\n     ABNORMAL END OF EXECUTION"));
      if (name == "job.rep" || name == "job.rpt" || name == "job.st2") {
        EXPECT_EQ(after.at(name).substr(0, kept.size()), kept) << name << " only grows";
      } else if (name != "job.@1.tim") {
        EXPECT_EQ(after.at(name), bytes) << name << " changed";
      }
    }
  }
}
