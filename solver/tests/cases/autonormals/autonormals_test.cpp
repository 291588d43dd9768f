// Whole runs of the closing case with its punch meshed facing away from the
// blank (turned.dat, ANORM and ACLOS): the punch is turned towards the blank
// before the closing, so the run writes the results of the same model meshed
// the right way round (also with ANORM); without ANORM the punch, facing
// away, closes elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

std::string turned_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/autonormals/turned.dat"); }

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The results of a run of data: .f16 and .f17.
struct turned_results {
  std::string f16, f17;
};
turned_results turned_run(const std::string& data) {
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), data);
  const tk::run_result run = tk::run_vosk({"turned.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find("START AUTONORMALS\nEND AUTONORMALS\n"), std::string::npos) << run.screen;
  return {tk::slurp(dir.file("turned.@1.f16")), tk::slurp(dir.file("turned.@1.f17"))};
}

}  // namespace

TEST(AutoNormalsRun, APunchFacingAwayIsTurnedTowardsTheBlank) {
  const std::string turned = turned_data();
  const std::string away = "ELEMENTS\n101 102 103\n101 103 104\nEND_ELEMENTS";
  const std::string right = replaced(turned, away, "ELEMENTS\n101 103 102\n101 104 103\nEND_ELEMENTS");
  const turned_results a = turned_run(turned), b = turned_run(right);
  EXPECT_FALSE(a.f16.empty());
  EXPECT_TRUE(a.f16 == b.f16);
  EXPECT_TRUE(a.f17 == b.f17);

  // Left facing away, the punch stops elsewhere.
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), replaced(turned, "ANORM, ", ""));
  ASSERT_EQ(tk::run_vosk({"turned.dat", "CPU=1"}, dir.path().string()).status, 0);
  EXPECT_FALSE(tk::slurp(dir.file("turned.@1.f17")) == a.f17);
}
