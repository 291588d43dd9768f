// The temperature codes of the fixed list and the prescribed sets, the
// fixed values and the prescribed table, the warnings and the stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "therm/fixtem.h"
#include "therm/ift_db.h"
#include "therm/thermal_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

using strings = std::vector<std::string>;

tk::stop_info run_fixtem(int iwrit) {
  return tk::catch_stop([&] { fixtem(iwrit, ctrl_db::npoin, npo_db::iftmp, npo_db::label); });
}

std::vector<double> all(const rvec& a) { return {a.begin(), a.end()}; }
std::vector<double> all(const rmat& a) { return {a.begin(), a.end()}; }

bool any_line_with(const strings& lines, const std::string& part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

// One temperature of node 10: its code before fixtem, the records of the
// fixed list for it (flag, value), and what fixtem makes of them. The
// warnings are written with the echo off.
TEST(TemperatureCodes, FixedListOnOneDegree) {
  struct row {
    int code;
    std::vector<std::pair<int, double>> records;
    int expect;
    std::vector<double> fxtem;
    std::string line;  // the warning or error line, empty for none
    bool stops = false;
  };
  const std::string released = " WARNING, Node    10 DOF  1 Has been released";
  const std::string warned = " WARNING, Node    10 DOF  1 was previously constrained";
  const std::vector<row> rows = {
      {0, {{1, 0.0}}, -1, {0.0}, ""},  // active, fixed at 0
      {0, {{1, 5.0}}, -1, {5.0}, ""},
      {0, {{0, 5.0}}, 0, {}, ""},  // flag 0 leaves an active degree free
      {0, {{2, 5.0}}, 0, {}, ""},  // so does any flag but 1
      {1, {{0, 0.0}}, 0, {}, released},
      {1, {{1, 0.0}}, 1, {}, ""},  // inactive, value 0: stays without equation
      {1, {{1, 5.0}}, -1, {5.0}, ""},
      {1, {{-1, 5.0}}, -1, {5.0}, ""},
      {1, {{2, 0.0}}, 1, {}, ""},
      {2, {{1, 5.0}}, 2, {}, ""},  // a code above 1 is left alone
      // Constrained by an earlier record: the code stays, the later value
      // is the one stored.
      {0, {{1, 3.0}, {1, 4.0}}, -1, {4.0}, warned},
      {0, {{1, 3.0}, {-1, 4.0}}, -1, {4.0}, warned},
      {0, {{1, 3.0}, {2, 4.0}}, -1, {4.0}, ""},
      {0, {{1, 3.0}, {0, 4.0}}, 0, {}, " ERROR, Node    10 DOF  1 was previously constrained", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "code " << r.code << ", first flag " << r.records[0].first << ", records "
                                      << r.records.size());
    tk::card_deck deck("");
    tk::thermal_nodes({10}, 1);
    npo_db::iftmp(1, 1) = r.code;
    for (const auto& [f, v] : r.records) tk::fixed_node(10, {f}, {v});
    const tk::stop_info st = run_fixtem(0);
    const strings l = deck.listing();
    if (r.line.empty())
      EXPECT_FALSE(any_line_with(l, "Node")) << l.size();
    else
      EXPECT_TRUE(tk::has_line(l, r.line));
    EXPECT_EQ(st.stopped, r.stops);
    if (r.stops) {
      EXPECT_EQ(st.message, "FIXTEM: Inconsistent input data");
      continue;
    }
    EXPECT_EQ(npo_db::iftmp(1, 1), r.expect);
    EXPECT_EQ(ift_db::ntfix, int(r.fxtem.size()));
    EXPECT_EQ(all(ift_db::fxtem), r.fxtem);
  }
}

// Codes -1, -2, ... in list order and, within a record, degree order; the
// table of the fixed list; no prescribed set gives a single 0.
TEST(TemperatureCodes, FixedCodesRunInListAndDegreeOrder) {
  tk::card_deck deck("");
  tk::thermal_nodes({10, 20, 30}, 2);
  npo_db::iftmp.fill(0);
  tk::fixed_node(30, {1, 1}, {7.0, 8.0});
  tk::fixed_node(10, {1, 0}, {5.0, 0.0});
  tk::fixed_node(20, {0, 0}, {0.0, 0.0});
  const tk::stop_info st = run_fixtem(1);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(tk::codes(), (std::vector<int>{-3, 0, 0, 0, -1, -2}));
  EXPECT_EQ(all(ift_db::fxtem), (std::vector<double>{7.0, 8.0, 5.0}));
  EXPECT_EQ(ift_db::nprev, 0);
  EXPECT_EQ(all(ift_db::prtmp), (std::vector<double>{0.0}));
  EXPECT_EQ(ift_db::lctmp.size(), 1);
  const strings l = deck.listing();
  const int h = tk::line_at(l, " Boundary Conditions");
  ASSERT_GE(h, 1);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h + 1], "   Node    TI TS");
  EXPECT_EQ(l[h + 2], "     30     1  1      7.0000      8.0000");
  EXPECT_EQ(l[h + 3], "     10     1  0      5.0000      0.0000");
  EXPECT_EQ(l[h + 4], "     20     0  0      0.0000      0.0000");
}

// Two sets over four nodes with two temperatures each; node 40's second
// temperature has no heat element, node 30's first is fixed at 9.
//   set A (factor 2): 10 (5, 0), 30 (6, 6), 10 (4, 0), 40 (0, 3)
//   set B (factor 0.5): 20 (0, 0), 10 (1, 2)
// Rows in the order met: 10/1, 30/2, 40/2, 10/2. Node 10 twice in A keeps
// 4; node 10/1 in both sets has one row with both values; values 0 make
// nothing; 30/1 stays fixed, with the warning.
TEST(TemperatureCodes, PrescribedRowsAndTheirTable) {
  tk::card_deck deck(
      "CURVE_DATA, LTYPE=1\n"
      "CURVE_DATA, LTYPE=1\n");
  rdcurv("VELOC", "B");
  rdcurv("VELOC", "A");
  curv_db::gen_curpa();
  tk::thermal_nodes({10, 20, 30, 40}, 2);
  npo_db::iftmp.fill(0);
  npo_db::iftmp(2, 4) = 1;
  tk::fixed_node(30, {1, 0}, {9.0, 0.0});
  tk::prescribed_set("A", 2.0, {{10, {5, 0}}, {30, {6, 6}}, {10, {4, 0}}, {40, {0, 3}}});
  tk::prescribed_set("B", 0.5, {{20, {0, 0}}, {10, {1, 2}}});
  const tk::stop_info st = run_fixtem(1);
  ASSERT_FALSE(st.stopped) << st.message;

  constexpr int p = -10000000;
  EXPECT_EQ(tk::codes(), (std::vector<int>{p - 1, p - 4, 0, 0, -1, p - 2, 0, p - 3}));
  EXPECT_EQ(all(ift_db::fxtem), (std::vector<double>{9.0}));
  EXPECT_EQ(ift_db::nprev, 4);
  EXPECT_EQ(std::vector<int>(ift_db::lctmp.begin(), ift_db::lctmp.end()), (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(ift_db::prtmp.size(1), 5);
  ASSERT_EQ(ift_db::prtmp.size(2), 3);
  // Column by column: set A, set B, the current values.
  EXPECT_EQ(all(ift_db::prtmp), (std::vector<double>{4, 6, 3, 0, 2, 1, 0, 0, 2, 0.5, 0, 0, 0, 0, 0}));

  const strings l = deck.listing();
  const int w = tk::line_at(l, " Warning. At node      30 previously fixed ");
  ASSERT_GE(w, 0);
  EXPECT_EQ(l[w + 1], "boundary conditions overwritten.");
  const int h = tk::line_at(l, "     Curve scaling this temperature set .         2");
  ASSERT_GE(h, 2);
  EXPECT_EQ(l[h + 1], "     Scaling factor ..................... 0.2000000E+01");
  EXPECT_EQ(tk::line_at(l, "     Prescribed temperatures", h), h + 5);
  EXPECT_EQ(l[h + 8], "      NODE      Temp-I        Temp-S");
  EXPECT_EQ(l[h + 9], "        10   0.50000E+01   0.00000E+00");
}

// The warnings of the prescribed pass are written with the echo off.
TEST(TemperatureCodes, PrescribedWarningWithoutEcho) {
  tk::card_deck deck("CURVE_DATA, LTYPE=1\n");
  rdcurv("VELOC", "A");
  curv_db::gen_curpa();
  tk::thermal_nodes({10}, 1);
  tk::fixed_node(10, {1}, {9.0});
  tk::prescribed_set("A", 1.0, {{10, {5}}});
  ASSERT_FALSE(run_fixtem(0).stopped);
  EXPECT_EQ(tk::codes(), (std::vector<int>{-1}));
  EXPECT_EQ(all(ift_db::prtmp), (std::vector<double>{1.0, 0.0}));
  const strings l = deck.listing();
  EXPECT_TRUE(tk::has_line(l, " Warning. At node      10 previously fixed "));
  EXPECT_FALSE(tk::has_line(l, " Boundary Conditions"));
}

// A label that names no node stops the run, in either list, and a set's
// curve must exist.
TEST(TemperatureCodes, UnknownLabelsAndCurvesStop) {
  struct row {
    const char* what;
    void (*fill)();
    std::string message;
  };
  const std::vector<row> rows = {
      {"fixed", [] { tk::fixed_node(99, {1}, {1.0}); }, "FIXTEM: NODE 99 NOT FOUND"},
      {"prescribed", [] { tk::prescribed_set("A", 1.0, {{10, {1}}, {77, {1}}}); }, "FIXTEM: NODE 77 NOT FOUND"},
      {"curve", [] { tk::prescribed_set("NOCURVE", 1.0, {{10, {1}}}); }, "GETCUN: Curve Label not found"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("CURVE_DATA, LTYPE=1\n");
    rdcurv("VELOC", "A");
    curv_db::gen_curpa();
    tk::thermal_nodes({10, 20}, 1);
    r.fill();
    const tk::stop_info st = run_fixtem(0);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
}
