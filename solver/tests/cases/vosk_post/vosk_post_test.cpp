// vosk-post on the runs of examples/: a shell, a solid, a plane and a beam
// run and the small strip. Its series is read with the VTK library itself
// (check_series.py, run by Debian's own python3 with python3-vtk9) and
// checked against the run's listing and .p11 history, which the script
// reads without any of the system's code: the node and element counts, the
// cell types, node 3's displacement in every step and its CSV table, and
// for the shell every element's thickness. A bad or truncated result file
// stops vosk-post with status 1, naming the file, and leaves no file of
// the conversion behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "results/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace fs = std::filesystem;

namespace {

struct vp_case {
  const char* file;  // in examples/, without ".dat"
  std::vector<std::string> expect;  // the script's arguments after DIR RUN
};

std::ostream& operator<<(std::ostream& o, const vp_case& c) { return o << c.file; }

// Runs the example in dir and vosk-post on it.
void vp_run(const tk::tmpdir& dir, const std::string& name) {
  tk::spit(dir.file(name + ".dat"), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/examples/" + name + ".dat"));
  const tk::run_result run = tk::run_vosk({name + ".dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const tk::run_result post = tk::run_program(VOSK_POST_EXE, {name}, dir.path().string());
  ASSERT_EQ(post.status, 0) << post.screen;
}

class VoskPostSeries : public ::testing::TestWithParam<vp_case> {};

}  // namespace

TEST_P(VoskPostSeries, TheVtkLibraryReadsTheSeriesAndItAgreesWithTheListingAndTheHistory) {
  if (!tk::have_python_vtk()) GTEST_SKIP() << "/usr/bin/python3 cannot import vtk (Debian's python3-vtk9)";
  const vp_case& c = GetParam();
  tk::tmpdir dir;
  ASSERT_NO_FATAL_FAILURE(vp_run(dir, c.file));
  const tk::run_result check = tk::check_series(dir.path().string(), c.file, c.expect);
  EXPECT_EQ(check.status, 0) << check.screen;
}

// The counts are the data files': nodes, elements and the VTK cell type
// (5 triangle, 12 hexahedron, 9 quadrilateral, 3 line).
INSTANTIATE_TEST_SUITE_P(
    Examples, VoskPostSeries,
    ::testing::Values(vp_case{"shell_cantilever", {"--nodes", "42", "--elements", "40", "--cell", "5", "--thickness", "10"}},
                      vp_case{"solid_bar", {"--nodes", "20", "--elements", "4", "--cell", "12", "--stress"}},
                      vp_case{"plane_strip", {"--nodes", "22", "--elements", "10", "--cell", "9", "--stress"}},
                      vp_case{"beam_cantilever", {"--nodes", "21", "--elements", "20", "--cell", "3"}},
                      vp_case{"strip", {"--nodes", "6", "--elements", "4", "--cell", "5"}}),
    [](const ::testing::TestParamInfo<vp_case>& i) { return std::string(i.param.file); });

// vosk-post on a run of each further family, from the data files of other
// cases (and the runs whose files hold a second strategy's headers or a
// six-node spot): every series reads in the VTK library, its .f16 taken in
// exactly as many steps as .f17 has.
class VoskPostFamilies : public ::testing::TestWithParam<const char*> {};

TEST_P(VoskPostFamilies, EveryFamilysSeriesReads) {
  const fs::path data = fs::path(VOSK_CASES_DIR) / GetParam();
  const std::string name = data.stem().string();
  tk::tmpdir dir;
  tk::spit(dir.file(data.filename().string()), tk::slurp(data.string()));
  const tk::run_result run = tk::run_vosk({data.filename().string(), "CPU=1"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  const tk::run_result post = tk::run_program(VOSK_POST_EXE, {name}, dir.path().string());
  ASSERT_EQ(post.status, 0) << post.screen;
  if (!tk::have_python_vtk()) GTEST_SKIP() << "/usr/bin/python3 cannot import vtk (Debian's python3-vtk9)";
  const tk::run_result check = tk::check_series(dir.path().string(), name, {"--node", "0"});
  EXPECT_EQ(check.status, 0) << check.screen;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VoskPostFamilies,
    ::testing::Values("beam2_run/job.dat", "bsq_tip_load/strip.dat", "spot_sets/welds.dat", "prism_check/job.dat",
                      "quadl_rubber/strip.dat", "rbst_results/steps.dat", "cont2_initial/inside.dat",
                      "shelq_strip/strip.dat", "shelt_patch/patch.dat", "shrev_strip/strip.dat",
                      "solid_check/check.dat", "solid_shell_restart/strip.dat", "solid_shell_restart/plate.dat",
                      "tetra_check/check.dat", "tlbst_input/job.dat", "plane_exchange/strip.dat", "cont1_lay/lay.dat",
                      "tsolag_check/job.dat", "tssolag_check/job.dat", "tr2d_check/check.dat",
                      "spot_sheets/lap_joint.dat", "tetra_strategies/held.dat", "cont2_renumber/renumber.dat"),
    [](const ::testing::TestParamInfo<const char*>& i) {
      std::string n = i.param;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(VoskPost, ABadOrTruncatedFileStopsItNamingTheFileAndLeavesNothingBehind) {
  tk::tmpdir dir;
  ASSERT_NO_FATAL_FAILURE(vp_run(dir, "plane_strip"));
  struct fault {
    const char* ext;
    bool cut;  // cut the file short, else break the last record's frame
    const char* said;
  };
  for (const fault& f : {fault{".f16", true, ".f16: the file ends inside"}, fault{".f17", true, ".f17:"},
                         fault{".p11", false, ".p11: the record at byte"}, fault{".p21", true, ".p21:"}}) {
    SCOPED_TRACE(f.ext);
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      if (n.ends_with(".vtu") || n.ends_with(".pvd") || n.ends_with(".csv")) fs::remove(e.path());
    }
    const std::string path = dir.file("plane_strip.@1" + std::string(f.ext));
    const std::string whole = tk::slurp(path);
    ASSERT_GT(whole.size(), 16u);
    std::string bad = whole;
    if (f.cut)
      bad.resize(whole.size() - 5);
    else
      bad[bad.size() - 4] ^= 0x01;
    tk::spit(path, bad);
    const tk::run_result post = tk::run_program(VOSK_POST_EXE, {"plane_strip"}, dir.path().string());
    tk::spit(path, whole);
    EXPECT_EQ(post.status, 1) << post.screen;
    EXPECT_NE(post.screen.find(std::string("plane_strip.@1") + f.said), std::string::npos) << post.screen;
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      EXPECT_FALSE(n.ends_with(".vtu") || n.ends_with(".pvd") || n.ends_with(".csv") || n.ends_with(".part")) << n;
    }
  }
  const tk::run_result none = tk::run_program(VOSK_POST_EXE, {"other"}, dir.path().string());
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.screen.find("no result files"), std::string::npos) << none.screen;
}

// examples/solid_bar.dat: the bar of length 4 pulled at 0.05 for 4.0 is
// stretched by lambda = 1.05; its elastic material (E 1000) on logarithmic
// strains, uniaxial, carries the Kirchhoff stress E ln(lambda) = 48.79, as
// its equivalent stress, and the second Piola-Kirchhoff stress
// E ln(lambda) / lambda^2 = 44.25 along x, which the .f16 records hold; node
// 3, halfway, has moved 0.1. The pull takes 30 passages of the axial wave,
// which stays in the stresses as a ripple of about 1 % along the bar.
TEST(ExampleFigures, TheSolidBarCarriesTheStressOfItsStretch) {
  namespace rs = vosk::results;
  tk::tmpdir dir;
  ASSERT_NO_FATAL_FAILURE(vp_run(dir, "solid_bar"));
  const rs::f17 m = rs::read_f17(dir.file("solid_bar.@1.f17"), rs::any_set);
  ASSERT_EQ(m.sets.size(), 1u);
  const std::vector<rs::set_mesh> sets = {rs::mesh_of(m.sets[0])};
  EXPECT_EQ(sets[0].family, "SOLAG");
  ASSERT_EQ(sets[0].nodes.size(), 4u);
  rs::f16_reader f16(dir.file("solid_bar.@1.f16"), sets);
  std::vector<rs::set_results> step;
  for (std::size_t k = 0; k < m.steps.size(); ++k) ASSERT_TRUE(f16.next(step));
  std::vector<rs::set_results> after;
  EXPECT_FALSE(f16.next(after));
  ASSERT_FALSE(m.steps.empty());
  EXPECT_NEAR(m.steps.back().time, 4.0, 1e-9);
  const double lambda = 1.05, e = 1000.0;
  const double kirchhoff = e * std::log(lambda), pk2 = kirchhoff / (lambda * lambda);
  // Each element within 2 % (the wave's share), the bar's mean within 0.5 %.
  double bar_sxx = 0.0, bar_seq = 0.0;
  for (const auto& element : step.at(0)) {
    ASSERT_EQ(element.size(), 8u);  // eight points
    double sxx = 0.0, seq = 0.0;
    for (const std::vector<double>& p : element) {
      sxx += p.at(0) / 8.0;
      seq += p.at(7) / 8.0;
    }
    EXPECT_NEAR(sxx, pk2, 0.02 * pk2);
    EXPECT_NEAR(seq, kirchhoff, 0.02 * kirchhoff);
    bar_sxx += sxx / 4.0;
    bar_seq += seq / 4.0;
  }
  EXPECT_NEAR(bar_sxx, pk2, 0.005 * pk2);
  EXPECT_NEAR(bar_seq, kirchhoff, 0.005 * kirchhoff);
  const auto at = std::find(m.labels.begin(), m.labels.end(), 3);
  ASSERT_NE(at, m.labels.end());
  EXPECT_NEAR(m.steps.back().disp[std::size_t(at - m.labels.begin())][0], 0.1, 0.001);
}

// examples/shell_cantilever.dat: once its tip load of 100 is held (from
// 0.0076), the LBST cantilever (L 100, E 210000, I = 5 x 10^3 / 12) stands
// at its static tip deflection P L^3 / (3 E I) = 0.381: the mean of node
// 21's .p11 history from 0.008 on within 0.5 %, and every value within 2 %
// (the undamped swing the ramp leaves, about 1.5 % with the sheet's scaled
// masses).
TEST(ExampleFigures, TheShellCantileverHoldsItsStaticTipDeflection) {
  namespace rs = vosk::results;
  tk::tmpdir dir;
  ASSERT_NO_FATAL_FAILURE(vp_run(dir, "shell_cantilever"));
  const rs::history h = rs::read_history(dir.file("shell_cantilever.@1.p11"));
  ASSERT_EQ(h.labels, (std::vector<int>{3, 21}));
  ASSERT_EQ(h.nvals, 3);
  const double tip = 100.0 * 1.0e6 / (3.0 * 210000.0 * 5.0 * 1000.0 / 12.0);
  double sum = 0.0;
  int n = 0;
  for (std::size_t k = 0; k < h.times.size(); ++k) {
    if (h.times[k] < 0.008) continue;
    const double uz = h.values[k][3 + 2];
    EXPECT_NEAR(uz, tip, 0.02 * tip) << "time " << h.times[k];
    sum += uz;
    ++n;
  }
  ASSERT_GT(n, 50);
  EXPECT_NEAR(sum / n, tip, 0.005 * tip);
}

// A nodal-averaged TETRA set keeps its stresses at the nodes: its piece
// carries them as point arrays (the other set's piece of the same file as
// NaN), and each cell's stress is the mean of its four points'.
TEST(VoskPost, NodalTetraSetsCarryTheirNodesStressesAsPointArrays) {
  if (!tk::have_python_vtk()) GTEST_SKIP() << "/usr/bin/python3 cannot import vtk (Debian's python3-vtk9)";
  for (const char* file : {"tetra_strategies/held.dat", "tetra_check/check.dat"}) {
    SCOPED_TRACE(file);
    const fs::path data = fs::path(VOSK_CASES_DIR) / file;
    const std::string name = data.stem().string();
    tk::tmpdir dir;
    tk::spit(dir.file(data.filename().string()), tk::slurp(data.string()));
    ASSERT_EQ(tk::run_vosk({data.filename().string(), "CPU=1"}, dir.path().string()).status, 0);
    const tk::run_result post = tk::run_program(VOSK_POST_EXE, {name}, dir.path().string());
    ASSERT_EQ(post.status, 0) << post.screen;
    const tk::run_result check = tk::check_series(dir.path().string(), name, {"--node", "0", "--nodal"});
    EXPECT_EQ(check.status, 0) << check.screen;
  }
}
