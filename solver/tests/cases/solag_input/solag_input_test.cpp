// A data check (CHK) of a strip of two SOLAG hexahedra (10 x 10 in plane,
// 1 thick) given with the solid-shell form, an invalid local axis, the
// orientation check and a mesh density: the options, the invalid-axis
// block, the element echo (the second element's last two angles dropped by
// the solid-shell form) and the outcome of the aspect-ratio rule reach the
// listing as listing.txt holds them, and the check ends normally. Cards
// with a wrong node count, section or node label stop the run with the
// error block.
#include <gtest/gtest.h>

#include <string>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/text_order.h"

namespace tk = vosk::testkit;

namespace {

std::string solag_case_file(const std::string& name) { return tk::slurp(std::string(VOSK_CASES_DIR) + "/solag_input/" + name); }

std::string solag_data_file(const std::string& from = "", const std::string& to = "") {
  std::string text = solag_case_file("job.dat");
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(SolagInputRun, TheSetIsListedAsWritten) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), solag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  ASSERT_EQ(run.status, 0) << run.screen << rep;
  const std::string rsn = tk::slurp(dir.file("job.rsn"));
  const std::string block = solag_case_file("listing.txt");
  const std::size_t at = rsn.find("\n   Elements type (SOLAG)\n\n");
  ASSERT_NE(at, std::string::npos) << rsn;
  const std::size_t from = rsn.find('\n', at + 1) + 2;
  EXPECT_EQ(rsn.substr(from, block.size()), block) << rsn;
  EXPECT_NE(rep.find("INPUT DATA FILE CHECKED: OK."), std::string::npos) << rep;
}

TEST(SolagInputRun, BadCardsStopTheRun) {
  struct row {
    std::string from, to, message;
  };
  const row rows[] = {
      {"NGAUS=8 SHELL", "NNODE=6 SHELL", "SOLAG: NNODE must be 8"},
      {"2 1 2 3 6 5", "2 4 2 3 6 5", "ELMD18: Invalid Section Number used"},
      {"2 1 2 3 6 5 8 9 12 11", "2 1 2 3 6 5 8 9 12 99", "ELMD18: NODE LABEL OF AN ELEMENT NOT FOUND: 99"},
      // A keyword item where a node label belongs; a typed word whose "/"
      // would continue the card with the next element's numbers; a number
      // beyond the three angles.
      {"1 1 1 2 5 4 7 8 11 10", "1 1 1 2 5 4 7 SECNO = 8 11 10", "ELMD18: ELEMENT 1 HOLDS NUMBERS ONLY, NOT SECNO"},
      {"1 1 1 2 5 4 7 8 11 10", "1 1 1 2 5 4 @../x", "ELMD18: ELEMENT 1 HOLDS NUMBERS ONLY, NOT @.."},
      {"30 15 5", "30 15 5 7", "ELMD18: ELEMENT 2 HOLDS 14 NUMBERS, AT MOST 13"},
      // the same word on the last card: its "/" would continue it onto the
      // card that closes the block, and the element would vanish
      {"2 1 2 3 6 5 8 9 12 11 30 15 5", "2 1 2 3 6 5 8 9 12 @../x", "ELMD18: ELEMENT 2 HOLDS NUMBERS ONLY, NOT @.."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.to);
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), solag_data_file(r.from, r.to));
    const tk::run_result run = tk::run_vosk({"job.dat", "CHK"}, dir.path().string());
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string rep = tk::slurp(dir.file("job.rep"));
    EXPECT_EQ(tk::missing_in_order(rep, {"AN ERROR HAS BEEN DETECTED:\n\n", " " + r.message + "\n"}), "") << rep;
  }
}

// The same strip runs to the end of its strategy, with the set's block in
// the post-processing mesh.
TEST(SolagInputRun, AWholeRunEndsNormally) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), solag_data_file());
  const tk::run_result run = tk::run_vosk({"job.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("job.rep"));
  const std::string f17 = tk::slurp(dir.file("job.@1.f17"));
  EXPECT_NE(f17.find("BLOCK" + std::string(25, ' ')), std::string::npos);
}
