// Whole runs of the membrane patch test of patch.dat: four distorted
// three-shear-point SHELT triangles whose vertices follow x = F X carry
// the resultants of the Green strain E = (F^T F - I)/2 worked out by hand
// in every element, with and without the QUAD membrane patch, and the
// thickness ratio 1/det F of an incompressible sheet (the listing's last
// result block, five digits).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testkit/run_vosk.h"
#include "testkit/testkit.h"

namespace tk = vosk::testkit;

namespace {

// N-xx, N-yy, N-xy and the thickness ratio of the listing's last result
// line of element `label`.
std::vector<double> last_result(const std::string& listing, int label) {
  const std::string head = "      Element No." + std::string(label < 10 ? "    " : "   ") + std::to_string(label) + "\n";
  const std::size_t at = listing.rfind(head);
  if (at == std::string::npos) return {};
  std::istringstream in(listing.substr(at));
  std::string line;
  for (int k = 0; k < 4 && std::getline(in, line); ++k) {
  }
  std::istringstream v(line);
  int g = 0;
  double n11 = 0, n22 = 0, n12 = 0, eepd = 0, equi = 0, ratio = 0;
  v >> g >> n11 >> n22 >> n12 >> eepd >> equi >> ratio;
  return {n11, n22, n12, ratio};
}

}  // namespace

TEST(SheltPatch, ADistortedPatchOfThreeShearPointTrianglesCarriesTheResultantsOfItsGreenStrain) {
  const double e = 210000.0, nu = 0.3, c11 = e / (1 - nu * nu), g = e / (2 * (1 + nu));
  const double f11 = 1.02, f12 = 0.01, f21 = 0.005, f22 = 0.99;
  const double e11 = (f11 * f11 + f21 * f21 - 1) / 2, e22 = (f12 * f12 + f22 * f22 - 1) / 2,
               g12 = f11 * f12 + f21 * f22;
  const double want[4] = {c11 * (e11 + nu * e22), c11 * (nu * e11 + e22), g * g12, 1.0 / (f11 * f22 - f12 * f21)};
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/shelt_patch/patch.dat");
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad ? "QUAD" : "plain");
    std::string d = data;
    if (quad) d.replace(d.find("NGAUS = 1"), 9, "NGAUS = 1, QUAD");
    tk::tmpdir dir;
    tk::spit(dir.file("job.dat"), d);
    const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
    ASSERT_EQ(r.status, 0) << r.screen;
    const std::string listing = tk::slurp(dir.file("job.rsn"));
    for (int label = 1; label <= 4; ++label) {
      const std::vector<double> v = last_result(listing, label);
      ASSERT_EQ(v.size(), 4u) << label;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[std::size_t(k)], want[k], 1e-4 * std::abs(want[k])) << label << " " << k;
      EXPECT_NEAR(v[3], want[3], 1e-5) << label;
    }
  }
}
