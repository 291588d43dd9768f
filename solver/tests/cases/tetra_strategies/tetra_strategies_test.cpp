// Two strategies of a plastic bar of nodal-averaged tetrahedra: the first
// pulls it past yield, the second fixes every node (new kinematic
// conditions: the nodal arrays are built again). The nodes keep their
// plastic strains across the new build, so the bar, held in place, keeps
// its stresses and equivalent plastic strains: the result records of the
// second strategy equal those at the end of the first, element by element.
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

// The element records (twelve reals: six stresses, eps, von Mises and the
// section's four additional values) of the last output of a result file.
std::vector<std::vector<double>> last_output(const std::string& path, std::size_t nelem) {
  std::vector<rs::rec> recs = rs::records(path);
  EXPECT_GE(recs.size(), nelem);
  std::vector<std::vector<double>> out;
  for (std::size_t k = recs.size() - nelem; k < recs.size(); ++k) {
    EXPECT_EQ(recs[k].size(), 96u);
    std::vector<double> v;
    for (int i = 0; i < 12; ++i) v.push_back(recs[k].r8());
    out.push_back(v);
  }
  return out;
}

}  // namespace

TEST(TetraStrategies, PlasticNodesKeepTheirStateWhenTheNodalArraysAreBuiltAgain) {
  tk::tmpdir dir;
  tk::spit(dir.file("job.dat"), tk::slurp(std::string(VOSK_CASES_DIR) + "/tetra_strategies/held.dat"));
  const tk::run_result r = tk::run_vosk({"job.dat", "CPU=1"}, dir.path().string());
  ASSERT_EQ(r.status, 0) << r.screen << tk::slurp(dir.file("job.rep"));
  const auto first = last_output(dir.file("job.@1.f16"), 24), second = last_output(dir.file("job.@2.f16"), 24);
  for (std::size_t e = 0; e < 24; ++e) {
    EXPECT_GT(first[e][6], 0.005) << e;  // every element's nodes have flowed
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(second[e][std::size_t(i)], first[e][std::size_t(i)], 1e-7 * 200) << e << " " << i;
  }
}
