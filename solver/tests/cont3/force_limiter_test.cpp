// The contact force limiter of contact algorithms 1, 2 and 3: the momentum
// bound of the slave's and the master's masses and speeds, with the speeds
// read through the degree-of-freedom codes (free, dependent, prescribed,
// fixed), for the three-node segments of contact 3 and the two-node
// segments of contacts 1 and 2. Bounds are worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

class ForceLimiter : public ::testing::Test {
 protected:
  void SetUp() override { testkit::reset_all(); }
  void TearDown() override { testkit::reset_all(); }
};

// Slave node 1, master triangle (2, 3, 4). The masses that count are the
// slave's (1, 2, 2) (length 3) and the k-th component of the k-th master
// node: 2, 3, 6 (length 7); every other component is 100. Equations 1..4
// have the velocities veloc; prescribed rows 1 and 2 the values presc.
// Slave degree of freedom 1 of the dependency tables is 0.5 equation 4 +
// 2 prescribed row 2.
struct limiter_case {
  const char* what;
  std::array<int, 3> slave, master;  // codes of nodes 1 and 4
  std::array<double, 4> veloc;
  std::array<double, 2> presc;
  std::array<double, 3> f, want;
};

void limiter_model(const limiter_case& c, int rows, int ndime) {
  ctrl_db::ndime = ndime;
  ctrl_db::ndofn = rows == 3 ? 3 : 2;
  ctrl_db::npoin = 4;
  const int nd = ctrl_db::ndofn;
  npo_db::emass.allocate(nd, 4);
  npo_db::emass.fill(100.0);
  npo_db::emass(1, 1) = 1.0, npo_db::emass(2, 1) = 2.0;
  if (nd == 3) npo_db::emass(3, 1) = 2.0;
  npo_db::emass(1, 2) = 2.0, npo_db::emass(2, 3) = 3.0;
  if (nd == 3) npo_db::emass(3, 4) = 6.0;
  npo_db::ifpre.allocate(nd, 4);
  for (int i = 1; i <= nd; ++i) {
    npo_db::ifpre(i, 1) = c.slave[std::size_t(i - 1)];
    npo_db::ifpre(i, rows == 3 ? 4 : 3) = c.master[std::size_t(i - 1)];
  }
  npo_db::veloc.allocate(4);
  for (int q = 1; q <= 4; ++q) npo_db::veloc(q) = c.veloc[std::size_t(q - 1)];
  kinc_db::nvelr = 1;
  kinc_db::velor.allocate(3, 2);
  kinc_db::velor(1, 2) = c.presc[0], kinc_db::velor(2, 2) = c.presc[1];
  kinc_db::velor(1, 1) = kinc_db::velor(2, 1) = 1000.0;  // not the current column
  kinc_db::npsdf.allocate(2);
  kinc_db::npsdf(1) = 1, kinc_db::npsdf(2) = 3;
  kinc_db::nesdf.allocate(2);
  kinc_db::nesdf(1) = 4, kinc_db::nesdf(2) = -10000002;
  kinc_db::ftsdf.allocate(2);
  kinc_db::ftsdf(1) = 0.5, kinc_db::ftsdf(2) = 2.0;
  npo_db::fcont.allocate(ndime == 2 ? 4 : 3, 4);
  for (int k = 1; k <= 3; ++k) npo_db::fcont(k, 1) = c.f[std::size_t(k - 1)];
}

}  // namespace

TEST_F(ForceLimiter, ThreeNodeSegments) {
  const limiter_case rows[] = {
      // vs = |(6, 0, 8)| = 10 (a free slave), master at rest:
      // F = max(10 * 10, 3 * 10, 0) / 0.5 = 200.
      {"no force", {1, 2, 3}, {0, 0, 0}, {6, 0, 8, 0}, {0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"below the bound", {1, 2, 3}, {0, 0, 0}, {6, 0, 8, 0}, {0, 0}, {120, 160, 0}, {120, 160, 0}},
      {"above the bound", {1, 2, 3}, {0, 0, 0}, {6, 0, 8, 0}, {0, 0}, {0, 300, 400}, {0, 120, 160}},
      // vs = 5, vm = 6.9 (prescribed): slow, whatever the force.
      {"both slow", {1, 2, 3}, {-10000001, 0, 0}, {3, 0, 4, 0}, {6.9, 0}, {3e6, 4e6, 0}, {3e6, 4e6, 0}},
      // vs = 5, vm = 9 read from the current prescribed column:
      // F = max(10 * 4, 3 * 5, 7 * 9) / 0.5 = 126.
      {"prescribed master", {1, 2, 3}, {-10000001, 0, 0}, {3, 0, 4, 0}, {9, 0}, {300, 400, 0}, {75.6, 100.8, 0}},
      // Slave x dependent: 0.5 * 8 + 2 * 1 = 6, with (0, 8) free: vs = 10,
      // F = 200 as above.
      {"dependent slave", {-1, 2, 3}, {0, 0, 0}, {0, 0, 8, 8}, {0, 1}, {0, 0, 300}, {0, 0, 200}},
  };
  imat lcseg(3, 1);
  lcseg(1, 1) = 2, lcseg(2, 1) = 3, lcseg(3, 1) = 4;
  for (const auto& r : rows) {
    limiter_model(r, 3, 3);
    cont3_db::ubcnfr(1, 1, 0.5, lcseg);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(npo_db::fcont(k, 1), r.want[std::size_t(k - 1)], 1e-9 * (1 + std::abs(r.want[std::size_t(k - 1)])))
          << r.what << " " << k;
    for (int n = 2; n <= 4; ++n)
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(npo_db::fcont(k, n), 0.0) << r.what;  // masters untouched
  }
}

TEST_F(ForceLimiter, TwoNodeSegmentsOfLineAndPlaneContact) {
  // 2-D, segment (2, 3): masses (1, 2) of the slave (length sqrt 5) and
  // (emass(1, 2), emass(2, 3)) = (2, 3) (length sqrt 13); the speed node is
  // node 3, at rest; vs = |(6, 8)| = 10. F = (sqrt 5 + sqrt 13) 10 / 0.5.
  // Contact 1 gives fcont a fourth row: only rows 1 and 2 are the force.
  const limiter_case c{"2-D", {1, 2, 0}, {0, 0, 0}, {6, 8, 0, 0}, {0, 0}, {300, 400, 0}, {0, 0, 0}};
  limiter_model(c, 2, 2);
  npo_db::fcont(3, 1) = 7.0, npo_db::fcont(4, 1) = 9.0;
  imat lcseg(2, 1);
  lcseg(1, 1) = 2, lcseg(2, 1) = 3;
  cont3_db::ubcnfr(1, 1, 0.5, lcseg);
  const double bound = 20.0 * (std::sqrt(5.0) + std::sqrt(13.0));
  EXPECT_NEAR(npo_db::fcont(1, 1), 300.0 * bound / 500.0, 1e-12);
  EXPECT_NEAR(npo_db::fcont(2, 1), 400.0 * bound / 500.0, 1e-12);
  EXPECT_EQ(npo_db::fcont(3, 1), 7.0);
  EXPECT_EQ(npo_db::fcont(4, 1), 9.0);
}
