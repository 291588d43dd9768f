// NBST membrane and bending strain matrices: the blend of element and patch
// terms by the side angle, the side codes of the bending matrix, the
// branching-side weights, and the free-side correction against the values
// of free_side_bending.py and against the free-edge conditions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "nbst/kernels13.h"

using namespace vosk;
using namespace vosk::ele13_db;

namespace {

double& at(double* m, int d, int n, int j) { return m[(d - 1) + 3 * (n - 1) + 18 * (j - 1)]; }

// The element of free_side_bending.py: the skewed triangle (0, 0), (2, 0.3),
// (0.6, 1.5) in its local axes, its side rotation weights, the normals of
// element and neighbours and the side weights.
struct bending_element {
  fvec<double, 3> a{}, b{}, ci{{0.3, 0.3, 1.1}};
  fmat3<double, 3, 3, 2> c{};
  double t[45] = {};

  bending_element() {
    const double x[3][2] = {{0.0, 0.0}, {2.0, 0.3}, {0.6, 1.5}};
    const double area2 = (x[1][0] - x[0][0]) * (x[2][1] - x[0][1]) - (x[2][0] - x[0][0]) * (x[1][1] - x[0][1]);
    for (int n = 0; n < 3; ++n) {
      a(n + 1) = (x[(n + 2) % 3][0] - x[(n + 1) % 3][0]) / area2;
      b(n + 1) = (x[(n + 2) % 3][1] - x[(n + 1) % 3][1]) / area2;
    }
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        c(j, i, 1) = 0.1 * j + 0.2 * i - 0.35;
        c(j, i, 2) = 0.05 * j - 0.1 * i + 0.17;
      }
    const double cols[4][3] = {{0.12, -0.21, 0.97}, {0.3, 0.1, 0.95}, {-0.2, 0.25, 0.94}, {0.05, -0.3, 0.95}};
    const int where[4] = {3, 5, 7, 9};
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 3; ++d) t[3 * (where[k] - 1) + d] = cols[k][d];
    t[21] = 1.3, t[22] = 0.9, t[23] = 1.7;  // t(i, 8)
  }

  // The side weights r(s) of side i.
  double r(int i, int s) const {
    const double w = t[21 + i - 1] * ci(i);
    return s == 1 ? b(i) * b(i) * w : s == 2 ? a(i) * a(i) * w : -2.0 * a(i) * b(i) * w;
  }
  // The bending matrix without any correction: side i adds its weights times
  // c(j, i, 1) t3 to node j when elem(i), times c(j, i, 2) t(:, 3 + 2i) to
  // its patch node when patch(i).
  void raw(double* bb, const bool* elem, const bool* patch) const {
    const int pn[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};
    for (int i = 0; i < 54; ++i) bb[i] = 0.0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        for (int s = 1; s <= 3; ++s)
          for (int d = 1; d <= 3; ++d) {
            if (elem[i - 1]) at(bb, d, j, s) += r(i, s) * c(j, i, 1) * t[6 + d - 1];
            if (patch[i - 1]) at(bb, d, pn[i - 1][j - 1], s) += r(i, s) * c(j, i, 2) * t[3 * (2 + 2 * i) + d - 1];
          }
  }
};

void expect_same(const double* got, const double* want, const std::string& what, double tol = 1e-15) {
  for (int i = 0; i < 54; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " entry " << i;
}

// Membrane fixture: in-plane vectors t1, t2 and mid-side vectors of each
// side, distinct shape coefficients and patch derivatives.
struct membrane_element {
  fvec<double, 3> a{{0.4, -0.7, 0.3}}, b{{-0.25, 0.05, 0.2}}, a0{}, gamma{};
  fmat3<double, 4, 2, 3> cd{};
  fvec<bool, 3> mems{{false, false, false}};
  double t[45] = {};

  membrane_element() {
    const double t1[3] = {0.9, 0.1, -0.2}, t2[3] = {-0.15, 0.8, 0.3};
    for (int d = 0; d < 3; ++d) t[d] = t1[d], t[3 + d] = t2[d];
    for (int k = 9; k < 45; ++k) t[k] = 0.01 * (k % 7) - 0.02 * (k % 5) + 0.1;
    for (int m = 1; m <= 4; ++m)
      for (int q = 1; q <= 2; ++q)
        for (int i = 1; i <= 3; ++i) cd(m, q, i) = 0.3 * m - 0.2 * q + 0.15 * i - 0.5;
  }
  // The constant-strain terms of one side.
  void element_terms(double* m, double f) const {
    for (int n = 1; n <= 3; ++n)
      for (int d = 1; d <= 3; ++d) {
        at(m, d, n, 1) += f * -b(n) * t[d - 1];
        at(m, d, n, 2) += f * a(n) * t[3 + d - 1];
        at(m, d, n, 3) += f * (a(n) * t[d - 1] - b(n) * t[3 + d - 1]);
      }
  }
  // The patch terms of side i.
  void patch_terms(double* m, int i, double f) const {
    const double* g1 = t + 3 * (8 + 2 * i - 1);
    const double* g2 = g1 + 3;
    for (int k = 1; k <= 4; ++k) {
      const int n = k <= 3 ? k : 3 + i;
      for (int d = 1; d <= 3; ++d) {
        at(m, d, n, 1) += f * cd(k, 1, i) * g1[d - 1];
        at(m, d, n, 2) += f * cd(k, 2, i) * g2[d - 1];
        at(m, d, n, 3) += f * (cd(k, 2, i) * g1[d - 1] + cd(k, 1, i) * g2[d - 1]);
      }
    }
  }
};

}  // namespace

TEST(NbstMembraneMatrix, WithoutPatchesThreeTimesTheConstantStrainTerms) {
  membrane_element e;
  e.a0(2) = 0.1;  // angles do not matter without a patch
  double got[54], want[54] = {};
  bmem13(e.a, e.b, e.cd, e.a0, e.gamma, got, e.t, e.mems);
  e.element_terms(want, 3.0);
  expect_same(got, want, "no patch");
  for (int n = 4; n <= 6; ++n)
    for (int j = 1; j <= 3; ++j)
      for (int d = 1; d <= 3; ++d) EXPECT_EQ(at(got, d, n, j), 0.0) << n;
}

TEST(NbstMembraneMatrix, SideAngleBlendsElementAndPatch) {
  // Side 2 has its patch; phi = |2 gamma + a0|, the limits 0.7854 and 1.5708.
  struct blend_case {
    const char* what;
    double a0, gamma, element_share;
  };
  const blend_case cases[] = {
      {"flat", 0.0, 0.0, 0.0},
      {"at the lower limit", -0.7854, 0.0, 0.0},
      {"at the upper limit", 0.0, 0.7854, 1.0},
      {"beyond", 2.5, 0.0, 1.0},
      {"half-way, negative", -1.1781, 0.0, 0.5},
      {"a quarter", 0.0, (0.7854 + 0.25 * 0.7854) / 2.0, 0.25},
  };
  for (const blend_case& c : cases) {
    membrane_element e;
    e.mems(2) = true;
    e.a0(2) = c.a0;
    e.gamma(2) = c.gamma;
    double got[54], want[54] = {};
    bmem13(e.a, e.b, e.cd, e.a0, e.gamma, got, e.t, e.mems);
    e.element_terms(want, 2.0 + c.element_share);
    e.patch_terms(want, 2, 1.0 - c.element_share);
    expect_same(got, want, c.what, 1e-12);
  }
}

TEST(NbstBendingMatrix, SidesWithoutCorrection) {
  bending_element e;
  const bool F = false, T = true;
  struct code_case {
    const char* what;
    int sides[3];
    bool is[3];
    bool elem[3], patch[3];
  };
  const code_case cases[] = {
      {"interior element", {1, 1, 1}, {F, F, F}, {T, T, T}, {T, T, T}},
      // Side 1 takes its rotation from the element: not a free side.
      {"code 0 from the element", {0, 1, 1}, {T, F, F}, {T, T, T}, {F, T, T}},
      {"code 2 from the element", {1, 2, 1}, {F, T, F}, {T, T, T}, {T, F, T}},
      // A branching side: its element part, no correction for free side 2.
      {"branching side and a free side", {-1, 0, 1}, {F, F, F}, {T, F, T}, {F, F, T}},
  };
  for (const code_case& c : cases) {
    double got[54], want[54];
    bfle13(e.a, e.b, e.c, e.ci, c.sides, c.is, got, e.t);
    e.raw(want, c.elem, c.patch);
    if (c.sides[0] == -1)
      for (int s = 1; s <= 3; ++s) at(want, 1, 4, s) = -e.r(1, s);
    expect_same(got, want, c.what);
  }
}

TEST(NbstBendingMatrix, FreeSidesAgainstTheScript) {
  const double one_free[54] = {
      -0.016252411150746465,  0.030037952960423678,   -0.13547378585102166,  -0.018490763697388283,
      0.032308506421770765,   -0.14884870046634788,   -0.023612294549717073, 0.043132803737529625,
      -0.1951406879404514,    0.0006137070862954441,  0.00020456902876514807, 0.001943405773268906,
      0.0,                    0.0,                    0.0,                   0.0015023373615222233,
      -0.00901402416913334,   0.02854440986892224,    0.03719072532699169,   -0.0688115161788145,
      0.310200222632631,      0.05235225795026186,    -0.07398666734131101,  0.3804078958686468,
      0.0639306853543148,     -0.1025764818984492,    0.4948198067143979,    0.003151810155083867,
      0.001050603385027956,   0.009980732157765581,   0.0,                   0.0,
      0.0,                    -0.0035084676297214594, 0.021050805778328754,  -0.06666088496470772,
      0.00026859558726383993, -0.0006197240704666034, 0.002555624425498157,  0.016798993936634032,
      -0.0006234008820974711, 0.06783640718158895,    0.016651537767433236,  -0.007078583415555614,
      0.08253453616796391,    0.007474991777772157,   0.0024916639259240526, 0.023670807296278497,
      0.0,                    0.0,                    0.0,                   -0.0001408769814163596,
      0.0008452618884981569,  -0.0026766626469108303,
  };
  const double two_free[54] = {
      -0.018219010747603712, 0.03368398498684873, -0.15189570588409143, -0.02224414102905104,
      0.03622617253302598, -0.17286875314005384, -0.02796406300794989, 0.04893711026391231,
      -0.22604284264759492, 0.0, 0.0, 0.0,
      0.0, 0.0, 0.0, 0.001694791697451509,
      -0.010168750184709054, 0.03220104225157867, 0.02709087685078465, -0.05008662115435767,
      0.22586231048851857, 0.03307607057363242, -0.05386674350562994, 0.25704831988651483,
      0.04158134586399504, -0.07276735526199134, 0.33611587906729334, 0.0,
      0.0, 0.0, 0.0, 0.0,
      0.0, -0.0025200815675148524, 0.015120489405089116, -0.047881549782782196,
      -0.023684713971884822, 0.04378918048290333, -0.1974644176493188, -0.028917383337766348,
      0.047094024292933766, -0.22472937908206994, -0.03635328191033485, 0.06361824334308598,
      -0.29385569544187334, 0.0, 0.0, 0.0,
      0.0, 0.0, 0.0, 0.0022032292066869615,
      -0.013219375240121766, 0.04186135492705226,
  };
  bending_element e;
  const bool none[3] = {false, false, false};
  double got[54];
  const int one[3] = {1, 0, 1};
  bfle13(e.a, e.b, e.c, e.ci, one, none, got, e.t);
  expect_same(got, one_free, "side 2 free", 1e-15);
  const int two[3] = {0, 2, 1};
  bfle13(e.a, e.b, e.c, e.ci, two, none, got, e.t);
  expect_same(got, two_free, "sides 1 and 2 free", 1e-15);
}

TEST(NbstBendingMatrix, FreeSideConditionsHoldForEveryDisplacement) {
  // One free side, or two: no bending moment normal to a free side, knn + nu
  // ktt = 0 (on the skewed element two free sides meet at an oblique angle,
  // where no normal curvature on either would leave moments). Each column
  // (d, n) of the matrix is the curvature change of one displacement.
  bending_element e;
  auto normal = [&](int s, double& nx, double& ny) {
    const double l = std::hypot(e.a(s), e.b(s));
    nx = e.b(s) / l, ny = -e.a(s) / l;
  };
  auto knn = [](const double* k, double nx, double ny) { return nx * nx * k[0] + ny * ny * k[1] + nx * ny * k[2]; };
  auto ktt = [](const double* k, double nx, double ny) { return ny * ny * k[0] + nx * nx * k[1] - nx * ny * k[2]; };
  const bool none[3] = {false, false, false};
  double bb[54];
  for (int free = 1; free <= 3; ++free) {
    int sides[3] = {1, 1, 1};
    sides[free - 1] = 0;
    bfle13(e.a, e.b, e.c, e.ci, sides, none, bb, e.t);
    double nx, ny;
    normal(free, nx, ny);
    for (int col = 0; col < 18; ++col) {
      const double k[3] = {bb[col], bb[18 + col], bb[36 + col]};
      EXPECT_NEAR(knn(k, nx, ny) + e.ci(free) * ktt(k, nx, ny), 0.0, 1e-15) << "side " << free << " column " << col;
    }
  }
  const int sides[3] = {2, 1, 0};
  bfle13(e.a, e.b, e.c, e.ci, sides, none, bb, e.t);
  for (int s : {1, 3}) {
    double nx, ny;
    normal(s, nx, ny);
    for (int col = 0; col < 18; ++col) {
      const double k[3] = {bb[col], bb[18 + col], bb[36 + col]};
      EXPECT_NEAR(knn(k, nx, ny) + e.ci(s) * ktt(k, nx, ny), 0.0, 1e-15) << "side " << s << " column " << col;
    }
  }
  // Two free sides keep a state that already has no normal moment on either
  // and drop a pure normal curvature of either side: a projection.
  {
    double m[9];
    ASSERT_TRUE(free13(e.a, e.b, e.ci, sides, none, m));
    double n1x, n1y, n3x, n3y;
    normal(1, n1x, n1y);
    normal(3, n3x, n3y);
    const std::array<std::array<double, 3>, 2> normal_curvatures = {
        {{n1x * n1x, n1y * n1y, 2 * n1x * n1y}, {n3x * n3x, n3y * n3y, 2 * n3x * n3y}}};
    for (const std::array<double, 3>& g : normal_curvatures) {
      for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(m[p] * g[0] + m[p + 3] * g[1] + m[p + 6] * g[2], 0.0, 1e-14) << "row " << p;
    }
    for (int p = 0; p < 3; ++p) {
      double mm = 0.0;
      for (int q = 0; q < 3; ++q) mm += m[p + 3 * q] * (m[q] + m[q + 3] + m[q + 6]);
      EXPECT_NEAR(mm, m[p] + m[p + 3] + m[p + 6], 1e-13) << "m m = m, row " << p;
    }
  }
  // Three free sides: no correction.
  const int all[3] = {0, 0, 2};
  const bool elem[3] = {false, false, false}, patch[3] = {false, false, false};
  double want[54];
  bfle13(e.a, e.b, e.c, e.ci, all, none, bb, e.t);
  e.raw(want, elem, patch);
  expect_same(bb, want, "three free sides");
}

TEST(NbstNodalForces, TheMatricesTimesTheResultants) {
  // Arbitrary distinct data: the forces without the matrices must be the
  // membrane and bending matrices times (n11, n22, n12, m11, m22, m12) for
  // every kind of side and every membrane weight.
  struct force_case {
    const char* what;
    int sides[3];
    bool is[3];
    bool mems[3];
    double gamma2;  // side 2: patch alone (0), blended (0.45), element alone (1)
    bool shell;
  };
  const force_case cases[] = {
      {"three inner sides, patches alone", {1, 1, 1}, {false, false, false}, {true, true, true}, 0.0, true},
      {"a blended side", {1, 1, 1}, {false, false, false}, {true, true, true}, 0.45, true},
      {"a folded side", {1, 1, 1}, {false, false, false}, {true, true, true}, 1.0, true},
      {"no patches", {1, 1, 1}, {false, false, false}, {false, false, false}, 0.0, true},
      {"one free side", {1, 0, 1}, {false, false, false}, {true, false, true}, 0.0, true},
      {"two free sides", {0, 1, 0}, {false, false, false}, {false, true, false}, 0.0, true},
      {"three free sides", {0, 0, 0}, {false, false, false}, {false, false, false}, 0.0, true},
      {"a clamped and a hanging side", {2, 1, 0}, {true, false, true}, {false, true, false}, 0.45, true},
      {"a clamped and a free side", {1, 0, 0}, {false, true, false}, {true, false, false}, 0.0, true},
      {"a membrane", {1, 0, 1}, {false, false, false}, {true, false, true}, 0.45, false},
  };
  const double s[6] = {1.7, -0.6, 0.35, 0.8, -1.3, 0.45};
  for (const force_case& fc : cases) {
    bending_element be;
    membrane_element me;
    for (int i = 1; i <= 3; ++i) me.mems(i) = fc.mems[i - 1];
    me.gamma(2) = fc.gamma2;
    // One t for both parts: the bending columns 3, 5, 7, 9 and 8 of the
    // bending fixture, the rest of the membrane one.
    double t[45];
    for (int k = 0; k < 45; ++k) t[k] = me.t[k];
    for (int k : {6, 7, 8, 12, 13, 14, 18, 19, 20, 21, 22, 23, 24, 25, 26}) t[k] = be.t[k];
    double bm[108];
    bmem13(be.a, be.b, me.cd, me.a0, me.gamma, bm, t, me.mems);
    if (fc.shell)
      bfle13(be.a, be.b, be.c, be.ci, fc.sides, fc.is, bm + 54, t);
    else
      for (int k = 54; k < 108; ++k) bm[k] = 0.0;
    double want[18], got[18];
    for (int m = 0; m < 18; ++m) {
      want[m] = 0.0;
      for (int j = 0; j < 6; ++j) want[m] += bm[18 * j + m] * s[j];
    }
    frc13(be.a, be.b, be.c, me.cd, be.ci, me.a0, me.gamma, me.mems, fc.sides, fc.is, t, s, fc.shell, got);
    double scale = 0.0;
    for (double v : want) scale = std::max(scale, std::abs(v));
    for (int m = 0; m < 18; ++m) EXPECT_NEAR(got[m], want[m], 1e-14 * scale) << fc.what << " entry " << m;

    // With a stencil row the mending's share comes last, to the bit: node
    // k gains (sum_c m'(c) q(k, c)) t3, m' the moments through the
    // free-side correction where it applies; the row's further
    // coefficients (places 7-12) stay out, and a membrane takes none.
    double q[36];
    for (int k = 0; k < 36; ++k) q[k] = 0.125 * (k % 12 + 1) - 0.3 * (k / 12) + (k % 12 >= 6 ? 50.0 : 0.0);
    double mm[3] = {s[3], s[4], s[5]}, mf[9];
    if (free13(be.a, be.b, be.ci, fc.sides, fc.is, mf))
      for (int c = 0; c < 3; ++c) mm[c] = mf[3 * c] * s[3] + mf[3 * c + 1] * s[4] + mf[3 * c + 2] * s[5];
    double mended[18];
    frc13(be.a, be.b, be.c, me.cd, be.ci, me.a0, me.gamma, me.mems, fc.sides, fc.is, t, s, fc.shell, mended, q);
    for (int k = 0; k < 6; ++k) {
      const double y = fc.shell ? mm[0] * q[k] + mm[1] * q[12 + k] + mm[2] * q[24 + k] : 0.0;
      for (int d = 0; d < 3; ++d)
        EXPECT_EQ(mended[3 * k + d], fc.shell ? got[3 * k + d] + y * t[6 + d] : got[3 * k + d])
            << fc.what << " node " << k + 1;
    }
  }
}
