// A data check (CHK) of a 0.3 x 0.2 plate of twelve LBST triangles on a
// 4 x 3 node grid with a sheet 1 thick, as a user runs it: the control
// parameters of the set and its elements are echoed to the listing, every
// element (legs of 0.1 against a thickness of 1) is reported as small
// compared with the sheet thickness, and the check ends normally. Cards
// that name no section or no node stop the run with the error block. A run
// builds the patches (repairing a turned element) and runs its steps to the
// end time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

namespace {

std::string data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = tk::slurp(std::string(VOSK_CASES_DIR) + "/lbst_input/job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(LbstInputRun, TheSetIsEchoedAndItsSmallElementsReported) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(tk::missing_in_order(rsn, {"\n     Error in the definition of local system\n",
                             "     Invalid axis:   4 Default value used (3)\n",
                             "\n     CONTROL PARAMETERS FOR SHELL ELEMENT\n\n",
                             "     REQUIRED STRESS (NREQS) =         0\n\n",
                             "     NODES in CONNS  (NNODE) =         3\n\n",
                             "     USE G-L strains (SMALL) =         T\n\n",
                             "     Mesh is regular (REGUL) =         F\n\n",
                             "\n\n      ELEMENT     MAT       NODE NUMBERS           angle\n",
                             "            1       1      1      2      6        0.0000\n",
                             "            2       1      1      6      5       30.0000\n",
                             "           11       1      7      8     12        0.0000\n",
                             "           12       1      7     12     11       30.0000\n"}),
            "")
      << rsn;
  const std::string warning =
      " WARNING: The size of 12 elements in set PLATE is close to or smaller than the sheet thickness.\n";
  EXPECT_NE(run.screen.find(warning), std::string::npos) << run.screen;
  EXPECT_NE(rep.find(warning), std::string::npos) << rep;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
}

TEST(LbstInputRun, BadElementCardsStopTheRun) {
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"SECNO = 1", "SECNO = 2", "ELBSTL: Invalid Section Number used"},
      {"12 1 7 12 11 30", "12 1 7 12 99 30", "ELMD14: ELEMENT 12 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"12 1 7 12 11 30", "12 1 7 12 12 30", "ELMD14: ELEMENT 12 NAMES NODE 12 TWICE"},
      {"12 1 7 12 11 30", "12 1 7 12 11 ANGLE = 30", "ELMD14: ELEMENT 12 HOLDS NUMBERS ONLY, NOT ANGLE"},
      {"12 1 7 12 11 30", "12 1 7 12 11 30 0", "ELMD14: ELEMENT 12 HOLDS 7 NUMBERS, AT MOST 6"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), data_file(r.from, r.to));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(tk::missing_in_order(rep, {"AN ERROR HAS BEEN DETECTED:\n\n", " " + r.message + "\n",
                                         "     LAST CARD READ : \n"}),
              "")
        << rep;
  }
}

TEST(LbstInputRun, ARunBuildsThePatchesAndRunsToItsEnd) {
  // Element 2 given the other way round (1 5 6): it runs the sides 1-6 and
  // 5-6 as elements 1 and 7 do, so both pairs are reported, the sheet is
  // repaired, its reference geometry computed, and the free plate at rest
  // runs its steps to the end time.
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data_file("2 1 1 6 5 30", "2 1 1 5 6 30"));
  const tk::run_result run = tk::run_vosk({"job.dat", "NEW"}, dir.path().string());
  EXPECT_EQ(run.status, 0) << run.screen;
  const std::string warning = "  WARNING, non-orientated surface found \n";
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  EXPECT_EQ(tk::missing_in_order(rsn, {warning, "  Elements       1 and      2\n  Elements       2 and      7\n"}), "")
      << rsn;
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(tk::missing_in_order(rep, {warning}), "") << rep;
  EXPECT_EQ(rep.find("ERROR"), std::string::npos) << rep;
  EXPECT_NE(run.screen.find(warning), std::string::npos) << run.screen;
}
