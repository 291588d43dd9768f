// Keyword getters: prefix lookup, values and defaults, the echo lines of the
// listing byte for byte, and the stop of a missing compulsory keyword.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;
// The count must not be negative, because the string constructor takes it as an unsigned size.
std::string blanks(int n) { return std::string(n, ' '); }

}  // namespace

TEST(CardGetters, LookupMatchesTheFirstSixCharactersAsAPrefix) {
  // The slash joins both lines into one card, so positions run on across the break: NDIME 1, XMIN
  // 2, X 3, NCONTACT 4, NEW_STRATEGY 5, TRUNC 6.
  tk::card_deck deck(
      "NDIME = 3, XMIN = 1, X = 2, NCONTACT 4 /\n"
      "NEW_STRATEGY, TRUNC -2.7\n");
  c_input::listen("TESTER");
  int pos = -1;
  double value = -1;
  EXPECT_TRUE(c_input::exists("NCONT", pos, value));  // a longer word matches
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(value, 4);
  // The reader drops the underscore from the card's word, which is then matched as NEWSTR. Keys
  // get no such treatment, so NEW_ST below finds nothing.
  EXPECT_TRUE(c_input::exists("NEWSTR", pos));
  EXPECT_EQ(pos, 5);
  EXPECT_TRUE(c_input::exists("NEWSTRATEGYX"));  // only six characters count
  EXPECT_FALSE(c_input::exists("NEW_ST"));
  EXPECT_FALSE(c_input::exists("NDIMEN"));  // the word is shorter than the key
  // Reset to a value no lookup returns, to show that a failed lookup leaves the caller's position
  // untouched.
  pos = -1;
  EXPECT_FALSE(c_input::exists("ABSENT", pos));
  EXPECT_EQ(pos, -1);
  // The key X is a prefix of XMIN at position 2, so that value wins over the exact word X at
  // position 3. Short keys therefore depend on the order of the card.
  EXPECT_EQ(c_input::getint("X", 0, " -"), 1);  // XMIN comes first
  EXPECT_EQ(c_input::getint("TRUNC ", 0, " -"), -2);  // toward zero
  // A description that begins with blank and minus suppresses the echo, and the plain lookups
  // print nothing either.
  EXPECT_TRUE(deck.listing().empty());
}

TEST(CardGetters, GetintAndGetreaEchoAlignedLines) {
  // The first character of a description says whether the keyword is compulsory (an exclamation
  // mark) or optional (a blank). A minus in second place hides the echo line.
  tk::card_deck deck("NDIME = 3, DTSCAL 0.5, TOL 1.0E-3, BIG 123456, NSTEP 1E10\n");
  c_input::listen("TESTER");
  EXPECT_EQ(c_input::getint("NDIME ", 0, "!Number of coordinate Dimension ..."), 3);
  // NSTEP on the card is shorter than the key NSTEPS, so it does not match and the default 7 is
  // both returned and echoed.
  EXPECT_EQ(c_input::getint("NSTEPS", 7, " Number of steps ...."), 7);  // absent: default
  EXPECT_EQ(c_input::getint("NDIME ", 0, "!-Hidden"), 3);                // no echo line
  EXPECT_EQ(c_input::getrea("DTSCAL", 1.0, " Time step scale factor ......"), 0.5);
  EXPECT_EQ(c_input::getrea("TOL", 0.0, " Tolerance"), 0.001);
  EXPECT_EQ(c_input::getrea("BIG", 0.0, " Big"), 123456.0);
  // A default as tiny as 1e-20 comes back as exactly zero, and the echo shows zero too. The next
  // call returns its default 2.5 unchanged.
  EXPECT_EQ(c_input::getrea("SMALL", 1e-20, " Small"), 0.0);
  EXPECT_EQ(c_input::getrea("SMALL", 2.5, " -"), 2.5);
  // Eight calls leave six lines, since two were hidden. The echo rounds to five significant
  // digits: 123456 prints as 0.12346E+06 although the call returned it in full.
  const strings expected = {
      // 34-character description, 5 dots, keyword in 7, value in 12
      "         Number of coordinate Dimension ........ NDIME   =            3",
      "         Number of steps ....................... NSTEPS  =            7",
      "         Time step scale factor ................ DTSCAL  =    0.50000    ",
      "         Tolerance.............................. TOL     =    0.10000E-02",
      "         Big.................................... BIG     =    0.12346E+06",
      "         Small.................................. SMALL   =     0.0000    ",
  };
  EXPECT_EQ(deck.listing(), expected);

  // A number that no integer holds stops instead of wrapping.
  auto r = tk::catch_stop([] { c_input::getint("NSTEP ", 0, " Steps"); });
  // 1E10 is beyond 2147483647, the largest 32-bit integer, and converting such a double to int is
  // undefined in C++, so the range has to be tested before the conversion.
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "GETINT: NUMBER TOO LARGE FOR AN INTEGER");
}

TEST(CardGetters, GetcharGivesSixCharactersAndAlwaysEchoes) {
  tk::card_deck deck("MODE = EXPLICIT_X, SET 5, BIG 1234, NEG -5, LAST\n");
  c_input::listen("TESTER");
  EXPECT_EQ(c_input::getchar("MODE", "", " Mode"), "EXPLIC");  // the next word
  // A number given to the keyword wins over the next word, BIG. It is written three characters
  // wide, sign included, and right-aligned in six: 5 gives 005, -5 gives -05, and 1234 keeps only
  // its first three digits.
  EXPECT_EQ(c_input::getchar("SET", "", " Set"), "   005");
  EXPECT_EQ(c_input::getchar("BIG", "", " Big"), "   123");
  EXPECT_EQ(c_input::getchar("NEG", "", " Neg"), "   -05");
  // The keyword is present but no word follows it, so the result is empty. The default XX serves
  // only an absent keyword.
  EXPECT_EQ(c_input::getchar("LAST", "XX", " Last"), "");  // at the last position
  // The default is cut to six characters like a word from the card, and the minus in the
  // description does not silence this getter.
  EXPECT_EQ(c_input::getchar("NONE", "ABCDEFGH", " -Other"), "ABCDEF");
  EXPECT_EQ(deck.listing(), (strings{
                                "         Mode.... MODE = EXPLIC",
                                "         Set.... SET =    005",
                                "         Big.... BIG =    123",
                                "         Neg.... NEG =    -05",
                                "         Last.... LAST =       ",
                                "         -Other.... NONE = ABCDEF",
                            }));
}

TEST(CardGetters, GetNameFromLabelWordOrNumber) {
  tk::card_deck deck(
      "NAME 'Blank Holder', SURFACE Tool_1, ESET 5, ONLY\n"
      "SET 'Clamp' 1 1 1\n");
  c_input::listen("TESTER");
  EXPECT_EQ(c_input::get_name("NAME", {.texts = " Set name ....."}), "Blank Holder");
  // An unquoted word arrives in capitals without its underscore, whereas the quoted label above
  // keeps its case and its blank.
  EXPECT_EQ(c_input::get_name("SURFAC"), "TOOL1");  // the next word
  EXPECT_EQ(c_input::get_name("ESET", {.stype = "ESET"}), "ESET005");
  EXPECT_EQ(c_input::get_name("ESET"), "005");
  EXPECT_EQ(c_input::get_name("ONLY"), "ONLY");  // last position: its own word
  // With a position instead of a keyword, the name is the word after that position. The quoted
  // label takes no position, so 3 is Tool_1 and the result is ESET.
  EXPECT_EQ(c_input::get_name("", {.texts = " Position name", .posin = 3}), "ESET");
  bool found = true;
  int posout = -1;
  // Without a description the default is ignored and the name comes back empty; the same default
  // is used below once a description is given. The output position becomes 0, unlike the lookup,
  // which leaves it alone.
  EXPECT_EQ(c_input::get_name("ABSENT", {.founds = &found, .defau = "dflt", .posout = &posout}), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(posout, 0);
  EXPECT_EQ(c_input::get_name("ABSENT", {.founds = &found, .texts = " Absent", .defau = "dflt"}), "dflt");
  EXPECT_EQ(c_input::get_name("NAME", {.founds = &found, .texts = " -quiet", .posout = &posout}), "Blank Holder");
  EXPECT_TRUE(found);
  EXPECT_EQ(posout, 1);
  EXPECT_EQ(deck.listing(), (strings{
                                "         Set name ......... NAME = Blank Holder",
                                "         Position name........... = ESET",
                                "         Absent.... ABSENT = dflt",
                            }));
  c_input::listen("TESTER");
  EXPECT_EQ(c_input::get_name("SET"), "Clamp");
  // A quoted label makes the keyword's number minus the count of labels, here -1, and the numbers
  // after the label do not replace it.
  EXPECT_EQ(c_input::getint("SET", 0, " -"), -1);
}

TEST(CardGetters, MissingCompulsoryKeywordStopsWithTheErrorBlock) {
  const struct {
    void (*call)();
    const char* keyword;
    const char* description;
    // The message trims the description's leading minus and trailing dots, which the listing block
    // keeps. The real-number getter reports under the GETINT name as well.
    const char* message;
  } cases[] = {
      {[] { c_input::getint("NDIME ", 0, "!Number of coordinate Dimension ..."); }, "NDIME",
       "Number of coordinate Dimension ...", "GETINT: COMPULSORY PARAM. NOT FOUND: NDIME (Number of coordinate Dimension) ON THE CARD \"NDOFN 6\""},
      {[] { c_input::getrea("DTSCAL", 0.0, "!Time step scale"); }, "DTSCAL", "Time step scale",
       "GETINT: COMPULSORY PARAM. NOT FOUND: DTSCAL (Time step scale) ON THE CARD \"NDOFN 6\""},
      {[] { c_input::getchar("MODE", "", "!Mode"); }, "MODE", "Mode", "GETCHAR: COMPULSORY PARAM. NOT FOUND: MODE (Mode) ON THE CARD \"NDOFN 6\""},
      {[] { c_input::get_name("NAME", {.texts = "!-Set name"}); }, "NAME", "-Set name",
       "GET_NAME: COMPULSORY PARAM. NOT FOUND: NAME (Set name) ON THE CARD \"NDOFN 6\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh deck for each case keeps the listing down to that case's own error block.
    tk::card_deck deck("NDOFN 6\n");
    c_input::listen("TESTER");
    auto r = tk::catch_stop(c.call);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
    const std::string l2 = std::string("    *** ERROR: ") + c.keyword + " = " + c.description;
    const std::string l3 = blanks(15) + "IS A COMPULSORY PARAMETER. SPECIFY IT !";
    EXPECT_EQ(deck.listing(), (strings{"", l2, l3}));
    // The 3 counts the line breaks before, between and after the two lines. Only the start of the
    // screen text is compared, so more may follow.
    EXPECT_EQ(r.screen.substr(0, l2.size() + l3.size() + 3), "\n" + l2 + "\n" + l3 + "\n");
    EXPECT_NE(deck.run_log().find(std::string("\n ") + c.message + "\n"), std::string::npos);
  }
}

// A word written after a keyword's "=" where its number belongs (a mistyped
// digit, NaN) stops the number getters naming the reader of the card, the
// keyword and the word; a keyword written without "=" before another word
// is the flag form and reads as 0, and the getters that let a keyword name
// something read the word as a name.
TEST(CardGetters, AWordAfterTheEqualsSignOfANumberStops) {
  const struct {
    const char* card;
    void (*call)();
    // The name in front is the one passed to listen, and the keyword appears as the card spells
    // it: the key NSTEP reports NSTEPS.
    const char* message;
  } stops[] = {
      {"IPAIR = 'P1', NPENAL = NaN, TPENAL = 0.3\n", [] { c_input::getrea("NPENAL", 0.0, " -"); },
       "CSPIN4: A NUMBER IS EXPECTED FOR NPENAL, NOT NAN"},
      {"YOUNG = 2I0000, POISS = 0.3\n", [] { c_input::getrea("YOUNG", 0.0, " -"); },
       "CSPIN4: A NUMBER IS EXPECTED FOR YOUNG, NOT 2I0000"},
      {"NSTEPS = 1O0\n", [] { c_input::getint("NSTEP", 0, " -"); },
       "CSPIN4: A NUMBER IS EXPECTED FOR NSTEPS, NOT 1O0"},
      {"DIREC = Z, PRESS = O.5 /\nSURFACE\n", [] { c_input::getrea("PRESS", 0.0, " -"); },
       "CSPIN4: A NUMBER IS EXPECTED FOR PRESS, NOT O.5"},
      {"IWRIC = ON\n",
       [] {
         int pos = 0;
         double v = 0.0;
         // Asking for the value is what triggers the check here. The form without a value, used
         // for CONNOD below, accepts a word after the equals sign.
         c_input::exists("IWRIC", pos, v);
       },
       "CSPIN4: A NUMBER IS EXPECTED FOR IWRIC, NOT ON"},
  };
  for (const auto& c : stops) {
    SCOPED_TRACE(c.card);
    tk::card_deck deck(c.card);
    c_input::listen("CSPIN4");
    const auto r = tk::catch_stop(c.call);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
    EXPECT_NE(deck.run_log().find("LAST CARD READ"), std::string::npos);
  }

  tk::card_deck deck(
      "NPENAL TPENAL = 0.3, X = 0.0, YOUNG = CURVE1, CONNOD = SET 'CLAMP', NAME = 'A' 'B' /\n"
      "END = \n");
  c_input::listen("TESTER");
  // A keyword that is present without a number gives 0, not the default 1.0.
  EXPECT_EQ(c_input::getrea("NPENAL", 1.0, " -"), 0.0);  // no "=": the next word is a keyword
  EXPECT_EQ(c_input::getrea("TPENAL", 1.0, " -"), 0.3);
  EXPECT_EQ(c_input::getrea("X", 1.0, " -"), 0.0);
  EXPECT_EQ(c_input::getrea_or_name("YOUNG", 1.0, " -"), 0.0);
  EXPECT_EQ(c_input::get_name("YOUNG"), "CURVE1");
  int pos = 0;
  ASSERT_TRUE(c_input::exists("CONNOD", pos));
  EXPECT_EQ(c_input::word_for_number(pos), "SET");
  // Two labels give -2.
  EXPECT_EQ(c_input::getint("NAME", 0, " -"), -2);  // labels are no words typed for a number
  // Nothing follows the equals sign, so there is no word to reject and the value is 0.
  EXPECT_EQ(c_input::getrea("END", 1.0, " -"), 0.0);
}
