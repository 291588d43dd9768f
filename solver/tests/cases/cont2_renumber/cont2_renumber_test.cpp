// A whole run of contact 2 (renumber.dat) whose second strategy deletes the
// nodes of one master line: its pair goes with both of its surfaces, and
// the other pair goes on in the new numbering. The history files get the
// second strategy's headers (one pair, over LINE2; its slave B on the new
// node numbers 6 and 7 of its particles, 8 and 9 before the two deleted
// nodes), and B rests on LINE2 with its load, (0, -2), at the penalty gap
// of cont2_block, g = (1 - sqrt(1 + 16e-5)) / 4, also in the first output
// after the renumbering.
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

std::vector<double> c2n_reals(rs::rec r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

}  // namespace

TEST(Contact2RenumberRun, ThePairOfTheDeletedLineGoesTheOtherGoesOn) {
  tk::tmpdir dir;
  tk::spit(dir.file("renumber.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont2_renumber/renumber.dat"));
  const tk::run_result r = tk::run_vosk({"renumber.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("renumber.rep"));

  // ".ctc": header (2 pairs), 6 outputs of 3 records; header (1 pair), 5
  // outputs of 2 records.
  std::vector<rs::rec> ctc = rs::records(dir.file("renumber.@1.ctc"));
  ASSERT_EQ(ctc.size(), 3u + 18u + 2u + 10u);
  EXPECT_EQ(ctc[0].i4(), 2);
  EXPECT_EQ(ctc[21].i4(), 1);
  EXPECT_EQ(ctc[22].i4(), 1);
  EXPECT_EQ(ctc[22].s(30), "LINE2" + std::string(25, ' '));
  for (std::size_t k = 23; k < ctc.size(); k += 2) {
    const double t = ctc[k].r8();
    const std::vector<double> f = c2n_reals(ctc[k + 1]);
    ASSERT_EQ(f.size(), 2u) << t;
    EXPECT_NEAR(f[0], 0.0, 0.02) << t;
    EXPECT_NEAR(f[1], -2.0, 0.02) << t;
  }

  // ".fc4" of the second strategy: B on its new node numbers, then the gaps
  // and smallest gaps of each output.
  std::vector<rs::rec> fc4 = rs::records(dir.file("renumber.@1.fc4"));
  std::size_t second = 0;
  for (std::size_t k = 1; k < fc4.size(); ++k)
    if (fc4[k].size() == 42 && fc4[k].s(1) == "B") second = k;
  ASSERT_GT(second, 0u);
  EXPECT_EQ(fc4[second + 1].i4(), 2);  // two nodes
  EXPECT_EQ(fc4[second + 2].i4(), 6);
  EXPECT_EQ(fc4[second + 2].i4(), 7);
  const double g = (1.0 - std::sqrt(1.0 + 16.0e-5)) / 4.0;
  ASSERT_GE(fc4.size(), second + 6);
  for (std::size_t k = second + 5; k < fc4.size(); ++k)
    for (double v : c2n_reals(fc4[k])) EXPECT_NEAR(v, g, 0.01 * std::abs(g)) << k;
}
