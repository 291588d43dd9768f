// A whole run of contact 1 (lay.dat): a straight wire of three unit
// segments laid by INITIA = 1 into a tube line that starts at the wire's
// first node and bends by 30 degrees 1.5 along it. Keeping each segment's
// length as a chord, node 2 stays at (1, 0, 0) on the first skin segment
// and nodes 3 and 4 lie on the second at s and s + 1 from the bend, where
// |(0.5, 0) + s (cos 30, sin 30)| = 1 gives s^2 + s cos 30 - 0.75 = 0. The
// listing shows the initial displacements, the wire starts and stays on
// the tube's axis, and the initial check, which sees the laid wire, finds
// no penetration: its gap plots give every node the distance 0.05 from the
// wall ((0.2 - 0.1) / 2).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact1Lay, AStraightWireStartsOnTheAxisOfABentTube) {
  tk::tmpdir dir;
  tk::spit(dir.file("lay.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/cont1_lay/lay.dat"));
  const tk::run_result r = tk::run_vosk({"lay.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("lay.rep"));

  // The initial-condition block of the laying, in order.
  const std::vector<std::string> lst = tk::lines_of(dir.file("lay.rsn"));
  std::size_t k = 0;
  while (k < lst.size() && lst[k] != "INITIAL_CONDITIONS") ++k;
  ASSERT_LT(k + 5, lst.size());
  EXPECT_EQ(lst[k + 1], "DISPLACEMENT");
  EXPECT_EQ(lst[k + 2].substr(0, 7), "      2");
  EXPECT_EQ(lst[k + 3].substr(0, 7), "      3");
  EXPECT_EQ(lst[k + 4].substr(0, 7), "      4");
  EXPECT_EQ(lst[k + 5], "END_DISPLACEMENT");

  const double c = std::sqrt(3.0) / 2.0, s = (-c + std::sqrt(c * c + 3.0)) / 2.0;
  const std::array<std::array<double, 3>, 4> laid = {
      {{0, 0, 0}, {1, 0, 0}, {1.5 + s * c, s * 0.5, 0}, {1.5 + (s + 1.0) * c, (s + 1.0) * 0.5, 0}}};
  const std::array<double, 4> start_x = {0, 1, 2, 3};
  const rs::history h = rs::read_history(dir.file("lay.@1.p11"));
  ASSERT_EQ(h.count, 4);
  ASSERT_EQ(h.nvals, 3);
  ASSERT_GE(h.times.size(), 2u);
  EXPECT_EQ(h.times[0], 0.0);
  for (std::size_t t = 0; t < h.times.size(); ++t)
    for (std::size_t n = 0; n < 4; ++n) {
      const double* u = &h.values[t][3 * n];
      EXPECT_NEAR(start_x[n] + u[0], laid[n][0], 1e-9) << "time " << h.times[t] << " node " << n + 1;
      EXPECT_NEAR(u[1], laid[n][1], 1e-9) << "time " << h.times[t] << " node " << n + 1;
      EXPECT_NEAR(u[2], 0.0, 1e-9) << "time " << h.times[t] << " node " << n + 1;
    }

  EXPECT_EQ(tk::slurp(dir.file("lay.rep")).find("Initial penetrations"), std::string::npos);
  const std::vector<std::string> msh = tk::lines_of(dir.file("lay.@1-PAIR-P1.msh"));
  int blocks = 0;
  for (const std::string& line : msh)
    if (line.rfind(" MESH ", 0) == 0) {
      ++blocks;
      EXPECT_NE(line.find("  dimension = 3 ElemType Linear      Nnode =  2"), std::string::npos) << line;
    }
  EXPECT_EQ(blocks, 2);
  const std::vector<std::string> res = tk::lines_of(dir.file("lay.@1-PAIR-P1.res"));
  ASSERT_EQ(res.size(), 4u + 4u + 1u + 3u + 4u + 1u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(res[4 + i].substr(8), "  0.0000E+00") << res[4 + i];
    EXPECT_EQ(res[12 + i].substr(8), "  0.5000E-01") << res[12 + i];
  }
}
