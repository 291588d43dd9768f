// A data check (CHK) of a strip of two TSSOLA solid-shells (10 x 10 in
// plane, 1 thick) in a coupled analysis, read with an options card without
// keywords: the default options and the element echo reach the listing, the
// elements get their geometry, their masses (the set's total, rho times
// the volume 200, on the listing) and heat capacities, and the check ends
// without a fault.
// Corrected options write their lines; a mechanical strategy refuses the
// set at its options card.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

namespace {

std::string tssolag_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/tssolag_check/job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

// The listing from the set's heading on.
std::string tssolag_listing_block(const std::string& rsn) {
  const std::size_t at = rsn.find("\n   Elements type (TSSOLA)\n\n");
  return at == std::string::npos ? std::string() : rsn.substr(at);
}

}  // namespace

TEST(TssolagCheckRun, TheSetIsReadAndChecked) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tssolag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string block = tssolag_listing_block(tk::slurp(dir.file("job.rsn")));
  EXPECT_EQ(tk::missing_in_order(block, {"NGAUS   =            2\n", "NREQS   =            0\n",
                                         "ALPHA   =     0.0000    \n", "BTSCAL  =     1.0000    \n",
                                         "  ELEMENT MAT           NODE NUMBERS     angle\n",
                                         "     1  1     1     2     5     4     7     8    11    10 0.0000\n",
                                         "     2  1     2     3     6     5     8     9    12    1130.0000\n"}),
            "")
      << block;
  EXPECT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(run.screen.find("*** INPUT DATA FILE CHECKED: OK."), std::string::npos) << run.screen;
  EXPECT_NE(tk::slurp(dir.file("job.rsn")).find("\n  total mass for TSSOLAG element:  0.1570000E-05\n"),
            std::string::npos);
  EXPECT_EQ(run.screen.find("zero or negative volume"), std::string::npos) << run.screen;
}

TEST(TssolagCheckRun, CorrectedOptionsWriteTheirLines) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tssolag_data_file("OPTIONS", "NGAUS=1, LOCAL=0, BETA=0.2,0.3,0"));
  tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string block = tssolag_listing_block(tk::slurp(dir.file("job.rsn")));
  EXPECT_EQ(tk::missing_in_order(block, {"NGAUS   =            1\n",
                                         " Minimumn number of gauss points is 2 ........\n",
                                         "\n     Error in the definition of local system\n",
                                         "     Invalid axis:   0 Default value used (3)\n",
                                         " Stabilization factors : 0.20000 0.30000 0.00000\n",
                                         "  ELEMENT MAT           NODE NUMBERS     angle\n"}),
            "")
      << block;
}

TEST(TssolagCheckRun, AMechanicalStrategyRefusesTheSet) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tssolag_data_file("CONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1",
                                                  "CONTROL: NDIME = 3, NDOFN = 3"));
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 1) << run.screen << rep;
  EXPECT_NE(rep.find("TSSOLAG: ONLY FOR THERMO-MECH PROB"), std::string::npos) << rep;
}
