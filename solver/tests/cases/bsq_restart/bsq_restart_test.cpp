// A whole run of the yielding BSQ strip with a fin on one of its sides (a
// branching side of three elements), dumped every 2000 steps: stopped after
// its second dump and restarted from it (RES), it writes the same result
// and history files as the uninterrupted run, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(BsqRestartRun, ARunRestartedFromADumpInsideItsStrategyGoesOnAsTheWholeRun) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/bsq_restart/strip.dat");
  tk::tmpdir whole, parts;
  tk::spit(whole.file("job.dat"), data);
  tk::spit(parts.file("job.dat"), data);
  tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "CPU=1", "FRQ=-2000"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=2", "job.dat", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 1) << r.screen;
  r = tk::run_program(VOSK_HOOKED_EXE, {"job.dat", "RES", "RSF=job.rsf", "CPU=1", "FRQ=-2000"},
                      parts.path().string());
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos) << r.screen;
  for (const char* f : {"job.@1.f16", "job.@1.f17", "job.@1.p11"}) {
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_EQ(tk::slurp(parts.file(f)), a) << f;
  }
}
