// A coupled thermo-mechanical run of a strip of eight TLBST triangles (10
// long, 2 wide, 1 thick, three layers) pulled slowly in its plane into
// uniform yielding: the end x = 0 held only along the strip, so that it
// narrows freely, the end x = 10 driven by a velocity that ramps up to 250
// over 4e-4 and holds. The material yields at 250 without hardening and
// does not expand; the heat step takes the increment of the mechanical
// step (its own critical increment is far larger), and the sheet loses no
// heat. The plastic work per unit volume is then 250 ep, ep the plastic
// strain the element records give, and it heats the sheet by 250 ep / (rho
// c) from the initial 0: every node's temperature at every output follows
// the mean of that over its elements within 2 %.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/dumps.h"
#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(TlbstHeatingRun, ThePlasticWorkHeatsTheSheet) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tlbst_heating/strip.dat"));
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen << tk::slurp(dir.file("strip.rep"));

  // The TLBST block: M2, then a connectivity and an angle record per element.
  const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
    for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
  });
  ASSERT_EQ(m.ndoft, 1);
  ASSERT_EQ(m.sets.size(), 1u);
  const int nelem = m.sets[0].nelem;
  ASSERT_EQ(nelem, 8);
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(m.steps.size(), 4u);  // at 5e-4, 1e-3, 1.5e-3 and 2e-3
  ASSERT_EQ(f16.size(), std::size_t(nelem) * m.steps.size());

  // The elements' vertices, as in the data file.
  const int conn[8][3] = {{1, 2, 7}, {1, 7, 6}, {2, 3, 8}, {2, 8, 7}, {3, 4, 9}, {3, 9, 8}, {4, 5, 10}, {4, 10, 9}};
  const double sigma0 = 250.0, rho = 7.85e-9, cap = 4.6e8, young = 210000.0;
  for (std::size_t s = 0; s < m.steps.size(); ++s) {
    SCOPED_TRACE(m.steps[s].time);
    // Each element's plastic strain: the mean of its first and last layers.
    double ep[8];
    for (int k = 0; k < nelem; ++k) {
      rs::rec r = f16[s * std::size_t(nelem) + std::size_t(k)];
      ASSERT_EQ(r.size(), 13u * 8u);
      double v[13];
      for (double& x : v) x = r.r8();
      ep[k] = (v[9] + v[10]) / 2.0;
    }
    // Uniform yielding: ep = ln(1 + u/10) - 250/E at the end's displacement.
    const double u = m.steps[s].disp[4][0];
    const double uniform = std::log(1.0 + u / 10.0) - sigma0 / young;
    for (int k = 0; k < nelem; ++k) EXPECT_NEAR(ep[k], uniform, 0.05 * uniform) << k;
    // The elements (of equal areas) give each vertex a third of their heat
    // and of their capacity: a node's rise is the mean work of its elements
    // over rho c.
    ASSERT_EQ(m.steps[s].temp.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
      double work = 0.0;
      int count = 0;
      for (int k = 0; k < nelem; ++k)
        for (int v : conn[k])
          if (v == n) {
            work += sigma0 * ep[k];
            ++count;
          }
      ASSERT_GT(count, 0);
      const double rise = work / count / (rho * cap);
      ASSERT_GT(rise, 0.1);
      EXPECT_NEAR(m.steps[s].temp[std::size_t(n - 1)][0], rise, 0.02 * rise) << n;
    }
  }
}

// The same run with a dump every 4000 steps, stopped at its end-of-stage
// dump and restarted with RES from its dump of step 8000, on one thread:
// the element records, temperatures and heat residual of the dump bring
// back what the next step needs (the plastic work of a step is formed by
// the internal forces before the heat residual reads it), so the element
// results and the temperatures of the outputs after the restart, and the
// last dump, are those of the uninterrupted run bit for bit.
TEST(TlbstHeatingRun, ARunRestartedInsideItsStrategyHeatsAsTheWholeRun) {
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/tlbst_heating/strip.dat");
  const std::vector<std::string> words{"FRQ=-4000", "CPU=1"};
  tk::tmpdir whole, dir;
  tk::spit(whole.file("strip.dat"), data);
  const tk::run_result run = tk::run_vosk({"strip.dat", "FRQ=-4000", "CPU=1"}, whole.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;
  ASSERT_EQ(tk::slurp(whole.file("strip.@1.rsf")), "strip.@1.003\n");
  ASSERT_EQ(tk::restart_before_last_dump(whole.path().string(), dir.path().string(), "strip.dat", data, words), "");
  for (const char* f : {"strip.@1.f16", "strip.@1.f17"}) {
    SCOPED_TRACE(f);
    const std::string a = tk::slurp(whole.file(f));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(tk::slurp(dir.file(f)) == a);
  }
  EXPECT_EQ(tk::dump_differences(whole.file("strip.@1.003"), dir.file("strip.@1.003")), std::vector<std::size_t>{});
}
