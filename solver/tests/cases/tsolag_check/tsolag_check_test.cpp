// A data check (CHK) of a strip of two TSOLAG hexahedra (10 x 10 in plane,
// 1 thick) in a coupled analysis, read with an options card without
// keywords: the default options and the element echo reach the listing,
// the elements get their Gauss-point geometry, masses and heat capacities,
// and the check ends without a fault. A mechanical strategy refuses the set
// at its options card.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

namespace {

std::string tsolag_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/tsolag_check/job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(TsolagCheckRun, TheSetIsReadAndChecked) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tsolag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(tk::missing_in_order(rsn, {"   Elements type (TSOLAG)\n", "NNODE   =            8\n",
                                       "NGAUS   =            8\n", "BTSCAL  =     1.0000    \n",
                                       "  ELEMENT MAT           NODE NUMBERS           angles\n",
                                       "         2  1      2      3      6      5      8      9     12     11   "
                                       "30.0000    0.0000    0.0000\n"}),
            "")
      << rsn;
  EXPECT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(run.screen.find("*** INPUT DATA FILE CHECKED: OK."), std::string::npos) << run.screen;
  EXPECT_EQ(run.screen.find("zero or negative volume"), std::string::npos) << run.screen;
}

TEST(TsolagCheckRun, AMechanicalStrategyRefusesTheSet) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tsolag_data_file("CONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1",
                                                 "CONTROL: NDIME = 3, NDOFN = 3"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 1) << run.screen << rep;
  EXPECT_NE(rep.find("TSOLAG: ONLY FOR THERMO-MECHAN PROB"), std::string::npos) << rep;
}
