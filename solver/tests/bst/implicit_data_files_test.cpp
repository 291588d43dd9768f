// The data files of the outside implicit solver, line by line against files
// worked out by hand: the card layout of a springback (a set of a type of
// the card list), its variants (springs, thermal model, two dimensions, the
// skyline solver, no restraint rows, the rigid-stiffness warning), the short
// layout of a BST set, the eigenproblem layout with its defaults and with
// rows; the stop for a type outside both lists, before anything is written;
// and the two values taken from the solver's report.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "loads/loa_db.h"
#include "mainp/control_impl.h"
#include "mainp/ctrl_db.h"
#include "mainp/eigp_db.h"
#include "mainp/esets_db.h"
#include "mainp/spb_db.h"
#include "mainp/spback.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using lines = std::vector<std::string>;

// s padded with blanks to column n.
std::string to(std::size_t n, std::string s) {
  // The max keeps a string longer than n whole, since a bare resize would cut it. to(13,
  // "END_DATA") adds five blanks to the eight characters.
  s.resize(std::max(n, s.size()), ' ');
  return s;
}

// A load set of the model's list.
void load_set(int igrav, double gravy, double gx, double gy, double gz) {
  // Appends at the tail, so the sets stand in call order. The list owns the sets through headls
  // and the next pointers; taills is a plain pointer to the last one, and null means the list is
  // empty.
  auto s = std::make_unique<loa_db::loa_set>();
  s->igrav = igrav;
  s->gravy = gravy;
  s->gvect = {gx, gy, gz};
  // Taken before the moves below: s is null once its set has gone into the list, and taills still
  // needs the address.
  loa_db::loa_set* raw = s.get();
  if (loa_db::taills)
    loa_db::taills->next = std::move(s);
  else
    loa_db::headls = std::move(s);
  loa_db::taills = raw;
}

// The springback of the plate: 3-D, rotation-free sets, NSTEP 4, the
// parallel direct solver, two restraint rows, gravity asked for with a load
// set without gravity and two with it in the list.
void springback_plate(int etype) {
  // Fields not set here that shape the file, such as sprngs, spbrbst, spbrvs and therm, keep what
  // they hold on entry. Callers therefore make their card_deck first and put their own changes
  // after this call.
  ctrl_db::text = "Plate springback";
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  esets_db::rot_free = true;
  spb_db::spbnam = "PLATE";
  spb_db::etype = etype;
  // Four steps give the load increment 1/4, which is DLAMB in the card layout and the first number
  // of each step line in the short one.
  spb_db::nstep = 4;
  spb_db::niter = 499;
  spb_db::pstep = 1;
  spb_db::spbgrav = true;
  spb_db::solty = "PARALE";
  // With 3 the card layout has an NPROC card; the variant with 2 expects it to be gone.
  spb_db::fredu = 3;
  spb_db::nproc = 4;
  spb_db::idire = 0;
  spb_db::nfix = 2;
  // A row is the node's label followed by four codes. The fourth code reaches the file only while
  // rot_free is set.
  spb_db::fixsp = imat(2, 5);
  const int rows[2][5] = {{10, 1, 1, 1, 1}, {40, 1, 0, 1, 0}};
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 5; ++k) spb_db::fixsp(i, k) = rows[i - 1][k - 1];
  // The expected files show the values of the middle set, 9810 along -z. The sets around it have
  // other constants and directions, so taking the first or the last of the list would show up in
  // GCONS and GVECT.
  load_set(0, 5.0, 1.0, 0.0, 0.0);
  load_set(1, 9810.0, 0.0, 0.0, -1.0);
  load_set(2, 1.0, 1.0, 0.0, 0.0);
}

const std::string comment = "$------------------------------------";

// The expected lines for the values of springback_plate() left as they are. The comparison is
// exact, trailing blanks included, which is why nearly every line is padded to a width of its own.
lines card_springback() {
  // DLAMB is 1/4 for NSTEP = 4, so four steps reach time 1.000, where the internal forces curve
  // has fallen from 1.0 to 0.0 and the gravity curve has risen from 0.0 to 1.0. The file exported
  // at the end, deck.sbf_s, is the one whose presence makes the input blocks skip their reading.
  return {"TITLE Plate springback",
          "CONTROL: /",
          "         NDIME = 3 /",
          "         NRENU = 1",
          to(37, "ADVANCE_PARAMETERS: /"),
          to(34, "         NSTEP =  4  /"),
          to(37, "         EVERY = 1      /"),
          to(35, "         NITER = 499  /"),
          to(38, "         TOLER =  0.001000  /"),
          to(38, "         ITTOL =   1       /"),
          to(39, "         NO_SPRINGS"),
          to(37, "STATIC: /"),
          to(38, "         DLAMB =  0.250000"),
          to(37, "SOLVER: /"),
          to(37, "         TYPE  =PARALE   /"),
          to(34, "         REDUC =  3   /"),
          to(34, "         NPROC =  4   /"),
          to(37, "         DIRECT"),
          to(37, "OUTPUT:  /"),
          to(37, "         REACT = 1          /"),
          to(37, "         IWRIT = 0          /"),
          to(37, "         NOUTD = 1          /"),
          to(34, "         NOUTP =  1"),
          to(37, "END_CONTROL"),
          comment,
          to(37, "IMPORT     1"),
          "   FILE: \"deck.sbf\" ADD                   ",
          to(37, "END_IMPORT"),
          comment,
          "KINEMATIC_CONDITIONS ",
          "  BOUNDARY_CONDITIONS, ADD ",
          "        10    1 1 1 1",
          "        40    1 0 1 0",
          "  END_BOUNDARY_CONDITIONS ",
          "END_KINEMATIC_CONDITIONS ",
          comment,
          to(42, "LOAD_DATA"),
          to(42, "   LOAD_SET= 1  INTERNAL"),
          to(42, "     TITLE = INTERNAL FORCES"),
          to(42, "       CURVE_D 1 LTYPE= 3  NUMPTS = 2"),
          to(42, "         TIME =  0.000    VALUE = 1.0"),
          to(42, "         TIME =  1.000    VALUE = 0.0"),
          to(42, "     GRAVITY: IGRAV = 0"),
          to(42, "   END_SET"),
          to(42, "   !--------------------------------------"),
          to(42, "   LOAD_SET= 2"),
          to(42, "     TITLE = GRAVITY LOAD"),
          to(42, "       CURVE_D 1 LTYPE= 3  NUMPTS = 2"),
          to(42, "         TIME =  0.000    VALUE = 0.0"),
          to(42, "         TIME =  1.000    VALUE = 1.0"),
          to(42, "     GRAVITY: IGRAV = 1   /"),
          "       GCONS   =   0.981000E+04 /",
          "       GVECT_X =   0.000000E+00 /",
          "       GVECT_Y =   0.000000E+00 /",
          "       GVECT_Z =  -0.100000E+01",
          to(42, "   END_SET"),
          to(42, "END_LOAD_DATA"),
          comment,
          to(27, "EXPORT DATA"),
          "   ELM_SET : 'PLATE'         ",
          "   FILE : 'deck.sbf_s'   /        ",
          to(27, "     TYPE : BINARY   /"),
          to(27, "     GEOMETRY: STAGE /"),
          to(27, "     MATERIAL        /"),
          to(27, "     DISPLACEMENTS   /"),
          to(27, "     INTERNAL"),
          to(27, "END_EXPORT DATA"),
          to(13, "END_STRATEGY"),
          to(13, "END_DATA")};
}

// Reads the file back from the deck's own directory, so it has to come after the writer has run.
lines rel_file(const tk::card_deck& deck) { return tk::lines_of(deck.dir().file("deck.rel")); }

// Where line `want` stands in `got` (-1 when it does not).
long at(const lines& got, const std::string& want) {
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] == want) return long(i);
  // Since 0 is a valid position, callers test for a hit with >= 0 and for a miss with < 0.
  return -1;
}

}  // namespace

// One type compared in full pins the layout. For the others the second line is enough to tell it
// from the short layout, whose second line is " FILE deck.sbf".
TEST(SpringbackDataFile, TheCardLayoutIsTheFileWorkedOutByHand) {
  // LBST is of the card list; so are the others, checked by their layout's
  // first line.
  for (int etype : {14, 13, 18, 20, 23, 24, 27, 28}) {
    SCOPED_TRACE(etype);
    tk::card_deck deck("");
    springback_plate(etype);
    spback_data();
    // at(1) throws when the file has fewer than two lines, so a file cut short fails the test
    // instead of being read out of range.
    if (etype == 14)
      EXPECT_EQ(rel_file(deck), card_springback());
    else
      EXPECT_EQ(rel_file(deck).at(1), "CONTROL: /");
  }
}

// Each row makes one change to the plate and names the lines that must then appear or be gone; the
// rest of the file is not compared here.
TEST(SpringbackDataFile, VariantsOfTheCardLayout) {
  struct row {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing and change namespace
    // variables only.
    void (*change)();
    lines present, absent;
    bool two_comments = false;  // two comment cards follow END_IMPORT
  };
  // The number of codes in a restraint row follows ndime and rot_free, not ndofn, which stays 3
  // here: two for ndime 2, three for ndime 3 without rotation-free sets, four with them. So 40
  // with 1 0 1 0 shrinks to 1 0 1 and to 1 0.
  const row cases[] = {
      {"springs", [] { spb_db::sprngs = true; spb_db::fwrit = 2; spb_db::nattm = 7; },
       {to(37, "         SPRINGS        /"), to(35, "         FWRIT =   2  /"), to(35, "         NATTM =   7")},
       {to(39, "         NO_SPRINGS")}},
      {"thermal model", [] { ctrl_db::therm = true; ctrl_db::ndoft = 1; },
       {"         NDOFT = 1 /", to(27, "     TEMPERATURES    /")}, {}},
      {"two dimensions, no rotation-free sets",
       [] { ctrl_db::ndime = 2; ctrl_db::ntype = 3; esets_db::rot_free = false; },
       {"         NTYPE = 3 /", "         NDIME = 2 /", "        10    1 1", "        40    1 0"}, {}},
      {"three dimensions, no rotation-free sets", [] { esets_db::rot_free = false; },
       {"        10    1 1 1", "        40    1 0 1"}, {}},
      {"iterative solver", [] { spb_db::idire = 1; spb_db::epcgs = 6; },
       {to(37, "         ITERATIVE      /"), to(34, "         CGSEP =  6")}, {to(37, "         DIRECT")}},
      {"ordering method 2", [] { spb_db::fredu = 2; }, {to(34, "         REDUC =  2   /")},
       {to(34, "         NPROC =  4   /")}},
      {"skyline solver", [] { spb_db::solty = "SKYLIN"; }, {},
       {to(37, "SOLVER: /"), to(37, "         DIRECT"), to(34, "         REDUC =  3   /")}},
      {"no restraint rows", [] { spb_db::nfix = 0; }, {}, {"KINEMATIC_CONDITIONS "}, true},
      {"gravity without a gravity load set",
       [] {
         // springback_plate() has already filled the list, so it is emptied first. One set with
         // igrav 0 then remains, and spbgrav alone does not bring the second load set into the
         // file.
         loa_db::reset();
         load_set(0, 5.0, 1.0, 0.0, 0.0);
       },
       {}, {to(42, "   LOAD_SET= 2")}},
      {"gravity not asked for", [] { spb_db::spbgrav = false; }, {}, {to(42, "   LOAD_SET= 2")}},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.what);
    tk::card_deck deck("");
    springback_plate(14);
    // Has to follow springback_plate(), which would overwrite several of these changes.
    c.change();
    spback_data();
    const lines got = rel_file(deck);
    for (const std::string& s : c.present) EXPECT_GE(at(got, s), 0) << s;
    for (const std::string& s : c.absent) EXPECT_LT(at(got, s), 0) << s;
    if (c.two_comments) {
      // Two comment cards in a row, then the load data.
      const long a = at(got, to(37, "END_IMPORT"));
      // Asserted because with a = -1 the checks below would look at the head of the file and fail
      // for a misleading reason.
      ASSERT_GE(a, 0);
      // The restraint section is left out, but the comment cards on both sides of it stay, which
      // puts two in a row.
      EXPECT_EQ(got.at(std::size_t(a + 1)), comment);
      EXPECT_EQ(got.at(std::size_t(a + 2)), comment);
      EXPECT_EQ(got.at(std::size_t(a + 3)), to(42, "LOAD_DATA"));
    }
  }
}

// Type 14 takes the card layout and 12 the short one. The short layout has a place for the flag,
// RBST, so no warning is expected there.
TEST(SpringbackDataFile, RigidStiffnessWarnsInTheCardLayoutOnly) {
  const std::string text = "Springs not allowed in this elastic springback version";
  for (int etype : {14, 12}) {
    SCOPED_TRACE(etype);
    tk::card_deck deck("");
    springback_plate(etype);
    spb_db::spbrbst = true;
    // No stop is expected; catch_stop() also collects the screen output that the checks below
    // search.
    const tk::stop_info s = tk::catch_stop([] { spback_data(); });
    ASSERT_FALSE(s.stopped) << s.message;
    // One flag drives both checks, so screen and run log have to agree: the warning is in both for
    // 14 and in neither for 12.
    const bool card = etype == 14;
    EXPECT_EQ(s.screen.find("WARNING: " + text) != std::string::npos, card) << s.screen;
    EXPECT_EQ(deck.run_log().find(" " + text + "\n") != std::string::npos, card);
    EXPECT_LT(at(rel_file(deck), " " + text), 0);
  }
}

TEST(SpringbackDataFile, TheShortLayoutOfABstSet) {
  tk::card_deck deck("");
  springback_plate(12);
  // Makes the two flags differ in the expected line, RBST: F and RVS: T, so that swapping them
  // would be noticed.
  spb_db::spbrvs = true;
  // After the gravity values comes one line per step, with the increment 1/4 first and NITER last,
  // hence four equal lines for NSTEP = 4.
  const lines want = {" TITLE Plate springback",
                      " FILE deck.sbf",
                      " NFIX:    2 NSTEP:    4 PSTEP:    1 NITER:  499",
                      " TOLER:  0.1000E-02 GRAV:   T RBST:   F RVS :   T  0.00E+00  0.00E+00",
                      " BOUNDARY_CONDITIONS",
                      "     10    1 1 1 1",
                      "     40    1 0 1 0",
                      " END_BOUNDARY_CONDITIONS",
                      " GCONS   =   0.981000E+04 /",
                      " GVECT_X =   0.000000E+00 /",
                      " GVECT_Y =   0.000000E+00 /",
                      " GVECT_Z =  -0.100000E+01",
                      "    0.25000E+00    0.20000E-01  499",
                      "    0.25000E+00    0.20000E-01  499",
                      "    0.25000E+00    0.20000E-01  499",
                      "    0.25000E+00    0.20000E-01  499",
                      " END_DATA"};
  spback_data();
  EXPECT_EQ(rel_file(deck), want);

  // Gravity without a gravity load set: four zeros; no rows: no section;
  // the rigid-stiffness values as given.
  tk::card_deck again("");
  springback_plate(12);
  // Emptied only after springback_plate() has filled it. spbgrav stays true, so GRAV: T is still
  // printed while the gravity values are zero.
  loa_db::reset();
  // fixsp still holds two rows; the count alone decides that the BOUNDARY_CONDITIONS section is
  // left out.
  spb_db::nfix = 0;
  // One step gives the increment 1/1 and a single step line, 0.10000E+01.
  spb_db::nstep = 1;
  spb_db::niter = 999;
  spb_db::spbrbst = true;
  // Two different values, one of them negative, show both the order and the sign: 0.50E+00, then
  // -0.25E+02.
  spb_db::rgfrz = 0.5;
  spb_db::rgmtz = -25.0;
  spback_data();
  EXPECT_EQ(rel_file(again), (lines{" TITLE Plate springback", " FILE deck.sbf",
                                    " NFIX:    0 NSTEP:    1 PSTEP:    1 NITER:  999",
                                    " TOLER:  0.1000E-02 GRAV:   T RBST:   T RVS :   F  0.50E+00 -0.25E+02",
                                    " GCONS   =   0.000000E+00 /", " GVECT_X =   0.000000E+00 /",
                                    " GVECT_Y =   0.000000E+00 /", " GVECT_Z =   0.000000E+00",
                                    "    0.10000E+01    0.20000E-01  999", " END_DATA"}));
}

// Calls spback() rather than spback_data(), so that the files of the whole springback can be
// checked. Type 25 is neither 12 nor among the types of the first test.
TEST(SpringbackDataFile, ASetOfAnotherTypeStopsBeforeAnyFileIsWritten) {
  tk::card_deck deck("");
  springback_plate(25);
  const tk::stop_info s = tk::catch_stop([] { spback(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("ELEMENT TYPE 25 OF SET PLATE"), std::string::npos) << s.message;
  // Either file on disk would mean that the stop came too late.
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.rel")));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.sbf")));
}

// Without restraint rows there is one comment card between END_IMPORT and EXPORT DATA, where the
// springback layout has two before its load data. SKYLIN leaves out the SOLVER section, so
// END_CONTROL follows NORMAL directly.
TEST(EigenproblemDataFile, DefaultsWithoutRowsAndWithTheSkylineSolver) {
  tk::card_deck deck("");
  ctrl_db::text = "Plate modes";
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::therm = true;  // a thermal model still writes NDOFN and no NDOFT
  ctrl_db::ndoft = 1;
  esets_db::rot_free = true;
  eigp_db::eignam = "PLATE";
  eigp_db::neign = 1;
  eigp_db::normv = 1;
  eigp_db::fqmin = 0.0;
  eigp_db::fqmax = 1000.0;
  eigp_db::solty = "SKYLIN";
  eigenp_data();
  EXPECT_EQ(rel_file(deck), (lines{"TITLE Plate modes",
                                   "CONTROL: /",
                                   "         NDIME = 3 /",
                                   "         NDOFN = 3 /",
                                   "         NRENU = 1",
                                   to(35, "EIGENPROBLEM_PARAMETERS:  /"),
                                   to(33, "         NEIGEN =   1     /"),
                                   to(42, "         FRQMIN =       0.000000   /"),
                                   to(42, "         FRQMAX =    1000.000000   /"),
                                   to(32, "         NORMAL =   1"),
                                   to(37, "END_CONTROL"),
                                   comment,
                                   to(37, "IMPORT     1"),
                                   "   FILE: \"deck.sbf\" ADD                   ",
                                   to(37, "END_IMPORT"),
                                   comment,
                                   to(27, "EXPORT DATA"),
                                   "   ELM_SET : 'PLATE'         ",
                                   "   FILE : 'deck.sbf_s'   /        ",
                                   to(27, "     TYPE : BINARY   /"),
                                   to(27, "     GEOMETRY: STAGE /"),
                                   to(27, "     MATERIAL        /"),
                                   to(27, "     EIGENPAIRS"),
                                   to(27, "END_EXPORT DATA"),
                                   to(13, "END_STRATEGY"),
                                   to(13, "END_DATA")}));
}

TEST(EigenproblemDataFile, RowsFlagsAndTheParallelSolver) {
  tk::card_deck deck("");
  ctrl_db::text = "Strip modes";
  ctrl_db::ndime = 2;
  ctrl_db::ntype = 1;
  ctrl_db::ndofn = 2;
  esets_db::rot_free = false;
  eigp_db::eignam = "STRIP";
  // Each of these flags adds one card: LUMPED before NEIGEN, EIGWRI between FRQMAX and NORMAL.
  eigp_db::lumpd = true;
  eigp_db::eigwt = true;
  eigp_db::neign = 12;
  eigp_db::normv = 2;
  eigp_db::fqmin = 2.5;
  // Exact in binary, as 2.5 is, so printing six decimals involves no rounding.
  eigp_db::fqmax = 12345.125;
  eigp_db::solty = "PARALE";
  // Method 2 leaves out NPROC, and idire = 1 below replaces DIRECT by ITERATIVE followed by CGSEP.
  eigp_db::fredu = 2;
  eigp_db::idire = 1;
  eigp_db::epcgs = 8;
  eigp_db::nfix = 1;
  // The row has a label and three codes, 0 1 1, but the expected line holds only 0 1: with ndime 2
  // and no rotation-free sets the last code is dropped.
  eigp_db::fixsp = imat(1, 4);
  eigp_db::fixsp(1, 1) = 7;
  eigp_db::fixsp(1, 2) = 0;
  eigp_db::fixsp(1, 3) = 1;
  eigp_db::fixsp(1, 4) = 1;
  eigenp_data();
  const lines got = rel_file(deck);
  const lines want_head = {"TITLE Strip modes",
                           "CONTROL: /",
                           "         NDIME = 2 /",
                           "         NDOFN = 2 /",
                           "         NTYPE = 1 /",
                           "         NRENU = 1",
                           to(35, "EIGENPROBLEM_PARAMETERS:  /"),
                           to(35, "         LUMPED           /"),
                           to(33, "         NEIGEN =  12     /"),
                           to(42, "         FRQMIN =       2.500000   /"),
                           to(42, "         FRQMAX =   12345.125000   /"),
                           to(35, "         EIGWRI           /"),
                           to(32, "         NORMAL =   2"),
                           to(37, "SOLVER: /"),
                           to(37, "         TYPE  =PARALE   /"),
                           to(34, "         REDUC =  2   /"),
                           to(37, "         ITERATIVE      /"),
                           to(34, "         CGSEP =  8"),
                           to(37, "END_CONTROL")};
  // The length is asserted first because the range built below would otherwise run past the end of
  // got.
  ASSERT_GE(got.size(), want_head.size());
  EXPECT_EQ(lines(got.begin(), got.begin() + long(want_head.size())), want_head);
  const long a = at(got, to(37, "END_IMPORT"));
  ASSERT_GE(a, 0);
  // The range starts right after END_IMPORT and ends inside the export section, so it also shows
  // that no load data stands between them.
  const lines want_rows = {comment,
                           "KINEMATIC_CONDITIONS ",
                           "  BOUNDARY_CONDITIONS, ADD ",
                           "         7    0 1",
                           "  END_BOUNDARY_CONDITIONS ",
                           "END_KINEMATIC_CONDITIONS ",
                           comment,
                           to(27, "EXPORT DATA"),
                           "   ELM_SET : 'STRIP'         "};
  ASSERT_GE(got.size(), std::size_t(a + 1) + want_rows.size());
  EXPECT_EQ(lines(got.begin() + a + 1, got.begin() + a + 1 + long(want_rows.size())), want_rows);
}

TEST(ImplicitSolverReport, ElapsedTimeAndFirstWord) {
  struct row {
    const char* record;
    bool ok;
    int seconds;
  };
  // The number may have leading blanks and a sign, and ends at a blank, a comma or the end of the
  // record. A fraction, a blank record and text are refused, and so is 99999999999, which is above
  // 2147483647, the largest 32-bit int.
  const row elapsed[] = {{"125", true, 125},        {"   125  seconds", true, 125}, {"+7,", true, 7},
                         {"-3", true, -3},          {"12.5", false, 0},           {"", false, 0},
                         {"   ", false, 0},         {"abc", false, 0},            {"99999999999", false, 0}};
  for (const row& r : elapsed) {
    int s = 0;
    EXPECT_EQ(implicit_report::elapsed_seconds(r.record, s), r.ok) << r.record;
    // The value is compared only after a success, so the test fixes nothing about s when the
    // record is refused.
    if (r.ok) {
      EXPECT_EQ(s, r.seconds) << r.record;
    }
  }
  // Leading blanks are skipped, enclosing apostrophes are removed, and the word ends at a blank or
  // a comma.
  EXPECT_EQ(implicit_report::first_word("***_WARNING:_ABNORMAL_END_OF_EXECUTION"), implicit_report::abnormal_end);
  EXPECT_EQ(implicit_report::first_word("  ***_WARNING:_ABNORMAL_END_OF_EXECUTION  at step 3"),
            implicit_report::abnormal_end);
  EXPECT_EQ(implicit_report::first_word("'***_WARNING:_ABNORMAL_END_OF_EXECUTION'"), implicit_report::abnormal_end);
  // One letter more must not count as the abnormal end. The word has 39 characters, within the 40
  // that are kept, so the extra S survives and makes the difference.
  EXPECT_EQ(implicit_report::first_word("***_WARNING:_ABNORMAL_END_OF_EXECUTIONS"),
            "***_WARNING:_ABNORMAL_END_OF_EXECUTIONS");
  EXPECT_EQ(implicit_report::first_word("FINISHED,OK"), "FINISHED");
  EXPECT_EQ(implicit_report::first_word(std::string(45, 'A')), std::string(40, 'A'));
}
