// Whole runs of TR2D sets (quadrilaterals split along the diagonal from
// their first corner):
// - a plane-strain block of a von Mises material with linear hardening
//   (sigma_y = 1 + 10 ep, E = 1000, nu = 0.3) stretched homogeneously (every
//   node moves at v = (0.02 x, 0)) to the uniaxial strain e = ln(1 + u/x),
//   checked by hand in the two forms of the material:
//   total form, the radial return in logarithmic strain (Kirchhoff stress):
//     2 G e > 1:  ep = (2 G e - 1) / (3 G + 10),  q = 1 + 10 ep
//     tau_xx = K e + 2 q / 3,  tau_yy = tau_zz = K e - q / 3
//   Eulerian form, the law on the inverse elastic left Cauchy-Green tensor
//   b = diag(a1, a2, a2), which the stretch scales by exp(-2 de) along x
//   and the flow shifts without changing its trace: mean stress
//   K (3 - a1 - 2 a2) / 2, q = G (a2 - a1); elastic (a1 = exp(-2 e),
//   a2 = 1) while G (1 - a1) <= 1, then dep/de = 2 G a1 / (3 G + 10),
//   da1/de = -2 a1 + 2 dep/de, da2/de = -dep/de (integrated by RK4);
//   EPST of the result records ep, VMS q;
// - the same block dumped inside the strategy and restarted from the dump,
//   which writes the same result and history files;
// - a larger block of 2500 elements pulled at one end, whose files are the
//   same on 1 and 4 threads;
// - the QUAD4 thick cylinder (Lame) and wave cases with elastic TR2D sets;
// - an elastic strip of the Eulerian form (TR2D, and its thermal twin
//   TTR2D), its elements along the strip or at 30 degrees to it, pulled to
//   a stretch of 1.15 and left to ring: bounded, with the work of its law.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

constexpr double tr_e = 1000.0, tr_nu = 0.3, tr_y0 = 1.0, tr_h = 10.0;
constexpr double tr_pi = 3.14159265358979323846;

// A mesh of triangles: node k + 1 at x[k], element e + 1 on el[e].
struct tr_mesh {
  std::vector<std::array<double, 2>> x;
  std::vector<std::array<int, 3>> el;
};

// An (nx + 1) x (ny + 1) grid of nodes at place(i, j), each cell split
// along its diagonal from the lower left corner; node labels row by row.
template <class P>
tr_mesh tr_grid(int nx, int ny, P place) {
  tr_mesh m;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) m.x.push_back(place(i, j));
  auto n = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      m.el.push_back({n(i, j), n(i + 1, j), n(i + 1, j + 1)});
      m.el.push_back({n(i, j), n(i + 1, j + 1), n(i, j + 1)});
    }
  return m;
}

std::array<double, 2> tr_centroid(const tr_mesh& m, int e) {
  std::array<double, 2> c{0.0, 0.0};
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 2; ++d) c[std::size_t(d)] += m.x[std::size_t(m.el[std::size_t(e - 1)][std::size_t(k)] - 1)][std::size_t(d)] / 3.0;
  return c;
}

// The geometry, material, section and set blocks of a data file: a set of
// the family given, its elements at the angle given (degrees; none on the
// cards when 0).
void tr_model(std::ostringstream& d, const tr_mesh& m, const std::string& material, const std::string& options,
              const std::vector<int>& requests, const std::string& family = "TR2D", double angle = 0.0) {
  d << "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (std::size_t k = 0; k < m.x.size(); ++k) d << k + 1 << " " << m.x[k][0] << " " << m.x[k][1] << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n" << material << "END_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: " << family << ", ELSNAM = 'BLOCK'\n" << options << "NREQS = " << requests.size()
    << "\n";
  for (std::size_t e = 0; e < m.el.size(); ++e) {
    d << e + 1 << " 1 " << m.el[e][0] << " " << m.el[e][1] << " " << m.el[e][2];
    if (angle != 0.0) d << " " << angle;
    d << "\n";
  }
  d << "END_ELEMENTS\n";
  if (!requests.empty()) {
    d << "GAUSS_POINTS\n";
    for (int r : requests) d << r << " ";
    d << "\n";
  }
  d << "END_SET\n";
}

const std::string tr_plastic =
    "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n"
    "UNIAX = 1.0, HARDS = 10.0\n";

// The block of nx x ny unit squares: stretched homogeneously, or held at
// x = 0 and pulled at x = nx at 0.02 nx.
std::string tr_block(int nx, int ny, bool eulrf, bool homogeneous, double endtm) {
  const tr_mesh m = tr_grid(nx, ny, [](int i, int j) { return std::array<double, 2>{double(i), double(j)}; });
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: Stretched TR2D block\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = " << endtm << ", NCDLT = 10, DTSCAL = 0.8\nOUTPUT: TOUTD = " << endtm / 10
    << ", TOUTP = " << endtm / 4 << "\nEND_CONTROL\n";
  tr_model(d, m, tr_plastic, eulrf ? "EULFRM, " : "", {1, 2 * nx * ny});
  auto label = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  // homogeneous: every node held across and the end x = 0 along (a zero
  // velocity prescribes nothing on a free direction)
  d << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= (homogeneous ? nx : 0); ++i)
      d << label(i, j) << (i == 0 ? " 1 " : " 0 ") << (homogeneous || j == 0 ? 1 : 0) << "\n";
  d << "END_BOUNDARY_CONDITIONS\n";
  d << "PRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE = 1\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = homogeneous ? 0 : nx; i <= nx; ++i) d << label(i, j) << " " << 0.02 * i << " 0.0\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    << "HISTORY\nDISPLACEMENTS\n" << label(nx, ny) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// The records of a Gauss-point history file: per output the time and
// nreqs records of seven reals.
struct tr_points {
  std::vector<double> t;
  std::vector<std::vector<std::vector<double>>> v;  // [output][request][7]
};

tr_points tr_read_points(const std::string& path, int nreqs) {
  tr_points p;
  rs::cursor c(path);
  c.next();
  c.next();
  while (!c.done()) {
    p.t.push_back(c.next().r8());
    p.v.emplace_back();
    for (int k = 0; k < nreqs; ++k) {
      rs::rec& r = c.next();
      EXPECT_EQ(r.size(), 56u);
      std::vector<double> s;
      for (int i = 0; i < 7; ++i) s.push_back(r.r8());
      p.v.back().push_back(s);
    }
  }
  return p;
}

constexpr double tr_g = tr_e / (2.0 * (1.0 + tr_nu)), tr_k = tr_e / (3.0 * (1.0 - 2.0 * tr_nu));

// The stress (xx, yy, xy, zz), ep and q of the uniaxial logarithmic
// strain e: the total form's radial return, or the Eulerian form's law.
std::array<double, 6> tr_by_hand(double e, bool eulrf) {
  const double g = tr_g, k = tr_k;
  double ep = 0.0, q = 0.0, mean = 0.0;
  if (!eulrf) {
    q = 2.0 * g * e;
    if (q > tr_y0) {
      ep = (q - tr_y0) / (3.0 * g + tr_h);
      q = tr_y0 + tr_h * ep;
    }
    mean = k * e;
  } else {
    mean = k * (1.0 - std::exp(-2.0 * e)) / 2.0;
    q = g * (1.0 - std::exp(-2.0 * e));
    if (q > tr_y0) {
      const double ey = -0.5 * std::log(1.0 - tr_y0 / g);
      double a1 = 1.0 - tr_y0 / g, a2 = 1.0;
      auto rate = [g](double a, double r[3]) {
        r[0] = 2.0 * g * a / (3.0 * g + tr_h);  // ep
        r[1] = -2.0 * a + 2.0 * r[0];            // a1
        r[2] = -r[0];                            // a2
      };
      const int n = 4000;
      const double h = (e - ey) / n;
      for (int i = 0; i < n; ++i) {
        double k1[3], k2[3], k3[3], k4[3];
        rate(a1, k1);
        rate(a1 + 0.5 * h * k1[1], k2);
        rate(a1 + 0.5 * h * k2[1], k3);
        rate(a1 + h * k3[1], k4);
        ep += h * (k1[0] + 2 * k2[0] + 2 * k3[0] + k4[0]) / 6.0;
        a1 += h * (k1[1] + 2 * k2[1] + 2 * k3[1] + k4[1]) / 6.0;
        a2 += h * (k1[2] + 2 * k2[2] + 2 * k3[2] + k4[2]) / 6.0;
      }
      q = g * (a2 - a1);
      mean = k * (3.0 - a1 - 2.0 * a2) / 2.0;
    }
  }
  return {mean + 2.0 * q / 3.0, mean - q / 3.0, 0.0, mean - q / 3.0, ep, q};
}

std::vector<std::string> tr_outputs(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string x = e.path().extension().string();
    if (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p21") v.push_back(e.path().filename().string());
  }
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(Tr2dStretchRun, PlasticBlockHoldsTheReturnOfItsFormInBoth) {
  for (const bool eulrf : {false, true}) {
    SCOPED_TRACE(eulrf ? "Eulerian" : "total");
    tk::tmpdir dir;
    tk::spit(dir.file("block.dat"), tr_block(3, 2, eulrf, true, 1.0));
    const tk::run_result r = tk::run_vosk({"block.dat"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
    const rs::history u = rs::read_history(dir.file("block.@1.p11"));
    const tr_points p = tr_read_points(dir.file("block.@1.p21"), 2);
    ASSERT_EQ(u.values.size(), p.t.size());
    ASSERT_GE(p.t.size(), 10u);
    // the total form to rounding, the Eulerian one to the integration of
    // its steps (their splitting of stretch and flow)
    const double qtol = eulrf ? 5e-4 : 1e-9;
    bool yielded = false;
    for (std::size_t o = 0; o < p.t.size(); ++o) {
      SCOPED_TRACE("output " + std::to_string(o));
      const std::array<double, 6> want = tr_by_hand(std::log(1.0 + u.values[o][0] / 3.0), eulrf);
      yielded = yielded || want[4] > 0.0;
      for (int k = 0; k < 2; ++k) {
        const std::vector<double>& s = p.v[o][std::size_t(k)];
        const double mean = (s[0] + s[1] + s[3]) / 3.0, wmean = (want[0] + want[1] + want[3]) / 3.0;
        EXPECT_NEAR(mean, wmean, qtol * std::abs(wmean) + 1e-13) << k;
        EXPECT_NEAR(s[0] - s[1], want[5], qtol * want[5] + 1e-13) << k;
        EXPECT_NEAR(s[3], s[1], 1e-12 * std::abs(want[0])) << k;
        EXPECT_NEAR(s[2], 0.0, 1e-12 * std::abs(want[0])) << k;
      }
    }
    EXPECT_TRUE(yielded);
    // the result records of the last output: EPST the plastic strain, VMS q
    const std::vector<rs::rec> f16 = rs::records(dir.file("block.@1.f16"));
    ASSERT_GE(f16.size(), 12u);
    const std::array<double, 6> last = tr_by_hand(std::log(1.0 + u.values.back()[0] / 3.0), eulrf);
    for (std::size_t k = f16.size() - 12; k < f16.size(); ++k) {
      rs::rec rec = f16[k];
      ASSERT_EQ(rec.size(), 48u);
      for (int c = 0; c < 4; ++c) rec.r8();
      EXPECT_NEAR(rec.r8(), last[4], (eulrf ? 5e-3 : 1e-8) * last[4]);
      EXPECT_NEAR(rec.r8(), last[5], qtol * last[5] + 1e-13);
    }
  }
}

// Dumps every 20 steps (FRQ=-20, a multiple of NCDLT): a run stopped at
// its end-of-stage dump and restarted with RES from the dump before it,
// inside the strategy, writes the same files, byte for byte on one thread,
// and the same last dump apart from the clock times.
TEST(Tr2dStretchRun, ARestartInsideTheStrategyGoesOnAsTheWholeRun) {
  for (const bool eulrf : {false, true}) {
    SCOPED_TRACE(eulrf ? "Eulerian" : "total");
    const std::string data = tr_block(3, 2, eulrf, false, 2.0);
    const std::vector<std::string> words{"CPU=1", "FRQ=-20"};
    tk::tmpdir whole, dir;
    tk::spit(whole.file("block.dat"), data);
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1", "FRQ=-20"}, whole.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("block.rep"));
    const std::vector<std::string> files = tr_outputs(whole.path());
    ASSERT_EQ(files.size(), 4u);
    std::string dump = tk::slurp(whole.file("block.@1.rsf"));
    while (!dump.empty() && (dump.back() == '\n' || dump.back() == ' ')) dump.pop_back();
    ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "block.dat", data, words), "");
    for (const std::string& f : files)
      EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
    EXPECT_EQ(tk::dump_differences(whole.file(dump), dir.file(dump)), std::vector<std::size_t>{});
  }
}

// 64 x 32 squares, 4096 triangles: eight times the force loop's grain, so
// that the run is split over every thread count asked for. CPU=1, 2, 4 and 8,
// and 8 a second time, write the same files byte for byte.
TEST(Tr2dStretchRun, SameFilesOnOneTwoFourAndEightThreadsAndTwiceOnEight) {
  const std::string data = tr_block(64, 32, false, false, 1.0);
  const std::vector<const char*> counts = {"CPU=1", "CPU=2", "CPU=4", "CPU=8", "CPU=8"};
  std::vector<tk::tmpdir> dirs(counts.size());
  for (std::size_t k = 0; k < counts.size(); ++k) {
    tk::spit(dirs[k].file("block.dat"), data);
    const tk::run_result r = tk::run_vosk({"block.dat", counts[k]}, dirs[k].path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dirs[k].file("block.rep"));
  }
  const std::vector<std::string> files = tr_outputs(dirs[0].path());
  ASSERT_EQ(files.size(), 4u);
  for (std::size_t k = 1; k < counts.size(); ++k)
    for (const std::string& f : files)
      EXPECT_TRUE(tk::slurp(dirs[0].file(f)) == tk::slurp(dirs[k].file(f))) << f << " with " << counts[k];
}

// The thick cylinder of the QUAD4 case (a = 1, b = 2, p = 1, E = 1000,
// nu = 0.3, ramped load) with an elastic TR2D set: the hoop stress
// of an element at the bore and one at the outer face, at their centroids,
// and the bore's radial displacement follow Lame within 3 %:
//   sigma_tt(r) = p a^2 / (b^2 - a^2) (1 + b^2 / r^2)
//   u(a) = (1 + nu) p a^2 ((1 - 2 nu) a + b^2 / a) / (E (b^2 - a^2))
TEST(Tr2dCylinderRun, HoopStressAndBoreDisplacementFollowLame) {
  constexpr double a = 1.0, b = 2.0, p = 1.0;
  constexpr int nr = 8, nt = 12;
  const double ua = (1 + tr_nu) * p * a * a * ((1 - 2 * tr_nu) * a + b * b / a) / (tr_e * (b * b - a * a));
  for (const int ntype : {2, 3}) {
    SCOPED_TRACE("ntype " + std::to_string(ntype));
    const int ny = ntype == 2 ? nt : 1;
    const double h = (b - a) / nr;
    const tr_mesh m = tr_grid(nr, ny, [&](int i, int j) {
      const double r = a + (b - a) * i / nr;
      if (ntype == 3) return std::array<double, 2>{r, h * j};
      const double t = 0.5 * tr_pi * j / nt;
      return std::array<double, 2>{r * std::cos(t), r * std::sin(t)};
    });
    auto label = [](int i, int j) { return j * (nr + 1) + i + 1; };
    const int jm = ntype == 2 ? nt / 2 : 0;
    const int inner = 2 * jm * nr + 1, outer = 2 * jm * nr + 2 * nr;  // lower triangle at the bore, upper at the face
    const int bore = label(0, jm);
    const double c = std::sqrt(tr_e * (1 - tr_nu) / ((1 + tr_nu) * (1 - 2 * tr_nu)));
    const double period = 2.0 * tr_pi * 1.5 / c, ramp = 12.0 * period, endtm = ramp + 4.0 * period;
    std::ostringstream d;
    d.precision(12);
    d << "TITLE: Thick cylinder under internal pressure\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = " << ntype << "\n"
      << "TIME: ENDTM = " << endtm << ", DTSCAL = 0.8\nOUTPUT: TOUTD = " << endtm / 20 << "\nEND_CONTROL\n";
    tr_model(d, m, "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n", "", {inner, outer});
    d << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nr; ++i) {
        if (ntype == 3 || j == 0) d << label(i, j) << " 0 1\n";
        else if (j == ny) d << label(i, j) << " 1 0\n";
      }
    d << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n"
      << "HISTORY\nDISPLACEMENTS\n" << bore << "\nEND_DISPLACEMENTS\nEND_HISTORY\n"
      << "LOAD_DATA\nLOAD_SET 'BORE', FACTOR = 1.0\nPressure on the bore\n"
      << "CURVE_DATA, LTYPE = 5, AMPLI = 1.0, FREQ = " << tr_pi / ramp << "\nEDGE_LOAD\n";
    for (int j = ny; j > 0; --j) d << label(0, j) << " " << label(0, j - 1) << " " << p << " 0.0\n";
    d << "END_EDGE_LOAD\nEND_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";

    tk::tmpdir dir;
    tk::spit(dir.file("cyl.dat"), d.str());
    const tk::run_result r = tk::run_vosk({"cyl.dat"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("cyl.rep"));
    const rs::history u = rs::read_history(dir.file("cyl.@1.p11"));
    ASSERT_FALSE(u.values.empty());
    const std::array<double, 2> x0 = m.x[std::size_t(bore - 1)];
    const double r0 = std::hypot(x0[0], x0[1]);
    const double ur = (u.values.back()[0] * x0[0] + u.values.back()[1] * x0[1]) / r0;
    EXPECT_NEAR(ur, ua, 0.03 * ua);
    const tr_points pts = tr_read_points(dir.file("cyl.@1.p21"), 2);
    ASSERT_FALSE(pts.v.empty());
    for (int k = 0; k < 2; ++k) {
      const std::array<double, 2> at = tr_centroid(m, k == 0 ? inner : outer);
      const std::vector<double>& s = pts.v.back()[std::size_t(k)];
      const double rr = ntype == 2 ? std::hypot(at[0], at[1]) : at[0];
      double hoop = s[3];
      if (ntype == 2) {
        const double sn = at[1] / rr, cs = at[0] / rr;
        hoop = s[0] * sn * sn + s[1] * cs * cs - 2.0 * s[2] * sn * cs;
      }
      const double want = p * a * a / (b * b - a * a) * (1.0 + b * b / (rr * rr));
      EXPECT_NEAR(hoop, want, 0.03 * want) << "element " << k;
    }
  }
}

// The wave of the QUAD4 case: a plane-strain strip 40 long and 1 high of
// 80 x 2 squares of side 0.5, E = 1000, rho = 1, nu = 0, every node held
// across, its end x = 0 pushed at v0 = 0.01: the front passes x at x / c,
// c = sqrt(E / rho), and behind it the stress is -rho c v0 until the
// reflection from the far end comes back.
TEST(Tr2dWaveRun, FrontSpeedAndStressBehindIt) {
  constexpr int nx = 80, ny = 2;
  constexpr double h = 0.5, v0 = 0.01, endtm = 1.5;
  const tr_mesh m = tr_grid(nx, ny, [&](int i, int j) { return std::array<double, 2>{h * i, h * j}; });
  auto label = [](int i, int j) { return j * (nx + 1) + i + 1; };
  // the lower triangles of the lower row beginning at x = 20 and x = 30
  const int req[2] = {2 * 40 + 1, 2 * 60 + 1};
  std::ostringstream d;
  d.precision(12);
  d << "TITLE: Wave along a strip\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = " << endtm << ", DTSCAL = 0.9\nOUTPUT: TOUTD = 0.001\nEND_CONTROL\n";
  tr_model(d, m, "DEFINITION: MATNO = 1, MATYPE = 1\nYOUNG = 1000, POISS = 0.0, DENS = 1.0\n", "", {req[0], req[1]});
  d << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int j = 0; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) d << label(i, j) << " 0 1\n";
  d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PUSH'\nCURVE_DATA, LTYPE = 1\n";
  for (int j = 0; j <= ny; ++j) d << label(0, j) << " " << v0 << " 0.0\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";

  tk::tmpdir dir;
  tk::spit(dir.file("wave.dat"), d.str());
  const tk::run_result r = tk::run_vosk({"wave.dat"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("wave.rep"));
  const tr_points p = tr_read_points(dir.file("wave.@1.p21"), 2);
  ASSERT_GT(p.t.size(), 50u);
  const double c = std::sqrt(tr_e), s0 = -c * v0;
  for (int k = 0; k < 2; ++k) {
    const double x = tr_centroid(m, req[k])[0];
    double front = -1.0;
    for (std::size_t i = 1; i < p.t.size() && front < 0.0; ++i) {
      const double s = p.v[i][std::size_t(k)][0], sp = p.v[i - 1][std::size_t(k)][0];
      if (s <= 0.5 * s0) front = p.t[i - 1] + (p.t[i] - p.t[i - 1]) * (0.5 * s0 - sp) / (s - sp);
    }
    EXPECT_NEAR(front, x / c, 0.03 * x / c) << "x " << x;
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < p.t.size(); ++i)
      if (p.t[i] > x / c + 0.15 && p.t[i] < (80.0 - x) / c) {
        sum += p.v[i][std::size_t(k)][0];
        ++n;
      }
    ASSERT_GT(n, 10);
    EXPECT_NEAR(sum / n, s0, 0.03 * std::abs(s0)) << "x " << x;
  }
}

// The Eulerian form's elastic law on the inverse elastic left Cauchy-Green
// tensor a = diag(lx^-2, ly^-2, 1) of a homogeneous plane-strain stretch,
// G = E / (2 (1 + nu)), K = E / (3 (1 - 2 nu)), m = (a1 + a2 + a3) / 3:
//   sigma_i = -G (a_i - m) + 3 K (1 - m) / 2.
// A strip L x H = 4 x 1 (8 x 2 squares, E = 1000, nu = 0.3, rho = 1) held
// at x = 0 and pulled along at x = L over two time units (about 16 passes of
// its wave) to the stretch 1.15, then held there to t = 4, free across but
// for one node at each end. Uniaxial (sigma_yy = 0, by bisection on ly) the
// stretch takes the work L H int_1^1.15 sigma_xx ly dlx = 41.537 (a small
// script, 20000 midpoint steps) and leaves ly = 0.951514: the strip's top
// moves by H (ly - 1) = -0.048486 across and its middle by 0.3 along.
// The forces act on the current shape, so that the step feeds no energy
// into the stretched strip: it ends normally on its own step, its kinetic
// energy below a hundredth of the work, its internal energy never
// negative and at the end the work within 1 %, the balance closed, and the
// top's mean position over the last time unit (where it rings) within 1.5 %
// (across) and 1 % (along). Elements at 30 degrees to the strip keep their
// metric in their own axes and do the same, for TR2D and TTR2D alike.
TEST(Tr2dEulerianRun, AStretchedStripRingsBoundedWithTheWorkOfItsLaw) {
  constexpr int nx = 8, ny = 2;
  constexpr double len = 4.0, high = 1.0, stretch = 0.15, tpull = 2.0, endtm = 4.0;
  constexpr double work = 41.537, uy_top = -0.048486;
  const tr_mesh m = tr_grid(nx, ny, [&](int i, int j) { return std::array<double, 2>{len * i / nx, high * j / ny}; });
  auto label = [](int i, int j) { return j * (nx + 1) + i + 1; };
  struct row {
    const char* family;
    double angle;
  };
  for (const row& c : {row{"TR2D", 0.0}, row{"TR2D", 30.0}, row{"TTR2D", 0.0}, row{"TTR2D", 30.0}}) {
    SCOPED_TRACE(std::string(c.family) + " at " + std::to_string(c.angle));
    const bool thermal = std::string(c.family) == "TTR2D";
    std::ostringstream d;
    d.precision(12);
    d << "TITLE: Stretched strip rings\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2"
      << (thermal ? ", COUPLED, NDOFT = 1" : "") << "\nTIME: ENDTM = " << endtm
      << ", NCDLT = 10\nOUTPUT: TOUTD = 0.05, TOUTP = " << endtm << "\n"
      << (thermal ? "THERMAL: TDTUSE = 1.0E6\n" : "") << "END_CONTROL\n";
    const std::string material =
        thermal ? "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n"
                  "DENS = 1.0, YOUNG = 1000, POISS = 0.3\nUNIAX = 1.0E9, HARDS = 1.0\nHCAPC = 1.0E6, HCOND = 1.0E-6\n"
                : "DEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\nYOUNG = 1000, POISS = 0.3, DENS = 1.0\n"
                  "UNIAX = 1.0E9, HARDS = 10.0\n";
    tr_model(d, m, material, "EULFRM, ", {}, c.family, c.angle);
    d << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
    for (int i : {0, nx})
      for (int j = 0; j <= ny; ++j) d << label(i, j) << " 1 " << (j == 0 ? 1 : 0) << "\n";
    // the pull: v over [0, tpull], down to rest over a thousandth of it
    const double v = stretch * len / (tpull * 1.0005);
    d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\nCURVE_DATA, LTYPE=3, NUMPTS=4\n"
      << "0.0 1.0\n" << tpull << " 1.0\n" << tpull * 1.001 << " 0.0\n" << 10.0 * endtm << " 0.0\n";
    for (int j = 0; j <= ny; ++j) d << label(nx, j) << " " << v << " 0.0\n";
    d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
      << "HISTORY\nDISPLACEMENTS\n" << label(nx / 2, ny) << "\nEND_DISPLACEMENTS\nEND_HISTORY\nEND_STRATEGY\nEND_DATA\n";

    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"), d.str());
    const tk::run_result r = tk::run_vosk({"strip.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("strip.rep"));

    // time, kinetic, internal, contact, damping, loads, prescribed, imbalance
    std::istringstream in(tk::slurp(dir.file("strip.@1.ebl")));
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
      std::istringstream l(line);
      std::vector<double> e;
      for (double x; l >> x;) e.push_back(x);
      if (!e.empty()) rows.push_back(e);
    }
    ASSERT_GT(rows.size(), 70u);
    for (const auto& e : rows) {
      ASSERT_EQ(e.size(), 8u);
      EXPECT_LT(e[1], 0.01 * work) << "kinetic at " << e[0];
      EXPECT_GE(e[2], 0.0) << "internal at " << e[0];
      EXPECT_LT(std::abs(e[7]), 0.05) << "imbalance at " << e[0];
    }
    EXPECT_NEAR(rows.back()[0], endtm, 1e-9);
    EXPECT_NEAR(rows.back()[2], work, 0.01 * work);
    EXPECT_NEAR(rows.back()[6], work, 0.01 * work);

    const rs::history u = rs::read_history(dir.file("strip.@1.p11"));
    double ux = 0.0, uy = 0.0;
    int n = 0;
    for (std::size_t o = 0; o < u.times.size(); ++o)
      if (u.times[o] >= endtm - 1.0 - 1e-9) {
        ux += u.values[o][0];
        uy += u.values[o][1];
        ++n;
      }
    ASSERT_GE(n, 10);
    EXPECT_NEAR(ux / n, stretch * len / 2.0, 0.01 * stretch * len / 2.0);
    EXPECT_NEAR(uy / n, uy_top, 0.015 * std::abs(uy_top));
  }
}
