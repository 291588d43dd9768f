// A BST strip of width W = 2 pulled along x as a rigid body across the
// drawbead line x = 1 (strip.dat), written to the history file ".p42" at
// every step. The sheet slides across the line by the displacement increment
// u(k-1) - u(k-2) of the step before (the forces of a step are taken on the
// coordinates at its start), so the force per unit length of every crossed
// element follows F(k) = min(F(k-1) + ELMOD * (u(k-1) - u(k-2)), TMAX),
// taken here from the node displacement history; the pull turns at 3e-5 and
// F falls at once. The totals are (-F W, 0, 0, F W): d = n x tau = -x for
// the line pointing along +y on counter-clockwise elements, so the force on
// the sheet opposes the pull.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string strip_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/drawbead/strip.dat"); }

struct totals {
  std::vector<double> times;
  std::vector<std::vector<double>> tdbf;
};

totals read_p42(const std::string& path) {
  rs::cursor c(path);
  totals t;
  rs::rec& h1 = c.next();
  EXPECT_EQ(h1.i4(), 1);
  EXPECT_EQ(h1.i4(), 3);
  EXPECT_EQ(c.next().s(30), "DB1" + std::string(27, ' '));
  while (!c.done()) {
    t.times.push_back(c.next().r8());
    rs::rec& r = c.next();
    std::vector<double> v;
    for (int i = 0; i < 4; ++i) v.push_back(r.r8());
    t.tdbf.push_back(v);
    c.end_of(r);
  }
  return t;
}

}  // namespace

TEST(Drawbead, TheForceGrowsWithTheSlideCapsAndFallsWhenThePullTurns) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), strip_data());
  const tk::run_result run = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("strip.rep"));
  const totals t = read_p42(dir.file("strip.@1.p42"));
  const rs::history u = rs::read_history(dir.file("strip.@1.p11"));
  ASSERT_EQ(u.times, t.times);
  ASSERT_GT(t.times.size(), 100u);
  const double elmod = 1000.0, tmax = 25.0, w = 2.0;
  double f = 0.0, fmax = 0.0;
  bool capped = false, fell = false;
  // Record 0 is the output at time 0, before any step.
  for (std::size_t k = 1; k < t.times.size(); ++k) {
    const double slide = k >= 2 ? u.values[k - 1][0] - u.values[k - 2][0] : 0.0;
    const double before = f;
    f = std::min(f + elmod * slide, tmax);
    SCOPED_TRACE(k);
    const std::vector<double>& v = t.tdbf[k];
    EXPECT_NEAR(v[0], -f * w, 1e-9);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_NEAR(v[3], f * w, 1e-9);
    fmax = std::max(fmax, v[3]);
    if (f == tmax) capped = true;
    if (capped && slide < 0.0 && f < before) fell = true;
  }
  EXPECT_TRUE(capped);
  EXPECT_NEAR(fmax, tmax * w, 1e-9);
  EXPECT_TRUE(fell);
  EXPECT_LT(f, tmax - 5.0);  // 1e-5 of the reversed pull at 1000: about 10 below the cap
}

TEST(Drawbead, ARunRestartedInsideItsStrategyWritesTheSameFiles) {
  tk::tmpdir whole, dir;
  const std::string data = strip_data();
  const std::vector<std::string> words = {"FRQ=-120", "CPU=1"};
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-120", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data, words), "");
  for (const char* x : {".f16", ".p42"}) {
    SCOPED_TRACE(x);
    const std::string a = tk::slurp(whole.file(std::string("strip.@1") + x));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(std::string("strip.@1") + x)) == a);
  }
}
