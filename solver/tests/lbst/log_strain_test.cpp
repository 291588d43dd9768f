// The Hencky strain of a 2x2 metric against closed-form values, and the
// distortion report of a metric with a negative eigenvalue, whole in the run
// log even when many threads report at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "lbst/rotation_free_kernels.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

TEST(LogStrain, ClosedFormMetrics) {
  // C = R diag(l1^2, l2^2) R^T with R the rotation by th; the strain is
  // R diag(ln l1, ln l2) R^T with the engineering shear.
  struct tcase {
    double l1, l2, th;
  };
  for (const tcase& k : {tcase{1.0, 1.0, 0.0}, tcase{1.3, 1.3, 0.0}, tcase{1.2, 0.9, 0.3}, tcase{1.1, 0.7, -1.2},
                         tcase{0.8, 0.5, 2.0}}) {
    const double c = std::cos(k.th), s = std::sin(k.th);
    double st[3] = {k.l1 * k.l1 * c * c + k.l2 * k.l2 * s * s, k.l1 * k.l1 * s * s + k.l2 * k.l2 * c * c,
                    (k.l1 * k.l1 - k.l2 * k.l2) * c * s};
    double r1 = 0, r2 = 0, lb[2] = {0, 0};
    int ierr = 7;
    lgst14(st, r1, r2, lb, "TEST", ierr);
    EXPECT_EQ(ierr, 7);
    const double g1 = std::log(k.l1), g2 = std::log(k.l2);
    EXPECT_NEAR(st[0], g1 * c * c + g2 * s * s, 1e-14);
    EXPECT_NEAR(st[1], g1 * s * s + g2 * c * c, 1e-14);
    EXPECT_NEAR(st[2], 2.0 * (g1 - g2) * c * s, 1e-14);
    EXPECT_NEAR(lb[0], k.l1, 1e-14);
    EXPECT_NEAR(lb[1], k.l2, 1e-14);
    if (k.l1 == k.l2) {  // no principal direction: axis 1
      EXPECT_EQ(r1, 1.0);
      EXPECT_EQ(r2, 0.0);
    } else {  // the direction of l1, up to its sign
      EXPECT_NEAR(std::abs(r1 * c + r2 * s), 1.0, 1e-13);
    }
  }
}

TEST(LogStrain, NegativeEigenvalueIsReportedWholeAndLeavesTheStrain) {
  tk::reset_all();
  tk::tmpdir dir;
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  double st[3] = {1.0, 1.0, 2.0};  // eigenvalues 3 and -1
  double r1 = 5, r2 = 6, lb[2] = {7, 8};
  int ierr = 0;
  lgst14(st, r1, r2, lb, "LBST14   ", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(st[0], 1.0);
  EXPECT_EQ(st[1], 1.0);
  EXPECT_EQ(st[2], 2.0);
  EXPECT_EQ(r1, 5.0);
  EXPECT_EQ(r2, 6.0);
  EXPECT_EQ(lb[0], 7.0);
  EXPECT_EQ(lb[1], 8.0);

  // Many threads at once: every report keeps its five lines together.
  const int nrep = 64;
#pragma omp parallel for num_threads(4)
  for (int k = 0; k < nrep; ++k) {
    double s[3] = {0.5, 0.5, 1.0 + k};
    double q1, q2, l[2];
    int e = 0;
    lgst14(s, q1, q2, l, "THREAD", e);
  }
  lgst14_pending_stop();  // nothing pending: returns
  fio::close(55);
  const auto lines = tk::lines_of(dir.file("job.rep"));
  ASSERT_EQ(lines.size(), std::size_t(5 * (nrep + 1)));
  EXPECT_EQ(lines[0], " Excessively distorted mesh, negative eigen-value detected");
  EXPECT_EQ(lines[1], "  U^2 =    1.0000000000000000        1.0000000000000000        2.0000000000000000     ");
  EXPECT_EQ(lines[2], "  l1 =    3.0000000000000000     ");
  EXPECT_EQ(lines[3], "  l2 =   -1.0000000000000000     ");
  EXPECT_EQ(lines[4], " CALLED FROM LBST14");
  for (std::size_t g = 5; g < lines.size(); g += 5) {
    EXPECT_EQ(lines[g], lines[0]);
    EXPECT_EQ(lines[g + 1].rfind("  U^2 = ", 0), 0u);
    EXPECT_EQ(lines[g + 2].rfind("  l1 = ", 0), 0u);
    EXPECT_EQ(lines[g + 3].rfind("  l2 = ", 0), 0u);
    EXPECT_EQ(lines[g + 4], " CALLED FROM THREAD");
  }
}

TEST(LogStrain, FailedReportWriteStopsTheRun) {
  tk::reset_all();  // no run log open: the write fails
  double st[3] = {1.0, 1.0, 2.0};
  double r1, r2, lb[2];
  int ierr = 0;
  EXPECT_THROW(lgst14(st, r1, r2, lb, "X", ierr), run_stopped);
}
