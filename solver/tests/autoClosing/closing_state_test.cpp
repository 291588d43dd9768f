// The closing state: the add and remove rules of the name lists, the
// operation name that keeps or discards the grouped surfaces, the times, the
// restart section and the information report.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "closing_fixture.h"
#include "input/fio.h"
#include "input/runend.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautoclosing::autoclosing_;
using mautoclosing::listofsurfaces_;

namespace {

// Goes through add, so its rules shape the result: a repeated name is taken once and a long one is
// cut.
listofsurfaces_ state_list(const std::vector<std::string>& names) {
  listofsurfaces_ l;
  for (const std::string& n : names) l.add(n);
  return l;
}

// The count and the flag are stored beside the names, so each is checked on its own. The caller
// passes the flag instead of having it derived from the names, which ties the empty state to an
// explicit expectation.
void state_expect(const listofsurfaces_& l, const std::vector<std::string>& names, bool isempty) {
  EXPECT_EQ(l.list, names);
  EXPECT_EQ(l.ncomp, int(names.size()));
  EXPECT_EQ(l.isempty, isempty);
}

}  // namespace

TEST(ClosingState, AddAndRemoveRulesOfANameList) {
  listofsurfaces_ l = state_list({"PUNCH", "BLANK"});
  l.add("PUNCH   ");  // equal after trailing blanks: nothing changes
  state_expect(l, {"PUNCH", "BLANK"}, false);
  l.remove("DIE");  // not present: the count stays, the flag too
  state_expect(l, {"PUNCH", "BLANK"}, false);
  l.remove("PUNCH");
  state_expect(l, {"BLANK"}, false);
  l.remove("BLANK");  // the last one: absent, empty
  state_expect(l, {}, true);
  l.remove("BLANK");  // an absent list stays absent
  state_expect(l, {}, true);
  // Names keep their first 30 characters; leading blanks count.
  l.add(std::string(28, 'A') + "BCDE");
  l.add(" PUNCH");
  // The first name had 28 + 4 = 32 characters, so the cut at 30 leaves only B and C of its tail.
  state_expect(l, {std::string(28, 'A') + "BC", " PUNCH"}, false);
  // The query is 32 characters long but differs from the stored name only by trailing blanks, so
  // it still matches.
  EXPECT_TRUE(l.ispresent(std::string(28, 'A') + "BC  "));
  EXPECT_FALSE(l.ispresent("PUNCH"));
  // Releasing a filled list must end in the same state as removing its names one by one: no names,
  // count 0, flag set.
  l.deallocate();
  state_expect(l, {}, true);

  // The array utilities: removal takes every equal entry.
  std::vector<std::string> a = {"A", "B", "A"};
  mautoclosing::removestring2array("A", a);
  EXPECT_EQ(a, std::vector<std::string>{"B"});
  mautoclosing::removestring2array("B", a);
  EXPECT_TRUE(a.empty());
  std::vector<int> v;
  mautoclosing::addinteger2array(3, v);
  mautoclosing::addinteger2array(3, v);
  mautoclosing::addinteger2array(1, v);
  // The second 3 is ignored, and the values stay in the order they were added, not sorted.
  EXPECT_EQ(v, (std::vector<int>{3, 1}));
  EXPECT_TRUE(mautoclosing::isintegerpresentinarray(1, v));
  EXPECT_FALSE(mautoclosing::isintegerpresentinarray(2, v));
}

// One surface "A" without a curve: no closing moves, only the operation name
// decides over the grouped surfaces.
TEST(ClosingState, TheOperationNameKeepsOrDiscardsTheGroupedSurfaces) {
  // The rows cover equal names (kept), different names (discarded, new name taken), a current
  // UNKNOWN that counts as no name (stored name and surfaces stay) and a stored UNKNOWN that takes
  // the current name.
  struct row {
    const char* stored;  // operation of the grouped surfaces
    bool grouped;        // grouped surfaces present before
    const char* current; // operation of the strategy
    const char* after;   // operation name after initialize
    bool kept;
  } rows[] = {{"DRAW", true, "DRAW", "DRAW", true},
              {"DRAW", true, "TRIM", "TRIM", false},
              {"DRAW", true, "UNKNOWN", "DRAW", true},
              {"UNKNOWN", false, "DRAW", "DRAW", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.current);
    tk::closing_model m({{"A", 1, 1, 0.0, 0.0, 1.0, 1.0, 0.0, true}});
    autoclosing_ ac;
    ac.operationname = r.stored;
    // The last row leaves the array unallocated, so there kept = false means that initialize does
    // not create it.
    if (r.grouped) {
      ac.previousstepgroupedsurfaces.allocate(1);
      // The model holds surface A only, so GONE stands for a name left over from an earlier step.
      ac.previousstepgroupedsurfaces(1) = state_list({"A", "GONE"});
    }
    // The current operation comes from this global, so it must be set before initialize runs.
    name_db::optname = r.current;
    ac.initialize();
    EXPECT_TRUE(ac.endautoclosing);
    EXPECT_EQ(ac.operationname, r.after);
    // Fatal on a mismatch, because the check of the kept list indexes element 1.
    ASSERT_EQ(ac.previousstepgroupedsurfaces.allocated(), r.kept);
    // A grouped name that names no surface any more is dropped.
    if (r.kept) state_expect(ac.previousstepgroupedsurfaces(1), {"A"}, false);
  }
}

TEST(ClosingState, TimesAndReset) {
  tk::closing_press m;
  autoclosing_ ac;
  ac.activate();
  // Set before initialize, which derives the end time from it.
  ctrl_db::endtm = 7.5;
  ac.initialize();
  EXPECT_FALSE(ac.endautoclosing);
  EXPECT_EQ(ac.numberofmovingsurfaces, 1);
  EXPECT_EQ(ac.gettime("START"), 0.0);
  EXPECT_EQ(ac.gettime("END"), 7.5);  // the strategy ends before the curve
  EXPECT_EQ(ac.gettime("start"), 0.0);
  // A key must match as a whole: ENDS gives the 0.0 of an unknown key, not the 7.5 of END.
  EXPECT_EQ(ac.gettime("ENDS"), 0.0);
  EXPECT_EQ(ac.targetsurfaces.list, std::vector<std::string>{"BLANK"});
  ASSERT_EQ(ac.distancemovedtotal.size(), 1);
  EXPECT_EQ(ac.distancemovedtotal(1), 0.0);

  // A strategy already at the end of the curves closes nothing.
  ctrl_db::ttime = 7.5;
  // The same object is initialized again. With the current time equal to the end time of 7.5 no
  // interval is left, so the closing counts as ended at once.
  ac.initialize();
  EXPECT_TRUE(ac.endautoclosing);

  // Releases the arrays, clears the times and switches the object off. The count of moving
  // surfaces survives, so after a reset it must not be used as the size of movingsurfaces: it is
  // still 1 while the array is unallocated.
  ac.reset();
  EXPECT_FALSE(ac.isactive());
  EXPECT_FALSE(ac.movingsurfaces.allocated());
  EXPECT_FALSE(ac.distancemovedtotal.allocated());
  state_expect(ac.targetsurfaces, {}, true);
  EXPECT_EQ(ac.gettime("END"), 0.0);
  EXPECT_EQ(ac.numberofmovingsurfaces, 1);  // the counts stay
  EXPECT_EQ(ac.approximationtype, "ALL");
  EXPECT_TRUE(ac.activateoutputs);
}

// Restart sections are written on unit 50 and read on unit 51, both in the deck's own directory.
// Unit 62 is the report file, open throughout because a stop during reading also writes its
// message there.
class ClosingRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failure here is fatal in SetUp, so the test body does not run without its report file.
    ASSERT_EQ(fio::open(62, deck.dir().file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  // The section of ac written to a file and read back into a fresh object.
  autoclosing_ roundtrip(const autoclosing_& ac, std::vector<std::size_t>* lengths = nullptr) {
    const std::string f = deck.dir().file("job.001");
    EXPECT_EQ(fio::open(50, f, {fio::form::unformatted, fio::status::replace}), 0);
    ac.restartwrite(50);
    fio::close(50);
    // The lengths are measured in a pass of their own. The file is then closed and opened again,
    // so that restartread starts at the first record.
    if (lengths) {
      EXPECT_EQ(fio::open(51, f, {fio::form::unformatted, fio::status::old}), 0);
      // A negative length marks the end of the file, and the skip moves past the record just
      // measured. Lengths are appended, so a caller that uses the vector twice clears it in
      // between.
      for (long long n; (n = fio::next_record_length(51)) >= 0; fio::skip_record(51)) lengths->push_back(std::size_t(n));
      fio::close(51);
    }
    EXPECT_EQ(fio::open(51, f, {fio::form::unformatted, fio::status::old}), 0);
    // A fresh object, so whatever it holds afterwards came from the file.
    autoclosing_ back;
    back.restartread(51);
    fio::close(51);
    return back;
  }

  // As a member it exists before SetUp runs, which already needs its directory.
  tk::card_deck deck{""};
};

TEST_F(ClosingRestart, WithoutTheSwitchTheSectionIsOneRecord) {
  std::vector<std::size_t> lengths;
  const autoclosing_ back = roundtrip(autoclosing_{}, &lengths);
  // The single record is the 4-byte switch. The reader has to stop after it too, since no version
  // or count follows.
  EXPECT_EQ(lengths, std::vector<std::size_t>{4});
  EXPECT_FALSE(back.isactive());
}

TEST_F(ClosingRestart, TwoGroupedListsReadBackTheSame) {
  autoclosing_ ac;
  ac.activate();
  ac.previousstepgroupedsurfaces.allocate(2);
  ac.previousstepgroupedsurfaces(1) = state_list({"PUNCH", "BLANK", "PAD"});
  ac.previousstepgroupedsurfaces(2) = state_list({"DIE"});
  std::vector<std::size_t> lengths;
  const autoclosing_ back = roundtrip(ac, &lengths);
  // Switch, version, count, then names, count and flag of each list.
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4, 4, 4, 90, 4, 4, 30, 4, 4}));
  EXPECT_TRUE(back.isactive());
  ASSERT_EQ(back.previousstepgroupedsurfaces.size(), 2);
  state_expect(back.previousstepgroupedsurfaces(1), {"PUNCH", "BLANK", "PAD"}, false);
  state_expect(back.previousstepgroupedsurfaces(2), {"DIE"}, false);

  // Switched on without grouped surfaces: the count 0 and nothing more.
  lengths.clear();
  autoclosing_ on;
  on.activate();
  EXPECT_FALSE(roundtrip(on, &lengths).previousstepgroupedsurfaces.allocated());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{4, 4, 4}));
}

TEST_F(ClosingRestart, ASectionOfAnotherVersionStopsTheRun) {
  const std::string f = deck.dir().file("old.001");
  ASSERT_EQ(fio::open(50, f, {fio::form::unformatted, fio::status::replace}), 0);
  fio::record r;
  // The switch must be on, otherwise the section would end here and the version would not be
  // looked at.
  wrec(50, r.l4(true));
  // A record gathers what is appended to it, so it is cleared before the next one is built.
  r.clear();
  wrec(50, r.i4(2));
  fio::close(50);
  ASSERT_EQ(fio::open(51, f, {fio::form::unformatted, fio::status::old}), 0);
  autoclosing_ ac;
  // The stop is caught and returned as data, so its message and screen text can be compared.
  const tk::stop_info s = tk::catch_stop([&] { ac.restartread(51); });
  ASSERT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "RESTART OF AUTOCLOSING DOES NOT MATCH SOLVER VERSION");
  const std::string lines =
      "\n    ERROR: RESTART OF AUTOCLOSING DOES NOT MATCH SOLVER VERSION.\n \n    PROGRAM STOPPED\n \n"
      "    PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION.\n\n";
  EXPECT_EQ(s.screen.substr(0, lines.size()), lines);
  EXPECT_EQ(deck.run_log().substr(0, lines.size()), lines);
  // The same message must reach three places: the screen, the run log and the report file, where
  // it follows the word STAGE.
  EXPECT_NE(tk::slurp(deck.dir().file("job.rpt")).find("STAGE: RESTART OF AUTOCLOSING DOES NOT MATCH SOLVER VERSION"),
            std::string::npos);
}

TEST_F(ClosingRestart, ANameCountThatDoesNotFitItsNamesStopsTheRun) {
  const std::string f = deck.dir().file("bad.001");
  ASSERT_EQ(fio::open(50, f, {fio::form::unformatted, fio::status::replace}), 0);
  fio::record r;
  wrec(50, r.l4(true));
  r.clear();
  // Version 3 is accepted, so reading goes on to the lists.
  wrec(50, r.i4(3));
  r.clear();
  wrec(50, r.i4(1));
  r.clear();
  // Two names of 30 characters make a record of 60, which contradicts the count of 5 written next.
  wrec(50, r.text("PUNCH", 30).text("BLANK", 30));
  r.clear();
  wrec(50, r.i4(5));
  r.clear();
  // The flag says not empty, which agrees with the two names, so the count alone is at odds with
  // them.
  wrec(50, r.l4(false));
  fio::close(50);
  ASSERT_EQ(fio::open(51, f, {fio::form::unformatted, fio::status::old}), 0);
  autoclosing_ ac;
  const tk::stop_info s = tk::catch_stop([&] { ac.restartread(51); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("THE RESTART FILE IS DAMAGED"), std::string::npos) << s.message;
}

TEST(ClosingReport, TheInformationFileHoldsTheLinesInTheirOrder) {
  tk::closing_press m;
  autoclosing_ ac;
  ac.activate();
  // The report below shows these arguments: HEXA as the approximation type, outputs deactivated
  // for false, and ALL as the exit criteria when none is given.
  ac.launch("HEXA", std::nullopt, false);
  ac.printinformation(m.deck.dir().path().string());
  ac.printinformation(m.deck.dir().path().string());  // appended
  const std::vector<std::string> l = tk::lines_of(m.deck.dir().file("autoClosingInformation.txt"));
  ASSERT_EQ(l.size() % 2, 0u);
  const std::size_t n = l.size() / 2;
  // Both halves must be equal, so printing leaves the object's reported state unchanged.
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + long(n)), std::vector<std::string>(l.begin() + long(n), l.end()));
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], " AutoClosing information file");
  EXPECT_EQ(l[2], " ----------------------------");
  // rfind with position 0 tests how the line starts; the time printed after the label is left
  // open.
  EXPECT_EQ(l[4].rfind(" Start time: ", 0), 0u);
  EXPECT_EQ(l[5].rfind(" End time: ", 0), 0u);
  EXPECT_EQ(l[6], " Moving surfaces:");
  // The group line holds the byte 0xBA before its last blank.
  EXPECT_EQ(l[8].rfind(" " + std::string("    Moving surface n\xBA "), 0), 0u) << l[8];
  EXPECT_NE(l[8].find(" has surfaces list: "), std::string::npos);
  EXPECT_EQ(l[9], "         PUNCH");
  EXPECT_EQ(l[10], "         BLANK");
  const std::vector<std::string> tail(l.begin() + 11, l.begin() + long(n));
  // These lines are searched for without regard to order. The grouped names are indented by five
  // blanks and the moving surface's names by nine, so the two kinds cannot be confused.
  for (const char* want : {" Grouped surfaces from previous autoClosing cycles:", "     PUNCH", "     BLANK",
                           " Operation name: UNKNOWN", " Exit criteria : ALL", " Approx. type  : HEXA",
                           " Autoclosing is activated", " Outdyn outputs deactivated",
                           " ---------------- END OF AUTOCLOSING ---------------- "})
    EXPECT_NE(std::find(tail.begin(), tail.end(), want), tail.end()) << want;
  // Each report starts and ends with an empty line, so two appended reports are separated by two.
  EXPECT_EQ(l[n - 1], "");
}
