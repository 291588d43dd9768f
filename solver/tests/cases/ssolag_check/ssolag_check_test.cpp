// A data check (CHK) of a strip of two SSOLAG solid-shells (10 x 10 in
// plane, 1 thick) read with an options card without keywords: the default
// options and the element echo reach the listing as listing.txt holds them.
// Corrected options write their lines. The check computes the elements'
// geometry and masses and ends normally; an analysis writes the set's mesh
// block, the second element with its angle of 30.
#include <gtest/gtest.h>

#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string ssolag_case_file(const std::string& name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/ssolag_check/" + name);
}

std::string ssolag_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = ssolag_case_file("job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

// The listing from the line after the set's heading on.
std::string ssolag_listing_block(const std::string& rsn) {
  const std::size_t at = rsn.find("\n   Elements type (SSOLAG)\n\n");
  if (at == std::string::npos) return {};
  return rsn.substr(rsn.find('\n', at + 1) + 2);
}

}  // namespace

TEST(SsolagCheckRun, TheSetIsListedAsWritten) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), ssolag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  const std::string block = ssolag_case_file("listing.txt");
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(ssolag_listing_block(rsn).substr(0, block.size()), block) << rsn;
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
  // 20 x 10 x 1 at 7.8E-9
  EXPECT_NE(rsn.find("\n\n\n  total mass for SSOLAG element:  0.1560000E-05\n"), std::string::npos) << rsn;
  EXPECT_EQ(run.screen.find("zero or negative volume"), std::string::npos) << run.screen;
}

TEST(SsolagCheckRun, AnAnalysisWritesTheMeshBlock) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), ssolag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const rs::f17 m = rs::read_f17(dir.file("job.@1.f17"), false, rs::solid_shell_set);
  ASSERT_EQ(m.sets.size(), 1u);
  EXPECT_EQ(m.sets[0].type, 23);
  ASSERT_EQ(m.sets[0].nelem, 2);
  rs::rec angle = m.sets[0].body.back();
  EXPECT_EQ(angle.r8(), 30.0);
}

TEST(SsolagCheckRun, CorrectedOptionsWriteTheirLines) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), ssolag_data_file("OPTIONS", "NGAUS=1, LOCAL=4, BETA=0.1,0.2,0"));
  tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string block = ssolag_listing_block(tk::slurp(dir.file("job.rsn")));
  EXPECT_EQ(tk::missing_in_order(block, {"NGAUS   =            1\n",
                                         " Minimumn number of gauss points is 2 ........\n",
                                         "\n     Error in the definition of local system\n",
                                         "     Invalid axis:   4 Default value used (3)\n",
                                         " Stabilization factors : 0.10000 0.20000 0.00000\n",
                                         "  ELEMENT MAT           NODE NUMBERS     angle\n"}),
            "")
      << block;
}
