// Whole runs of a square plate of BST triangles, 100 x 100 x 1 (4 x 4
// cells, E = 210000, Poisson's ratio 0.3), pinned along its edges. Under a
// follower pressure of 0.002 on its element set, ramped up over 0.004 (a
// few periods of its first mode) and then held, its centre deflects as under the same pressure given face by
// face as a fixed SURFACE_LOAD: the deflection stays below a tenth of the
// thickness, so the turning of the normals is negligible. An inflation load
// on the same plate around a centre node below it, dumped inside its
// strategy and restarted there, writes the same results and fluid volumes
// after the dump as the uninterrupted run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

std::string plate(const std::string& endtm, const std::string& loads) {
  std::string s = tk::slurp(std::string(VOSK_CASES_DIR) + "/follower_pressure/plate.dat");
  const auto put = [&s](const std::string& key, const std::string& v) { s.replace(s.find(key), key.size(), v); };
  put("@ENDTM@", endtm);
  put("@LOADS@", loads);
  return s;
}

std::string load_set(const std::string& curve, const std::string& body) {
  return "LOAD_DATA\nLOAD_SET 'P'\nPressure on the plate\n" + curve + "\n" + body + "END_SET\nEND_LOAD_DATA";
}

// The faces of the plate's elements, as its data file numbers them: cell
// (i, j) of the 5 x 5 nodes split along one diagonal or the other.
std::string surface_faces(double p) {
  std::ostringstream o;
  o << "SURFACE_LOAD\n";
  const auto lab = [](int i, int j) { return j * 5 + i + 1; };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int a = lab(i, j), b = lab(i + 1, j), c = lab(i + 1, j + 1), d = lab(i, j + 1);
      if ((i + j) % 2 == 0)
        o << a << ' ' << b << ' ' << c << ' ' << p << '\n' << a << ' ' << c << ' ' << d << ' ' << p << '\n';
      else
        o << a << ' ' << b << ' ' << d << ' ' << p << '\n' << b << ' ' << c << ' ' << d << ' ' << p << '\n';
    }
  o << "END_SURFACE_LOAD\n";
  return o.str();
}

// The centre deflection (node 13) averaged over the hold, from 0.004 on.
double held_deflection(const std::string& loads, double& peak) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), plate("6.0E-3", loads));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  const rs::history h = rs::read_history(dir.file("job.@1.p11"));
  EXPECT_EQ(h.labels, (std::vector<int>{13}));
  double sum = 0.0;
  int n = 0;
  peak = 0.0;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    peak = std::max(peak, std::abs(h.values[k][2]));
    if (h.times[k] >= 4.0e-3) {
      sum += h.values[k][2];
      ++n;
    }
  }
  EXPECT_GT(n, 30);
  return n > 0 ? sum / n : 0.0;
}

}  // namespace

TEST(FollowerPressureRun, APinnedPlateDeflectsAsUnderTheSameFixedSurfaceLoad) {
  const std::string ramp = "CURVE_DATA, LTYPE = 7, FREQ = 4.0E-3";
  double peak_f = 0.0, peak_s = 0.0;
  const double follower = held_deflection(load_set(ramp, "FOLLOWER\nELSET = PLATE, PRESS = 2.0E-3\nEND_FOLLOWER\n"), peak_f);
  const double fixed = held_deflection(load_set(ramp, surface_faces(2.0e-3)), peak_s);
  ASSERT_GT(fixed, 0.0);  // along +z, the right-hand normal of the elements
  EXPECT_LT(peak_f, 0.1);
  EXPECT_LT(peak_s, 0.1);
  EXPECT_NEAR(follower, fixed, 0.01 * fixed);
}

TEST(FollowerPressureRun, AnInflationRunRestartedInsideItsStrategyWritesTheSameResults) {
  // The curve is 1 at time 0 (the pressure factor up to TIMINI, then the
  // temperature ratio); node 26 lies 50 below the plate's middle.
  const std::string data =
      plate("3.0E-3", load_set("CURVE_DATA, LTYPE = 8, CONST = 1.0, AMPLI = 0.5, FREQ = 200.0",
                               "FOLLOWER\nINFLAT, NODCEN = 26, TIMINI = 1.0E-3, PEXT = 0.0\n"
                               "ELSET = PLATE, PRESS = 2.0E-3\nEND_FOLLOWER\n"));
  tk::tmpdir whole, dir;
  const std::vector<std::string> words = {"job.dat", "FRQ=-400", "CPU=1"};
  tk::spit(whole.file("job.dat"), data);
  const tk::run_result run = tk::run_vosk(words, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "job.dat", data,
                                         {"FRQ=-400", "CPU=1"}),
            "");

  const std::string f16 = tk::slurp(whole.file("job.@1.f16"));
  EXPECT_FALSE(f16.empty());
  EXPECT_TRUE(tk::slurp(dir.file("job.@1.f16")) == f16);

  // The restarted file: the history up to the dump, a header, then the
  // outputs after it, all as the uninterrupted run wrote them.
  const rs::volume_file a = rs::read_volumes(whole.file("job.@1.vol"));
  const rs::volume_file b = rs::read_volumes(dir.file("job.@1.vol"));
  ASSERT_FALSE(a.headers.empty());
  EXPECT_EQ(a.headers[0].nsets, 1);
  EXPECT_EQ(a.headers[0].labels, (std::vector<std::string>{"P" + std::string(29, ' ')}));
  ASSERT_EQ(b.headers.size(), a.headers.size() + 1);
  const std::size_t k = b.headers.back().first_output;
  ASSERT_GT(k, 0u);
  ASSERT_LT(k, b.times.size());
  EXPECT_GT(b.times[k], 1.0e-3);  // the dump is inside the inflation
  EXPECT_EQ(b.times, a.times);
  EXPECT_EQ(b.values, a.values);
  // After TIMINI the gas law: 0.002 times the curve at TIMINI, times the
  // temperature ratio (the curve now over the curve at 0), times a volume
  // ratio within a few thousandths of 1 (the cone from node 26 to the
  // plate, 1e4 * 50 / 3, grows by the deflection of a few hundredths only).
  const auto curve = [](double t) { return 1.0 + 0.5 * (1.0 - std::cos(200.0 * t)); };
  ASSERT_FALSE(a.values.empty());
  EXPECT_NEAR(a.values.back()[0], 1.0e4 * 50.0 / 3.0, 0.005 * 1.0e4 * 50.0 / 3.0);
  const double gas = 2.0e-3 * curve(1.0e-3) * curve(a.times.back());
  EXPECT_NEAR(a.values.back()[1], gas, 0.005 * gas);
}
