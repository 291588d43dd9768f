// A plane model with a BEAM2 set read from its data file: the element echo
// reaches the listing with the labels as read, the run goes to its end, and
// a restart from its dump reads the set back and ends normally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(Beam2Run, TheSetIsListedTheRunEndsAndARestartReadsItBack) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/beam2_run/job.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("*** END OF NUMERICAL SIMULATION ***"), std::string::npos) << rep;
  EXPECT_NE(rsn.find(" ELEMENT  SECC      NODE NUMBERS \n"
                     "       7    1     10     20\n"
                     "       8    1     20     30\n"),
            std::string::npos)
      << rsn;

  const tk::run_result again = tk::run_vosk({"job.dat", "RES", "RSF=job.rsf"}, dir.path().string());
  const std::string rep2 = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(again.status, 0) << again.screen << rep2;
  EXPECT_NE(rep2.find("+++++ Program succesfully restarted +++++"), std::string::npos) << rep2;
}
