// Whole runs of a TR2D set remeshed through the stand-in outside mesher:
// - the upset block (upset_block.h) remeshed at t = 0.5 by nodal averaging
//   and by patch recovery goes on to its end (upset_checks.h), the mesher
//   found in the program's folder (TALVERON not set);
// - the same run dumped after the remesh and restarted from that dump
//   writes the same result files;
// - a mesher that ends with an error (no positive element size) stops the
//   run with its status and reason, leaving no mesh file or data copy;
// - the stage's stops (a TTR2D set, a base name holding ".."), an identity
//   remesh through the stand-in's fixture, a zone remesh and two sets
//   remeshed in one stage (each below).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cases/tr2d_remesh/upset_block.h"
#include "cases/tr2d_remesh/upset_checks.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace up = vosk::upset;
namespace rs = vosk::testkit::results;
namespace fs = std::filesystem;

namespace {

tk::run_result run_block(const tk::tmpdir& dir, const up::block_options& o, std::vector<std::string> words = {}) {
  unsetenv("TALVERON");
  tk::spit(dir.file("block.dat"), up::block(o));
  words.insert(words.begin(), {"block.dat", "CPU=1"});
  return tk::run_vosk(words, dir.path().string());
}

}  // namespace

TEST(Tr2dRemeshRun, TheUpsetBlockIsRemeshedAndGoesOnByEitherTransfer) {
  for (const char* transfer : {"TRANSF, AVERNO, ", ""}) {
    SCOPED_TRACE(*transfer ? "nodal averaging" : "patch recovery, the default");
    tk::tmpdir dir;
    const tk::run_result r = run_block(dir, {.remesh = transfer});
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
    up::check_remeshed_run(dir, r, 1, true);
  }
}

TEST(Tr2dRemeshRun, ARestartFromADumpAfterTheRemeshWritesTheSameFiles) {
  const std::string data = up::block({.endtm = 0.6});
  const std::vector<std::string> words{"CPU=1", "FRQ=-200"};
  tk::tmpdir whole, dir;
  unsetenv("TALVERON");
  tk::spit(whole.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1", "FRQ=-200"}, whole.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(whole.file("block.rep"));
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(whole.path())) {
    const std::string x = e.path().extension().string(), n = e.path().filename().string();
    if (n.find("_rm1.") != std::string::npos && (x == ".f16" || x == ".f17" || x == ".p11" || x == ".p12"))
      files.push_back(n);
  }
  ASSERT_EQ(files.size(), 4u) << ::testing::PrintToString(files);
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "block.dat", data, words, false,
                                         ".@1_rm1"),
            "");
  for (const std::string& f : files)
    EXPECT_TRUE(fs::exists(dir.file(f)) && tk::slurp(dir.file(f)) == tk::slurp(whole.file(f))) << f;
}

TEST(Tr2dRemeshRun, AMesherThatFailsStopsTheRunWithItsReason) {
  tk::tmpdir dir;
  const tk::run_result r = run_block(dir, {.elmsiz = 0.0});
  EXPECT_EQ(r.status, 1);
  // The stop names the remesh, the mesher's status and what it wrote.
  const std::size_t at = r.screen.find("REMESH 1 OF SET BLOCK: THE OUTSIDE MESHER ");
  ASSERT_NE(at, std::string::npos) << r.screen;
  const std::size_t failed = r.screen.find("nuq.exe FAILED WITH EXIT STATUS 1: nuq.exe: line ", at);
  EXPECT_NE(failed, std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("a positive element size was expected", failed), std::string::npos) << r.screen;
  EXPECT_NE(tk::slurp(dir.file("block.rep")).find("FAILED WITH EXIT STATUS 1: nuq.exe: "), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.file("block.@1_rm1.bnx")));
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".VOSK.data"), std::string::npos) << name;
    EXPECT_NE(e.path().extension(), ".nms") << name;
    EXPECT_NE(e.path().extension(), ".nuq") << name;
  }
}

// A TTR2D triangle (0,0), (1,0), (0,1) sheared by its third corner at speed
// 1: its own distortion check flags the set at t = 0.33 (the angle at the
// first corner falls to 0.8 of its right angle), and the remeshing stage
// refuses the type.
TEST(Tr2dRemeshRun, AThermalTriangleSetFlaggedByItsDistortionCheckStopsTheStage) {
  const std::string data =
      "TITLE: Sheared TTR2D triangle\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2, COUPLED, NDOFT = 1\n"
      "TIME: ENDTM = 1.0, DTUSER = 0.01\nOUTPUT: TOUTD = 0.01\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n"
      "MESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\nELMSIZ = 0.5, SFREQ = 1, CRIT = 1, RATLIM = 0.8\nEND_REMESH\n"
      "END_MESHMO\n"
      "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n1 0.0 0.0\n2 1.0 0.0\n3 0.0 1.0\nEND_SET\n"
      "END_GEOMETRY_DEFINITION\nMATERIAL\n"
      "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\nDENS = 1.0, YOUNG = 1000, POISS = 0.3\n"
      "UNIAX = 1.0E6, HARDS = 10.0\nHCAPC = 0.01, HCOND = 1.0E-6, INHFR = 0.9\nEND_MATERIAL\n"
      "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
      "SET_DEFINITION\nELM_TYPE: TTR2D, ELSNAM = 'BLOCK'\nEULFRM, NREQS = 0\n1 1 1 2 3\nEND_ELEMENTS\nEND_SET\n"
      "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n1 1 1\n2 1 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\n"
      "PRESCRIBED_VELOCITIES\nVEL_SET 'SHEAR'\nCURVE_DATA, LTYPE = 1\n3 1.0 0.0\nEND_VEL_SET\n"
      "END_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(tk::slurp(dir.file("job.rep")).find("Remesh: Required set can not be remeshed."), std::string::npos)
      << tk::slurp(dir.file("job.rep"));
  EXPECT_NE(tk::slurp(dir.file("job.rsn")).find("\n Set BLOCK will be remeshed."), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("job.@1_rm1.bnx")));
}

// ---- an identity remesh: the stand-in hands back a fixture equal to the old mesh ----
// Four unit squares cut by diagonals that meet at the centre (2, 2) or at
// the corners so that no triangle has two sides on the boundary (the reader
// would turn the side such a triangle shares). Nodes j * 3 + i + 1 at (i, j).
namespace {

const int jack[8][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 5}, {3, 6, 5}, {4, 5, 7}, {5, 8, 7}, {5, 6, 9}, {5, 9, 8}};

// Every node driven along x at vx(x, y) (held across, x = 0 also along),
// for all the run or (frozen) until t = 0.05 and still after; a remesh at
// remesh_at; the displacements of all nodes and the velocity of the centre
// as histories.
template <class V>
std::string jack_data(V vx, bool frozen, double remesh_at) {
  std::ostringstream d;
  d.precision(17);
  d << "TITLE: Identity remesh\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\n"
    << "TIME: ENDTM = 0.12, DTUSER = 0.01\nOUTPUT: TOUTD = 0.01, TOUTP = 0.01\nEND_CONTROL\n"
    << "MESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\nTRANSF, AVERNO, ELMSIZ = 1.0, CRIT = 0, TIME = " << remesh_at
    << "\nEND_REMESH\nEND_MESHMO\nGEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int n = 0; n < 9; ++n) d << n + 1 << " " << n % 3 << " " << n / 3 << "\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
    << "YOUNG = 1000, POISS = 0.3, DENS = 1.0\nUNIAX = 1.0E6, HARDS = 10.0\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: TR2D, ELSNAM = 'BLOCK'\nNREQS = 0\n";
  for (int e = 0; e < 8; ++e) d << e + 1 << " 1 " << jack[e][0] << " " << jack[e][1] << " " << jack[e][2] << "\n";
  d << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int n = 0; n < 9; ++n) d << n + 1 << (n % 3 == 0 ? " 1 1\n" : " 0 1\n");
  d << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PULL'\n"
    << (frozen ? "CURVE_DATA, LTYPE = 3, NUMPTS = 4\n0.0 1.0\n0.05 1.0\n0.050001 0.0\n10.0 0.0\n"
               : "CURVE_DATA, LTYPE = 1\n");
  for (int n = 0; n < 9; ++n)
    if (n % 3 != 0) d << n + 1 << " " << vx(double(n % 3), double(n / 3)) << " 0.0\n";
  d << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\n"
    << "HISTORY\nDISPLACEMENTS\n1 2 3 4 5 6 7 8 9\nEND_DISPLACEMENTS\nVELOCITIES\n5\nEND_VELOCITIES\n"
    << "END_HISTORY\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

struct jack_run {
  tk::tmpdir dir;
  tk::run_result r;
  std::vector<std::array<double, 2>> x;  // the nodes where the remesh found them
};

// A first run tells where the nodes are at the remesh: the boundary nodes
// are the points of its batch file (each near its place on the grid), the
// centre lies at the x of the node below it when the stretch is even in y
// (the node histories lag one step behind the remesh), else where its
// history left it (the run has been still since t = 0.05). The fixture (the
// same mesh there, the centre held as centre_codes give, the others as
// before) is then handed back by the stand-in in a second run.
void run_identity(jack_run& out, const std::string& data, const char* centre_codes, bool even) {
  {
    tk::tmpdir probe;
    tk::spit(probe.file("block.dat"), data);
    unsetenv("TALVERON");
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, probe.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
    const rs::history h = rs::read_history(probe.file("block.@1.p11"));
    ASSERT_EQ(h.count, 9);
    out.x.assign(9, {0.0, 0.0});
    const auto loops = up::read_bnx_loops(probe.file("block.@1_rm1.bnx"));
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 8u);
    for (const auto& p : loops[0]) out.x[std::size_t(std::lround(p[1]) * 3 + std::lround(p[0]))] = p;
    out.x[4] = even ? std::array<double, 2>{out.x[1][0], 1.0}
                    : std::array<double, 2>{1.0 + h.values.back()[8], 1.0 + h.values.back()[9]};
  }
  std::ostringstream f;
  f.precision(17);
  f << "NUMNP= 9\n";
  for (int n = 0; n < 9; ++n) f << n + 1 << " " << out.x[std::size_t(n)][0] * 1e4 << " " << out.x[std::size_t(n)][1] * 1e4 << "\n";
  f << "NNODE= 3, NELEM= 8\n";
  for (int e = 0; e < 8; ++e) f << e + 1 << " " << jack[e][0] << " " << jack[e][1] << " " << jack[e][2] << "\n";
  f << "NEWFIX\n";
  for (int n = 0; n < 9; ++n) f << n + 1 << " " << (n == 4 ? centre_codes : n % 3 == 0 ? "1 1" : "0 1") << "\n";
  f << "ENDBOU\n";
  tk::spit(out.dir.file("fixture.nms"), f.str());
  tk::spit(out.dir.file("block.dat"), data);
  setenv("NUQ_STANDIN_FIXTURE", out.dir.file("fixture.nms").c_str(), 1);
  out.r = tk::run_vosk({"block.dat", "CPU=1"}, out.dir.path().string());
  unsetenv("NUQ_STANDIN_FIXTURE");
  ASSERT_EQ(out.r.status, 0) << out.r.screen << tk::slurp(out.dir.file("block.rep"));
  ASSERT_NE(tk::slurp(out.dir.file("block.rsn")).find("\n Set BLOCK will be remeshed."), std::string::npos);
}

// The largest |sigma xx| of the elements.
double scale_of(const std::vector<std::array<double, 4>>& s) {
  double m = 0.0;
  for (const auto& t : s) m = std::max(m, std::abs(t[0]));
  return m;
}

// sigma xx, yy, xy, zz of every element at the last output of the stage
// before the remesh (last) or the first after it.
std::vector<std::array<double, 4>> jack_stresses(const std::string& path, bool last) {
  std::vector<rs::rec> recs = rs::records(path);
  std::vector<std::array<double, 4>> s;
  EXPECT_GE(recs.size(), 8u);
  if (recs.size() < 8) return s;
  for (std::size_t k = last ? recs.size() - 8 : 0, e = 0; e < 8; ++k, ++e)
    s.push_back({recs[k].r8(), recs[k].r8(), recs[k].r8(), recs[k].r8()});
  return s;
}

}  // namespace

// The velocities 0.02 x: the centre, free along x after the remesh, keeps
// the velocity interpolated at its place, 0.02 x 1.
TEST(Tr2dIdentityRemesh, TheVelocitiesOfTheSameMeshAreKept) {
  jack_run j;
  run_identity(j, jack_data([](double x, double) { return 0.02 * x; }, false, 0.05), "0 1", true);
  const rs::history v = rs::read_history(j.dir.file("block.@1_rm1.p19"));
  ASSERT_FALSE(v.values.empty());
  for (const std::vector<double>& r : v.values) {
    EXPECT_NEAR(r[0], 0.02, 1e-12 * 0.02);
    EXPECT_EQ(r[1], 0.0);
  }
}

// Stretched and then still: the uniform stress of 0.02 x stays as it was
// per current volume; the stress of vx = 0.02 x (1 + y) becomes, at each new
// centroid, the mean of the nodal averages (element values weighted by
// 1 / area) at its three nodes, its mean stress shifted so that the mesh
// keeps the integral of it. The centre is held, so nothing moves after the
// remesh. Every node of the new mesh is held (the centre by the fixture's
// fixity), so its balance has only the mean stress to keep; its solver
// leaves the uniform values within rounding.
TEST(Tr2dIdentityRemesh, AUniformStressStaysAndAnUnevenOneBecomesTheNodalAverages) {
  for (const bool uniform : {true, false}) {
    SCOPED_TRACE(uniform ? "uniform" : "uneven");
    jack_run j;
    auto vx = [uniform](double x, double y) { return uniform ? 0.02 * x : 0.02 * x * (1.0 + y); };
    run_identity(j, jack_data(vx, true, 0.08), "1 1", uniform);
    const auto before = jack_stresses(j.dir.file("block.@1.f16"), true);
    const auto after = jack_stresses(j.dir.file("block.@1_rm1.f16"), false);
    ASSERT_EQ(before.size(), 8u);
    ASSERT_EQ(after.size(), 8u);
    // The stress handed over is per current volume: each element's values
    // divided by its area now over its area on the grid (the Cauchy stress
    // of the Kirchhoff stress the element holds).
    std::vector<std::array<double, 4>> want = before;
    for (int e = 0; e < 8; ++e) {
      const int* n = jack[e];
      auto area = [&](auto x) {
        const auto a = x(n[0]), b = x(n[1]), c = x(n[2]);
        return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
      };
      const double now = area([&](int k) { return j.x[std::size_t(k - 1)]; });
      const double grid = area([](int k) { return std::array<double, 2>{double((k - 1) % 3), double((k - 1) / 3)}; });
      for (double& c : want[std::size_t(e)]) c *= grid / now;
    }
    const std::vector<std::array<double, 4>> cauchy = want;
    if (!uniform) {
      // The values averaged are the deviator, the mean and the equivalent
      // stress; each node takes the values of its elements weighted by the
      // inverse of their initial areas, each new centroid the mean of its
      // three nodes, and the set scales the averaged deviator to the
      // averaged equivalent stress.
      auto q_of = [](const std::array<double, 4>& d) {
        return std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 2.0 * d[2] * d[2]);
      };
      std::array<std::array<double, 6>, 8> v{};  // dev xx, yy, xy, zz, mean, equivalent
      for (std::size_t e = 0; e < 8; ++e) {
        const auto& t = cauchy[e];
        const double p = (t[0] + t[1] + t[3]) / 3.0;
        const std::array<double, 4> d{t[0] - p, t[1] - p, t[2], t[3] - p};
        v[e] = {d[0], d[1], d[2], d[3], p, q_of(d)};
      }
      std::array<std::array<double, 6>, 9> node{};
      std::array<double, 9> w{};
      for (int e = 0; e < 8; ++e) {
        const int *n = jack[e];
        const double area0 =
            0.5 * std::abs(double((n[1] - 1) % 3 - (n[0] - 1) % 3) * ((n[2] - 1) / 3 - (n[0] - 1) / 3) -
                           double((n[2] - 1) % 3 - (n[0] - 1) % 3) * ((n[1] - 1) / 3 - (n[0] - 1) / 3));
        for (int k = 0; k < 3; ++k) {
          const std::size_t m = std::size_t(n[k] - 1);
          w[m] += 1.0 / area0;
          for (std::size_t c = 0; c < 6; ++c) node[m][c] += v[std::size_t(e)][c] / area0;
        }
      }
      std::array<std::array<double, 6>, 8> ys{};
      for (int e = 0; e < 8; ++e)
        for (int k = 0; k < 3; ++k) {
          const std::size_t m = std::size_t(jack[e][k] - 1);
          for (std::size_t c = 0; c < 6; ++c) ys[std::size_t(e)][c] += node[m][c] / w[m] / 3.0;
        }
      // The mean stress of the new elements is then shifted by one amount,
      // so that its integral over the new mesh (the old one's shape now) is
      // the old mesh's: the area-weighted mean of old minus averaged means.
      double lost = 0.0, total = 0.0;
      for (int e = 0; e < 8; ++e) {
        const int* n = jack[e];
        const auto a = j.x[std::size_t(n[0] - 1)], b = j.x[std::size_t(n[1] - 1)], c = j.x[std::size_t(n[2] - 1)];
        const double now = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
        lost += now * (v[std::size_t(e)][4] - ys[std::size_t(e)][4]);
        total += now;
      }
      EXPECT_GT(std::abs(lost / total), 1e-6 * scale_of(cauchy));
      for (int e = 0; e < 8; ++e) {
        std::array<double, 6> y = ys[std::size_t(e)];
        y[4] += lost / total;
        const std::array<double, 4> d{y[0], y[1], y[2], y[3]};
        const double f = y[5] / q_of(d);
        want[std::size_t(e)] = {f * y[0] + y[4], f * y[1] + y[4], f * y[2], f * y[3] + y[4]};
      }
      // the field is uneven enough to tell the averages from the old values
      EXPECT_GT(std::abs(want[0][0] - cauchy[0][0]), 1e-3 * std::abs(cauchy[0][0]));
    }
    const double scale = scale_of(before);
    ASSERT_GT(scale, 0.1);
    for (int e = 0; e < 8; ++e)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(after[std::size_t(e)][std::size_t(c)], want[std::size_t(e)][std::size_t(c)],
                    (uniform ? 1e-11 : 1e-12) * scale)
            << "element " << e + 1 << " component " << c + 1;
  }
}

// ---- a zone remesh ----
// A TR2D block of 4 x 2 unit squares held everywhere but at its top right
// corner (label 15), which moves along x at speed 1: the two triangles at it
// distort, and with ZONE (RATLIM 0.8, RATUPP 0.9) only the zone around them
// is remeshed, with elements of 1.0, or of 0.3: then the zone's kept
// border sides are many sizes long, and the zone is remeshed again and
// again. The increment is capped at 0.01 and recomputed at every step
// (NCDLT 1): the elements of 0.3 take less than half of it, and a fixed
// 0.01 would let the run diverge after the first remesh until the zone
// outline crosses itself.
namespace {

std::string zone_data(const char* elmsiz) {
  auto label = [](int i, int j) { return j * 5 + i + 1; };
  std::ostringstream d;
  d << "TITLE: Zone remesh\nCONTROL: NDIME = 2, NDOFN = 2, NTYPE = 2\nTIME: ENDTM = 0.5, DTUSER = 0.01, NCDLT = 1\n"
    << "OUTPUT: TOUTD = 0.01\nEND_CONTROL\nMESH_MODIFICATION\nREMESH\nREFSET = 'BLOCK'\n"
    << "ELMSIZ = " << elmsiz << ", SFREQ = 1, CRIT = 1, RATLIM = 0.8, RATUPP = 0.9, ZONE\nEND_REMESH\nEND_MESHMO\n"
    << "GEOMETRY_DEFINITION\nGENERAL\nSET 'BLOCK'\n";
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) d << label(i, j) << " " << i << ".0 " << j << ".0\n";
  d << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\nDEFINITION: MATNO = 1, MISES, IHLINE, MATYPE = 1\n"
    << "YOUNG = 1000, POISS = 0.3, DENS = 1.0\nUNIAX = 1.0E6, HARDS = 10.0\nEND_MATERIAL\n"
    << "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
    << "SET_DEFINITION\nELM_TYPE: TR2D, ELSNAM = 'BLOCK'\nNREQS = 0\n";
  int e = 0;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 4; ++i) {
      d << ++e << " 1 " << label(i, j) << " " << label(i + 1, j) << " " << label(i + 1, j + 1) << "\n";
      d << ++e << " 1 " << label(i, j) << " " << label(i + 1, j + 1) << " " << label(i, j + 1) << "\n";
    }
  d << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int n = 1; n <= 14; ++n) d << n << " 1 1\n";
  d << "15 0 1\nEND_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'SHEAR'\nCURVE_DATA, LTYPE = 1\n"
    << "15 1.0 0.0\nEND_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// The connectivity (labels) of the TR2D set of a complete-result file.
std::vector<std::array<int, 3>> tr2d_connectivity(const std::string& path) {
  std::vector<std::array<int, 3>> conn;
  rs::read_f17(path, false, [&](rs::cursor& c, rs::set_block& b) {
    c.next();
    for (int e = 0; e < b.nelem; ++e) {
      rs::rec& r = c.next();
      r.i4();
      conn.push_back({r.i4(), r.i4(), r.i4()});
    }
    for (int e = 0; e < b.nelem; ++e) c.next();
  });
  return conn;
}

}  // namespace

TEST(Tr2dRemeshRun, AZoneRemeshReplacesOnlyTheMarkedElements) {
  for (const char* elmsiz : {"1.0", "0.3"}) {
    SCOPED_TRACE(std::string("ELMSIZ ") + elmsiz);
    tk::tmpdir dir;
    unsetenv("TALVERON");
    tk::spit(dir.file("block.dat"), zone_data(elmsiz));
    const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
    // The small elements distort in turn: the zone is remeshed several times.
    if (elmsiz == std::string("0.3")) {
      EXPECT_TRUE(fs::exists(dir.file("block.@1_rm4.f17")));
    }
    const std::vector<std::array<int, 3>> before = tr2d_connectivity(dir.file("block.@1.f17"));
    const std::vector<std::array<int, 3>> after = tr2d_connectivity(dir.file("block.@1_rm1.f17"));
    ASSERT_EQ(before.size(), 16u);
    // The kept elements come first, with their nodes, in their order; the
    // marked ones held the corner.
    ASSERT_GT(after.size(), 0u);
    std::size_t kept = 0;
    std::set<int> zone_nodes;
    for (const auto& e : before) {
      if (kept < after.size() && e == after[kept]) {
        ++kept;
      } else {
        zone_nodes.insert(e.begin(), e.end());
      }
    }
    EXPECT_GE(kept, 8u);
    EXPECT_LT(kept, 16u);
    EXPECT_TRUE(zone_nodes.count(15));
    // The new elements: on the zone's border nodes (their labels kept) and
    // on new nodes labelled from 1001.
    std::set<int> border;
    for (std::size_t e = 0; e < kept; ++e)
      for (int n : after[e])
        if (zone_nodes.count(n)) border.insert(n);
    EXPECT_GE(border.size(), 3u);
    std::set<int> used;
    for (std::size_t e = kept; e < after.size(); ++e)
      for (int n : after[e]) {
        used.insert(n);
        EXPECT_TRUE(zone_nodes.count(n) || n > 1000) << n;
      }
    for (int n : border) EXPECT_TRUE(used.count(n)) << "border node " << n;
    EXPECT_TRUE(used.count(15));
  }
}

// The mesher's project folder is removed as a whole: an output base name
// that could lead out of the working folder stops the remeshing before the
// mesher runs.
TEST(Tr2dRemeshRun, AnOutputBaseNameHoldingDotDotStopsTheRemesh) {
  tk::tmpdir dir;
  const tk::run_result r = run_block(dir, {}, {"OUT=up..down"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(tk::slurp(dir.file("up..down.rep")).find("SOLREM: THE OUTPUT BASE NAME"), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists(dir.file("up..down.@1_rm1.bnx")));
}

// Two blocks (LEFT from label 1, RIGHT from 101, 3 apart), both flagged at
// t = 0.5: LEFT is remeshed first, its new nodes labelled from 1001; RIGHT
// then keeps those and its own from 2001; the closing line follows both, and
// the top right corner of each goes on moving down at 0.05.
TEST(Tr2dRemeshRun, TwoFlaggedSetsAreRemeshedInSetOrder) {
  std::string data = up::block({});
  auto swap = [&data](const std::string& from, const std::string& to) {
    const std::size_t at = data.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    data.replace(at, from.size(), to);
  };
  // the second block: its own set, nodes, elements and conditions
  std::string right = up::block({});
  auto cut = [](const std::string& s, const std::string& a, const std::string& b) {
    const std::size_t i = s.find(a) + a.size();
    return s.substr(i, s.find(b, i) - i);
  };
  auto relabel = [](const std::string& block, bool node_cards) {
    std::istringstream in(block);
    std::ostringstream out;
    out.precision(12);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::vector<double> v;
      double x = 0;
      while (s >> x) v.push_back(x);
      if (node_cards) {  // label x y: 100 more, 3 to the right
        out << int(v[0]) + 100 << " " << v[1] + 3.0 << " " << v[2] << "\n";
      } else if (v.size() == 5) {  // element: label, material, three nodes
        out << int(v[0]) << " 1 " << int(v[2]) + 100 << " " << int(v[3]) + 100 << " " << int(v[4]) + 100 << "\n";
      } else {  // a condition card: node and two values
        out << int(v[0]) + 100 << " " << line.substr(line.find(' ') + 1) << "\n";
      }
    }
    return out.str();
  };
  const std::string nodes = cut(right, "SET 'BLOCK'\n", "END_SET"), elems = cut(right, "NREQS = 0\n", "END_ELEMENTS");
  const std::string fix = cut(right, "BOUNDARY_CONDITIONS\n", "END_BOUNDARY"), vel = cut(right, "LTYPE = 1\n", "END_VEL");
  swap("REFSET = 'BLOCK'\nELMSIZ = 0.5, CRIT = 0, TIME = 0.5\nEND_REMESH\n",
       "REFSET = 'LEFT'\nELMSIZ = 0.5, CRIT = 0, TIME = 0.5\nEND_REMESH\nREMESH\nREFSET = 'RIGHT'\n"
       "ELMSIZ = 0.5, CRIT = 0, TIME = 0.5\nEND_REMESH\n");
  swap("SET 'BLOCK'\n", "SET 'LEFT'\n");
  swap("END_SET\nEND_GEOMETRY", "END_SET\nSET 'RIGHT'\n" + relabel(nodes, true) + "END_SET\nEND_GEOMETRY");
  swap("ELSNAM = 'BLOCK'", "ELSNAM = 'LEFT'");
  swap("END_ELEMENTS\n", "END_ELEMENTS\nELM_TYPE: TR2D, ELSNAM = 'RIGHT'\nNREQS = 0\n" + relabel(elems, false) +
                             "END_ELEMENTS\n");
  swap("END_BOUNDARY_CONDITIONS", relabel(fix, false) + "END_BOUNDARY_CONDITIONS");
  swap("END_VEL_SET", relabel(vel, false) + "END_VEL_SET");
  swap("DISPLACEMENTS\n15 1 5\n", "DISPLACEMENTS\n15 115\n");

  tk::tmpdir dir;
  unsetenv("TALVERON");
  tk::spit(dir.file("block.dat"), data);
  const tk::run_result r = tk::run_vosk({"block.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("block.rep"));
  const std::string rsn = tk::slurp(dir.file("block.rsn"));
  const std::size_t left = rsn.find("\n Set LEFT will be remeshed."), right_at = rsn.find("\n Set RIGHT will be remeshed.");
  ASSERT_NE(left, std::string::npos);
  ASSERT_NE(right_at, std::string::npos);
  EXPECT_LT(left, right_at);
  EXPECT_NE(r.screen.find("***  END OF REMESH NUMBER 1\n"), std::string::npos);
  const rs::history h1 = rs::read_history(dir.file("block.@1.p11")), h2 = rs::read_history(dir.file("block.@1_rm1.p11"));
  ASSERT_EQ(h2.count, 2);
  EXPECT_GT(h2.labels[0], 1000);
  EXPECT_LT(h2.labels[0], 2000);
  EXPECT_GT(h2.labels[1], 2000);
  EXPECT_LT(h2.labels[1], 3000);
  ASSERT_FALSE(h2.values.empty());
  for (int k = 0; k < 2; ++k)
    EXPECT_NEAR(h2.values.back()[std::size_t(2 * k + 1)], -0.05 * (1.0 - h1.times.back()), 1e-10) << k;
}
