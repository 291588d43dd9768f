// The BST layer stress dispatcher: the elastic submodels, the submodels
// without a branch, the end of plasticity, the history each family keeps,
// the curve segment of hardening by points, the stops it meets (made at once
// in a serial loop, kept for after the loop in a parallel one), the output
// equivalent stress and the small rotation helpers.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "auxil/rotation_helpers.h"
#include "input/runend.h"
#include "matdb/bst_return.h"
#include "matdb/hill_coefs.h"
#include "matdb/rmatc3.h"
#include "matdb/stre11.h"
#include "testkit/cards.h"

using namespace vosk;
using mat_dba::mater;
namespace tk = vosk::testkit;

namespace {

constexpr double bst_layer_stress_test_young = 210000.0, bst_layer_stress_test_poiss = 0.3;

// A type-2 material as its reader leaves it: linear hardening 250 + 1000 ep,
// Hill 1948 from RM (or from R0, R45, R90 when rm is 0), submodel set here.
std::unique_ptr<mater> type2(int submodel, double rm = 1.6, double kin1 = 0.0, double kin2 = 0.0) {
  auto m = std::make_unique<mater>();
  m->mtype = 2;
  m->matdef(2) = 2;
  m->matdef(3) = 3;
  m->matdef(4) = 2;
  m->matdef(5) = kin1 != 0.0 ? 3 : 1;
  m->matdef(8) = submodel;
  m->prope = rvec(10);
  m->prope = 0.0;
  m->prope(1) = bst_layer_stress_test_young;
  m->prope(2) = bst_layer_stress_test_poiss;
  m->prope(7) = bst_layer_stress_test_young / (1 - bst_layer_stress_test_poiss * bst_layer_stress_test_poiss);
  m->prope(8) = bst_layer_stress_test_poiss * m->prope(7);
  m->prope(9) = m->prope(7);
  m->prope(10) = bst_layer_stress_test_young / (2 * (1 + bst_layer_stress_test_poiss));
  m->propp = rvec(27);
  m->propp = 0.0;
  m->propp(1) = 250;
  m->propp(2) = 1000;
  m->propp(5) = std::numeric_limits<double>::max();
  m->propp(6) = kin1;
  m->propp(7) = kin2;
  if (rm != 0.0) {
    m->propp(12) = rm;
  } else {
    m->propp(13) = 1.8;
    m->propp(14) = 1.4;
    m->propp(15) = 2.2;
  }
  mat_dba::hillco(m->propp, m->matdef, m->prope);
  return m;
}

// One call of stre11 on a layer; newmt and the cache of the caller.
struct layer {
  double g[7] = {120, -40, 30, 0.01, 5, -3, 2};
  int ierr = 0;
  double fdlm = 0.5;
  bool newmt = true;
  stre11_cache cache;
  void update(const mater& m, const double* de, double ttime = 0.0, double angle = 0.0,
              bool aniso = false, int nvare = 7) {
    stre11(m, de, g, ttime, 42, ierr, angle, newmt, fdlm, aniso, nvare, cache);
  }
};

const double de_elastic[3] = {2e-4, -1e-4, 3e-4};
const double de_plastic[3] = {4e-3, -1e-3, 2e-3};

}  // namespace

TEST(BstLayerStress, ElasticSubmodels) {
  // a plane law with D11 != D22, so that the rotation shows
  auto m = type2(1);
  const double d[4] = {100, 20, 50, 15};
  for (int k = 0; k < 4; ++k) m->prope(7 + k) = d[k];
  const double e1 = 2e-3, e2 = -1e-3, g = 3e-3, de[3] = {e1, e2, g};

  layer iso, ortho;
  iso.update(*m, de);
  m->matdef(8) = 2;
  ortho.update(*m, de, 0.0, 0.0, false);
  const double inc[3] = {100 * e1 + 20 * e2, 20 * e1 + 50 * e2, 15 * g};
  const layer start;
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(iso.g[i], start.g[i] + inc[i]);
    EXPECT_EQ(ortho.g[i], iso.g[i]);  // submodel 2 at angle 0 equals submodel 1
  }
  for (int i = 3; i < 7; ++i) EXPECT_EQ(iso.g[i], start.g[i]);

  // at 90 degrees the material's axes 1 and 2 swap and the shear turns sign
  layer turned;
  turned.update(*m, de, 0.0, std::numbers::pi / 2, false);
  EXPECT_NEAR(turned.g[0] - start.g[0], 20 * e2 + 50 * e1, 1e-12);
  EXPECT_NEAR(turned.g[1] - start.g[1], 100 * e2 + 20 * e1, 1e-12);
  EXPECT_NEAR(turned.g[2] - start.g[2], 15 * g, 1e-12);

  // at 30 degrees, whatever aniso says: the law turned into element axes
  rmat c(3, 3);
  c = 0.0;
  c(1, 1) = 100, c(1, 2) = c(2, 1) = 20, c(2, 2) = 50, c(3, 3) = 15;
  rmatc3(c, std::sin(0.5236), std::cos(0.5236));
  for (bool aniso : {false, true}) {
    layer at30;
    at30.update(*m, de, 0.0, 0.5236, aniso);
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(at30.g[i - 1] - start.g[i - 1], c(i, 1) * e1 + c(i, 2) * e2 + c(i, 3) * g, 1e-12);
  }
}

TEST(BstLayerStress, SubmodelFourAndSubmodelsWithoutABranchChangeNothing) {
  // the screen lines as the list-directed write of the text and the number gives them
  const std::pair<int, std::string> rows[] = {
      {4, ""},
      {0, "  Submodel            0"},
      {3, "  Submodel            3"},
      {20, "  Submodel           20"},
      {24, "  Submodel           24"},
      {27, "  Submodel           27"},
      {28, "  Submodel           28"},
      {49, "  Submodel           49"},
      {-1, "  Submodel           -1"},
  };
  for (const auto& [sub, line] : rows) {
    auto m = type2(sub);
    layer l;
    testing::internal::CaptureStdout();
    l.update(*m, de_plastic);
    l.update(*m, de_plastic);
    const std::string screen = testing::internal::GetCapturedStdout();
    const layer start;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(l.g[i], start.g[i]) << sub;
    EXPECT_TRUE(l.newmt);
    EXPECT_EQ(l.ierr, 0);
    EXPECT_EQ(screen, line.empty() ? "" : line + "\n" + line + "\n") << sub;  // at every call
  }
}

TEST(BstLayerStress, PlasticityEndsAfterItsTimeKeepingThePlasticHistory) {
  for (int sub : {5, 9, 15, 17}) {
    SCOPED_TRACE(sub);
    const bool kin = sub >= 15;
    auto m = type2(sub, sub == 9 || sub == 17 ? 0.0 : 1.6, kin ? 20000 : 0, kin ? 40 : 0);
    m->propp(5) = 1.0;
    // just after the end time: the trial stress, plastic strain and back
    // stress kept, newmt untouched
    layer late;
    late.update(*m, de_plastic, std::nextafter(1.0, 2.0), 0.3, true);
    const layer start;
    const double* c = &m->prope(7);
    EXPECT_EQ(late.g[0], start.g[0] + c[0] * de_plastic[0] + c[1] * de_plastic[1]);
    EXPECT_EQ(late.g[1], start.g[1] + c[1] * de_plastic[0] + c[2] * de_plastic[1]);
    EXPECT_EQ(late.g[2], start.g[2] + c[3] * de_plastic[2]);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(late.g[i], start.g[i]);
    EXPECT_TRUE(late.newmt);
    // at the end time itself the layer still flows
    layer at;
    at.update(*m, de_plastic, 1.0, 0.3, true);
    EXPECT_EQ(at.ierr, 0);
    EXPECT_GT(at.g[3], start.g[3]);
    EXPECT_FALSE(at.newmt);
    if (kin) {
      EXPECT_NE(at.g[4], start.g[4]);
    }
  }
  // with the reader's default end time plasticity never ends
  auto m = type2(5);
  layer l;
  l.update(*m, de_plastic, 1e300);
  EXPECT_GT(l.g[3], 0.01);
}

TEST(BstLayerStress, FamiliesStoreTheirMappingsResults) {
  // submodel 9 without material axes: the mapping works in element axes
  auto m = type2(9, 0.0);
  layer l;
  l.update(*m, de_plastic, 0.0, 0.7, false);
  ASSERT_EQ(l.ierr, 0);
  const layer start;
  double strial[3];
  pred11(&m->prope(7), de_plastic, start.g, strial);
  double sigma[3], ef = start.g[3];
  int ierr = 0;
  bool newmt = true;
  double fdlm = 1;
  stre11_cache cache;
  corh48(sigma, strial, ef, &m->prope(7), m->propp.data(), 42, ierr, newmt, 2, fdlm, cache);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.g[i], sigma[i]);
  EXPECT_EQ(l.g[3], ef);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(l.g[i], start.g[i]);  // not the family's values

  // with material axes the stress is turned there and back, the back stress
  // stays in the material axes
  auto k = type2(17, 0.0, 20000, 40);
  layer turned;
  turned.update(*k, de_plastic, 0.0, 0.7, true);
  ASSERT_EQ(turned.ierr, 0);
  double s[3];
  pred11(&k->prope(7), de_plastic, start.g, s);
  double r[4], rt[4];
  rotma2(0.7, r);
  rt[0] = r[0], rt[1] = r[2], rt[2] = r[1], rt[3] = r[3];
  rotst2(s, r);
  double kh[3] = {start.g[4], start.g[5], start.g[6]};
  ef = start.g[3];
  newmt = true;
  corh48k(s, kh, ef, &k->prope(7), k->propp.data(), 42, ierr, newmt, 2, fdlm, cache);
  rotst2(s, rt);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(turned.g[i], s[i]);
    EXPECT_EQ(turned.g[4 + i], kh[i]);
  }
  EXPECT_EQ(turned.g[3], ef);
}

TEST(BstLayerStress, AFailedMappingLeavesTheLayerAsItWas) {
  tk::card_deck deck("");
  auto m = type2(5);
  layer l;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double de[3] = {nan, 0, 0};
  l.update(*m, de);
  EXPECT_EQ(l.ierr, 1);
  const layer start;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(l.g[i], start.g[i]);
  // the flag is never cleared by a later layer that converges
  l.update(*m, de_plastic);
  EXPECT_EQ(l.ierr, 1);
  EXPECT_GT(l.g[3], start.g[3]);
}

TEST(BstLayerStress, CurveSegmentMovesForwardOnePointPerCall) {
  // yield curve (plastic strain, stress, slope): points at 0, 0.01, 0.02, 0.05
  auto m = type2(6);
  m->chead = std::make_unique<mat_dba::curve>();
  mat_dba::curve& cv = *m->chead;
  cv.np = 4;
  cv.val = rmat(3, 4);
  const double pts[4][3] = {{0, 250, 1000}, {0.01, 260, 1000}, {0.02, 270, 1000}, {0.05, 300, 1000}};
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) cv.val(i, j) = pts[j - 1][i - 1];
  m->propp(5) = 0.0;  // plasticity ended: the segment still moves, the stress is the trial
  for (int sub : {6, 8}) {
    m->matdef(8) = sub;
    layer l;
    l.g[3] = 0.03;  // beyond two points
    l.g[4] = 1.0;
    for (double want : {2.0, 3.0, 3.0}) {
      l.update(*m, de_elastic, 1.0);
      EXPECT_EQ(l.g[4], want) << sub;
      EXPECT_EQ(l.g[3], 0.03);
    }
    // zero plastic strain starts at the first segment; a stored index outside
    // the curve is taken back into it
    l.g[3] = 0.0;
    l.g[4] = 3.0;
    l.update(*m, de_elastic, 1.0);
    EXPECT_EQ(l.g[4], 1.0);
    l.g[3] = 0.06;
    l.g[4] = 0.0;
    l.update(*m, de_elastic, 1.0);
    EXPECT_EQ(l.g[4], 2.0);
    l.g[4] = 99.0;
    l.update(*m, de_elastic, 1.0);
    EXPECT_EQ(l.g[4], 4.0);
  }
}

TEST(BstLayerStress, SerialStopsForWhatTheLayerCannotUse) {
  struct row {
    int sub, ycrit, nvare;
    bool curve;
    std::string message;
  };
  const row rows[] = {
      {6, 3, 5, false, "STRE11: hardening by points without a yield curve (element 42)"},
      {5, 3, 3, true,
       "STRE11: the layer holds fewer history values than its submodel keeps (element 42)"},
      {15, 3, 4, true,
       "STRE11: the layer holds fewer history values than its submodel keeps (element 42)"},
      {10, 3, 4, true,
       "STRE11: the layer holds fewer history values than its submodel keeps (element 42)"},
      {1, 3, 2, true,
       "STRE11: the layer holds fewer history values than its submodel keeps (element 42)"},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    auto m = type2(r.sub);
    m->matdef(3) = r.ycrit;
    if (r.curve) {
      m->chead = std::make_unique<mat_dba::curve>();
      m->chead->np = 2;
      m->chead->val = rmat(3, 2);
      m->chead->val = 0.0;
      m->chead->val(1, 2) = 1.0;
    }
    layer l;
    const auto s = tk::catch_stop([&] { l.update(*m, de_plastic, 0.0, 0.0, false, r.nvare); });
    EXPECT_TRUE(s.stopped) << r.sub;
    EXPECT_EQ(s.message, r.message) << r.sub;
  }
}

TEST(BstLayerStress, ParallelLayersMatchTheSerialLoopAndKeepTheirStops) {
  // Layers of three families over many points: every thread has its cache,
  // newmt raised at the first element of each of its blocks.
  auto iso = type2(5), planar = type2(9, 0.0), kin = type2(17, 0.0, 20000, 40);
  const mater* mats[3] = {iso.get(), planar.get(), kin.get()};
  const int n = 3000;
  auto strain = [](int i, double* de) {
    de[0] = 1e-3 * std::sin(0.37 * i) + 2e-3;
    de[1] = 1e-3 * std::cos(0.11 * i);
    de[2] = 1.5e-3 * std::sin(0.05 * i);
  };
  auto run = [&](std::vector<double>& g, bool parallel) {
    g.assign(7 * n, 0.0);
    for (int i = 0; i < n; ++i) g[7 * i + 3] = 1e-3 * (i % 7);
    const int threads = parallel ? 4 : 1;
    const int chunk = (n + threads - 1) / threads;
    int errors = 0;
#pragma omp parallel num_threads(threads) if (parallel) reduction(+ : errors)
    {
      stre11_cache cache;
      int last = -1;
#pragma omp for schedule(static, chunk)
      for (int i = 0; i < n; ++i) {
        const int family = (i / 100) % 3;
        bool newmt = family != last;
        last = family;
        double de[3];
        strain(i, de);
        int ierr = 0;
        double fdlm = 1.0;
        for (int step = 0; step < 3; ++step)
          stre11(*mats[family], de, &g[7 * i], 0.0, i, ierr, 0.4, newmt, fdlm, true, 7, cache);
        errors += ierr;
      }
    }
    EXPECT_EQ(errors, 0);
  };
  std::vector<double> serial, parallel;
  run(serial, false);
  run(parallel, true);
  EXPECT_EQ(serial, parallel);
  EXPECT_GT(serial[7 * 10 + 3], 1e-3 * 3);  // the points do flow

  // a stop inside the region is kept, the first of the thread's loop, and
  // made after it
  auto nocurve = type2(8);  // hardening by points without a yield curve
  nocurve->matdef(3) = 4;
  auto user = type2(31);
  std::vector<stre11_cache> caches(2);
  std::vector<int> ierr(2, 0);
  std::vector<double> fdlm(2, 0.5);
  bool threw = false;
#pragma omp parallel for num_threads(2) schedule(static, 1)
  for (int t = 0; t < 2; ++t) {
    double g[7] = {};
    bool newmt = true;
    try {
      stre11(t == 0 ? *nocurve : *user, de_plastic, g, 0.0, 100 + t, ierr[t], 0.0, newmt, fdlm[t],
             false, 7, caches[t]);
      stre11(*nocurve, de_plastic, g, 0.0, 200 + t, ierr[t], 0.0, newmt, fdlm[t], false, 7,
             caches[t]);
    } catch (...) {
#pragma omp critical
      threw = true;
    }
  }
  EXPECT_FALSE(threw);
  EXPECT_EQ(ierr[0], 0);  // a layer without its curve only records the stop
  EXPECT_EQ(ierr[1], 0);
  EXPECT_EQ(fdlm[1], 1.0);  // set after the user-defined model
  EXPECT_EQ(caches[0].stop.ielem, 100);
  EXPECT_EQ(caches[1].stop.ielem, 201);  // the user model runs, the next layer stops
  tk::card_deck deck0("");  // a stop closes the run log: a fresh one for each
  const auto s0 = tk::catch_stop([&] { caches[0].stop.make_pending(); });
  EXPECT_EQ(s0.message, "STRE11: hardening by points without a yield curve (element 100)");
  tk::card_deck deck1("");
  const auto s1 = tk::catch_stop([&] { caches[1].stop.make_pending(); });
  EXPECT_EQ(s1.message, "STRE11: hardening by points without a yield curve (element 201)");
  // once made, nothing is left
  EXPECT_FALSE(tk::catch_stop([&] { caches[0].stop.make_pending(); }).stopped);
}

TEST(BstLayerStress, OutputEquivalentStress) {
  const double sxx = 100, syy = 50, sxy = 20;
  const double mises = 93.27379053088815;
  struct row {
    int mtype, yieldf;
    std::vector<std::pair<int, double>> propp;
    double seq;
  };
  const row rows[] = {
      {1, 2, {}, mises},
      {1, 3, {{16, 0.5}, {17, 0.5}, {18, 0.5}, {21, 1.5}}, mises},
      {1, 3, {{16, 0.4}, {17, 0.45}, {18, 0.55}, {21, 1.7}}, 90.74690077352504},
      {1, 4, {}, -7.0},  // not written
      {1, 6, {}, -7.0},
      {2, 2, {}, mises},
      {2, 3, {{17, 1.1}, {18, -0.6}, {19, 3.2}}, 89.61026726887941},
      {2, 4, {{16, 3}, {17, 0.3}, {18, 0.9}}, 107.6865420741328},
      {2, 5, {{16, 3}, {17, 2}, {18, 0.1}, {19, 0.2}}, 77.91988926999102},
      {2, 6, {}, 0.0},
      {2, 1, {}, 0.0},
      {5, 3, {}, mises},
      {91, 1, {}, mises},
  };
  for (const row& r : rows) {
    mater m;
    m.mtype = r.mtype;
    m.matdef(3) = r.yieldf;
    m.propp = rvec(27);
    m.propp = 0.0;
    for (auto [k, v] : r.propp) m.propp(k) = v;
    double seq = -7.0;
    seqhill(m, sxx, syy, sxy, seq);
    EXPECT_NEAR(seq, r.seq, 1e-12) << r.mtype << " " << r.yieldf;
  }
  // the shell's Hill 1979 and 1990 constants of r = 1, m = 2 are the Mises form
  for (int yieldf : {4, 5}) {
    mater m;
    m.mtype = 2;
    m.matdef(3) = yieldf;
    m.propp = rvec(27);
    m.propp = 0.0;
    m.propp(12) = 1.0;
    m.prope = rvec(10);
    m.prope = 0.0;
    mat_dba::hillco(m.propp, m.matdef, m.prope);
    double seq = 0;
    seqhill(m, sxx, syy, sxy, seq);
    EXPECT_NEAR(seq, mises, 1e-12) << yieldf;
    seqhill(m, 0, 0, 0, seq);  // Hill 1990 at zero stress has no W term
    EXPECT_EQ(seq, 0.0);
  }
}

TEST(BstLayerStress, PredictorAndRotationHelpers) {
  const double d[4] = {10, 2, 8, 3}, e[3] = {1, 2, 3}, s[3] = {5, 6, 7};
  double t[3];
  pred11(d, e, s, t);
  EXPECT_EQ(t[0], 5 + 10 + 4);
  EXPECT_EQ(t[1], 6 + 2 + 16);
  EXPECT_EQ(t[2], 7 + 9);
  // a uniaxial stress along x seen from axes turned by 30 degrees
  const double a = std::numbers::pi / 6;
  double r[4];
  rotma2(a, r);
  EXPECT_EQ(r[0], std::cos(a));
  EXPECT_EQ(r[1], -std::sin(a));
  EXPECT_EQ(r[2], std::sin(a));
  EXPECT_EQ(r[3], std::cos(a));
  double sg[3] = {100, 0, 0};
  rotst2(sg, r);
  EXPECT_NEAR(sg[0], 75, 1e-12);
  EXPECT_NEAR(sg[1], 25, 1e-12);
  EXPECT_NEAR(sg[2], -100 * std::sqrt(3.0) / 4, 1e-12);
  // and back with the transpose
  const double rt[4] = {r[0], r[2], r[1], r[3]};
  rotst2(sg, rt);
  EXPECT_NEAR(sg[0], 100, 1e-12);
  EXPECT_NEAR(sg[1], 0, 1e-12);
  EXPECT_NEAR(sg[2], 0, 1e-12);
}
