// Whole runs of a strip of eight BST triangles (10 long, 2 wide, 1 thick,
// three layers) pulled slowly along the rolling direction by a prescribed
// velocity at one end, the other end held only along the strip so that it
// narrows freely, for each anisotropic family of the BST shell: Hill 1979,
// Hill 1990, BBC 2003 and planar Hill 1948 with hardening by points.
//
// The strip is in uniaxial stress s along x. At every output its mean
// stress and plastic strain (first and last layer of every element) lie on
// the family's uniaxial yield curve within 1 % (each element within 3 %): the hardening law itself for Hill
// 1979 (k1 + k2 = 1) and BBC 2003 (identified with the rolling-direction
// stress as unit), the yield curve of its points, and for Hill 1990 the law
// scaled by 2 b / (1 + k2 + bf - 2 af)^(1/m) with k2 = 1 + 2 r45 and af, bf
// of Hill's r-value relations. The stress is the membrane force over the
// current thickness. The ratio of the plastic width strain to the plastic
// thickness strain (the thickness follows the constant volume) is the
// r-value of the data at 0 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace bst_aniso_tension_test {

// Hill 1990 with r0, r45, r90 and m: the uniaxial yield stress at 0 degrees
// over the law's, for the biaxial ratio b.
double hill90_scale(double r0, double r45, double r90, double m, double b) {
  const double af = (r0 - r90) * (1 - (m - 2) * r45 / 2) / (r0 + r90 - (m - 2) * r0 * r90);
  const double bf = m * ((r0 + r90) * r45 - 2 * r0 * r90) / ((m - 2) * r0 * r90 - (r0 + r90));
  return 2 * b / std::pow(1 + (2 * r45 + 1) + bf - 2 * af, 1 / m);
}

struct family {
  std::string file;
  std::function<double(double)> yield;  // uniaxial yield stress at 0 degrees of the plastic strain
  double r0;
};

TEST(BstAnisoTensionRun, EachFamilyFollowsItsUniaxialCurveAndItsRValue) {
  const double s90 = hill90_scale(1.8, 1.4, 2.2, 2.4, 1.05);
  const family fams[] = {
      {"hill79", [](double ep) { return 250 + 1000 * ep; }, 1.6},
      {"hill90", [s90](double ep) { return s90 * (250 + 1000 * ep); }, 1.8},
      {"bbc03", [](double ep) { return 500 * std::pow(0.01 + ep, 0.2); }, 0.7},
      {"points", [](double ep) { return ep < 0.02 ? 250 + 2000 * ep : 290 + 500 * (ep - 0.02); }, 1.8},
  };
  const double young = 210000.0, poiss = 0.3, len = 10.0, width = 2.0;
  for (const family& f : fams) {
    SCOPED_TRACE(f.file);
    tk::tmpdir dir;
    tk::spit(dir.file("strip.dat"),
             tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_aniso_tension/" + f.file + ".dat"));
    const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
    ASSERT_EQ(run.status, 0) << run.screen;
    const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
      for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
    });
    ASSERT_EQ(m.sets.size(), 1u);
    const int nelem = m.sets[0].nelem;
    const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
    ASSERT_EQ(f16.size(), std::size_t(nelem) * m.steps.size());
    ASSERT_EQ(m.steps.size(), 4u);
    for (std::size_t s = 0; s < m.steps.size(); ++s) {
      const auto& d = m.steps[s].disp;
      const double el = std::log(1 + d[4][0] / len);
      double w = 0;
      for (int k = 0; k < 5; ++k) w += width + d[std::size_t(5 + k)][1] - d[std::size_t(k)][1];
      const double ew = std::log(w / 5 / width);
      double stress = 0, ep = 0;
      for (int k = 0; k < nelem; ++k) {
        rs::rec r = f16[s * std::size_t(nelem) + std::size_t(k)];
        ASSERT_EQ(r.size(), 13u * 8u);
        std::vector<double> v;
        for (int i = 0; i < 13; ++i) v.push_back(r.r8());
        // the membrane force along x over the current thickness (h0 = 1): the
        // trace of the resultants, which stand in element axes
        const double sx = (v[0] + v[1]) / v[8];
        // element by element the stress waves of the pull show
        for (int l = 0; l < 2; ++l) {
          EXPECT_NEAR(sx, f.yield(v[std::size_t(9 + l)]), 0.03 * sx)
              << "t " << m.steps[s].time << " element " << k + 1 << " layer " << l;
        }
        stress += sx / nelem;
        ep += 0.5 * (v[9] + v[10]) / nelem;
      }
      ASSERT_GT(ep, 0.005);
      EXPECT_NEAR(stress, f.yield(ep), 0.01 * stress) << "t " << m.steps[s].time;
      // plastic strains: the elastic ones of the uniaxial stress taken off
      const double epl = el - stress / young, epw = ew + poiss * stress / young;
      EXPECT_NEAR(epw / -(epl + epw), f.r0, 0.02 * f.r0) << "t " << m.steps[s].time;
    }
  }
}

}  // namespace bst_aniso_tension_test
