// A whole run of a strip of eight BST triangles (10 long, 2 wide, 1 thick,
// three layers) pulled slowly in its plane by a prescribed velocity at one
// end, the other end held only along the strip so that it narrows freely:
// the strip yields and hardens uniformly. The material is Hill 1948 with
// r = 1 (so von Mises) and linear hardening, yield stress 250 + 1000 ep,
// E = 210000. The velocity ramps up linearly to 250 over 4e-4 and holds, so
// the end has moved u = 250 (t - 2e-4) at a time t past the ramp. In
// uniaxial tension the logarithmic elongation e = ln(1 + u/10) splits into
// s/E + ep with s = 250 + 1000 ep, which gives
//   s = (250 + 1000 e) / (1 + 1000/E),  ep = e - s/E.
// The plastic strain and equivalent stress of the first and last layer in
// every element record of the element-results file follow these values,
// and the stress they gain between outputs over the plastic strain they
// gain is the hardening modulus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testkit/result_files.h"
#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

TEST(BstTensionRun, TheLayersYieldAndHardenAlongTheLaw) {
  tk::tmpdir dir;
  tk::spit(dir.file("strip.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/bst_tension/strip.dat"));
  const tk::run_result run = tk::run_vosk({"strip.dat"}, dir.path().string());
  ASSERT_EQ(run.status, 0) << run.screen;

  // The BST block: its head record, then a connectivity and an angle record
  // per element.
  const rs::f17 m = rs::read_f17(dir.file("strip.@1.f17"), false, [](rs::cursor& c, rs::set_block& b) {
    for (int k = 0; k < 1 + 2 * b.nelem; ++k) b.body.push_back(c.next());
  });
  ASSERT_EQ(m.sets.size(), 1u);
  const int nelem = m.sets[0].nelem;
  ASSERT_EQ(nelem, 8);
  const std::vector<rs::rec> f16 = rs::records(dir.file("strip.@1.f16"));
  ASSERT_EQ(f16.size(), std::size_t(nelem) * m.steps.size());

  // Outputs at 5e-4, 1e-3, 1.5e-3 and 2e-3: 0.75 % to 4.5 % of elongation.
  ASSERT_EQ(m.steps.size(), 4u);
  EXPECT_NEAR(m.steps.back().time, 2.0e-3, 1.0e-6);
  const double young = 210000.0, len = 10.0, vmax = 250.0, tramp = 4.0e-4;
  std::vector<double> ep0(std::size_t(2 * nelem)), seq0(std::size_t(2 * nelem));  // at the first output
  for (std::size_t s = 0; s < m.steps.size(); ++s) {
    const double t = m.steps[s].time;
    ASSERT_GT(t, tramp);
    const double u = vmax * (t - tramp / 2);
    // The driven end (node 5) has moved as its velocity says.
    ASSERT_NEAR(m.steps[s].disp[4][0], u, 1.0e-3 * u) << t;
    const double e = std::log(1 + u / len);
    const double seq = (250.0 + 1000.0 * e) / (1 + 1000.0 / young), ep = e - seq / young;
    for (int k = 0; k < nelem; ++k) {
      rs::rec r = f16[s * std::size_t(nelem) + std::size_t(k)];
      ASSERT_EQ(r.size(), 13u * 8u);
      std::vector<double> v;
      for (int i = 0; i < 13; ++i) v.push_back(r.r8());
      for (int l = 0; l < 2; ++l) {  // first and last layer
        EXPECT_NEAR(v[std::size_t(9 + l)], ep, 0.015 * ep) << "t " << t << " element " << k + 1 << " layer " << l;
        EXPECT_NEAR(v[std::size_t(11 + l)], seq, 0.015 * seq) << "t " << t << " element " << k + 1 << " layer " << l;
        // The hardening slope itself: the stress gained since the first
        // output over the plastic strain gained is H = 1000.
        const std::size_t j = std::size_t(2 * k + l);
        if (s == 0) {
          ep0[j] = v[std::size_t(9 + l)];
          seq0[j] = v[std::size_t(11 + l)];
        } else {
          const double h = (v[std::size_t(11 + l)] - seq0[j]) / (v[std::size_t(9 + l)] - ep0[j]);
          EXPECT_NEAR(h, 1000.0, 15.0) << "t " << t << " element " << k + 1 << " layer " << l;
        }
      }
    }
  }
}
