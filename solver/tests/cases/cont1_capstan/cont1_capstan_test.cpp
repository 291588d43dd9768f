// A wire pulled round a tube bent through 90 degrees (capstan.dat): held
// back by T1 = 1 at its inlet end and pulled out at the other, it slides on
// the wall with Coulomb's friction, so the tension at the outlet is
// T2 = T1 exp(mu pi / 2) (the capstan equation). The tensions are the end
// elements' EA times their strain, time means over the sliding phase
// (t >= 1), at mu 0.2 and 0.4 and pull speeds 0.5 and 0.1: a slow pull is
// as right as a fast one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(Contact1Capstan, TheOutletTensionIsTheCapstanEquationsAtAnyPullSpeed) {
  const std::string deck = tk::slurp(std::string(VOSK_CASES_DIR) + "/cont1_capstan/capstan.dat");
  // The wire's nodes (labels below 1000) from the geometry block.
  std::vector<std::array<double, 3>> x;
  {
    std::istringstream in(deck.substr(deck.find("SET 'NODES'") + 12));
    std::string line;
    while (std::getline(in, line) && line != "END_SET") {
      std::istringstream l(line);
      int label = 0;
      std::array<double, 3> p{};
      l >> label >> p[0] >> p[1] >> p[2];
      if (label < 1000) x.push_back(p);
    }
  }
  ASSERT_EQ(x.size(), 33u);
  const double ea = 1000.0;
  for (const double mu : {0.2, 0.4})
    for (const double speed : {0.5, 0.1}) {
      const std::string what = "mu " + std::to_string(mu) + " speed " + std::to_string(speed);
      SCOPED_TRACE(what);
      std::string d = deck;
      const auto put = [&d](const std::string& from, const std::string& to) {
        const std::size_t k = d.find(from);
        ASSERT_NE(k, std::string::npos) << from;
        d.replace(k, from.size(), to);
      };
      const std::string m = mu == 0.2 ? "0.2" : "0.4";
      put("STATIC = 0.4, KINET = 0.4", "STATIC = " + m + ", KINET = " + m);
      put("\n33 0.0 0.5 0.0\n", speed == 0.5 ? "\n33 0.0 0.5 0.0\n" : "\n33 0.0 0.1 0.0\n");
      tk::tmpdir dir;
      tk::spit(dir.file("capstan.dat"), d);
      const tk::run_result r = tk::run_vosk({"capstan.dat", "CPU=1"}, dir.path().string());
      ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("capstan.rep"));
      const rs::history h = rs::read_history(dir.file("capstan.@1.p11"));
      ASSERT_EQ(h.count, 33);
      const auto tension = [&](std::size_t k, int a, int b) {
        double l = 0.0, l0 = 0.0;
        for (int i = 0; i < 3; ++i) {
          const double da = x[std::size_t(a)][std::size_t(i)] + h.values[k][std::size_t(a * h.nvals + i)];
          const double db = x[std::size_t(b)][std::size_t(i)] + h.values[k][std::size_t(b * h.nvals + i)];
          l += (db - da) * (db - da);
          l0 += (x[std::size_t(b)][std::size_t(i)] - x[std::size_t(a)][std::size_t(i)]) *
                (x[std::size_t(b)][std::size_t(i)] - x[std::size_t(a)][std::size_t(i)]);
        }
        return ea * (std::sqrt(l) - std::sqrt(l0)) / std::sqrt(l0);
      };
      double t1 = 0.0, t2 = 0.0;
      int n = 0;
      for (std::size_t k = 0; k < h.times.size(); ++k) {
        if (h.times[k] < 1.0) continue;
        t1 += tension(k, 0, 1);
        t2 += tension(k, 31, 32);
        ++n;
      }
      ASSERT_GT(n, 500);
      EXPECT_NEAR(t1 / n, 1.0, 0.01);
      const double want = std::exp(mu * std::numbers::pi / 2.0);
      EXPECT_NEAR((t2 / n) / (t1 / n), want, 0.03 * want);
    }
}
