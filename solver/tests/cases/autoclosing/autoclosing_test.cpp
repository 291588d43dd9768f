// Whole runs of the closing of a punch onto a free LBST blank and of both
// onto a fixed die (closing.dat), with time increments of 2e-7 (DTUSER).
//
// What the closing must give, from its method alone: the closing domains
// step the tools by multiples of 0.25 t (t = 1) and the projection then by
// 0.05 t until the first penetration, backing off by two steps. Every gap
// of the data is 0.02 or 0.03 past a multiple of 0.05, so the first
// penetrating position is 0.03 (0.02) past the surface, and the position
// found lies 0.07 above the blank (0.08 above the die). The time is the
// curve time of that travel less one increment, and the tools stand at the
// travel of that time: on the plateau (V = 1000) the travel of a time t is
// 0.5 + V (t - 1e-3), so each gap grows by V dt = 2e-4.
//   cycle 1: travel 5.02 - 0.07 = 4.95, time 1e-3 + 4.45e-3 - dt;
//            punch at 0.07 + V dt;
//   cycle 2: travel 4.95 - V dt + (3.03 - 0.08), time 8.4e-3 - 2 dt;
//            blank at -2.95 + V dt, punch at 0.07 - 2.95 + 2 V dt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string closing_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/autoclosing/closing.dat"); }

// The LBST block of the mesh: (3, 1, 13, locax), then per element a
// connectivity and an angle record.
void closing_lbst_block(rs::cursor& c, rs::set_block& b) {
  b.body.push_back(c.next());
  for (int k = 0; k < 2 * b.nelem; ++k) b.body.push_back(c.next());
}

// z of node label at an output.
double closing_z(const rs::f17& m, const rs::step& s, int label) {
  const auto it = std::find(m.labels.begin(), m.labels.end(), label);
  EXPECT_NE(it, m.labels.end()) << label;
  const std::size_t k = std::size_t(it - m.labels.begin());
  return double(m.coord[k][2]) + double(s.disp[k][2]);
}

}  // namespace

TEST(AutoClosingRun, ThePunchClosesOntoTheBlankAndBothOntoTheDie) {
  tk::tmpdir dir;
  tk::spit(dir.file("closing.dat"), closing_data());
  const tk::run_result run = tk::run_vosk({"closing.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  const double dt = 2.0e-7, vdt = 1000.0 * dt, tol = 2.0e-5;  // positions are 4-byte reals
  const rs::f17 m = rs::read_f17(dir.file("closing.@1.f17"), false, &closing_lbst_block);
  ASSERT_GE(m.steps.size(), 3u);

  // A result output after each cycle, at its time.
  const rs::step& c1 = m.steps[0];
  const rs::step& c2 = m.steps[1];
  EXPECT_NEAR(c1.time, 5.45e-3 - dt, 1e-12);
  EXPECT_NEAR(c2.time, 8.4e-3 - 2.0 * dt, 1e-12);

  // Cycle 1: the punch stands above the blank, which has not moved.
  for (int p = 101; p <= 104; ++p) EXPECT_NEAR(closing_z(m, c1, p), 0.07 + vdt, tol) << p;
  for (int b = 1; b <= 25; ++b) EXPECT_NEAR(closing_z(m, c1, b), 0.0, tol) << b;
  for (int d = 201; d <= 204; ++d) EXPECT_NEAR(closing_z(m, c1, d), -3.03, tol) << d;
  // No node of the punch is through the blank, and the gap is below t plus
  // one increment's travel.
  EXPECT_GT(closing_z(m, c1, 101), 0.0);
  EXPECT_LT(closing_z(m, c1, 101), 1.0 + vdt);

  // Cycle 2: the blank went along with the punch (its whole set: every
  // node of it) and stands above the die.
  for (int b = 1; b <= 25; ++b) EXPECT_NEAR(closing_z(m, c2, b), -2.95 + vdt, tol) << b;
  for (int p = 101; p <= 104; ++p) EXPECT_NEAR(closing_z(m, c2, p), 0.07 - 2.95 + 2.0 * vdt, tol) << p;
  for (int d = 201; d <= 204; ++d) EXPECT_NEAR(closing_z(m, c2, d), -3.03, tol) << d;

  // The strategy integrates from there: every later output is later.
  for (std::size_t k = 2; k < m.steps.size(); ++k) EXPECT_GT(m.steps[k].time, c2.time);

  // The restart section of the last dump: switched on, version 3, one
  // grouped list holding the punch and the blank in that order.
  const std::string last = tk::slurp(dir.file("closing.@1.rsf"));
  ASSERT_GT(last.size(), 1u);
  const std::vector<std::string> recs = tk::dump_records(dir.file(last.substr(0, last.size() - 1)));
  const std::string names = std::string("PUNCH") + std::string(25, ' ') + "BLANK" + std::string(25, ' ');
  const auto it = std::find(recs.begin(), recs.end(), names);
  ASSERT_NE(it, recs.end());
  const std::size_t k = std::size_t(it - recs.begin());
  const auto i4 = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  EXPECT_EQ(recs[k - 3], i4(-1));
  EXPECT_EQ(recs[k - 2], i4(3));
  EXPECT_EQ(recs[k - 1], i4(1));
  EXPECT_EQ(recs[k + 1], i4(2));
  EXPECT_EQ(recs[k + 2], i4(0));
}

// Dumped every 200 steps after the closing, stopped at the last dump and
// restarted from the one before, the run writes the same results as the
// uninterrupted one.
TEST(AutoClosingRun, ARunRestartedAfterTheClosingWritesTheSameResults) {
  const std::string data = closing_data();
  tk::tmpdir whole, dir;
  tk::spit(whole.file("closing.dat"), data);
  const std::vector<std::string> words = {"FRQ=-200", "CPU=1"};
  const tk::run_result run = tk::run_vosk({"closing.dat", "FRQ=-200", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "closing.dat", data, words), "");
  for (const char* x : {".f16", ".f17"}) {
    SCOPED_TRACE(x);
    const std::string a = tk::slurp(whole.file(std::string("closing.@1") + x));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(std::string("closing.@1") + x)) == a);
  }
}
