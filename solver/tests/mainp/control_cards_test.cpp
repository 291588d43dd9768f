// The control block of a strategy: the cards of a first strategy with their
// listing and messages, what a later strategy keeps and changes, the
// complete-output interval list, the pseudo-static parameters and every stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autoClosing/mautoclosing.h"
#include "autoNormals/mautonormals.h"
#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/contol.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "outputVariables/moutputvariables.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The cards of a first strategy that the tests vary one at a time.
const std::string control3d = "CONTROL_DATA, NDIME=3, NDOFN=3\n";
// This card and the next hold just the compulsory keyword of their block: without ENDTM or TOUTD a
// first strategy stops. Whatever else a test finds after them is therefore a default.
const std::string time1 = "TIME_DATA, ENDTM=1.0\n";
const std::string output1 = "OUTPUT, TOUTD=0.1\n";

// Copies a 1-based array into a vector, so that a whole list can be compared, and printed on
// failure, in one step.
std::vector<double> entries(const rvec& v) {
  std::vector<double> r;
  for (int i = 1; i <= v.size(); ++i) r.push_back(v(i));
  return r;
}

// Runs over the full size of the array, not over nskip, so unfilled slots show up as empty
// strings.
std::vector<std::string> names(const farray<std::string, 1>& v) {
  std::vector<std::string> r;
  for (int i = 1; i <= v.size(); ++i) r.push_back(v(i));
  return r;
}

// The whole line has to match, leading and trailing blanks included. This is how the tests pin
// down the columns of the listing.
bool has_line(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// Index of the first line that begins with text, lines.size() when none.
std::size_t line_starting(const std::vector<std::string>& lines, const std::string& text) {
  // With 0 as its start position rfind can match only at the beginning of the line, so text
  // further in does not count.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(text, 0) == 0) return i;
  // The size is not a valid index, so callers compare the result with it before they use the line.
  return lines.size();
}

// A deck that goes on after the control block, as a data file does.
struct block : tk::card_deck {
  // The added card gives a block that lacks END_CONTROL something definite to run into, which the
  // Stops test relies on. The text passed in must end with a line break, or its last card would
  // merge with END_STRATEGY.
  explicit block(const std::string& text) : tk::card_deck(text + "END_STRATEGY\n") {}
};

// Runs contol on a deck and reports a stop.
tk::stop_info run(const std::string& deck_text, const char* actio = "NEW") {
  // The deck lives only as long as this call. A test that wants the listing, the run log or the
  // next card keeps a block of its own instead.
  block deck(deck_text);
  return tk::catch_stop([&] { contol(actio); });
}

TEST(ControlCards, FirstStrategyWithEveryCard) {
  // A backslash at the end of a deck line carries the card on to the next line, so COUPLE and
  // RLENG still belong to CONTROL_DATA. DTSCAL and TDTSCA are set high enough to raise both
  // warnings checked below.
  block deck(
      "CONTROL_DATA, NDIME=3, NDOFN=3, NEULR=1, APNLT, ACOFF, ANORM, ACLOS, OTPTV, \\\n"
      "  COUPLE, NDOFT=1, RLENG=0.002\n"
      "SKIP_NAMES, NSKIP=2\n"
      "  ELSNAM='tool'\n"
      "  ELSNAM=3\n"
      "END_SKIP_NAMES\n"
      "TIME_DATA, ENDTM=0.5, DTSCAL=0.95, DTUSER=1.0E-6, \\\n"
      "  MSCALE=10, TSCALE=2, VEFAC=0.5\n"
      "OUTPUT, TOUTD=0.01, TOUTP=0.1 0.2 0.5, IWRIT=1, IENER=1, ONACCE\n"
      "ACCELEROGRAM, DTREC=0.01, NACCE=5, IFIXD=3, IFUNC=0\n"
      "THERMAL, TDTUSE=0, TDTSCA=0.85, TMSCAL=2, AUTOSC, TREF=300, TINI=20\n"
      "END_CONTROL\n"
      "NEXT_CARD\n");
  const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
  ASSERT_FALSE(s.stopped) << s.message;

  // CONTROL
  EXPECT_EQ(ctrl_db::ndime, 3);
  EXPECT_EQ(ctrl_db::ndofn, 3);
  EXPECT_EQ(ctrl_db::neulr, 9);  // nodal systems of a 3-D model take nine values
  EXPECT_TRUE(ctrl_db::flag_autopnlt);
  EXPECT_TRUE(ctrl_db::autocff);
  EXPECT_TRUE(mautonormals::autonormals.isactive());
  EXPECT_TRUE(mautoclosing::autoclosing.isactive());
  EXPECT_TRUE(moutputvariables::isactive_outputvariables());
  EXPECT_TRUE(ctrl_db::therm);
  EXPECT_EQ(ctrl_db::ndoft, 1);
  // No word on the card asks for this switch. It starts on, which is why RLENG=0.002 is taken
  // here, and OFFAEM turns it off.
  EXPECT_TRUE(ctrl_db::aemsc);
  EXPECT_EQ(ctrl_db::rleng, 0.002);
  // SKIP_NAMES: a number after ELSNAM names the set ESET and its digits
  EXPECT_EQ(outp_db::nskip, 2);
  // The quoted name keeps its lower case. The bare 3 is filled up to three digits and gives
  // ESET003.
  EXPECT_EQ(names(outp_db::skipnames), (std::vector<std::string>{"tool", "ESET003"}));
  // TIME
  EXPECT_FALSE(gvar_db::static_);
  EXPECT_EQ(ctrl_db::begtm, 0.0);
  EXPECT_EQ(ctrl_db::endtm, 0.5);
  EXPECT_EQ(ctrl_db::dtscal, 0.95);  // kept, with a warning
  EXPECT_EQ(ctrl_db::dtuser, 1.0e-6);
  EXPECT_EQ(ctrl_db::dtime, 1.0e-6);  // a positive DTUSER is the increment at once
  EXPECT_EQ(ctrl_db::ncdlt, 100);     // and the critical increment still bounds it
  EXPECT_EQ(ctrl_db::mscal, 10.0);
  EXPECT_EQ(ctrl_db::tscal, 2.0);
  EXPECT_EQ(ctrl_db::vefac, 0.5);
  // OUTPUT
  EXPECT_EQ(outp_db::postype, "T");
  EXPECT_EQ(outp_db::ncdis, 0);
  EXPECT_EQ(outp_db::toutd, 0.01);
  // The first entry of toutp is the number of intervals that follow: 3, then 0.1, 0.2 and 0.5.
  EXPECT_EQ(entries(outp_db::toutp), (std::vector<double>{3, 0.1, 0.2, 0.5}));
  EXPECT_EQ(outp_db::iwrit, 1);
  EXPECT_EQ(outp_db::iener, 1);
  // The six entries exist because IENER is 1. Without it the array is empty, as the test of the
  // defaults shows.
  EXPECT_EQ(outp_db::energ.size(), 6);
  EXPECT_TRUE(outp_db::accel_writ);
  EXPECT_TRUE(outp_db::veloc_writ);  // accelerations bring the velocities with them
  // ACCELE: the table exists, zeroed, nacce by ndime
  EXPECT_EQ(ctrl_db::dtrec, 0.01);
  EXPECT_EQ(ctrl_db::nacce, 5);
  EXPECT_EQ(ctrl_db::ifixd, 3);
  EXPECT_EQ(ctrl_db::ifunc, 0);
  // These two checks use ASSERT because the loops below index the table up to 5 by 3 and must not
  // run on a smaller one.
  ASSERT_EQ(npo_db::acceg.size(1), 5);
  ASSERT_EQ(npo_db::acceg.size(2), 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(npo_db::acceg(i, j), 0.0);
  // THERM
  EXPECT_EQ(ctrl_db::tdtuse, 0.0);
  EXPECT_EQ(ctrl_db::tdtsca, 0.85);
  EXPECT_EQ(ctrl_db::tmscal, 2.0);
  EXPECT_TRUE(ctrl_db::ascal);
  EXPECT_EQ(ctrl_db::tref, 300.0);
  EXPECT_EQ(ctrl_db::initmp, 20.0);
  EXPECT_TRUE(ctrl_db::itemp);
  // No MESH_MODIFICATION block follows END_CONTROL in this deck, so both counts have to be zero.
  EXPECT_EQ(meshmo_db::r_nrfset, 0);
  EXPECT_EQ(meshmo_db::f_nrfset, 0);

  // The card after the block is handed back to the next reader.
  c_input::listen("TEST");
  // Words are compared without their underscores, so NEXT_CARD is read as NEXTCARD.
  EXPECT_EQ(lispa0::words(1), "NEXTCARD");

  // Screen and run log carry the information line and both warnings.
  const std::string info = "INFO: Reference side length:  rleng =   2.0000E-03 m";
  EXPECT_NE(s.screen.find(info), std::string::npos);
  EXPECT_NE(s.screen.find(" Warning: Scaling factor DTSCAL might be too HIGH"), std::string::npos);
  EXPECT_NE(s.screen.find(" Warning! Scaling factor TDTSCA might be too HIGH"), std::string::npos);
  const std::string log = deck.run_log();
  EXPECT_NE(log.find(info), std::string::npos);
  // The run log spells the warnings in capitals while the screen uses mixed case, so each place is
  // searched for its own wording.
  EXPECT_NE(log.find(" WARNING: Scaling factor DTSCAL might be too HIGH"), std::string::npos);
  EXPECT_NE(log.find(" WARNING! Scaling factor TDTSCA might be too HIGH"), std::string::npos);

  // The listing: the block headers in card order and the echo of each value.
  const std::vector<std::string> l = deck.listing();
  std::vector<std::size_t> at;
  for (const char* h : {"  C O N T R O L   P A R A M E T E R S ", "Type of analysis:", "      coupled thermo-mechanical",
                        "  S K I P   N A M E S    D A T A ", "  T I M E   P A R A M E T E R S ",
                        "  O U T P U T   P A R A M E T E R S ", "  A C C E L E R O G R A M  PARAMETERS ",
                        "  H E A T   T R A N S F E R   P A R A M E T E R S"}) {
    // A header that is missing gives l.size(), which the next check reports by name. The positions
    // are collected so that their order can be tested once after the loop.
    at.push_back(std::find(l.begin(), l.end(), h) - l.begin());
    EXPECT_LT(at.back(), l.size()) << h;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // An uncoupled run writes the kind of analysis on one line, a coupled one on two. As whole lines
  // are compared, the header found above cannot pass for this one.
  EXPECT_FALSE(has_line(l, "Type of analysis: mechanical"));
  // Echo lines: description (its flag dropped), dots to 40 columns, the
  // keyword in 7 columns, and the value as I12 or G14.5.
  EXPECT_TRUE(has_line(l, "         Number of coordinate Dimension ........ NDIME   =            3"));
  EXPECT_TRUE(has_line(l, "         Number of Degrees Of Freedom .......... NDOFN   =            3"));
  // From 0.1 upwards G14.5 writes a plain decimal and leaves four blanks where the exponent would
  // stand, as in 0.50000 here. Smaller values such as 1.0E-6 get the exponent. The trailing blanks
  // are part of the expected line.
  EXPECT_TRUE(has_line(l, "         Final Time ............................ ENDTM   =    0.50000    "));
  EXPECT_TRUE(has_line(l, "         SCAle fact. for DT in auto mode........ DTSCAL  =    0.95000    "));
  EXPECT_TRUE(has_line(l, "         Time Increment = 0.-> Auto calc........ DTUSER  =    0.10000E-05"));
  EXPECT_TRUE(has_line(l, "         Time SCALing factor for therm.ana...... TSCALE  =     2.0000    "));
  EXPECT_TRUE(has_line(l, "         History Output Interval  .............. TOUTD   =    0.10000E-01"));
  EXPECT_TRUE(has_line(l, "         Complete Output IntervaL .............. TOUTP   =    0.10000    "));
  EXPECT_TRUE(has_line(l, "            2.00000E-01   5.00000E-01"));  // the further intervals
  EXPECT_TRUE(has_line(l, "         Points in the Accelerogram ............ NACCE   =            5"));
  EXPECT_TRUE(has_line(l, "         Reference temperature ................. TREF    =     300.00    "));
  EXPECT_TRUE(has_line(l, "         Qty of skip names ..................... NSKIP   =            2"));
  // NTYPE belongs to 2-D problems only.
  EXPECT_EQ(line_starting(l, "         Problem type"), l.size());
}

TEST(ControlCards, LaterStrategyKeepsWhatItDoesNotName) {
  // The second strategy names just ENDTM, DTUSER and the travel output. Everything else checked
  // afterwards must either survive from the first strategy or fall back on purpose.
  block deck(control3d +
                     "SKIP_NAMES, NSKIP=1\n ELSNAM='blank'\nEND_SKIP_NAMES\n"
                     "TIME_DATA, ENDTM=0.5, DTSCAL=0.7, NCDLT=20, DTUSER=1.0E-6, \\\n"
                     "  MSCALE=10, TSCALE=2, VEFAC=0.5\n"
                     "OUTPUT, TOUTD=0.01, TOUTP=0.1 0.2, IWRIT=0, IENER=1\n"
                     "ACCELEROGRAM, DTREC=0.01, NACCE=4\n"
                     "END_CONTROL\n"
                     // second strategy
                     "TIME_DATA, ENDTM=1.0, DTUSER=2.0E-6\n"
                     "OUTPUT, DOUTD=0.5, POINT=12, DOF=2\n"
                     "END_CONTROL\n"
                     "NEXT_CARD\n");
  // Both calls read the same deck. The first one ends at its END_CONTROL and the second goes on
  // from there, so a failure here would make the rest meaningless.
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  ctrl_db::ttime = 0.5;  // where the first strategy ended
  // A mark in the table. It must be gone after the second call even though that strategy has no
  // ACCELEROGRAM card and nacce stays 4.
  npo_db::acceg(2, 1) = 7.0;
  const tk::stop_info s = tk::catch_stop([] { contol("NSTRA0"); });
  ASSERT_FALSE(s.stopped) << s.message;

  EXPECT_EQ(ctrl_db::ndime, 3);
  EXPECT_EQ(ctrl_db::begtm, 0.5);
  EXPECT_EQ(ctrl_db::endtm, 1.0);
  EXPECT_EQ(ctrl_db::dtscal, 0.7);
  EXPECT_EQ(ctrl_db::ncdlt, 20);
  EXPECT_EQ(ctrl_db::dtuser, 2.0e-6);
  EXPECT_EQ(ctrl_db::dtime, 2.0e-6);
  EXPECT_EQ(ctrl_db::mscal, 10.0);
  EXPECT_EQ(ctrl_db::tscal, 1.0);  // TSCALE does not carry over
  EXPECT_EQ(ctrl_db::vefac, 0.5);
  EXPECT_EQ(outp_db::postype, "D");
  // Node and direction are packed into one number, 10 * POINT + DOF: 10 * 12 + 2 = 122.
  EXPECT_EQ(outp_db::ncdis, 122);
  EXPECT_EQ(outp_db::toutd, 0.5);
  // The list of the first strategy is kept although the output now follows the travel of a node
  // instead of time, because the new card gives no complete-output interval.
  EXPECT_EQ(entries(outp_db::toutp), (std::vector<double>{2, 0.1, 0.2}));
  EXPECT_EQ(outp_db::iwrit, 0);
  EXPECT_EQ(outp_db::iener, 1);
  EXPECT_EQ(outp_db::energ.size(), 6);
  EXPECT_EQ(names(outp_db::skipnames), (std::vector<std::string>{"blank"}));
  EXPECT_EQ(ctrl_db::dtrec, 0.01);
  EXPECT_EQ(ctrl_db::nacce, 4);
  ASSERT_EQ(npo_db::acceg.size(1), 4);
  EXPECT_EQ(npo_db::acceg(2, 1), 0.0);  // recreated for the strategy

  // The larger user increment is reported before it replaces the old one.
  const std::vector<std::string> l = deck.listing();
  const std::size_t w = line_starting(l, "  W A R N I N G   DTIME modified by user");
  // Asking for w + 1 covers two cases at once: the warning was not found, or it is the last line
  // and has no values below it.
  ASSERT_LT(w + 1, l.size());
  EXPECT_EQ(l[w + 1], "  DTUSER:  2.0000E-06 Old_DTIME:  1.0000E-06");
  EXPECT_NE(s.screen.find("  W A R N I N G   DTIME modified by user"), std::string::npos);
  // Later strategies echo their defaults without the compulsory flag.
  EXPECT_TRUE(has_line(l, "         History Output Travel Interval ........ DOUTD   =    0.50000    "));

  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXTCARD");
}

TEST(ControlCards, LaterStrategyWithoutCards) {
  // The second END_CONTROL is the whole control block of the later strategy. A first strategy
  // without TIME or OUTPUT cards stops, whereas a later one runs on with the values it has.
  block deck(control3d + time1 + output1 + "END_CONTROL\nEND_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  const tk::stop_info s = tk::catch_stop([] { contol("NSTRA0"); });
  EXPECT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(ctrl_db::endtm, 1.0);
  EXPECT_EQ(outp_db::toutd, 0.1);
}

TEST(ControlCards, FirstStrategyEndsOnceEveryBlockIsGiven) {
  // Without END_CONTROL the card after the fifth block belongs to the next reader.
  block deck(control3d + time1 + output1 + "ACCELEROGRAM, DTREC=0.1, NACCE=2\nTHERMAL\nGEOMETRY\nMESH\n");
  // CONTROL, TIME, OUTPUT, ACCELEROGRAM and THERMAL make the five blocks. Once all are in, no
  // END_CONTROL is needed.
  const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
  ASSERT_FALSE(s.stopped) << s.message;
  c_input::listen("TEST");
  // Finding MESH here would mean that the control block had swallowed a card too many.
  EXPECT_EQ(lispa0::words(1), "GEOMETRY");
  // Without the coupled analysis a THERM card still marks temperatures.
  EXPECT_TRUE(ctrl_db::itemp);
  EXPECT_TRUE(has_line(deck.listing(), "Type of analysis: mechanical"));
}

TEST(ControlCards, DefaultsOfAFirstStrategy) {
  block deck(control3d + time1 + output1 + "END_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  EXPECT_EQ(ctrl_db::dtscal, 0.8);
  EXPECT_EQ(ctrl_db::ncdlt, 100);  // automatic increment, recomputed every 100 steps
  EXPECT_EQ(ctrl_db::mscal, 1.0);
  EXPECT_EQ(ctrl_db::tscal, 1.0);
  EXPECT_EQ(ctrl_db::tdtsca, 0.75);
  EXPECT_EQ(ctrl_db::tmscal, 1.0);
  // The values of the thermal block are set even though this deck has no THERMAL card, so later
  // code does not find them undefined.
  EXPECT_EQ(ctrl_db::tref, 293.0);
  EXPECT_FALSE(ctrl_db::therm);
  EXPECT_FALSE(ctrl_db::itemp);
  EXPECT_EQ(ctrl_db::neulr, 0);
  EXPECT_EQ(outp_db::iwrit, 1);
  EXPECT_EQ(outp_db::iener, 0);
  EXPECT_EQ(outp_db::energ.size(), 0);
  EXPECT_EQ(outp_db::nskip, 0);
  // One slot is there although nskip is 0, so the size of the array does not tell how many names
  // were given.
  EXPECT_EQ(outp_db::skipnames.size(), 1);
  // No ACCELE card: one sample, no excitation.
  EXPECT_EQ(ctrl_db::dtrec, 0.0);
  EXPECT_EQ(ctrl_db::nacce, 1);
  EXPECT_EQ(ctrl_db::ifixd, 0);
  EXPECT_EQ(ctrl_db::ifunc, 1);
  EXPECT_EQ(npo_db::acceg.size(1), 1);
  EXPECT_EQ(npo_db::acceg.size(2), 3);
  // No complete-output keyword: one interval of 1.0.
  EXPECT_EQ(entries(outp_db::toutp), (std::vector<double>{1, 1.0}));
  EXPECT_FALSE(outp_db::accel_writ);
  EXPECT_FALSE(outp_db::veloc_writ);
  EXPECT_TRUE(outp_db::thick3d);
  EXPECT_TRUE(outp_db::tfdpost);
}

TEST(ControlCards, TwoDimensionalProblem) {
  struct row {
    std::string card;
    int ntype, neulr;
  };
  // The first row leaves NTYPE out and gets 3, and its NEULR=1 stays 1, where a 3-D model turns it
  // into 9. The second row gives NTYPE and leaves NEULR out, which means 0.
  for (const row& r : {row{"CONTROL_DATA, NDIME=2, NDOFN=2, NEULR=1\n", 3, 1},
                       row{"CONTROL_DATA, NDIME=2, NDOFN=3, NTYPE=1\n", 1, 0}}) {
    block deck(r.card + time1 + output1 + "END_CONTROL\n");
    ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped) << r.card;
    EXPECT_EQ(ctrl_db::ntype, r.ntype) << r.card;
    EXPECT_EQ(ctrl_db::neulr, r.neulr) << r.card;
    // The columns follow NDIME and not NDOFN: the second row has three degrees of freedom and
    // still gets two.
    EXPECT_EQ(npo_db::acceg.size(2), 2);
  }
}

TEST(ControlCards, MassScalingByReferenceLength) {
  // RLENG is given on purpose together with OFFAEM, so that the zero found below shows the value
  // was ignored and not merely absent.
  block deck("CONTROL_DATA, NDIME=3, NDOFN=3, OFFAEM, RLENG=0.5\n" + time1 + output1 + "END_CONTROL\n");
  const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_FALSE(ctrl_db::aemsc);
  EXPECT_EQ(ctrl_db::rleng, 0.0);  // read only while the scaling is on
  EXPECT_EQ(s.screen.find("INFO: Reference side length"), std::string::npos);
}

TEST(ControlCards, TimeStepControl) {
  struct row {
    std::string time_card;
    double dtscal;
    int ncdlt;
    double dtime;
    // Whether the screen must show the DTSCAL warning. The loop checks both ways, so a warning
    // that is not wanted fails as well.
    bool warning;
  };
  // A factor that is zero or negative becomes 0.9, while one left out becomes 0.8. The warning
  // comes at 0.95 but not yet at 0.9. DTUSER=0 leaves the increment automatic, so dtime stays 0,
  // whereas 3E-6 is taken at once.
  const row rows[] = {
      {"TIME, ENDTM=1, DTSCAL=0", 0.9, 100, 0.0, false},
      {"TIME, ENDTM=1, DTSCAL=-0.5", 0.9, 100, 0.0, false},
      {"TIME, ENDTM=1, DTSCAL=0.95", 0.95, 100, 0.0, true},
      {"TIME, ENDTM=1, DTSCAL=0.9", 0.9, 100, 0.0, false},
      {"TIME, ENDTM=1, DTUSER=0, NCDLT=5", 0.8, 5, 0.0, false},
      {"TIME, ENDTM=1, DTUSER=3E-6", 0.8, 100, 3e-6, false},
  };
  for (const row& r : rows) {
    block deck(control3d + r.time_card + "\n" + output1 + "END_CONTROL\n");
    const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
    ASSERT_FALSE(s.stopped) << r.time_card << ": " << s.message;
    EXPECT_EQ(ctrl_db::dtscal, r.dtscal) << r.time_card;
    EXPECT_EQ(ctrl_db::ncdlt, r.ncdlt) << r.time_card;
    EXPECT_EQ(ctrl_db::dtime, r.dtime) << r.time_card;
    EXPECT_EQ(s.screen.find("DTSCAL might be too HIGH") != std::string::npos, r.warning) << r.time_card;
    // The listing echoes the factor used, once.
    const std::vector<std::string> l = deck.listing();
    // Only the three factors of the table are spelt out here. A new row with another dtscal needs
    // its own text, as it would otherwise be looked up as 0.80000.
    const std::string echo = "         SCAle fact. for DT in auto mode........ DTSCAL  =    " +
                             std::string(r.dtscal == 0.95 ? "0.95000" : r.dtscal == 0.9 ? "0.90000" : "0.80000") +
                             "    ";
    // For DTSCAL=0 the line must show 0.90000, the factor put in its place, and not the zero from
    // the card.
    EXPECT_EQ(std::count(l.begin(), l.end(), echo), 1) << r.time_card;
  }
}

TEST(ControlCards, ThermalStepScale) {
  struct row {
    std::string card;
    double tdtsca;
    bool warning;
  };
  // A zero and a missing TDTSCA both end at 0.75, unlike DTSCAL, where the two cases differ. At
  // 0.8 there is no warning yet; at 0.85 there is.
  for (const row& r : {row{"THERMAL, TDTSCA=0", 0.75, false}, row{"THERMAL, TDTSCA=0.85", 0.85, true},
                       row{"THERMAL, TDTSCA=0.8", 0.8, false}, row{"THERMAL", 0.75, false}}) {
    // COUPLE makes the THERMAL card compulsory, so it is present in every row, the last time
    // without any value. NDOFT can be left out.
    block deck("CONTROL_DATA, NDIME=3, NDOFN=3, COUPLE\n" + time1 + output1 + r.card + "\nEND_CONTROL\n");
    const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
    ASSERT_FALSE(s.stopped) << r.card << ": " << s.message;
    EXPECT_EQ(ctrl_db::tdtsca, r.tdtsca) << r.card;
    EXPECT_EQ(s.screen.find("TDTSCA might be too HIGH") != std::string::npos, r.warning) << r.card;
  }
}

TEST(ControlCards, CompleteOutputIntervals) {
  struct row {
    std::string card;
    std::vector<double> toutp;
    double toutd;
  };
  // In the second row 0.1 and 0.2 are stored, the zero closes the list and 0.5 is dropped, which
  // gives {2, 0.1, 0.2}. A zero in first place cannot close an empty list and becomes 1.0 instead.
  // The last row shows the travel keywords following the same rules.
  const row rows[] = {
      {"OUTPUT, TOUTD=0, TOUTP=0.1 0.2 0.5", {3, 0.1, 0.2, 0.5}, 1.0},  // a zero history interval is 1.0
      {"OUTPUT, TOUTD=0.1, TOUTP=0.1 0.2 0 0.5", {2, 0.1, 0.2}, 0.1},   // a zero ends the list
      {"OUTPUT, TOUTP=0.3 0.4, TOUTD=0.2", {2, 0.3, 0.4}, 0.2},         // a word ends the list
      {"OUTPUT, TOUTD=0.1, TOUTP=0", {1, 1.0}, 0.1},                    // the first interval is never 0
      {"OUTPUT, TOUTD=0.1, TOUTP=0.25", {1, 0.25}, 0.1},
      {"OUTPUT, POINT=7, DOF=1, DOUTD=2, DOUTP=0.5 1.5", {2, 0.5, 1.5}, 2.0},
  };
  for (const row& r : rows) {
    block deck(control3d + time1 + r.card + "\nEND_CONTROL\n");
    const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
    ASSERT_FALSE(s.stopped) << r.card << ": " << s.message;
    EXPECT_EQ(entries(outp_db::toutp), r.toutp) << r.card;
    EXPECT_EQ(outp_db::toutd, r.toutd) << r.card;
  }
}

TEST(ControlCards, LaterCompleteOutputDefaultsToTheCurrentInterval) {
  block deck(control3d + time1 + "OUTPUT, TOUTD=0.1, TOUTP=0.4 0.6\nEND_CONTROL\n" +
                     "OUTPUT, TOUTP=0, TOUTD=0.3\nEND_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  ASSERT_FALSE(tk::catch_stop([] { contol("NSTRA0"); }).stopped);
  // The zero is replaced by 1.0 in a later strategy too. Neither the earlier 0.4 nor the new TOUTD
  // of 0.3 is used, and the list shrinks from two intervals to one.
  EXPECT_EQ(entries(outp_db::toutp), (std::vector<double>{1, 1.0}));
  EXPECT_EQ(outp_db::toutd, 0.3);
}

TEST(ControlCards, PostProcessingSwitches) {
  struct row {
    std::string words;
    bool accel, veloc;
  };
  // An OFF word beats the ON word of the same quantity. Velocities are also tied to the
  // accelerations: with ONACCE they are written in spite of OFFVEL, but when OFFACC cancels ONACCE
  // neither is written.
  for (const row& r : {row{"ONACCE", true, true}, row{"ONACCE, OFFACC", false, false}, row{"ONVELO", false, true},
                       row{"ONVELO, OFFVEL", false, false}, row{"ONACCE, OFFVEL", true, true},
                       row{"OFFACC, ONVELO", false, true}}) {
    block deck(control3d + time1 + "OUTPUT, TOUTD=0.1, " + r.words + "\nEND_CONTROL\n");
    ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped) << r.words;
    EXPECT_EQ(outp_db::accel_writ, r.accel) << r.words;
    EXPECT_EQ(outp_db::veloc_writ, r.veloc) << r.words;
  }
  // Both switches start on, as the test of the defaults shows, so only their OFF words change
  // anything.
  block deck(control3d + time1 + "OUTPUT, TOUTD=0.1, OFFTHI, OFFTFD\nEND_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  EXPECT_FALSE(outp_db::thick3d);
  EXPECT_FALSE(outp_db::tfdpost);
}

TEST(ControlCards, OutputDrivenByACurve) {
  // The OUTPUT card names the curve and the CURVE_DATA card right below it defines that curve, so
  // the two must stay together in this order.
  block deck(control3d + time1 + "OUTPUT, COUTD=0.05, COUTP=0.2 0.4, CURVE='punch_travel'\n" +
             "CURVE_DATA, LTYPE=12, TANGT=2\nEND_CONTROL\n");
  const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(outp_db::postype, "C");
  // Takes the place of the packed node and direction, since no node drives this output.
  EXPECT_EQ(outp_db::ncdis, -1);
  EXPECT_EQ(outp_db::cname, "punch_travel");
  EXPECT_EQ(outp_db::toutd, 0.05);
  EXPECT_EQ(entries(outp_db::toutp), (std::vector<double>{2, 0.2, 0.4}));
  // The driving curve is read right after the OUTPUT card, for control use.
  ASSERT_EQ(curv_db::nlcur, 1);
  // The name comes from the CURVE keyword of the OUTPUT card; the CURVE_DATA card carries none.
  // The count was asserted first because tailcp is dereferenced here.
  EXPECT_EQ(curv_db::tailcp->name, "punch_travel");
  EXPECT_EQ(curv_db::tailcp->vec(1), 12.0);
  EXPECT_EQ(curv_db::tailcp->vec(2), 0.0);
  EXPECT_TRUE(has_line(deck.listing(), "         Complete Output Curve IntervaL ........ COUTP   =    0.20000    "));
}

TEST(ControlCards, PseudoStaticParameters) {
  // The STATIC card stands in for the TIME card, so no TIME block is missed. Only ENDTM, MITER and
  // TOLER are given, and most values below are defaults.
  block deck(control3d + "STATIC, ENDTM=2, MITER=2000, TOLER=0.02\n" +
                     "OUTPUT, TOUTD=0.1, POINT=5, DOF=3, CPOINT=8\nEND_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  EXPECT_TRUE(gvar_db::static_);
  EXPECT_EQ(ctrl_db::endtm, 2.0);
  EXPECT_FALSE(static_db::spback);
  EXPECT_EQ(static_db::miter, 2000);
  EXPECT_EQ(static_db::ittol, 1);
  EXPECT_EQ(static_db::tol, 0.02);
  // Written as the same product rather than as 0.1, because the comparison is exact and a rounded
  // constant might differ in the last bit.
  EXPECT_EQ(static_db::tolm, 5.0 * 0.02);
  EXPECT_EQ(static_db::sstep, 10);
  EXPECT_EQ(static_db::fdamp, 1.4);
  EXPECT_FALSE(static_db::sstop);
  EXPECT_FALSE(static_db::autod);
  EXPECT_EQ(static_db::nides, 100);
  EXPECT_EQ(static_db::nperi, 200);
  EXPECT_EQ(static_db::ipred, 1);
  EXPECT_EQ(static_db::lovec, 0);
  EXPECT_EQ(static_db::nss, 2);
  EXPECT_EQ(static_db::nds, 5);
  EXPECT_EQ(static_db::pmin, 1);
  EXPECT_EQ(static_db::pmax, 2000);
  // Packed in the same way as ncdis: 10 * 8 + 3 = 83.
  EXPECT_EQ(static_db::pcont, 83);  // CPOINT 8 with the DOF of the output control
  // The explicit time parameters are not read: NCDLT stays as it was.
  EXPECT_EQ(ctrl_db::ncdlt, 0);
}

TEST(ControlCards, SpringbackFixesTheRelaxationParameters) {
  // Here the static run is asked for by a word on the TIME card. SSTEP=7, STOP=0 and AUTODA are
  // given in order to be overruled: spring-back holds sstep at 1, sstop on and autod off whatever
  // the card says.
  block deck(control3d + "TIME, STATIC, SPRING, ENDTM=2, MITER=2345, SSTEP=7, LVSET=-2, STOP=0, AUTODA\n" +
                     output1 + "END_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  EXPECT_TRUE(gvar_db::static_);
  EXPECT_TRUE(static_db::spback);
  // MITER is 2345 so that the division shows: 2345 / 100 gives 23 and 2345 / 10 gives 234, the
  // fractions being cut off.
  EXPECT_EQ(static_db::nides, 23);
  EXPECT_EQ(static_db::nperi, 234);
  EXPECT_EQ(static_db::sstep, 1);
  EXPECT_EQ(static_db::fdamp, 1.0);
  EXPECT_TRUE(static_db::sstop);
  EXPECT_FALSE(static_db::autod);
  EXPECT_EQ(static_db::ipred, 1);
  EXPECT_EQ(static_db::lovec, 1);
  EXPECT_EQ(static_db::nss, 1);
  EXPECT_EQ(static_db::nds, 1);
  EXPECT_EQ(static_db::pcont, 3);  // control point of the output: node 0, direction ndime
}

TEST(ControlCards, SkipListEndsAtEndControl) {
  // END_CONTROL stands where END_SKIP_NAMES would, and closes the skip list and the control block
  // together. The card without ELSNAM is passed over and takes no slot, so of the three announced
  // the last stays empty.
  block deck(control3d + time1 + output1 + "SKIP_NAMES, NSKIP=3\n ELSNAM='a'\n OTHER\n ELSNAM='b'\nEND_CONTROL\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  EXPECT_EQ(names(outp_db::skipnames), (std::vector<std::string>{"a", "b", ""}));
}

TEST(ControlCards, MeshModificationBlockIsHandedOn) {
  // The block stands behind END_CONTROL, so contol has to look one card past its own end. It takes
  // that card up when it is MESH_MODIFICATION; another card, such as NEXT_CARD in the first test,
  // goes back to the next reader.
  block deck(control3d + time1 + output1 +
             "END_CONTROL\nMESH_MODIFICATION\nREMESH\nREFSET='A'\nELMSIZ=1.0\nEND_REMESH\nEND_MESHMO\n");
  const tk::stop_info s = tk::catch_stop([] { contol("NEW"); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(meshmo_db::r_nrfset, 1);
  EXPECT_EQ(meshmo_db::r_elm_size, 1.0);
}

TEST(ControlCards, Stops) {
  struct row {
    std::string deck;
    const char* actio;
    std::string message;
  };
  const std::string out = output1 + "END_CONTROL\n";
  // Each row breaks one rule and leaves the others intact up to that point, since only the first
  // stop met is seen. Decks that stop at a card's own values need nothing after it. The last two
  // rows run into a strategy card while END_CONTROL is still awaited, once in a first strategy and
  // once in a later one.
  const row rows[] = {
      {control3d, "NSTRA0", "CONTOL: CONTROL Params cannot chang"},
      {time1 + out, "NEW", "CONTOL:  Specify CONTROL Parameters"},
      {control3d + out, "NEW", "CONTOL:  Specify TIME Parameters"},
      {control3d + time1 + "END_CONTROL\n", "NEW", "CONTOL:  Specify OUTPUT Parameters"},
      {"CONTROL_DATA, NDIME=3, NDOFN=4, COUPLE\n" + time1 + out, "NEW", "CONTOL:  Specify THERMAL Parameters"},
      {control3d + "SKIP_NAMES, NSKIP=1\n ELSNAM='a'\n ELSNAM='b'\nEND_SKIP_NAMES\n", "NEW",
       "CONTOL: qty of skip sets exceded NSKIP"},
      {control3d + time1 + "OUTPUT, COUTD=0.1\nEND_CONTROL\n", "NEW", " CURVE key word is compulsory"},
      {control3d + time1 + "OUTPUT, DOUTD=0.1\nEND_CONTROL\n", "NEW", "CONTOL: check POINT and DOF"},
      {control3d + time1 + "OUTPUT, POINT=3, DOF=1, TOUTD=0.1, DOUTD=0.1\nEND_CONTROL\n", "NEW",
       "CONTOL: check output control pars"},
      {control3d + "TIME, DTSCAL=0.5\n" + out, "NEW", "GETINT: COMPULSORY PARAM. NOT FOUND: ENDTM (Final Time) ON THE CARD \"TIME, DTSCAL=0.5\""},  // ENDTM
      {control3d + time1 + "OUTPUT, IWRIT=1\nEND_CONTROL\n", "NEW", "GETINT: COMPULSORY PARAM. NOT FOUND: TOUTD (History Output Interval) ON THE CARD \"OUTPUT, IWRIT=1\""},
      {"CONTROL_DATA, NDOFN=3\n", "NEW", "GETINT: COMPULSORY PARAM. NOT FOUND: NDIME (Number of coordinate Dimension) ON THE CARD \"CONTROL_DATA, NDOFN=3\""},
      {"CONTROL_DATA, NDIME=4, NDOFN=3\n", "NEW", "CONTOL: NDIME must be 2 or 3"},
      {"CONTROL_DATA, NDIME=3, NDOFN=0\n", "NEW", "CONTOL: NDOFN must be positive"},
      {"CONTROL_DATA, NDIME=3, NDOFN=3, COUPLE, NDOFT=0\n", "NEW", "CONTOL: NDOFT must be positive"},
      {control3d + "SKIP_NAMES, NSKIP=-1\n", "NEW", "CONTOL: NSKIP must not be negative"},
      {control3d + "ACCELEROGRAM, DTREC=0.1, NACCE=0\n", "NEW", "CONTOL: NACCE must be positive"},
      {control3d + "ACCELEROGRAM, DTREC=0, NACCE=3\n", "NEW", "CONTOL: DTREC must be positive"},
      {control3d + time1, "NEW", "CONTOL: END_CONTROL CARD EXPECTED"},  // END_STRATEGY met
      {time1 + "NEW_STRATEGY\n", "NSTRA0", "CONTOL: END_CONTROL CARD EXPECTED"},
  };
  for (const row& r : rows) {
    const tk::stop_info s = run(r.deck, r.actio);
    EXPECT_TRUE(s.stopped) << r.deck;
    // The texts are compared letter by letter, including the quoted card, so rewording a message
    // in the program means changing its row here.
    EXPECT_EQ(s.message, r.message) << r.deck;
  }
}

TEST(ControlCards, LaterControlCardStopsWithTheCard) {
  block deck(control3d + time1 + output1 + "END_CONTROL\n" + "CONTROL_DATA, NDIME=2, NDOFN=2\n");
  ASSERT_FALSE(tk::catch_stop([] { contol("NEW"); }).stopped);
  // The same card would be accepted under NEW. It is refused because this call continues a problem
  // whose dimensions are already in use.
  const tk::stop_info s = tk::catch_stop([] { contol("NSTRA0"); });
  ASSERT_TRUE(s.stopped);
  const std::string log = deck.run_log();
  EXPECT_NE(log.find("CONTOL: CONTROL Params cannot chang"), std::string::npos);
  // The log must name the offending card as well as the cause, so that a user can find it in the
  // data file.
  EXPECT_NE(log.find("LAST CARD READ"), std::string::npos);
  EXPECT_EQ(ctrl_db::ndime, 3);  // nothing of the refused card was taken
}

}  // namespace
