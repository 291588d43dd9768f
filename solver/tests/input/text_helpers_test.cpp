// Small text helpers of the card reader: upcase, number, rembln.
#include <gtest/gtest.h>

#include <string>

#include "input/c_input.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

TEST(TextHelpers, UpcaseChangesOnlyTheLettersAToZ) {
  std::string s = "Blank_holder 1.5e3 {x} \xc3\xa9";
  c_input::upcase(s);
  EXPECT_EQ(s, "BLANK_HOLDER 1.5E3 {X} \xc3\xa9");
}

TEST(TextHelpers, NumberReadsASignedInteger) {
  EXPECT_EQ(number("  -42"), -42);
  EXPECT_EQ(number("+7 8"), 7);  // the digits stop at the blank
  EXPECT_EQ(number("2147483647"), 2147483647);
  EXPECT_EQ(number("-2147483648"), -2147483647 - 1);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"4a", "String cannot be converted into an integer."},
      {"-", "String cannot be converted into an integer."},
      {"2147483648", "String cannot be converted into an integer."},
      {"   ", "Empty number string."},
      {"", "Empty number string."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tk::card_deck deck("X\n");  // a stop closes the run log: a fresh one each time
    auto r = tk::catch_stop([&] { number(c.text); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(TextHelpers, RemblnSqueezesTheFirst30Characters) {
  std::string s = " Blank  Holder ";
  rembln(s);
  EXPECT_EQ(s, "BlankHolder");
  s = std::string(28, 'a') + " b" + "cd e";  // characters past 30 are dropped
  rembln(s);
  EXPECT_EQ(s, std::string(28, 'a') + "b");
}
