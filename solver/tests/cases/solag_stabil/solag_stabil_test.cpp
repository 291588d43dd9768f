// A whole run of a block of 4 x 4 x 2 SOLAG hexahedra with hourglass
// stabilisation (STABIL, FACTOR 0.01), its top started in a checkerboard
// pattern: the run ends, four threads write the history of one thread to
// rounding, and the stabilisation forces move the block (the same run
// without STABIL has another history).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The history of node 63 of a run of data on cpu threads.
rs::history stabil_run(const std::string& data, const char* cpu) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", cpu}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(r.status, 0) << r.screen << rep;
  EXPECT_EQ(rep.find("DIVERGENCE"), std::string::npos) << rep;
  return rs::read_history(dir.file("job.@1.p11"));
}

double stabil_amplitude(const rs::history& h) {
  double a = 0.0;
  for (const std::vector<double>& v : h.values)
    for (double x : v) a = std::max(a, std::abs(x));
  return a;
}

}  // namespace

TEST(SolagStabil, TheStabilisedBlockRunsAlikeOnAnyThreadCount) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_stabil/block.dat");
  const rs::history one = stabil_run(data, "CPU=1");
  const rs::history four = stabil_run(data, "CPU=4");
  ASSERT_EQ(one.labels, (std::vector<int>{63}));
  ASSERT_GE(one.times.size(), 50u);
  EXPECT_GT(one.times.back(), 2.9e-5);
  const double amp = stabil_amplitude(one);
  ASSERT_GT(amp, 0.0);
  ASSERT_EQ(four.times.size(), one.times.size());
  for (std::size_t k = 0; k < one.times.size(); ++k)
    for (std::size_t i = 0; i < one.values[k].size(); ++i)
      EXPECT_NEAR(four.values[k][i], one.values[k][i], 1e-9 * amp) << k << " " << i;

  // without the stabilisation
  std::string plain = data;
  const std::string opts = "NGAUS = 8, STABIL, FACTOR = 0.01";
  plain.replace(plain.find(opts), opts.size(), "NGAUS = 8");
  const rs::history free = stabil_run(plain, "CPU=1");
  ASSERT_EQ(free.times.size(), one.times.size());
  double diff = 0.0;
  for (std::size_t k = 0; k < one.times.size(); ++k)
    for (std::size_t i = 0; i < one.values[k].size(); ++i)
      diff = std::max(diff, std::abs(free.values[k][i] - one.values[k][i]));
  EXPECT_GT(diff, 1e-6 * amp);
}
