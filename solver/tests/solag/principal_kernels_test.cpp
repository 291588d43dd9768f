// The closed-form eigen-solution and logarithmic strain against the Jacobi
// iteration of principal_values.py, double roots, the first-order spherical
// form, the distortion report, and the stress triaxiality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "solag/ele18_kernels.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Component i of column k of r.
double rc(const double* r, int i, int k) { return r[3 * k + i]; }

// A r_k = lb_k r_k, the columns orthonormal and right-handed.
void expect_eigen_system(const double* s, const double* r, const double* lb, double tol) {
  // The six components are stored as 11, 22, 33, 12, 13, 23, so s[3] couples axes 1 and 2, and
  // s[5] axes 2 and 3. The storage of rotated below follows the same order.
  const double a[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      double v = 0.0;
      for (int j = 0; j < 3; ++j) v += a[i][j] * rc(r, j, k);
      // The residual is compared with lb r, not r with a tabulated vector, because the sign of an
      // eigenvector is free and, for a double root, so is its direction within the plane.
      EXPECT_NEAR(v, lb[k] * rc(r, i, k), tol) << "column " << k << " row " << i;
    }
  for (int k = 0; k < 3; ++k)
    for (int m = 0; m < 3; ++m) {
      double d = 0.0;
      for (int i = 0; i < 3; ++i) d += rc(r, i, k) * rc(r, i, m);
      EXPECT_NEAR(d, k == m ? 1.0 : 0.0, 1e-12);
    }
  // (r1 x r2) . r3 = +1
  const double c0 = rc(r, 1, 0) * rc(r, 2, 1) - rc(r, 2, 0) * rc(r, 1, 1);
  const double c1 = rc(r, 2, 0) * rc(r, 0, 1) - rc(r, 0, 0) * rc(r, 2, 1);
  const double c2 = rc(r, 0, 0) * rc(r, 1, 1) - rc(r, 1, 0) * rc(r, 0, 1);
  // Orthonormality alone would also accept a reflection, whose determinant is -1. The triple
  // product tells the two apart.
  EXPECT_NEAR(c0 * rc(r, 0, 2) + c1 * rc(r, 1, 2) + c2 * rc(r, 2, 2), 1.0, 1e-12);
}

// R diag(d) R^T with R the rotation by angle about the unit axis n.
std::vector<double> rotated(const double* d, const double* n, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  double q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i][j] = (i == j ? c : 0.0) + (1.0 - c) * n[i] * n[j];
  // The loop above set the symmetric part c I + (1 - c) n n of the rotation matrix; these six
  // lines add the skew part s [n]x. With n = (0, 0, 1) only q[0][1] = -s and q[1][0] = s change.
  // The axis must have unit length, or q is no rotation and the eigenvalues of the result are no
  // longer d.
  q[0][1] -= s * n[2];
  q[1][0] += s * n[2];
  q[0][2] += s * n[1];
  q[2][0] -= s * n[1];
  q[1][2] -= s * n[0];
  q[2][1] += s * n[0];
  auto m = [&](int i, int j) {
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += q[i][k] * d[k] * q[j][k];
    return v;
  };
  return {m(0, 0), m(1, 1), m(2, 2), m(0, 1), m(0, 2), m(1, 2)};
}

}  // namespace

// The expected roots run from largest to smallest, and they add up to the trace: in the first case
// 3 - 1 + 2 = 4 and 3.3635 + 2.1682 - 1.5317 = 4. The third matrix is almost diagonal, with small
// couplings between close roots.
TEST(Eige18, SymmetricMatricesMatchTheIterativeSolution) {
  struct tcase {
    double s[6], lb[3];
  };
  const tcase cases[] = {
      {{3.0, -1.0, 2.0, 0.5, -0.7, 1.2}, {3.3634553380099246, 2.1682147133219232, -1.5316700513318451}},
      {{0.2, 0.1, -0.4, 1.5, 0.3, -0.8}, {1.7115191367388838, -0.011359922464155585, -1.8001592142747267}},
      {{10.0, 9.5, 9.0, 0.01, -0.02, 0.03}, {10.000576616682883, 9.5016388401017995, 8.9977845432153227}},
  };
  for (const tcase& c : cases) {
    double s[6], r[9], lb[3];
    for (int k = 0; k < 6; ++k) s[k] = c.s[k];
    // A start value that is neither 0 nor 1 shows up a call that leaves the flag unwritten.
    int flag = 7;
    ele18_db::eige18(s, r, lb, flag);
    EXPECT_EQ(flag, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s[k], c.s[k]);  // str is not changed
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lb[k], c.lb[k], 1e-12);
    expect_eigen_system(s, r, lb, 1e-11);
  }
}

TEST(Eige18, DoubleRootsKeepAnOrthonormalRightHandedSystem) {
  const double n1[3] = {0.0, 0.0, 1.0};
  // The components are divided by sqrt(3) to give the unit length that rotated needs.
  const double n2[3] = {1.0 / std::sqrt(3.0), -1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
  struct tcase {
    double d[3];
    const double* n;
    double angle;
  };
  // the largest, the smallest root double; on the axes and turned
  for (const tcase& c : {tcase{{2, 1, 1}, n1, 0.0}, tcase{{1, 1, 2}, n1, 0.0}, tcase{{1, 2, 1}, n1, 0.0},
                         tcase{{3, 3, 1}, n2, 0.7}, tcase{{1, 3, 3}, n2, -1.1}, tcase{{-2, 5, 5}, n2, 2.3}}) {
    const std::vector<double> s = rotated(c.d, c.n, c.angle);
    double r[9], lb[3];
    int flag = 7;
    ele18_db::eige18(s.data(), r, lb, flag);
    EXPECT_EQ(flag, 0);
    double want[3] = {c.d[0], c.d[1], c.d[2]};
    // The roots are expected in descending order wherever d had them: {1, 2, 1} becomes 2, 1, 1
    // and {-2, 5, 5} becomes 5, 5, -2. The double root thus falls on columns 2 and 3 or on columns
    // 1 and 2.
    std::sort(want, want + 3, [](double a, double b) { return a > b; });
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(lb[k], want[k], 1e-12);
    expect_eigen_system(s.data(), r, lb, 1e-10);
  }
}

// With three equal roots every direction is an eigenvector, so the result is fixed by convention:
// flag 1 and the unit matrix, compared exactly.
TEST(Eige18, SphericalMatrixIsFlagged) {
  const double s[6] = {2.5, 2.5, 2.5, 0.0, 0.0, 0.0};
  double r[9], lb[3];
  int flag = 0;
  ele18_db::eige18(s, r, lb, flag);
  EXPECT_EQ(flag, 1);
  // Entries 0, 4 and 8 are the diagonal of the 3 x 3 matrix stored by columns.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], k % 4 == 0 ? 1.0 : 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(lb[k], 2.5);
}

TEST(Lgst18, LogarithmicStrainOfStretchTensors) {
  // the rebuilt strain (s(1:3)/2 + j3, s(4:6)) is ln U with engineering shears
  struct tcase {
    double u2[6], lnu[6];
  };
  const tcase cases[] = {
      {{1.21, 0.95, 1.04, 0.08, -0.05, 0.11},
       {0.093429046780442476, -0.030488022278414715, 0.015957273905855409, 0.038697784632814231,
        -0.024379016360535258, 0.05659500558964007}},
      {{0.64, 1.44, 0.81, -0.2, 0.1, 0.05},
       {-0.24333703139312135, 0.17332457909084389, -0.11112139626014547, -0.10511979803432846,
        0.074091059542049573, 0.029410366464327882}},
      // diag(4, 1, 1): ln U = (ln 2, 0, 0)
      {{4, 1, 1, 0, 0, 0}, {std::log(2.0), 0, 0, 0, 0, 0}},
  };
  for (const tcase& c : cases) {
    double s[6], r[9], lb[3], j3 = -1.0;
    for (int k = 0; k < 6; ++k) s[k] = c.u2[k];
    const double lth[3] = {0.0, 0.0, 0.0};
    int ierr = 0, flag = 7;
    // The call overwrites s: U^2 goes in, twice the deviator of ln U comes out. For diag(4, 1, 1),
    // ln U = (0.6931, 0, 0) and j3 = 0.2310, so s becomes (0.9242, -0.4621, -0.4621, 0, 0, 0).
    ele18_db::lgst18(s, lth, r, lb, "RESVPL", ierr, flag, j3);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(flag, 0);
    const double trace = c.lnu[0] + c.lnu[1] + c.lnu[2];
    EXPECT_NEAR(j3, trace / 3.0, 1e-13);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k] / 2.0 + j3, c.lnu[k], 1e-13);
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(s[k], 2.0 * c.lnu[k], 1e-13);
    // the isochoric part has no trace
    EXPECT_NEAR(s[0] + s[1] + s[2], 0.0, 1e-13);
  }
}

TEST(Lgst18, StretchTensorOnTheAxesAndOffsets) {
  double s[6] = {4, 1, 1, 0, 0, 0}, r[9], lb[3], j3 = 0;
  const double zero[3] = {0, 0, 0};
  int ierr = 0, flag = 0;
  ele18_db::lgst18(s, zero, r, lb, "RESVPL", ierr, flag, j3);
  const double l2 = std::log(2.0);
  // lb holds the stretches, the roots of the eigenvalues of U^2: 4 gives 2.
  EXPECT_NEAR(lb[0], 2.0, 1e-14);
  EXPECT_NEAR(lb[1], 1.0, 1e-14);
  EXPECT_NEAR(lb[2], 1.0, 1e-14);
  EXPECT_NEAR(j3, l2 / 3.0, 1e-14);
  const double want[6] = {2 * (l2 - l2 / 3), -2 * l2 / 3, -2 * l2 / 3, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], want[k], 1e-14);
  // Only the size is compared, since r1 may point either way along axis 1.
  EXPECT_NEAR(std::abs(r[0]), 1.0, 1e-14);

  // stretch offsets come off the stretches before the logarithms
  double t[6] = {4, 1, 1, 0, 0, 0};
  const double lth[3] = {0.5, 0.0, 0.0};
  // The offset lowers the first stretch from 2 to 1.5, while j3 remains ln 2 / 3, the mean taken
  // before the offset. So t[0] = 2 (0.4055 - 0.2310) = 0.3488.
  ele18_db::lgst18(t, lth, r, lb, "RESVPL", ierr, flag, j3);
  EXPECT_NEAR(lb[0], 1.5, 1e-14);
  EXPECT_NEAR(j3, l2 / 3.0, 1e-14);
  EXPECT_NEAR(t[0], 2.0 * (std::log(1.5) - l2 / 3.0), 1e-14);
  EXPECT_EQ(ierr, 0);
}

TEST(Lgst18, SphericalStretchTakesTheFirstOrderForm) {
  struct tcase {
    double u, j3;
  };
  // U^2 = u I: j3 = 3 (u - 1)/6; the rebuilt diagonal (u - 1)/2 is the Green strain
  for (const tcase& c : {tcase{1.0, 0.0}, tcase{4.0, 1.5}, tcase{0.81, -0.095}}) {
    double s[6] = {c.u, c.u, c.u, 0, 0, 0}, r[9], lb[3], j3 = 9;
    const double lth[3] = {0, 0, 0};
    int ierr = 0, flag = 0;
    ele18_db::lgst18(s, lth, r, lb, "RESVPL", ierr, flag, j3);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(j3, c.j3, 1e-15);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], 0.0, 1e-15);
    // In this branch lb keeps the eigenvalues of U^2 and takes no square root: u = 4 gives 4 here,
    // whereas the general branch returns stretches.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(lb[k], c.u);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], k % 4 == 0 ? 1.0 : 0.0);
  }
}

TEST(Lgst18, NonPositiveEigenvalueIsReportedWhole) {
  tk::reset_all();
  tk::tmpdir dir;
  // The distortion reports go to unit 55, so it has to be open before the first failing call.
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  // eigenvalues of U^2: 3, 1 and -1
  double s[6] = {1, 1, 1, 2, 0, 0}, r[9], lb[3], j3 = 0;
  const double lth[3] = {0, 0, 0};
  int ierr = 0, flag = 0;
  // The name is passed with trailing blanks; the report is expected to end right after RESV16.
  ele18_db::lgst18(s, lth, r, lb, "RESV16  ", ierr, flag, j3);
  EXPECT_EQ(ierr, 1);
  // a collapsed spherical U^2 is reported too
  double z[6] = {0, 0, 0, 0, 0, 0};
  // The flag is cleared so that the second call has to set it itself.
  ierr = 0;
  ele18_db::lgst18(z, lth, r, lb, "RESV04", ierr, flag, j3);
  EXPECT_EQ(ierr, 1);

  const int nrep = 48;
#pragma omp parallel for num_threads(4)
  for (int k = 0; k < nrep; ++k) {
    // The eigenvalues are 0.5 and 0.5 +- (1 + k), so each k has a negative one, -0.5 - k, and
    // writes a report. The output arrays are local to the iteration; the threads share only lth,
    // which is read.
    double t[6] = {0.5, 0.5, 0.5, 1.0 + k, 0, 0}, q[9], l[3], jj;
    int e = 0, f = 0;
    ele18_db::lgst18(t, lth, q, l, "THREAD", e, f, jj);
  }
  ele18_db::pending_stop18();  // nothing pending: returns
  fio::close(55);
  const auto lines = tk::lines_of(dir.file("job.rep"));
  // Two serial reports and 48 from the loop, at four lines each, make 200 lines.
  ASSERT_EQ(lines.size(), std::size_t(4 * (nrep + 2)));
  EXPECT_EQ(lines[0], " Too distorted mesh, negative eigen-value detected");
  EXPECT_EQ(lines[1],
            " U^2 =    1.0000000000000000        1.0000000000000000        1.0000000000000000        "
            "2.0000000000000000        0.0000000000000000        0.0000000000000000     ");
  // " l1 = " l1 " l2 = " l2 " l3 = " l3: the eigenvalues 3, 1 and -1
  const std::string& l = lines[2];
  const std::size_t p2 = l.find(" l2 = "), p3 = l.find(" l3 = ");
  ASSERT_EQ(l.rfind(" l1 = ", 0), 0u);
  ASSERT_NE(p2, std::string::npos);
  ASSERT_NE(p3, std::string::npos);
  // Each label is six characters long, so the first number starts at position 6 and ends where the
  // next label begins.
  EXPECT_NEAR(std::stod(l.substr(6, p2 - 6)), 3.0, 1e-14);
  EXPECT_NEAR(std::stod(l.substr(p2 + 6, p3 - p2 - 6)), 1.0, 1e-14);
  EXPECT_NEAR(std::stod(l.substr(p3 + 6)), -1.0, 1e-14);
  EXPECT_EQ(lines[3], " CALLED FROM RESV16");
  EXPECT_EQ(lines[7], " CALLED FROM RESV04");
  for (std::size_t g = 8; g < lines.size(); g += 4) {
    EXPECT_EQ(lines[g], lines[0]);
    EXPECT_EQ(lines[g + 1].rfind(" U^2 = ", 0), 0u);
    EXPECT_EQ(lines[g + 2].rfind(" l1 = ", 0), 0u);
    EXPECT_EQ(lines[g + 3], " CALLED FROM THREAD");
  }
}

TEST(Lgst18, FailedReportWriteStopsTheRunAfterTheLoop) {
  tk::reset_all();  // no run log open: the writes fail
  const double lth[3] = {0, 0, 0};
  double s[6] = {1, 1, 1, 2, 0, 0}, r[9], lb[3], j3;
  int ierr = 0, flag = 0;
  // Outside a parallel region the failed write stops the run at once, by exception.
  EXPECT_THROW(ele18_db::lgst18(s, lth, r, lb, "X", ierr, flag, j3), run_stopped);
  int errs = 0;
#pragma omp parallel for num_threads(3) reduction(+ : errs)
  for (int k = 0; k < 9; ++k) {
    double t[6] = {1, 1, 1, 2, 0, 0}, q[9], l[3], jj;
    int e = 0, f = 0;
    // An exception must not leave an OpenMP region, so here the call returns with its error flag
    // set and the stop is kept for pending_stop18 after the loop.
    ele18_db::lgst18(t, lth, q, l, "X", e, f, jj);
    errs += e;
  }
  EXPECT_EQ(errs, 9);
  EXPECT_THROW(ele18_db::pending_stop18(), run_stopped);
  // The call before has used up the pending stop, so this one must return.
  ele18_db::pending_stop18();  // made once
}

TEST(EvalTriax, MeanOverEquivalentStress) {
  struct tcase {
    double s[6], eta;
  };
  // With no equivalent stress the ratio is undefined. The cases expect 0 for the small mean 0.5,
  // and the largest double with the sign of the mean for -10 and 30.
  const double big = std::numeric_limits<double>::max();
  for (const tcase& c : {tcase{{100, 0, 0, 0, 0, 0}, 1.0 / 3.0}, tcase{{0.5, 0.5, 0.5, 0, 0, 0}, 0.0},
                         tcase{{-10, -10, -10, 0, 0, 0}, -big}, tcase{{30, 30, 30, 0, 0, 0}, big},
                         tcase{{20, -10, 5, 4, 0, 0}, 5.0 / std::sqrt(723.0)}}) {
    double eta = 5.0;
    ele18_db::eval_triax(c.s, eta);
    EXPECT_DOUBLE_EQ(eta, c.eta);
  }
}
