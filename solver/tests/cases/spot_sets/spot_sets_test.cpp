// A data file with a six-node weld set placed through two NBST sheets and
// a two-node spot set: both are read and echoed, the welds are set up and
// the run ends normally. A weld node beside the sheets stops the run at
// the set-up.
#include <gtest/gtest.h>

#include <string>

#include "testkit/paths.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

struct spot_run {
  tk::run_result run;
  std::string rep, lst;
};

spot_run run_welds(const std::string& weld_node) {
  tk::tmpdir dir;
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/spot_sets/welds.dat");
  const std::string node9 = "9 0.5 0.25 0.0\n";
  data.replace(data.find(node9), node9.size(), weld_node);
  tk::spit(dir.file("job.dat"), data);
  spot_run r;
  r.run = tk::run_vosk({"job.dat"}, dir.path().string());
  r.rep = tk::slurp(dir.file("job.rep"));
  r.lst = tk::slurp(dir.file("job.rsn"));
  return r;
}

}  // namespace

TEST(SpotSets, WeldsAreSetUpAndTheRunEnds) {
  const spot_run r = run_welds("9 0.5 0.25 0.0\n");
  EXPECT_EQ(r.run.status, 0) << r.run.screen;
  for (const char* line : {"    element  mat        node numbers\n", "          1    2         9\n",
                           "          1    2      1      5\n", "          2    2      4\n",
                           "  total mass for SPOT  element :  0.0000000E+00\n"})
    EXPECT_NE(r.lst.find(line), std::string::npos) << line;
}

TEST(SpotSets, AWeldNodeBesideTheSheetsStopsTheSetUp) {
  const spot_run r = run_welds("9 5.0 5.0 0.0\n");
  EXPECT_EQ(r.run.status, 1) << r.run.screen;
  EXPECT_NE(r.lst.find(" Element not found in the set \n"), std::string::npos);
  EXPECT_EQ(r.rep.find("LUMASS"), std::string::npos) << r.rep;
  EXPECT_NE(r.rep.find("AN ERROR HAS BEEN DETECTED:"), std::string::npos) << r.rep;
  EXPECT_NE(r.rep.find(" no proyection on lower surface\n"), std::string::npos) << r.rep;
}
