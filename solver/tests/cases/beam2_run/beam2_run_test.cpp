// A plane model with a BEAM2 set read from its data file: the element echo
// reaches the listing with the labels as read, and the run stops at the
// first internal forces of the set, which these sets do not give yet,
// instead of going on without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(Beam2Run, TheSetIsListedAndTheRunStopsAtItsFirstForces) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/beam2_run/job.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(run.status, 1) << run.screen << rep;
  EXPECT_NE(rep.find("ELEM11: TASK RESVPL OF BEAM2 SETS IS NOT AVAILABLE"), std::string::npos) << rep;
  EXPECT_NE(rsn.find(" ELEMENT  SECC      NODE NUMBERS \n"
                     "       7    1     10     20\n"
                     "       8    1     20     30\n"),
            std::string::npos)
      << rsn;
}
