// Coupled thermo-mechanical runs of a plate of four TSSOLA solid-shells
// (10 x 10 x 1, held on its three symmetry planes x = 0, y = 0, z = 0):
// - compressed in its plane into uniform yielding (a velocity on the edge
//   x = 10 that ramps up to 250 over 4e-4 and holds; yield at 250 without
//   hardening, no expansion, all plastic work turned into heat, no heat
//   lost): the plastic work per unit volume is 250 ep, ep = |ln(1 + u/10)|
//   - 250/E at the edge displacement u, and it warms every node by 250 ep /
//   (rho c) within 2 %; the run on four threads writes the same histories
//   bit for bit;
// - heated slowly and uniformly by prescribed temperatures from 0 to 100
//   (elastic, expansion coefficient 1e-5): the free plate grows by
//   alpha T in each direction within 1 %, at every output from half the
//   ramp on.
// The compressed plate's stress histories show the yield stress and the
// plastic strain of the displacement, and a run restarted from a dump inside
// its strategy writes the same files as the uninterrupted run.
//
// A plate of 64 x 64 such elements pushed fast at one edge for 40 steps
// puts the internal forces and the heat residual on several threads (two
// grains or more each): one and four threads write the same histories and
// results byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"
#include "testkit/thermal_solid_runs.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The run of data in dir on the given threads, its loops on as many
// threads as their work pays for whatever else the machine runs; it ends
// normally.
void plate_run(const tk::tmpdir& dir, const std::string& data, const char* cpu) {
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"--all-threads", "job.dat", cpu}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(r.status, 0) << r.screen << rep;
}

std::string plate_data(const char* name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/tssolag_plate_heat/" + name);
}

}  // namespace

TEST(TssolagPlateHeat, APlateCompressedIntoYieldWarmsByItsPlasticWork) {
  tk::tmpdir one, four;
  plate_run(one, plate_data("compress.dat"), "CPU=1");
  const rs::history d = rs::read_history(one.file("job.@1.p11"));
  const rs::history t = rs::read_history(one.file("job.@1.p70"));
  // Nodes 18 (10, 10, 1), 3 (10, 0, 0), 1 (0, 0, 0) and 14 (5, 5, 1).
  ASSERT_EQ(d.labels, (std::vector<int>{18, 3, 1, 14}));
  ASSERT_EQ(t.labels, d.labels);
  ASSERT_EQ(t.times.size(), d.times.size());
  ASSERT_GE(t.times.size(), 8u);
  const double sigma0 = 250.0, young = 210000.0, rho = 7.85e-9, cap = 4.6e8;
  int checked = 0;
  for (std::size_t s = 0; s < t.times.size(); ++s) {
    SCOPED_TRACE(t.times[s]);
    const double u = d.values[s][std::size_t(d.nvals)];  // node 3, x
    const double ep = std::abs(std::log(1.0 + u / 10.0)) - sigma0 / young;
    if (ep < 0.01) continue;
    const double rise = sigma0 * ep / (rho * cap);
    for (int n = 0; n < t.count; ++n) EXPECT_NEAR(t.values[s][std::size_t(n)], rise, 0.02 * rise) << t.labels[n];
    ++checked;
  }
  EXPECT_GE(checked, 4);

  tk::expect_yield_histories(one, {1, 8}, 28);

  plate_run(four, plate_data("compress.dat"), "CPU=4");
  for (const char* f : {"job.@1.p11", "job.@1.p70", "job.@1.p21", "job.@1.f16"}) {
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_TRUE(tk::slurp(four.file(f)) == a) << f;
  }
}

TEST(TssolagPlateHeat, ARunRestartedInsideItsStrategyWritesTheSameFiles) {
  tk::expect_restart_as_whole(plate_data("compress.dat"));
}

TEST(TssolagPlateHeat, APlateHeatedSlowlyExpandsFreely) {
  tk::tmpdir dir;
  plate_run(dir, plate_data("heated.dat"), "CPU=1");
  const rs::history d = rs::read_history(dir.file("job.@1.p11"));
  const rs::history t = rs::read_history(dir.file("job.@1.p70"));
  ASSERT_EQ(d.labels, (std::vector<int>{18, 3, 1, 14}));
  ASSERT_GE(d.times.size(), 10u);
  const double alpha = 1e-5;
  int checked = 0;
  for (std::size_t s = 0; s < d.times.size(); ++s) {
    const double time = d.times[s];
    SCOPED_TRACE(time);
    // The prescribed values of the start of the last increment (below 2e-7).
    const double temp = 100.0 * std::min(time / 1e-3, 1.0);
    for (int n = 0; n < t.count; ++n) EXPECT_NEAR(t.values[s][std::size_t(n)], temp, 100.0 * 2e-7 / 1e-3);
    if (time < 0.5e-3) continue;
    // Node 18 at (10, 10, 1) moves by alpha T times its position.
    const double* u = &d.values[s][0];
    const double e = alpha * t.values[s][0];
    EXPECT_NEAR(u[0], 10.0 * e, 0.01 * 10.0 * e);
    EXPECT_NEAR(u[1], 10.0 * e, 0.01 * 10.0 * e);
    EXPECT_NEAR(u[2], 1.0 * e, 0.01 * 1.0 * e);
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

namespace {

// A plate of n x n elements of the family (TSSOLA or TSOLAG) of side 1 and
// thickness 0.5, held on the plane x = 0, pushed at x = n by 20000 (a wave
// of strain 20000 / 5.2e6, beyond yield) for 3e-6 (some 40 increments), its
// plastic work heating it.
std::string big_plate(int n, const std::string& family) {
  std::ostringstream o;
  const auto id = [&](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  o << "TITLE: " << family << " plate on any thread count\nCONTROL: NDIME = 3, NDOFN = 3, COUPLE, NDOFT = 1\n"
       "SKIP_NAMES: NSKIP = 1\nELSNAM = 'PLATE'\nEND_SKIP_NAMES\n"
       "TIME: ENDTM = 3.0E-6\nOUTPUT: TOUTD = 1.0E-6\nTHERMAL: TDTUSE = 0\nEND_CONTROL\n"
       "GEOMETRY_DEFINITION\nGENERAL\nSET 'PLATE'\n";
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) o << id(i, j, k) << " " << i << " " << j << " " << 0.5 * k << "\n";
  o << "END_SET\nEND_GEOMETRY_DEFINITION\nMATERIAL\n"
       "DEFINITION: MATNO = 1, MATYPE = 4, ISOTRO, MISES, IHLINE, THERMA\n"
       "DENS = 7.85E-9, YOUNG = 210000, POISS = 0.3, ALPHA = 1.2E-5\nUNIAX = 250, HARDS = 1000, DEATHT = 1\n"
       "HCAPC = 4.6E8, HCOND = 50\nEND_MATERIAL\n"
       "SECTION\nDEFINITION: SECNO = 1, SECTYP = SOLID\nNUMAT = 1\nEND_SECTION\n"
       "SET_DEFINITION\nELM_TYPE: "
    << family << ", ELSNAM = 'PLATE'\nOPTIONS\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      o << ++e << " 1 " << id(i, j, 0) << " " << id(i + 1, j, 0) << " " << id(i + 1, j + 1, 0) << " "
        << id(i, j + 1, 0) << " " << id(i, j, 1) << " " << id(i + 1, j, 1) << " " << id(i + 1, j + 1, 1) << " "
        << id(i, j + 1, 1) << "\n";
  o << "END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= n; ++j) o << id(0, j, k) << " 1 1 1\n";
  o << "END_BOUNDARY_CONDITIONS\nPRESCRIBED_VELOCITIES\nVEL_SET 'PUSH'\nCURVE_DATA, LTYPE=1\n";
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= n; ++j) o << id(n, j, k) << " -20000.0 0.0 " << 1000.0 * (1.0 + double(j) / n) << "\n";
  o << "END_VEL_SET\nEND_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY\nDISPLACEMENTS\n"
    << id(n - 1, n / 2, 1) << " " << id(n, n, 1) << "\nEND_DISPLACEMENTS\nTEMPERATURE\n"
    << id(n - 1, n / 2, 1) << " " << id(n - 1, 0, 0) << " " << id(n, n, 1) << "\nEND_TEMPERATURE\nEND_HISTORY\n"
    << "END_STRATEGY\nEND_DATA\n";
  return o.str();
}

}  // namespace

// Both thermal solids: 4096 elements put the internal forces and the heat
// residual on several threads; CPU=1, 2, 4 and 8 and a second run on 8
// write the same histories and result records byte for byte.
TEST(TssolagPlateHeat, AnyThreadCountWarmsALargePlateAlike) {
  for (const char* family : {"TSSOLA", "TSOLAG"}) {
    SCOPED_TRACE(family);
    const std::string data = big_plate(64, family);
    tk::tmpdir one;
    plate_run(one, data, "CPU=1");
    const rs::history t = rs::read_history(one.file("job.@1.p70"));
    ASSERT_FALSE(t.times.empty());
    EXPECT_GT(t.values.back()[0], 0.0);  // the plastic work has warmed the plate
    for (const char* cpu : {"CPU=2", "CPU=4", "CPU=8", "CPU=8"}) {
      SCOPED_TRACE(cpu);
      tk::tmpdir other;
      plate_run(other, data, cpu);
      for (const char* file : {"job.@1.p11", "job.@1.p70", "job.@1.f17"}) {
        const std::string a = tk::slurp(one.file(file));
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(tk::slurp(other.file(file)) == a) << file;
      }
    }
  }
}
