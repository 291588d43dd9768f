// Whole runs of the closing case with its punch meshed facing away from the
// blank (turned.dat, ANORM and ACLOS): the punch is turned towards the blank
// before the closing, so the run writes the results of the same model meshed
// the right way round (also with ANORM); without ANORM a tool facing away
// stops the run.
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

  // Without ANORM a punch facing away stops the run, naming it.
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), replaced(turned, "ANORM, ", ""));
  ASSERT_EQ(tk::run_vosk({"turned.dat", "CPU=1"}, dir.path().string()).status, 1);
  EXPECT_NE(tk::slurp(dir.file("turned.rep"))
                .find("CONTA4: THE TOOL SURFACE PUNCH OF PAIR PUNCHP FACES AWAY FROM ITS SHEET: TURN ITS TRIANGLES, "
                      "ITS SIDE ON THE PAIR CARD, OR USE ANORM"),
            std::string::npos);
}

// The fixed die meshed facing away (its triangles face down, the blank lies
// above it) is turned too: the run writes the results of the model meshed
// the right way round, and says so; without ANORM the run stops naming it.
TEST(AutoNormalsRun, AFixedDieFacingAwayIsTurnedTowardsTheBlank) {
  const std::string turned = turned_data();
  const std::string right = replaced(turned, "ELEMENTS\n101 102 103\n101 103 104\nEND_ELEMENTS",
                                     "ELEMENTS\n101 103 102\n101 104 103\nEND_ELEMENTS");
  const std::string die = replaced(right, "ELEMENTS\n201 202 203\n201 203 204\nEND_ELEMENTS",
                                   "ELEMENTS\n201 203 202\n201 204 203\nEND_ELEMENTS");
  tk::tmpdir dir;
  tk::spit(dir.file("turned.dat"), die);
  const tk::run_result run = tk::run_vosk({"turned.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  EXPECT_NE(run.screen.find(" WARNING: The tool surface DIE of pair DIEP faced away from its sheet; it is turned "
                            "towards it."),
            std::string::npos)
      << run.screen;
  const turned_results b = turned_run(right);
  EXPECT_TRUE(tk::slurp(dir.file("turned.@1.f17")) == b.f17);

  tk::tmpdir stop;
  tk::spit(stop.file("turned.dat"), replaced(die, "ANORM, ", ""));
  ASSERT_EQ(tk::run_vosk({"turned.dat", "CPU=1"}, stop.path().string()).status, 1);
  EXPECT_NE(tk::slurp(stop.file("turned.rep")).find("CONTA4: THE TOOL SURFACE DIE OF PAIR DIEP FACES AWAY"),
            std::string::npos);
}
