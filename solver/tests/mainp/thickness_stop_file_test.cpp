// The continuation data file of a thickness-control stop ("nst.dat"): the
// question with its answers from a text, the batch answer no of a run, and
// the file written for a reduction of 20 % (f = 0.8) at ttime 1 of a
// strategy ending at 2, with its control data and curves worked out by
// hand: ENDTM 1 + (2 - 1) / 0.8 = 2.25, TOUTD 0.1 / 0.8 = 0.125, output
// times after ttime 1 + (t - 1) / 0.8 (1.5 -> 1.625, 3 -> 3.5); a load curve
// (0,0), (2,10) becomes (0,0), (1,5), (2.25,10); a velocity curve of the
// same pairs (0,0), (1,5), (1,4), (2.25,8).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/modcur.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using lines = std::vector<std::string>;

namespace {

// Appends one curve to the list between headcp and tailcp, which takes over the record. The order
// of calls is the order in which the tests expect the DEFINITION blocks in the file. No count is
// passed: dim is the length of v, so a table curve must bring complete time and value pairs.
void thickness_stop_curve(const std::string& name, std::vector<double> v) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  c->dim = int(v.size());
  c->vec = rvec(c->dim);
  // The vector counts from 0 and vec from 1, hence the shift by one.
  for (int i = 1; i <= c->dim; ++i) c->vec(i) = v[std::size_t(i - 1)];
  curv_db::add_cur(std::move(c), curv_db::headcp, curv_db::tailcp);
}

class ThicknessStopFile : public ::testing::Test {
 protected:
  // As a member the deck exists before SetUp runs, and its directory is where nst.dat is looked
  // for.
  tk::card_deck deck{"END_DATA\n"};
  void SetUp() override {
    // type, use code, start, end, then the type's values (for type 3 the
    // search index and the pairs).
    thickness_stop_curve("LOAD", {3, 1, 0, 2, 1, 0, 0, 2, 10});
    // Same pairs as LOAD but use code -1, which the file shows as VELOC. Velocities after the stop
    // are multiplied by 0.8, so time 1 appears twice (5, then 5 * 0.8 = 4) and the last value is
    // 10 * 0.8 = 8.
    thickness_stop_curve("VEL", {3, -1, 0, 2, 1, 0, 0, 2, 10});
    // Use code 0, shown as STRES: times and values are expected unchanged, although the curve runs
    // past the stop.
    thickness_stop_curve("OUT", {3, 0, 0, 4, 1, 0, 1, 4, 3});
    thickness_stop_curve("CONST", {1, 1, 0, 1e9, 7.5});
    // Ends at 0.5, before the stop at 1, so even as a velocity curve it keeps its two pairs and
    // gains none.
    thickness_stop_curve("EARLY", {3, -1, 0, 0.5, 1, 0, 1, 0.5, 2});
    // The packed table holds just the curves present when it is built, so this follows the last
    // addition.
    curv_db::gen_curpa();
    outp_db::postype = "T";
    outp_db::toutd = 0.1;
  }
  // The first element of toutp holds the count and the times follow from the second: {0.5, 1.5,
  // 3.0} is stored as 3, 0.5, 1.5, 3.0.
  void output_times(std::vector<double> t) {
    outp_db::toutp = rvec(int(t.size()) + 1);
    outp_db::toutp(1) = double(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) outp_db::toutp(int(k) + 2) = t[k];
  }
  std::string nst() const { return deck.dir().file("nst.dat"); }
};

const std::string thickness_stop_e0 = "    0.00000E+00";

}  // namespace

TEST_F(ThicknessStopFile, TheAnswersAreReadUntilTheyAreUnderstood) {
  struct row {
    const char* answers;
    bool yes;
    double q;
  };
  // An unknown word, a percentage of 150 and a text in place of a number each lead to another
  // reading. Input that ends before a usable answer counts as no, even after a "Y".
  const row rows[] = {{"x\ny\n20\n", true, 20.0},     {"N\n", false, 0.0},       {"", false, 0.0},
                      {"Y\n150\nabc\n30\n", true, 30.0}, {"Y\n", false, 0.0}, {"\n  n\n", false, 0.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.answers);
    std::istringstream in(r.answers);
    double q = 0.0;
    // Preset to false so that a stop inside the question also leaves the answer no; q is compared
    // just for a yes.
    bool yes = false;
    tk::catch_stop([&] { yes = modcur_ask(in, q); });
    EXPECT_EQ(yes, r.yes);
    if (r.yes) {
      EXPECT_EQ(q, r.q);
    }
  }
}

TEST_F(ThicknessStopFile, ARunAnswersNoAndWritesNothing) {
  const tk::stop_info s = tk::catch_stop([] { modcur(1.0, 2.0, 1); });
  EXPECT_FALSE(s.stopped);
  EXPECT_NE(s.screen.find(" Thickness control will stop the program\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(nst()));
}

TEST_F(ThicknessStopFile, TheFileHoldsTheNewStrategyWithStretchedTimes) {
  output_times({0.5, 1.5, 3.0});
  // The third argument sets the number of END_STRATEGY lines at the head of the file: two here.
  // The tests that pass 1 find every later line one index lower.
  modcur_write(1.0, 2.0, 2, 20.0);
  const std::string stars = " $****************************************";
  // Comparing the whole file also fixes what is left out: output time 0.5 lies before the stop and
  // is dropped.
  EXPECT_EQ(tk::lines_of(nst()),
            (lines{stars,
                   " $***data file for a new strategy*********",
                   " $***decrementing velocities *************",
                   stars,
                   "END_STRATEGY",
                   "END_STRATEGY",
                   stars,
                   " NEW_STRATEGY",
                   " TITLE:  New strategy decrementing velocity",
                   stars,
                   "TIME : /",
                   "     ENDTM :     0.22500E+01",
                   "OUTPUT : /",
                   "     TOUTD :     0.12500E+00 /",
                   "     TOUTP :     0.16250E+01 /",
                   "                 0.35000E+01",
                   " END_CONTROL",
                   "$" + std::string(79, '*'),
                   "CURVE_DEFINITION",
                   "   GENERAL:   NLCUR=   5",
                   "   DEFINITION: LOAD  LTYPE=3  STYPE : FORCE NUMPTS =    3",
                   "       TIME = " + thickness_stop_e0 + "  VALUE = " + thickness_stop_e0,
                   "       TIME =     0.10000E+01  VALUE =     0.50000E+01",
                   "       TIME =     0.22500E+01  VALUE =     0.10000E+02",
                   "   DEFINITION: VEL  LTYPE=3  STYPE : VELOC NUMPTS =    4",
                   "       TIME = " + thickness_stop_e0 + "  VALUE = " + thickness_stop_e0,
                   "       TIME =     0.10000E+01  VALUE =     0.50000E+01",
                   "       TIME =     0.10000E+01  VALUE =     0.40000E+01",
                   "       TIME =     0.22500E+01  VALUE =     0.80000E+01",
                   "   DEFINITION: OUT  LTYPE=3  STYPE : STRES NUMPTS =    2",
                   "       TIME = " + thickness_stop_e0 + "  VALUE =     0.10000E+01",
                   "       TIME =     0.40000E+01  VALUE =     0.30000E+01",
                   "    DEFINITION: CONST   LTYPE=1  CONST=     0.75000E+01",
                   "   DEFINITION: EARLY  LTYPE=3  STYPE : VELOC NUMPTS =    2",
                   "       TIME = " + thickness_stop_e0 + "  VALUE =     0.10000E+01",
                   "       TIME =     0.50000E+00  VALUE =     0.20000E+01",
                   " END_CURVE_DEFINITION",
                   " END_STRATEGY",
                   " END_DATA"}));
}

TEST_F(ThicknessStopFile, OutputTimesBeforeTheStopAndASingleOutputTime) {
  output_times({0.2, 0.5});
  modcur_write(1.0, 2.0, 1, 20.0);
  lines l = tk::lines_of(nst());
  // Both output times lie before the stop, so no TOUTP line stands between TOUTD and END_CONTROL.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 12, l.begin() + 15),
            (lines{"     TOUTD :     0.12500E+00 /", " END_CONTROL", "$" + std::string(79, '*')}));
  // A single value is divided by f.
  output_times({0.4});
  modcur_write(1.0, 2.0, 1, 20.0);
  l = tk::lines_of(nst());
  // 0.4 / 0.8 = 0.5: a lone value is kept although it is smaller than the stop time. Finding it at
  // this index also shows that a new call replaces the file instead of appending to it.
  EXPECT_EQ(l[13], "     TOUTP :     0.50000E+00 /");
  // Without output by time there is no OUTPUT line.
  outp_db::postype = "C";
  modcur_write(1.0, 2.0, 1, 20.0);
  l = tk::lines_of(nst());
  EXPECT_EQ(l[10], "     ENDTM :     0.22500E+01");
  EXPECT_EQ(l[11], " END_CONTROL");
}

// With 100 % the factor f is 0 and the stretched times (t - 1) / f would have no value; the
// refusal must leave no file behind.
TEST_F(ThicknessStopFile, AReductionOf100PercentOrMoreIsRefused) {
  const tk::stop_info s = tk::catch_stop([] { modcur_write(1.0, 2.0, 1, 100.0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(deck.run_log().find("MODCUR: A REDUCTION OF 100 % OR MORE IS NOT POSSIBLE"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(nst()));
}

TEST_F(ThicknessStopFile, ACurveOfManyPairsIsWrittenWhole) {
  // 600 pairs (1200 values) of a velocity curve, t = k, v = 1: with the two
  // pairs the stop adds the list holds 602 pairs.
  std::vector<double> v = {3, -1, 0, 599, 1};
  for (int k = 0; k < 600; ++k) v.insert(v.end(), {double(k), 1.0});
  // Drops the five curves of SetUp so that LONG is the first definition in the file. The table is
  // packed again below because it still describes the old list.
  curv_db::dalloc_cur(curv_db::headcp, curv_db::tailcp);
  thickness_stop_curve("LONG", v);
  curv_db::gen_curpa();
  outp_db::postype = "C";
  // The stop at 10.5 falls between the samples 10 and 11, so both pairs of the velocity jump
  // (value 1, then 0.8) are additions: 600 + 2 = 602.
  modcur_write(10.5, 20.0, 1, 20.0);
  const lines l = tk::lines_of(nst());
  EXPECT_EQ(l[15], "   DEFINITION: LONG  LTYPE=3  STYPE : VELOC NUMPTS =  602");
  // The last pair: 599 -> 10.5 + (599 - 10.5) / 0.8 = 746.125, value 0.8.
  EXPECT_EQ(l[15 + 602], "       TIME =     0.74612E+03  VALUE =     0.80000E+00");
  EXPECT_EQ(l[15 + 603], " END_CURVE_DEFINITION");
}
