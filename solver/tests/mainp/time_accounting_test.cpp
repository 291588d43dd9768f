// Activity times, day and second differences, and integers as text.
#include <gtest/gtest.h>

#include "mainp/outp_db.h"
#include "mainp/timing.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

double fake_now = 0;

}  // namespace

TEST(TimeAccounting, ActivitiesAccumulateTheirIntervals) {
  testkit::reset_all();
  set_clock([] { return fake_now; });
  fake_now = 10;
  timing(13, 1);
  fake_now = 12.5;
  timing(13, 2);
  fake_now = 20;
  timing(13, 1);
  timing(13, 1);  // a second start moves the start
  fake_now = 21;
  timing(13, 0);  // any ind other than 1 stops
  EXPECT_DOUBLE_EQ(outp_db::time(13), 3.5);
  EXPECT_DOUBLE_EQ(outp_db::time(33), 20);
  testkit::reset_all();
  // The real clock never runs backwards.
  double a = timuse(), b = timuse();
  EXPECT_LE(a, b);
}

TEST(TimeAccounting, DayAndSecondDifferences) {
  struct {
    date3 a, b;
    int days;
  } cases[] = {
      {{2020, 2, 28}, {2020, 3, 1}, 2},
      {{2021, 2, 28}, {2021, 3, 1}, 1},
      {{1999, 12, 31}, {2000, 1, 1}, 1},
      {{2100, 2, 28}, {2100, 3, 1}, 2},  // every fourth year counts as a leap year
      {{2026, 1, 1}, {2027, 1, 1}, 365},
  };
  for (auto& c : cases) EXPECT_EQ(calcdia(c.a, c.b), c.days);
  EXPECT_EQ(calcseg({23, 59, 50}, {0, 0, 10}), -86380);
  EXPECT_EQ(calcseg({10, 0, 0}, {11, 30, 15}), 5415);
}

TEST(TimeAccounting, IntegersAsText) {
  struct {
    int num, digit;
    const char* text;
  } cases[] = {{7, 3, "007"}, {-5, 4, "-005"}, {1234, 3, "1234"}, {42, 0, "42"}, {0, 3, "000"}, {0, 0, "0"},
               {-12, 2, "-12"}};
  for (auto& c : cases) EXPECT_EQ(inttoch(c.num, c.digit), c.text) << c.num << " " << c.digit;
  EXPECT_EQ(inttoch(12345, 2, 3), "123");  // cut to the declared length
  EXPECT_EQ(inttoch(5, 6, 3), "005");      // the minimum width is capped by the length
}
