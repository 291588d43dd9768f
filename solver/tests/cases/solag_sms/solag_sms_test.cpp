// Selective mass scaling of a SOLAG plate: 2 x 2 squares of side 1 in three
// layers 0.0625 thick (squared aspect ratio 256, so BETA 100 stands). The
// middle layer and the last element are given with their thickness along
// the edge 1-2: the fibres come out right only because the set turns those
// elements onto their shortest edge when the scaling asks for its
// connectivity (without that, their in-plane edges would be taken for the
// thickness and the scaling switched off). Nine columns of nodes give nine
// fibres of four nodes each, listed before the run goes on.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

TEST(SolagSmsRun, AThreeLayerPlateGivesOneFourNodeFibrePerColumn) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_sms/job.dat"));
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_NE(rsn.find("\n Number of fibres:    9\n Max No of nodes:    4\n"), std::string::npos) << rsn;
  EXPECT_EQ(rsn.find("Selective Mass Scaling"), std::string::npos) << rsn;
  EXPECT_EQ(rep.find("Selective Mass Scaling will be disabled"), std::string::npos) << rep << run.screen;
}
