// A data check (CHK) of a strip of four TLBST triangles on a thermo-
// elastic-plastic material (type 4), as a user runs it: the control
// parameters of the set (a regular mesh, the REGULA keyword being no
// TLBST keyword), the element echo and the extended connectivities reach the
// listing, and the check ends normally. Cards that name a section TLBST
// does not take stop the run with the error block. A whole run of the
// strip at rest ends normally.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

namespace {

std::string tlbst_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/tlbst_input/job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(TlbstInputRun, TheSetIsEchoedWithItsPatches) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tlbst_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(tk::missing_in_order(rsn, {"\n     CONTROL PARAMETERS FOR SHELL ELEMENT\n\n",
                                       "     USE G-L strains (SMALL) =         F\n\n",
                                       "     Mesh is regular (REGUL) =         T\n\n",
                                       "            2       1      1      5      4       30.0000\n",
                                       " Extended nodal connectivities for Element type LBST\n",
                                       "      1   1     1     2     5     6     4     0\n",
                                       "      2   1     1     5     4     0     0     2\n",
                                       "      3   1     2     3     6     0     5     0\n",
                                       "      4   1     2     6     5     0     1     3\n"}),
            "")
      << rsn;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
}

TEST(TlbstInputRun, SectionsOtherThanShell2OnType4StopTheRun) {
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"MATYPE = 4, ISOTRO, MISES, IHLUDW, THERMA\nDENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\n"
       "CONS0 = 500, UNIAX = 200, CONSN = 0.2\nHCAPC = 4.6E8, HCOND = 50\n",
       "MATYPE = 1, ISOTRO, MISES, IHLINE\nDENS = 7.8E-9, YOUNG = 210000, POISS = 0.3\nUNIAX = 200, HARDS = 1000\n",
       "ELTBSTL: Only Material 4 can be used"},
      {"1 1 1 2 5", "1 2 1 2 5", "ELBSTL: Invalid Section Number used"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), tlbst_data_file(r.from, r.to));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(tk::missing_in_order(rep, {"AN ERROR HAS BEEN DETECTED:\n\n", " " + r.message + "\n"}), "") << rep;
  }
}

TEST(TlbstInputRun, AWholeRunEndsNormally) {
  // The strip at rest, without a thermal analysis: its steps run to the end
  // time and its results are written.
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tlbst_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(run.status, 0) << run.screen << rep;
  EXPECT_NE(rep.find("END OF NUMERICAL SIMULATION"), std::string::npos) << rep;
  EXPECT_EQ(rep.find("ERROR"), std::string::npos) << rep;
}
