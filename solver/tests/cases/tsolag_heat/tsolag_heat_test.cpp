// Coupled thermo-mechanical runs of TSOLAG hexahedra:
// - a cube of 2 x 2 x 2 elements, 10 x 10 x 10, held on its three symmetry
//   planes x = 0, y = 0, z = 0, compressed along x into uniform yielding (a
//   velocity on the face x = 10 that ramps up to 250 over 4e-4 and holds;
//   yield at 250 without hardening, no expansion, all plastic work turned
//   into heat, no heat lost): the plastic work per unit volume is 250 ep,
//   ep = |ln(1 + u/10)| - 250/E at the face displacement u, and it warms
//   every node by 250 ep / (rho c) within 2 %; the run on four threads
//   writes the same histories bit for bit.
// The restart dump at the end of the strategy is not written by these sets
// yet: each run stops there, its histories complete.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// The run of data in dir on the given threads, its loops on as many
// threads as their work pays for whatever else the machine runs; it ends
// at the dump of the strategy's end, which these sets do not write.
void tsolag_run(const tk::tmpdir& dir, const std::string& data, const char* cpu) {
  tk::spit(dir.file("job.dat"), data);
  const tk::run_result r = tk::run_program(VOSK_HOOKED_EXE, {"--all-threads", "job.dat", cpu}, dir.path().string());
  const std::string rep = tk::slurp(dir.file("job.rep"));
  EXPECT_EQ(r.status, 1) << r.screen << rep;
  EXPECT_NE(rep.find("ELEM27: TASK DUMPIN OF TSOLAG SETS IS NOT AVAILABLE"), std::string::npos) << r.screen << rep;
}

std::string case_data(const char* name) {
  return tk::slurp(std::string(VOSK_CASES_DIR) + "/tsolag_heat/" + name);
}

}  // namespace

TEST(TsolagHeat, ACubeCompressedIntoYieldWarmsByItsPlasticWork) {
  tk::tmpdir one, four;
  tsolag_run(one, case_data("compress.dat"), "CPU=1");
  const rs::history d = rs::read_history(one.file("job.@1.p11"));
  const rs::history t = rs::read_history(one.file("job.@1.p70"));
  // Nodes 27 (10, 10, 10), 3 (10, 0, 0), 1 (0, 0, 0) and 14 (5, 5, 5).
  ASSERT_EQ(d.labels, (std::vector<int>{27, 3, 1, 14}));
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

  tsolag_run(four, case_data("compress.dat"), "CPU=4");
  for (const char* f : {"job.@1.p11", "job.@1.p70"}) {
    const std::string a = tk::slurp(one.file(f));
    EXPECT_FALSE(a.empty()) << f;
    EXPECT_TRUE(tk::slurp(four.file(f)) == a) << f;
  }
}
