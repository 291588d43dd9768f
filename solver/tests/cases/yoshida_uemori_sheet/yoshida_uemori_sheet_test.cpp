// Whole runs of a square sheet of LBST and of NBST triangles on a material
// with Yoshida-Uemori kinematic hardening (Mises, Y = 200, B = 320, so
// a = B - Y = 120, b = 40, C = 300, k = 12, the bounding surface not
// growing), in a uniform state of stress (cycle.dat: uniaxial tension, then
// compression; biaxial.dat: equibiaxial tension), against the closed forms
// of the model:
//   - first yield at Y in both states (the first output that shows plastic
//     strain, the last one before it below Y);
//   - on the monotonic curve the stress Y + a u^2 + b (1 - exp(-k e)),
//     -2u - 2 ln(1 - u) = C e, at the effective plastic strain e of the
//     output (the yield surface keeps its size, the back stress grows);
//   - in the cycle, the flow starts again 2Y below the turning stress.
// The unit thickness makes the membrane force N11 (first value of an
// element's result record) the stress; the plastic strain of the first
// layer is the tenth value.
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

constexpr double yus_Y = 200.0, yus_a = 120.0, yus_b = 40.0, yus_C = 300.0, yus_k = 12.0;

double yus_curve(double ep) {
  double lo = 0.0, hi = 1.0;
  for (int it = 0; it < 200; ++it) {
    const double u = (lo + hi) / 2;
    (-2 * u - 2 * std::log(1 - u) < yus_C * ep ? lo : hi) = u;
  }
  const double u = (lo + hi) / 2;
  return yus_Y + yus_a * u * u + yus_b * (1 - std::exp(-yus_k * ep));
}

struct yus_output {
  double n11, n22, ep;
};

// The run of `file` with its LBST set turned into `type`: per complete
// output, the values of element 1 (the stress state is uniform, every
// element alike).
std::vector<yus_output> yus_run(const std::string& file, const std::string& type) {
  std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/yoshida_uemori_sheet/" + file);
  const std::string set = "ELM_TYPE: LBST";
  data.replace(data.find(set), set.size(), "ELM_TYPE: " + type);
  tk::tmpdir dir;
  tk::spit(dir.file("sheet.dat"), data);
  const tk::run_result r = tk::run_vosk({"sheet.dat", "CPU=1"}, dir.path().string());
  EXPECT_EQ(r.status, 0) << r.screen;
  std::vector<yus_output> out;
  std::vector<rs::rec> recs = rs::records(dir.file("sheet.@1.f16"));
  EXPECT_EQ(recs.size() % 8, 0u);
  for (std::size_t k = 0; k + 8 <= recs.size(); k += 8) {
    rs::rec& r = recs[k];
    yus_output o;
    o.n11 = r.r8();
    o.n22 = r.r8();
    for (int i = 3; i <= 9; ++i) r.r8();
    o.ep = r.r8();
    out.push_back(o);
  }
  return out;
}

// The first output with plastic strain after output `from`, whose strain is
// above the value at `from`.
std::size_t yus_first_flow(const std::vector<yus_output>& o, std::size_t from) {
  for (std::size_t k = from + 1; k < o.size(); ++k)
    if (o[k].ep > o[from].ep + 1e-9) return k;
  return o.size();
}

}  // namespace

TEST(YoshidaUemoriSheetRun, TensionCompressionCycleOfLbstAndNbst) {
  for (const char* type : {"LBST", "NBST"}) {
    const std::vector<yus_output> o = yus_run("cycle.dat", type);
    ASSERT_GT(o.size(), 700u) << type;
    const std::size_t y = yus_first_flow(o, 0);
    ASSERT_LT(y, o.size()) << type;
    EXPECT_LT(o[y - 1].n11, yus_Y) << type;
    EXPECT_NEAR(o[y].n11, yus_Y, 0.01 * yus_Y) << type;
    // the turning point: the largest stress; on the way there the curve
    std::size_t top = 0;
    for (std::size_t k = 0; k < o.size(); ++k)
      if (o[k].n11 > o[top].n11) top = k;
    ASSERT_GT(top, y) << type;
    for (std::size_t k = y; k <= top; k += 10) {
      EXPECT_NEAR(o[k].n11, yus_curve(o[k].ep), 0.01 * o[k].n11) << type << " " << k;
      EXPECT_NEAR(o[k].n22, 0.0, 0.002 * yus_Y) << type << " " << k;
    }
    // unloading: no flow until the stress has dropped by 2Y
    std::size_t down = top;
    while (down < o.size() && o[down].n11 > o[top].n11 - yus_Y) ++down;
    const std::size_t back = yus_first_flow(o, down);
    ASSERT_LT(back, o.size()) << type;
    EXPECT_GT(o[back - 1].n11, o[top].n11 - 2 * yus_Y) << type;
    EXPECT_NEAR(o[top].n11 - o[back].n11, 2 * yus_Y, 0.01 * 2 * yus_Y) << type;
    EXPECT_LT(o.back().n11, o[back].n11) << type;  // and flows on in compression
  }
}

TEST(YoshidaUemoriSheetRun, EquibiaxialTensionOfLbstAndNbst) {
  for (const char* type : {"LBST", "NBST"}) {
    const std::vector<yus_output> o = yus_run("biaxial.dat", type);
    const std::size_t y = yus_first_flow(o, 0);
    ASSERT_LT(y, o.size()) << type;
    EXPECT_LT(o[y - 1].n11, yus_Y) << type;
    EXPECT_NEAR(o[y].n11, yus_Y, 0.01 * yus_Y) << type;
    EXPECT_NEAR(o[y].n22, o[y].n11, 0.002 * yus_Y) << type;
    for (std::size_t k = y; k < o.size(); k += 10)
      EXPECT_NEAR(o[k].n11, yus_curve(o[k].ep), 0.01 * o[k].n11) << type << " " << k;
    EXPECT_GT(o.back().ep, 0.0005) << type;
  }
}
