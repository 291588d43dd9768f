// Whole runs of a plane-strain strip 40 long and 1 high of QUADL squares
// (80 x 2 elements of side 0.5), E = 1000, rho = 1, nu = 0,
// every node held across (a one-dimensional wave), its end x = 0 pushed
// at v0 = 0.01 from the start. The front passes x at x / c, c = sqrt(E /
// rho), and behind it the stress is -rho c v0, before the reflection from
// the far end comes back (t = (80 - x) / c); for four-point and one-point
// sets, with material axes at 30 degrees to x (the stress along x is then
// recovered from the three in-plane components).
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

constexpr int qw_nx = 80, qw_ny = 2;
constexpr double qw_h = 0.5, qw_e = 1000.0, qw_rho = 1.0, qw_v0 = 0.01, qw_end = 1.5;

// Elements along the strip (first rows of x), the requests the first
// point of the elements that begin at x = 20 and x = 30 in the lower row.
std::string qw_data(int ngaus) {
  auto label = [](int i, int j) { return j * (qw_nx + 1) + i + 1; };
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: Wave along a strip\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = " << qw_end << ", DTSCAL = 0.9\nOUTPUT: TOUTD = 0.001\nEND_CONTROL\n"
    << "GEOMETRY_DEFINITION\nGENERAL\nSET 'STRIP'\n";
  for (int j = 0; j <= qw_ny; ++j)
    for (int i = 0; i <= qw_nx; ++i) d << label(i, j) << " " << qw_h * i << " " << qw_h * j << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MATYPE = 1\n"
    << "YOUNG = " << qw_e << ", POISS = 0.0, DENS = " << qw_rho << "\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: QUADL, ELSNAM = 'STRIP'\n"
    << "NGAUS = " << ngaus << ", ANGLE = 30.0, NREQS = 2\n";
  int e = 0;
  for (int j = 0; j < qw_ny; ++j)
    for (int i = 0; i < qw_nx; ++i)
      d << ++e << " 1 " << label(i, j) << " " << label(i + 1, j) << " " << label(i + 1, j + 1) << " "
        << label(i, j + 1) << "\n";
  d << "END_ELEMENTS\nGAUSS_POINTS\n" << 40 * ngaus + 1 << " " << 60 * ngaus + 1 << "\nEND_SET\n";
  d << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= qw_ny; ++j)
    for (int i = 1; i <= qw_nx; ++i) d << label(i, j) << " 0 1\n";
  d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PUSH'\nCURVE_DATA, LTYPE = 1\n";
  for (int j = 0; j <= qw_ny; ++j) d << label(0, j) << " " << qw_v0 << " 0.0\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// Per requested point: the times and s_xx of a Gauss-point history file,
// s_xx = c^2 s11 + s^2 s22 - 2 c s s12 from the material axes at 30 degrees.
struct qw_history {
  std::vector<double> t;
  std::vector<std::vector<double>> sxx;
};

qw_history qw_read(const std::string& path, int nreqs) {
  qw_history h;
  h.sxx.resize(std::size_t(nreqs));
  rs::cursor c(path);
  c.next();
  c.next();
  while (!c.done()) {
    h.t.push_back(c.next().r8());
    const double cs = std::cos(3.141592653589793 / 6.0), sn = std::sin(3.141592653589793 / 6.0);
    for (int k = 0; k < nreqs; ++k) {
      rs::rec& r = c.next();
      const double s11 = r.r8(), s22 = r.r8(), s12 = r.r8();
      h.sxx[std::size_t(k)].push_back(cs * cs * s11 + sn * sn * s22 - 2.0 * cs * sn * s12);
    }
  }
  return h;
}

}  // namespace

TEST(QuadlWaveRun, FrontSpeedAndStressBehindIt) {
  const double c = std::sqrt(qw_e / qw_rho), s0 = -qw_rho * c * qw_v0;
  for (int ngaus : {4, 1}) {
    SCOPED_TRACE("ngaus " + std::to_string(ngaus));
    tk::tmpdir dir;
    tk::spit(dir.file("wave.dat"), qw_data(ngaus));
    const tk::run_result r = tk::run_vosk({"wave.dat"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("wave.rep"));
    const qw_history h = qw_read(dir.file("wave.@1.p21"), 2);
    ASSERT_GT(h.t.size(), 50u);  // an output every step
    const double q = ngaus == 4 ? (1.0 - 1.0 / std::sqrt(3.0)) / 2.0 : 0.5;  // the point's place in its element
    for (int k = 0; k < 2; ++k) {
      const double x = 10.0 * (k + 2) + q * qw_h;
      const std::vector<double>& s = h.sxx[std::size_t(k)];
      // the first output at which half the stress has arrived, between
      // outputs by linear interpolation
      double front = -1.0;
      for (std::size_t i = 1; i < s.size() && front < 0.0; ++i)
        if (s[i] <= 0.5 * s0) front = h.t[i - 1] + (h.t[i] - h.t[i - 1]) * (0.5 * s0 - s[i - 1]) / (s[i] - s[i - 1]);
      EXPECT_NEAR(front, x / c, 0.03 * x / c) << "x " << x;
      double sum = 0.0;
      int n = 0;
      for (std::size_t i = 0; i < s.size(); ++i)
        if (h.t[i] > x / c + 0.15 && h.t[i] < (80.0 - x) / c) {
          sum += s[i];
          ++n;
        }
      ASSERT_GT(n, 10);
      EXPECT_NEAR(sum / n, s0, 0.03 * std::abs(s0)) << "x " << x;
    }
  }
}
