// The platen load of a QUAD4 block across its remeshes (upset.dat, the load
// written every step): the smoothed stresses of a new mesh would leave its
// nodes off balance, and the load on the base dropped by 7 to 8 % in the
// first step after the second remesh and by 20 % within the 0.005 after it.
// The new mesh starts balanced, with the old base reaction. Against the
// line through the loads of the 0.02 before each remesh, with either
// transfer: the first step's load within 3 %, the load over the next 0.005
// never more than 10 % below and on average within 5 %.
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

// The loads on the base (the y internal forces of the history's nodes) and
// their times, over the stages of the run.
struct loads {
  std::vector<double> t, f;
};
void add_stage(loads& l, const std::string& file) {
  const rs::history h = rs::read_history(file);
  ASSERT_EQ(h.count, 7) << file;  // the seven base nodes, before and after
  for (std::size_t r = 0; r < h.values.size(); ++r) {
    double fy = 0.0;
    for (int n = 0; n < h.count; ++n) fy += h.values[r][std::size_t(n * h.nvals + 1)];
    l.t.push_back(h.times[r]);
    l.f.push_back(fy);
  }
}

}  // namespace

TEST(Quad4RemeshRun, TheBaseLoadGoesOnAcrossEachRemesh) {
  for (const char* transfer : {"TRANSF, AVERNO, ", "TRANSF, SCPREC, "}) {
    SCOPED_TRACE(transfer);
    tk::tmpdir dir;
    std::string deck = tk::slurp(std::string(VOSK_CASES_DIR) + "/quad4_remesh/upset.dat");
    deck.replace(deck.find("ELMSIZ ="), 8, std::string(transfer) + "ELMSIZ =");
    tk::spit(dir.file("upset.dat"), deck);
    const tk::run_result r = tk::run_vosk({"upset.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("upset.rep"));
    loads stage[3];
    const char* files[3] = {"upset.@1.p12", "upset.@1_rm1.p12", "upset.@1_rm2.p12"};
    for (int k = 0; k < 3; ++k) add_stage(stage[k], dir.file(files[k]));
    for (int i = 1; i <= 2; ++i) {
      const loads &before = stage[i - 1], &after = stage[i];
      ASSERT_FALSE(before.t.empty() || after.t.empty());
      const double tr = before.t.back();  // the remesh follows the step past 0.2 or 0.4
      SCOPED_TRACE(tr);
      EXPECT_NEAR(tr, 0.2 * i, 1e-4);
      // least squares line through the loads of the 0.02 before it
      double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
      for (std::size_t k = 0; k < before.t.size(); ++k)
        if (before.t[k] >= tr - 0.02) n += 1, st += before.t[k], sf += before.f[k], stt += before.t[k] * before.t[k],
                                       stf += before.t[k] * before.f[k];
      // a stage may open with the state at the remesh
      const std::size_t first = after.t.front() > tr + 1e-9 ? 0 : 1;
      ASSERT_GT(after.t.size(), first);
      ASSERT_GE(n, 100);
      const double slope = (n * stf - st * sf) / (n * stt - st * st), f0 = (sf - slope * st) / n;
      auto line = [&](double t) { return f0 + slope * t; };
      EXPECT_GT(line(tr), 2.0);  // pressed into yield
      EXPECT_NEAR(after.f[first], line(after.t[first]), 0.03 * line(after.t[first])) << "at t = " << after.t[first];
      double lowest = 1.0, mean = 0.0;
      int m = 0;
      for (std::size_t k = first; k < after.t.size() && after.t[k] <= tr + 0.005; ++k, ++m) {
        const double ratio = after.f[k] / line(after.t[k]);
        lowest = std::min(lowest, ratio);
        mean += ratio;
      }
      ASSERT_GE(m, 100);
      EXPECT_GT(lowest, 0.90);
      EXPECT_NEAR(mean / m, 1.0, 0.05);
    }
  }
}
