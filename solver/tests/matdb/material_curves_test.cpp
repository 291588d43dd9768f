// Material curves: the extension point of a curve block, the rejected
// curves, piecewise-linear interpolation at and beyond the ends, the
// temperature interpolation of stress-strain curves and the name lookup.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "input/c_input.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"

using namespace vosk;
using namespace vosk::mat_dba;
namespace tk = vosk::testkit;

namespace {

// A curve of the given points with the slopes rdmpcr gives them (no
// extension point).
std::unique_ptr<curve> make_curve(const std::string& name, const std::vector<std::pair<double, double>>& p,
                                  double temp = 0.0) {
  auto c = std::make_unique<curve>();
  c->name = name;
  c->temp = temp;
  c->np = int(p.size());
  c->val.allocate(3, c->np);
  for (int j = 1; j <= c->np; ++j) {
    c->val(1, j) = p[j - 1].first;
    c->val(2, j) = p[j - 1].second;
  }
  for (int j = 1; j < c->np; ++j)
    c->val(3, j) = (c->val(2, j + 1) - c->val(2, j)) / (c->val(1, j + 1) - c->val(1, j));
  c->val(3, c->np) = c->val(3, c->np - 1);
  return c;
}

}  // namespace

TEST(MaterialCurves, StrainCurvesExtendToThirty) {
  tk::card_deck deck(
      "DEFINITION 'HARD', NUMPTS = 2\n"
      "STRAIN = 0, STRESS = 100\n"
      "STRAIN = 0.1, STRESS = 150\n"
      "END_CURVES\n");
  std::unique_ptr<curve> head;
  curve* tail = nullptr;
  int nc = -1;
  rdmpcr(head, tail, nc, "STRAIN", "STRESS");
  EXPECT_EQ(nc, 1);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(tail, head.get());
  const curve& c = *head;
  ASSERT_EQ(c.np, 3);
  EXPECT_NEAR(c.val(3, 1), 500.0, 1e-10);
  EXPECT_NEAR(c.val(3, 2), 500.0, 1e-10);
  EXPECT_EQ(c.val(1, 3), 30.0);
  EXPECT_NEAR(c.val(2, 3), 15100.0, 1e-8);  // 150 + 29.9 * 500
  EXPECT_EQ(c.val(3, 3), c.val(3, 2));
}

TEST(MaterialCurves, ValueCurvesStopAtZeroInsteadOfChangingSign) {
  tk::card_deck deck(
      "DEFINITION 'DOWN', NUMPTS = 2\n"
      "VALUEX = 0, VALUEY = 10\n"
      "VALUEX = 1, VALUEY = 5\n"
      "DEFINITION 'NEGATIVE', NUMPTS = 2\n"
      "VALUEX = 0, VALUEY = -10\n"
      "VALUEX = 1, VALUEY = -5\n"
      "ENDCUR\n");
  std::unique_ptr<curve> head;
  curve* tail = nullptr;
  int nc = 0;
  rdmpcr(head, tail, nc, "VALUEX", "VALUEY");
  ASSERT_EQ(nc, 2);
  const curve& a = *head;
  EXPECT_EQ(a.val(1, 3), 1.0e9);
  EXPECT_EQ(a.val(2, 3), 0.0);
  EXPECT_EQ(a.val(3, 1), -5.0);
  EXPECT_EQ(a.val(3, 2), -5.0 / (1.0e9 - 1.0));
  // a negative curve rising towards 0 would turn positive: it ends at 0 too
  const curve& b = *a.next;
  EXPECT_EQ(b.val(2, 3), 0.0);
  EXPECT_EQ(b.val(3, 2), 5.0 / (1.0e9 - 1.0));
  EXPECT_EQ(tail, &b);
}

TEST(MaterialCurves, BadCurveBlocksStop) {
  struct row {
    std::string deck, message;
  };
  const row rows[] = {
      {"NUMPTS = 2\n", "RDMPCR: Curve definition expected"},
      {"DEFINITION 'C', NUMPTS = 2\nVALUEY = 1\n", "RDMPCR: Error in the curve input."},
      {"DEFINITION 'C', NUMPTS = 1\nVALUEX = 0, VALUEY = 1\n", "RDMPCR: A curve needs at least two points."},
      {"DEFINITION 'C', NUMPTS = 2\nVALUEX = 1, VALUEY = 1\nVALUEX = 1, VALUEY = 2\n",
       "RDMPCR: Curve abscissae must increase."},
      {"DEFINITION 'C', NUMPTS = 2\nVALUEX = 1, VALUEY = 1\nVALUEX = 2E9, VALUEY = 2\n",
       "RDMPCR: Curve abscissa beyond the extension point."},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck);
    std::unique_ptr<curve> head;
    curve* tail = nullptr;
    int nc = 0;
    auto st = tk::catch_stop([&] { rdmpcr(head, tail, nc, "VALUEX", "VALUEY"); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, r.message);
  }
}

TEST(MaterialCurves, InterpolationAtAndBeyondTheEnds) {
  // (0,0) (1,100) (2,150) with its extension point at 1e9, as read for VALUEX.
  auto c = make_curve("F", {{0, 0}, {1, 100}, {2, 150}, {1.0e9, 150 + (1.0e9 - 2) * 50}});
  const rmat& v = c->val;
  struct row {
    double t;
    int hint, value_seg;
    double value;
  };
  const row rows[] = {
      {-1.0, 2, 1, 0.0},                       // below the first point
      {0.0, 1, 1, 0.0},                        // at the first point
      {0.5, 3, 1, 50.0},                       // searched downwards from the hint
      {1.0, 1, 1, 100.0},                      // an interior point, reached from below
      {1.0, 3, 2, 100.0},                      // the same, found first from above
      {1.5, 1, 2, 125.0},                      // searched upwards
      {3.0, 1, 3, 200.0},                      // past the last real point: the extended segment
      {2.0e9, 1, 3, 150 + (1.0e9 - 2) * 50},   // beyond the extension point
      {0.25, 9, 1, 25.0},                      // a hint past the end is clamped
  };
  for (const row& r : rows) {
    int i = r.hint;
    EXPECT_DOUBLE_EQ(inte_cr(v, c->np, r.t, i), r.value) << r.t;
    EXPECT_EQ(i, r.value_seg) << r.t;
  }
}

TEST(MaterialCurves, CurveByPosition) {
  std::unique_ptr<curve> head;
  curve* tail = nullptr;
  add_cur(make_curve("A", {{0, 1}, {1, 2}}), head, tail);
  add_cur(make_curve("B", {{0, 1}, {1, 2}, {2, 3}}), head, tail);
  const curve* p = nullptr;
  int npos = 0;
  cur_point(npos, head.get(), p);
  EXPECT_EQ(npos, 0);
  EXPECT_EQ(p, nullptr);
  npos = 2;
  cur_point(npos, head.get(), p);
  EXPECT_EQ(p, tail);
  EXPECT_EQ(npos, 3);
}

TEST(MaterialCurves, NameLookupSearchesTheFirstNcCurves) {
  tk::card_deck deck("");
  std::unique_ptr<curve> head;
  curve* tail = nullptr;
  add_cur(make_curve("YOUNG", {{0, 1}, {1, 2}}), head, tail);
  add_cur(make_curve("STRESS-STRAIN", {{0, 1}, {1, 2}}), head, tail);
  add_cur(make_curve("STRESS-STRAIN", {{0, 1}, {1, 2}}), head, tail);
  add_cur(make_curve("LATE", {{0, 1}, {1, 2}}), head, tail);
  const curve* c = nullptr;
  int k = 0;
  find_cr(head.get(), c, "STRESS-STRAIN   ", 4, k);  // trailing blanks do not count
  EXPECT_EQ(k, 2);
  EXPECT_EQ(c, head->next.get());
  EXPECT_EQ(srch_cr(head.get(), "LATE", 3, k), nullptr);

  auto st = tk::catch_stop([&] { find_cr(head.get(), c, "LATE", 3, k); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "FINDCR: curve name not found");
  const std::string log = deck.run_log();
  EXPECT_NE(log.find("curve_name LATE not found\n"), std::string::npos);
  EXPECT_NE(log.find(" ERROR: FINDCR: curve name not found"), std::string::npos);

  std::unique_ptr<curve> none;
  st = tk::catch_stop([&] { find_cr(none.get(), c, "YOUNG", 0, k); });
  EXPECT_TRUE(st.stopped);
}

TEST(MaterialCurves, StressStrainCurvesBetweenTemperatures) {
  // Material with a modulus curve first, then curves at 20 and 200 degrees:
  // at 20: (0,100) (1,200), slope 100; at 200: (0,50) (1,100), slope 50.
  mater m;
  add_cur(make_curve("YOUNG", {{0, 210000}, {1000, 100000}}), m.chead, m.ctail);
  add_cur(make_curve("STRESS-STRAIN", {{0, 100}, {1, 200}, {30, 3100}}, 20), m.chead, m.ctail);
  add_cur(make_curve("STRESS-STRAIN", {{0, 50}, {1, 100}, {30, 1550}}, 200), m.chead, m.ctail);
  m.ncurv = 3;
  m.sscur = 2;
  m.sstmp = rvec(2);
  m.sstmp(1) = 20;
  m.sstmp(2) = 200;
  const curve* c = nullptr;
  int pos = 0;
  find_cr(m, c, "STRESS-STRAIN", pos);
  ASSERT_EQ(pos, 2);

  struct row {
    double temp, yield, aprim;
  };
  const row rows[] = {
      {110, (150 + 75) / 2.0, 75},  // halfway: the mean stress, the mean slope
      {65, 150 + (75 - 150) * 0.25, 75},
      {20, 150, 75},   // at the first temperature: its stress
      {0, 150, 100},   // below the table: the first curve
      {500, 75, 50},   // above: the last curve
  };
  for (const row& r : rows) {
    double y = -1, a = -1;
    inte_sscr(m, pos, 0.5, r.temp, y, a);
    EXPECT_DOUBLE_EQ(y, r.yield) << r.temp;
    EXPECT_DOUBLE_EQ(a, r.aprim) << r.temp;
  }

  // one curve: that curve whatever the temperature; beyond its points, the end value
  m.sscur = 1;
  double y = -1, a = -1;
  inte_sscr(m, pos, 40.0, 900.0, y, a);
  EXPECT_EQ(y, 3100.0);
  EXPECT_EQ(a, 100.0);
  // none: the results keep their values
  m.sscur = 0;
  y = a = -1;
  inte_sscr(m, pos, 0.5, 20, y, a);
  EXPECT_EQ(y, -1.0);
  EXPECT_EQ(a, -1.0);
}
