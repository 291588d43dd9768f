// Whole runs of bars.dat: two elastic-plastic TRUSS bars on one line whose
// common node is driven along it while their other ends are held, so that
// the strain of each bar follows the time exactly (+-0.01 t / 3). The
// masses, the time step, the forces of the history and result files and the
// yield onset are checked against the hand-worked values of the bars, and a
// run stopped after its dump and restarted from it writes the same history
// and complete-result files as the whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string tb_data() { return tk::slurp(std::string(VOSK_CASES_DIR) + "/truss_two_bar/bars.dat"); }

// Force, stress and plastic strain of a bar of length 3, area 2, E 500,
// yield 5 and linear hardening 50 stretched (sign 1) or shortened (-1) at
// 0.01 / 3 for the time t: elastic up to the strain 0.01 (t = 3), then
// ep = (E e - Y) / (E + H) and s = Y + H ep.
struct tb_state {
  double n, s, ep;
};
tb_state tb_bar(double t, double sign) {
  const double e = 0.01 * t / 3.0;
  double s = 500.0 * e, ep = 0.0;
  if (s > 5.0) {
    ep = (s - 5.0) / 550.0;
    s = 5.0 + 50.0 * ep;
  }
  return {sign * 2.0 * s, sign * s, sign * ep};
}

void tb_expect(const rs::rec& r0, double t, double sign) {
  rs::rec r = r0;
  ASSERT_EQ(r.size(), 24u);
  const tb_state want = tb_bar(t, sign);
  EXPECT_NEAR(r.r8(), want.n, 1e-12);
  EXPECT_NEAR(r.r8(), want.s, 1e-12);
  EXPECT_NEAR(r.r8(), want.ep, 1e-14);
}

}  // namespace

TEST(TrussTwoBars, MassesStepForcesAndYieldFollowTheBars) {
  tk::tmpdir dir;
  tk::spit(dir.file("bars.dat"), tb_data());
  const tk::run_result r = tk::run_vosk({"bars.dat", "CPU=1"}, dir.path().string());
  const std::string rsn = tk::slurp(dir.file("bars.rsn"));
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("bars.rep"));
  // 2 * 3 * 5 / 2 = 15 on each end of each bar, 60 for the set.
  EXPECT_NE(rsn.find("  total mass for TRUSS element :  0.6000000E+02\n"), std::string::npos);
  // Each step is 0.8 (the step factor) times the critical step of the
  // shorter bar, (3 - 0.01 t) sqrt(5 / 500): step 6 ends at 1.4371230702.
  EXPECT_NE(rsn.find("Displacements at time step          6     Time    0.14371230702E+01"), std::string::npos);
  // The listing counts the element's position: 2 (0.01 * 1.43712307 / 3) 500.
  EXPECT_NE(rsn.find("     stresses for truss elements\n"
                     "     element No.    1    N =  0.47904E+01   S =  0.23952E+01    EPD=  0.0000E+00\n"
                     "     element No.    2    N = -0.47904E+01   S = -0.23952E+01    EPD=  0.0000E+00\n"),
            std::string::npos)
      << rsn;

  // The history file: head, then per output the time and the requested
  // elements 2 (shortened) and 1 (stretched), in the order of the request.
  std::vector<rs::rec> h = rs::records(dir.file("bars.@1.p21"));
  ASSERT_GE(h.size(), 3u);
  EXPECT_EQ(h[0].size(), 8u);
  EXPECT_EQ(h[0].i4(), 2);
  EXPECT_EQ(h[0].i4(), 3);
  EXPECT_EQ(h[1].size(), 8u);
  EXPECT_EQ(h[1].i4(), 2);
  EXPECT_EQ(h[1].i4(), 1);
  EXPECT_EQ(h[2].i4(), 2);
  EXPECT_EQ(h[2].s(30), "BARS" + std::string(26, ' '));
  EXPECT_EQ(h[2].s(15), "N    Str  EPD  ");
  EXPECT_EQ(h[2].left(), 0u);
  ASSERT_EQ((h.size() - 3) % 3, 0u);
  int elastic = 0, plastic = 0;
  for (std::size_t k = 3; k < h.size(); k += 3) {
    ASSERT_EQ(h[k].size(), 8u);
    const double t = h[k].r8();
    SCOPED_TRACE(t);
    tb_expect(h[k + 1], t, -1.0);
    tb_expect(h[k + 2], t, 1.0);
    (t <= 3.0 ? elastic : plastic) += 1;
  }
  EXPECT_GT(elastic, 5);  // outputs on both sides of the yield onset
  EXPECT_GT(plastic, 5);
  // The last output is the end time after 25 steps of the rule above.
  double t = 0.0;
  for (int n = 0; n < 25; ++n) t += 0.8 * 0.1 * (3.0 - 0.01 * t);
  rs::rec last = h[h.size() - 3];
  last.pos = 0;
  EXPECT_NEAR(last.r8(), t, 1e-12);

  // The result records of unit 16: both bars, in list order, at each
  // complete output; the times from the listing's displacement heads.
  const std::vector<rs::rec> f16 = rs::records(dir.file("bars.@1.f16"));
  std::vector<double> times;
  for (std::size_t at = rsn.find("Displacements at time step"); at != std::string::npos;
       at = rsn.find("Displacements at time step", at + 1))
    times.push_back(std::stod(rsn.substr(rsn.find("Time", at) + 4, 22)));
  ASSERT_EQ(f16.size(), 2 * times.size());
  ASSERT_GE(times.size(), 2u);
  for (std::size_t k = 0; k < times.size(); ++k) {
    SCOPED_TRACE(times[k]);
    // the listing's time has 11 decimals: the force within 1e-9
    rs::rec a = f16[2 * k], b = f16[2 * k + 1];
    const tb_state sa = tb_bar(times[k], 1.0), sb = tb_bar(times[k], -1.0);
    EXPECT_NEAR(a.r8(), sa.n, 1e-9);
    EXPECT_NEAR(a.r8(), sa.s, 1e-9);
    EXPECT_NEAR(a.r8(), sa.ep, 1e-11);
    EXPECT_NEAR(b.r8(), sb.n, 1e-9);
    EXPECT_NEAR(b.r8(), sb.s, 1e-9);
    EXPECT_NEAR(b.r8(), sb.ep, 1e-11);
  }
  EXPECT_GT(times.back(), 3.0);

  // The mesh block of the set: type, size and name, the layout, then the
  // section number and the node labels of each bar.
  const rs::f17 m = rs::read_f17(dir.file("bars.@1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
    for (int k = 0; k <= b.nelem; ++k) b.body.push_back(c.next());
  });
  ASSERT_EQ(m.sets.size(), 1u);
  const rs::set_block& s = m.sets[0];
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.nelem, 2);
  ASSERT_EQ(s.body.size(), 3u);
  rs::rec lay = s.body[0], e1 = s.body[1], e2 = s.body[2];
  EXPECT_EQ(lay.i4(), 2);
  EXPECT_EQ(lay.i4(), 3);
  EXPECT_EQ(e1.i4(), 4);
  EXPECT_EQ(e1.i4(), 1);
  EXPECT_EQ(e1.i4(), 2);
  EXPECT_EQ(e2.i4(), 4);
  EXPECT_EQ(e2.i4(), 2);
  EXPECT_EQ(e2.i4(), 3);
}

TEST(TrussTwoBars, ARestartGoesOnAsTheWholeRun) {
  const std::vector<std::string> files = {"bars.@1.f16", "bars.@1.f17", "bars.@1.p21"};
  tk::tmpdir whole;
  tk::spit(whole.file("bars.dat"), tb_data());
  tk::run_result r = tk::run_vosk({"bars.dat", "CPU=1", "FRQ=-10"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("bars.rep"));
  for (int k : {1, 2}) {
    SCOPED_TRACE("restart from dump " + std::to_string(k));
    tk::tmpdir dir;
    tk::spit(dir.file("bars.dat"), tb_data());
    r = tk::run_program(VOSK_HOOKED_EXE, {"--stop-after-dump=" + std::to_string(k), "bars.dat", "CPU=1", "FRQ=-10"},
                        dir.path().string());
    ASSERT_EQ(r.status, 1) << r.screen;
    r = tk::run_program(VOSK_HOOKED_EXE, {"bars.dat", "RES", "RSF=bars.rsf", "CPU=1", "FRQ=-10"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("bars.rep"));
    EXPECT_NE(r.screen.find("+++++ Program succesfully restarted +++++"), std::string::npos);
    for (const std::string& f : files)
      EXPECT_TRUE(std::filesystem::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
  }
}
