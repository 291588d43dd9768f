// The internal forces of SPRISM sets, with and without QUAD: patch tests (no
// force at rest and in rigid motions, forces without resultant, the uniform
// stress of a uniform stretch in a distorted patch), the forces as the
// gradient of the strain energy on an element with three neighbours and on
// one with free sides, the internal variables of a yielding element, the
// same bits on one and four threads, and inverted elements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "auxil/shape_functions.h"
#include "mainp/gvar_db.h"
#include "sprism_forces_fixture.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

using SprismForces = tk::ssolag_fixture;

// Material 1: E 210000, nu 0.3.
constexpr double if_lambda = 121153.84615384616, if_mu = 80769.23076923077;

// A rotation by the angles a, b, c about z, x, z (by columns).
void if_rotation(double a, double b, double c, double* q) {
  const double r1[9] = {std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
  const double r2[9] = {1, 0, 0, 0, std::cos(b), std::sin(b), 0, -std::sin(b), std::cos(b)};
  const double r3[9] = {std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1};
  double t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      t[i + 3 * j] = 0.0;
      for (int k = 0; k < 3; ++k) t[i + 3 * j] += r1[i + 3 * k] * r2[k + 3 * j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      q[i + 3 * j] = 0.0;
      for (int k = 0; k < 3; ++k) q[i + 3 * j] += t[i + 3 * k] * r3[k + 3 * j];
    }
}

// The strain energy of an element of the elastic material 1 with SMALL at
// the coordinates y (3 per node), alpha as it is: Saint Venant-Kirchhoff
// lambda/2 (tr E)^2 + mu E:E on the Green strain of the assumed metric:
// the in-plane metric of each face from its tangent vectors (the mean of
// the mid-side points with QUAD), the shears from the tangential shears
// of the sides, the thickness metric at the centre scaled by exp(2 alpha
// zeta), linear between the faces, integrated with the thickness rule.
double if_energy(const ele26& e, const std::vector<double>& y, int ngaus, bool quad) {
  auto at = [&](int k, int i) {  // component i of element node k, 0 for a missing extra node
    const int n = e.lnods(k);
    return n == 0 ? 0.0 : y[std::size_t(3 * (n - 1) + i - 1)];
  };
  const int from[3] = {2, 3, 1}, to[3] = {3, 1, 2};
  double cm[2][3] = {}, cs[2][2] = {};
  const int npts = quad ? 3 : 1;
  for (int f = 1; f <= 2; ++f) {
    const int off = 3 * (f - 1), extra = f == 1 ? 6 : 9;
    for (int p = 1; p <= npts; ++p) {
      double t[2][3] = {};
      for (int a = 1; a <= 2; ++a)
        for (int i = 1; i <= 3; ++i) {
          for (int k = 1; k <= 3; ++k) t[a - 1][i - 1] += at(off + k, i) * e.cdq(k, a, p, f);
          if (quad) t[a - 1][i - 1] += at(extra + p, i) * e.cdq(4, a, p, f);
        }
      for (int i = 0; i < 3; ++i) {
        cm[f - 1][0] += t[0][i] * t[0][i] / npts;
        cm[f - 1][1] += t[1][i] * t[1][i] / npts;
        cm[f - 1][2] += t[0][i] * t[1][i] / npts;
      }
    }
    double gam[3];
    for (int j = 1; j <= 3; ++j) {
      gam[j - 1] = 0.0;
      for (int i = 1; i <= 3; ++i) {
        double th = 0.0;
        for (int n = 1; n <= 6; ++n) th += at(n, i) * e.nfdas(n, j, f);
        gam[j - 1] += (at(off + to[j - 1], i) - at(off + from[j - 1], i)) * th;
      }
    }
    const double m = (gam[0] + gam[1] + gam[2]) / 3, c1 = gam[2] - m, c2 = m - gam[1];
    cs[f - 1][0] = e.jacin(1, 1, f) * c1 + e.jacin(2, 1, f) * c2;
    cs[f - 1][1] = e.jacin(1, 2, f) * c1 + e.jacin(2, 2, f) * c2;
  }
  double c33 = 0.0;
  for (int i = 1; i <= 3; ++i) {
    double l = 0.0;
    for (int n = 1; n <= 6; ++n) l += at(n, i) * e.cartd(n);
    c33 += l * l;
  }
  double z[8], w[8], energy = 0.0;
  gaussq(ngaus, z, w);
  for (int g = 0; g < ngaus; ++g) {
    const double t = z[g], s1 = (1 - t) / 2, s2 = (1 + t) / 2;
    const double dv = (t * (t - 1) / 2 * e.dvol(1) + (1 - t * t) * e.dvol(2) + t * (t + 1) / 2 * e.dvol(3)) * w[g] / 2;
    const double e11 = (s1 * cm[0][0] + s2 * cm[1][0] - 1) / 2, e22 = (s1 * cm[0][1] + s2 * cm[1][1] - 1) / 2;
    const double e33 = (c33 * std::exp(2 * e.alpha * t) - 1) / 2;
    const double g12 = s1 * cm[0][2] + s2 * cm[1][2], g13 = s1 * cs[0][0] + s2 * cs[1][0],
                 g23 = s1 * cs[0][1] + s2 * cs[1][1];
    const double tr = e11 + e22 + e33;
    energy += (if_lambda / 2 * tr * tr +
               if_mu * (e11 * e11 + e22 * e22 + e33 * e33 + (g12 * g12 + g13 * g13 + g23 * g23) / 2)) *
              dv;
  }
  return energy;
}

// The set reduced to its element numel (its extra nodes kept).
void if_keep_only(ele26_set& set, int numel) {
  ele26* anter = nullptr;
  ele26* posic = set.head.get();
  while (posic) {
    if (posic->numel == numel) {
      anter = posic;
      posic = posic->next.get();
    } else {
      del_ele26e(set.head, set.tail, anter, posic);
    }
  }
  set.nelem = 1;
}

// The reference coordinates moved by amp times a random field.
std::vector<double> if_shaken(double amp, unsigned seed) { return tk::ss_shaken(amp, seed); }

}  // namespace

TEST_F(SprismForces, RestAndRigidMotionsGiveNoForceAndForcesBalance) {
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad);
    fresh();
    ele26_set& set = tk::sp_sheet(3, 2, 1.0, 0.8, 0.2, 1, true, quad, 3, 0.2);
    const std::vector<double> x0 = tk::fx_reference();
    // At rest: the unit metric everywhere, no stress, no force, alpha kept.
    std::vector<double> f = tk::sp_forces(set, x0);
    for (double v : f) EXPECT_NEAR(v, 0.0, 1e-9);
    for (const ele26* e : tk::sp_elements(set)) {
      EXPECT_NEAR(e->alpha, 0.0, 1e-15);
      for (int g = 1; g <= 3; ++g)
        for (int k = 1; k <= 6; ++k) EXPECT_NEAR(e->stint(k, g), 0.0, 1e-8);
    }
    // A stretch for the scale, then a rigid motion of the same sheet.
    std::vector<double> pulled = x0;
    for (std::size_t n = 0; n < pulled.size(); n += 3) pulled[n] *= 1.01;
    const double scale = tk::fx_largest(tk::sp_forces(set, pulled));
    ASSERT_GT(scale, 1.0);
    for (ele26* e : tk::sp_elements(set)) e->alpha = 0.0;
    double q[9];
    if_rotation(0.4, -1.2, 2.1, q);
    const double c[3] = {3.0, -1.0, 7.0};
    f = tk::sp_forces(set, tk::ss_moved(x0, q, c));
    for (double v : f) EXPECT_NEAR(v, 0.0, 1e-9 * scale);
    // Any deformation: no resultant.
    f = tk::sp_forces(set, if_shaken(0.03, 5));
    const double big = tk::fx_largest(f);
    ASSERT_GT(big, 1.0);
    for (int i = 0; i < 3; ++i) {
      double sum = 0.0;
      for (std::size_t n = 0; n < f.size() / 3; ++n) sum += f[3 * n + std::size_t(i)];
      EXPECT_NEAR(sum, 0.0, 1e-10 * big) << i;
    }
  }
}

TEST_F(SprismForces, AUniformStretchOfADistortedPatchGivesTheUniformStress) {
  // x = 1.01 X, y = 0.98 Y, the thickness kept, SMALL: the Green strains
  // E11 = (1.01^2 - 1)/2, E22 = (0.98^2 - 1)/2 at every point of every
  // element, and Hooke's stress of them (the first step, alpha 0).
  const double e11 = (1.01 * 1.01 - 1) / 2, e22 = (0.98 * 0.98 - 1) / 2;
  const double s11 = if_lambda * (e11 + e22) + 2 * if_mu * e11, s22 = if_lambda * (e11 + e22) + 2 * if_mu * e22,
               s33 = if_lambda * (e11 + e22);
  for (const bool quad : {false, true}) {
    SCOPED_TRACE(quad);
    fresh();
    ele26_set& set = tk::sp_sheet(3, 3, 1.0, 1.0, 0.2, 1, true, quad, 2, 0.25);
    std::vector<double> x = tk::fx_reference();
    for (std::size_t n = 0; n < x.size(); n += 3) {
      x[n] *= 1.01;
      x[n + 1] *= 0.98;
    }
    tk::sp_forces(set, x);
    for (const ele26* e : tk::sp_elements(set))
      for (int g = 1; g <= 2; ++g) {
        EXPECT_NEAR(e->stint(1, g), s11, 1e-7 * s11) << e->numel;
        EXPECT_NEAR(e->stint(2, g), s22, 1e-7 * s11) << e->numel;
        EXPECT_NEAR(e->stint(3, g), s33, 1e-7 * s11) << e->numel;
        for (int k = 4; k <= 6; ++k) EXPECT_NEAR(e->stint(k, g), 0.0, 1e-7 * s11) << e->numel;
      }
  }
}

TEST_F(SprismForces, ForcesAreTheGradientOfTheStrainEnergy) {
  // A 3 x 3 sheet: element 9 (the first prism of the middle quadrilateral)
  // has three neighbours with QUAD, element 1 two free sides; each alone
  // with its extra nodes, alpha frozen at 0.02, a random deformation.
  struct row {
    bool quad;
    int numel;
  };
  for (const row r : {row{false, 9}, row{true, 9}, row{true, 1}}) {
    SCOPED_TRACE(std::to_string(r.quad) + " " + std::to_string(r.numel));
    fresh();
    ele26_set& set = tk::sp_sheet(3, 3, 1.0, 1.0, 0.3, 1, true, r.quad, 3, 0.2);
    if_keep_only(set, r.numel);
    ele26& e = *set.head;
    if (r.quad && r.numel == 9) {
      for (int k = 7; k <= 12; ++k) ASSERT_NE(e.lnods(k), 0) << k;
    }
    const std::vector<double> x = if_shaken(0.03, 3);
    const double alpha = 0.02;
    e.alpha = alpha;
    const std::vector<double> f = tk::sp_forces(set, x);
    EXPECT_NE(e.alpha, alpha);  // one Newton step
    e.alpha = alpha;
    const double big = tk::fx_largest(f);
    ASSERT_GT(big, 1.0);
    for (std::size_t a = 0; a < x.size(); ++a) {
      std::vector<double> up = x, down = x;
      const double d = 1e-6;
      up[a] += d;
      down[a] -= d;
      const double fd = (if_energy(e, up, 3, r.quad) - if_energy(e, down, 3, r.quad)) / (2 * d);
      EXPECT_NEAR(f[a], fd, 1e-6 * big) << a;
    }
    if (r.quad && r.numel == 9) {
      // The extra nodes take forces.
      for (int k = 7; k <= 12; ++k) {
        const int n = e.lnods(k);
        double m = 0.0;
        for (int i = 0; i < 3; ++i) m = std::max(m, std::abs(f[std::size_t(3 * (n - 1) + i)]));
        EXPECT_GT(m, 1e-6 * big) << k;
      }
    }
  }
}

TEST_F(SprismForces, AYieldingElementKeepsItsVariablesUnderUpdiv) {
  // Material 4 (Mises, yield 200): a stretch of 1 % yields every point.
  std::vector<double> x;
  for (const bool updiv : {true, false}) {
    SCOPED_TRACE(updiv);
    fresh();
    ele26_set& set = tk::sp_sheet(1, 1, 1.0, 1.0, 0.2, 4, true, false, 3);
    x = tk::fx_reference();
    for (std::size_t n = 0; n < x.size(); n += 3) x[n] *= 1.01;
    gvar_db::updiv = updiv;
    tk::sp_forces(set, x);
    EXPECT_TRUE(gvar_db::newiv.load());
    for (const ele26* e : tk::sp_elements(set)) {
      ASSERT_EQ(e->gausv.allocated(), updiv);
      if (!updiv) continue;
      EXPECT_EQ(e->gausv.size(2), 3);
      EXPECT_GT(e->gausv(7, 1), 0.0);  // the equivalent plastic strain
    }
  }
  // The elastic material keeps none.
  fresh();
  ele26_set& set = tk::sp_sheet(1, 1, 1.0, 1.0, 0.2, 1, true, false, 3);
  tk::sp_forces(set, x);
  for (const ele26* e : tk::sp_elements(set)) EXPECT_FALSE(e->gausv.allocated());
  EXPECT_FALSE(gvar_db::newiv.load());
}

TEST_F(SprismForces, OneAndFourThreadsGiveTheSameBits) {
  // 10 000 prisms with QUAD, of the elastic, orthotropic, Mises and laminate
  // sections in turn, logarithmic strains.
  ele26_set& set = tk::sp_sheet(100, 50, 1.0, 1.0, 0.25, 1, false, true, 3, 0.2);
  ASSERT_EQ(set.nelem, 10000);
  const std::vector<ele26*> el = tk::sp_elements(set);
  constexpr int secs[4] = {1, 2, 4, 5};
  for (std::size_t k = 0; k < el.size(); ++k) el[k]->matno = secs[k % 4];
  const std::vector<double> x = if_shaken(0.01, 9);
  gvar_db::updiv = false;  // the same state for both
  std::vector<double> one, four, st1, al1;
  tk::ss_on_threads(1, [&] { one = tk::sp_forces(set, x); });
  for (const ele26* e : el) {
    al1.push_back(e->alpha);
    for (int g = 1; g <= 3; ++g)
      for (int k = 1; k <= 6; ++k) st1.push_back(e->stint(k, g));
  }
  for (ele26* e : el) e->alpha = 0.0;
  tk::ss_on_threads(4, [&] { four = tk::sp_forces(set, x); });
  ASSERT_GT(tk::fx_largest(one), 0.0);
  ASSERT_EQ(four.size(), one.size());
  for (std::size_t a = 0; a < one.size(); ++a) ASSERT_EQ(four[a], one[a]) << a;
  std::size_t at = 0;
  for (std::size_t k = 0; k < el.size(); ++k) {
    ASSERT_EQ(el[k]->alpha, al1[k]) << k;
    for (int g = 1; g <= 3; ++g)
      for (int c = 1; c <= 6; ++c) ASSERT_EQ(el[k]->stint(c, g), st1[at++]) << k;
  }
}

// Prisms turned inside out (mirrored through their mid-plane, the later
// ones also stretched across it) at positions 20, 40 and 60 of 64, one in
// the block of each of threads 2, 3 and 4 of four, with Green strains: ierr
// 1 and one distortion report, that of element 20 (its metric the unit
// tensor), on one thread as on four; the elements before it all run, none
// after it on one thread.
TEST_F(SprismForces, InvertedElementsGiveOneReportOfTheFirst) {
  std::string first_report;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    fresh();
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    std::vector<std::array<int, 6>> conn;
    for (int k = 0; k < 64; ++k) {
      const double x0 = 2.0 * k;
      const tk::point3 p[6] = {{x0, 0, 0}, {x0 + 1, 0, 0}, {x0, 1, 0}, {x0, 0, 0.2}, {x0 + 1, 0, 0.2}, {x0, 1, 0.2}};
      std::array<int, 6> c{};
      for (int i = 0; i < 6; ++i) {
        pts.push_back(p[i]);
        labels.push_back(int(pts.size()));
        c[std::size_t(i)] = int(pts.size());
      }
      conn.push_back(c);
    }
    tk::solag_nodes(labels, pts);
    ele26_set& set = tk::sp_set_of(conn, 1, true, 2, false);
    std::vector<double> x = if_shaken(0.01, 43);
    const std::vector<double> x0 = tk::fx_reference();
    const struct {
      int element;
      double stretch;
    } inverted[] = {{20, 1.0}, {40, 2.0}, {60, 3.0}};
    for (const auto& v : inverted)
      for (int n = 6 * (v.element - 1) + 1; n <= 6 * v.element; ++n) {
        for (int i = 0; i < 3; ++i) x[std::size_t(3 * (n - 1) + i)] = x0[std::size_t(3 * (n - 1) + i)];
        double& z = x[std::size_t(3 * (n - 1) + 2)];
        z = 0.1 - v.stretch * (z - 0.1);
      }
    int ierr = 0;
    tk::ss_on_threads(threads, [&] { tk::sp_forces(set, x, 0.0, &ierr); });
    EXPECT_EQ(ierr, 1);
    const std::string report = tk::fx_mirror_report(deck->run_log());
    if (threads == 1)
      first_report = report;
    else
      EXPECT_EQ(report, first_report);
    const std::vector<ele26*> el = tk::sp_elements(set);
    for (int k = 0; k < 64; ++k) {
      double s = 0.0;
      for (int g = 1; g <= 2; ++g) s += std::abs(el[std::size_t(k)]->stint(1, g));
      if (k < 19) {
        EXPECT_GT(s, 0.0) << k;
      } else if (threads == 1) {
        EXPECT_EQ(s, 0.0) << k;
      }
    }
  }
}
