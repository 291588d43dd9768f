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

// The loads of the step after a remesh and of the 0.005 after it against
// the least squares line through the loads of the 0.02 before it.
struct dip {
  double first = 0.0, lowest = 1.0, mean = 0.0;
};
void measure(const loads& before, const loads& after, double remesh_time, dip& d) {
  ASSERT_FALSE(before.t.empty() || after.t.empty());
  const double tr = before.t.back();  // the remesh follows the step past its time
  EXPECT_NEAR(tr, remesh_time, 1e-4);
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
  d.first = after.f[first] / line(after.t[first]);
  int m = 0;
  for (std::size_t k = first; k < after.t.size() && after.t[k] <= tr + 0.005; ++k, ++m) {
    const double ratio = after.f[k] / line(after.t[k]);
    d.lowest = std::min(d.lowest, ratio);
    d.mean += ratio;
  }
  ASSERT_GE(m, 100);
  d.mean /= m;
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
      SCOPED_TRACE(0.2 * i);
      dip d;
      measure(stage[i - 1], stage[i], 0.2 * i, d);
      EXPECT_NEAR(d.first, 1.0, 0.03);
      EXPECT_GT(d.lowest, 0.90);
      EXPECT_NEAR(d.mean, 1.0, 0.05);
    }
  }
}

// The same block of one-point elements, to its first remesh. The old
// elements' hourglass displacements, smoothed onto new elements whose node
// order gives their modes other signs, pushed the new nodes apart: within
// the 0.005 after the remesh the load fell to a fifth of its trend, 47 %
// below it on average. Without them the lowest is 57-58 % of the trend and
// the mean 22 % below it: the hourglass resistance the old elements had
// built up goes with them.
TEST(Quad4RemeshRun, OnePointElementsStartWithoutTheOldHourglassDisplacements) {
  for (const char* transfer : {"TRANSF, AVERNO, ", ""}) {
    SCOPED_TRACE(*transfer ? "nodal averaging" : "patch recovery, the default");
    tk::tmpdir dir;
    std::string deck = tk::slurp(std::string(VOSK_CASES_DIR) + "/quad4_remesh/upset.dat");
    deck.replace(deck.find("ELMSIZ ="), 8, std::string(transfer) + "ELMSIZ =");
    deck.replace(deck.find("ENDTM = 0.405"), 13, "ENDTM = 0.205");
    deck.replace(deck.find("NGAUS = 2"), 9, "NGAUS = 1");
    tk::spit(dir.file("upset.dat"), deck);
    const tk::run_result r = tk::run_vosk({"upset.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("upset.rep"));
    loads stage[2];
    add_stage(stage[0], dir.file("upset.@1.p12"));
    add_stage(stage[1], dir.file("upset.@1_rm1.p12"));
    dip d;
    measure(stage[0], stage[1], 0.2, d);
    EXPECT_GT(d.lowest, 0.5);
    EXPECT_GT(d.mean, 0.7);
  }
}
