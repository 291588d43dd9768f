// A whole run of contact 3 with shells (press.dat): an LBST sheet of mass
// 100 x 1 x 7.85e-9 = 7.85e-7 carried by a rigid die accelerating at 1e5
// along z. The pair's mean force is the sheet's mass times the
// acceleration, 0.0785 along -z on the record; on 1 and on 4 threads the
// records agree bit for bit (the element loop runs in parallel, the
// contact loop on the main thread).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/contact4_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string c3p_run(const tk::tmpdir& dir, int threads) {
  tk::spit(dir.file("press.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont3_lbst_press/press.dat"));
  const tk::run_result r = tk::run_vosk({"press.dat", "CPU=" + std::to_string(threads)}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("press.rep"));
  return dir.file("press.@1.ctc");
}

}  // namespace

TEST(Contact3LbstPress, TheDieCarriesTheSheetAlikeOnOneAndFourThreads) {
  tk::tmpdir one, four;
  const std::string a = c3p_run(one, 1), b = c3p_run(four, 4);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
  const rs::ctc_file ctc = rs::read_ctc(a);
  ASSERT_EQ(ctc.times.size(), 5u);
  for (std::size_t i = 1; i < ctc.times.size(); ++i) {
    EXPECT_NEAR(ctc.values[i][0][2], -7.85e-7 * 1.0e5, 0.01 * 0.0785) << ctc.times[i];
    EXPECT_NEAR(ctc.values[i][0][0], 0.0, 1e-9);
    EXPECT_NEAR(ctc.values[i][0][1], 0.0, 1e-9);
  }
}
