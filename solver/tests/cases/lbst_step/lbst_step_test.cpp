// Whole runs of LBST sheets at DTSCAL 0.9, the largest scale the program
// takes without a warning, whose critical increment must hold for the
// stiffest modes of the patches (the membrane of the triangle with its
// masses at the vertices, the bending of a sheet thicker than its
// elements):
//   - a strip 100 x 5 x 1 pulled by 2000 at its end: averaged over two axial
//     periods (4 L sqrt(rho/E)) of the hold, the end moves F L/(E A);
//   - a cantilever 100 x 5 x 10 with a tip load of 100 along z: averaged over
//     one period of the hold (the first bending mode, 1.875^2 sqrt(E I/(m
//     L^4)), its mass m raised by the 2.5 of the automatic scaling of a thick
//     sheet), the tip deflects P L^3/(3 E I), I = b t^3/12.
// Both to within 1 %, after the loads were ramped up over whole periods.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

constexpr double ls_e = 210000.0, ls_rho = 7.85e-9, ls_len = 100.0, ls_width = 5.0;

// The mean of component `comp` of the end node's displacement over
// [from, to), and the largest magnitude of it over the whole run.
struct ls_result {
  double mean = 0.0, peak = 0.0;
  int samples = 0;
};

ls_result ls_run(const std::string& file, int comp, double from, double to) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/lbst_step/" + file));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  ls_result out;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    const double v = h.values[k][std::size_t(comp)];
    out.peak = std::max(out.peak, std::abs(v));
    if (h.times[k] >= from && h.times[k] < to) {
      out.mean += v;
      ++out.samples;
    }
  }
  if (out.samples > 0) out.mean /= out.samples;
  return out;
}

}  // namespace

TEST(LbstStepRun, ATensionStripAtDtscal09EndsAtItsStaticExtension) {
  const double f = 2000.0, t = 1.0;
  const double period = 4 * ls_len * std::sqrt(ls_rho / ls_e);
  const double stat = f * ls_len / (ls_e * ls_width * t);
  const ls_result r = ls_run("tension.dat", 0, 10 * period, 12 * period);
  ASSERT_GT(r.samples, 50);
  EXPECT_NEAR(r.mean, stat, 0.01 * stat);
  EXPECT_LT(r.peak, 2 * stat);  // no growing mode
}

TEST(LbstStepRun, AThickCantileverAtDtscal09BendsAsTheBeamFormulaSays) {
  const double p = 100.0, t = 10.0;
  const double inertia = ls_width * t * t * t / 12, mass = 2.5 * ls_rho * ls_width * t;
  const double period =
      2 * std::numbers::pi * ls_len * ls_len / (1.875 * 1.875) * std::sqrt(mass / (ls_e * inertia));
  const double stat = p * ls_len * ls_len * ls_len / (3 * ls_e * inertia);
  const ls_result r = ls_run("cantilever.dat", 2, 4 * period, 5 * period);
  ASSERT_GT(r.samples, 50);
  EXPECT_NEAR(r.mean, stat, 0.01 * stat);
  EXPECT_LT(r.peak, 2 * stat);
}
