// Critical time step, lumped masses and pseudo-static masses of PRISM sets.
// The steps are checked against the element's own stable limit (2 / sqrt
// of the largest eigenvalue of its stiffness over its lumped masses) from
// prism_limit_values.py, for a regular prism and distorted ones: never above
// it, so that every DTSCAL up to 1 is stable, and not far below it. The
// masses are rho V / 6 on every node of a right prism, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "mainp/static_db.h"
#include "matdb/mat_dba.h"
#include "prism/ele16_db.h"
#include "solag/solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;

namespace {

using pts6 = std::array<tk::point3, 6>;

// A right prism with its bottom legs along x and y from o.
pts6 prism_box(double leg, double height, tk::point3 o = {0, 0, 0}) {
  pts6 p{};
  const double c[3][2] = {{0, 0}, {leg, 0}, {0, leg}};
  for (int n = 0; n < 6; ++n) {
    p[std::size_t(n)] = {o[0] + c[n % 3][0], o[1] + c[n % 3][1], o[2] + (n >= 3 ? height : 0.0)};
  }
  return p;
}

// The prisms of prism_limit_values.py: a triangle in the xy plane, its top
// at height h, shifted by (sx, 0) and scaled about the centroid by k.
pts6 prism_of(const double (&tri)[3][2], double h, double sx = 0.0, double k = 1.0) {
  const double cx = (tri[0][0] + tri[1][0] + tri[2][0]) / 3.0, cy = (tri[0][1] + tri[1][1] + tri[2][1]) / 3.0;
  pts6 p{};
  for (int n = 0; n < 3; ++n) {
    p[std::size_t(n)] = {tri[n][0], tri[n][1], 0.0};
    p[std::size_t(n + 3)] = {cx + k * (tri[n][0] - cx) + sx, cy + k * (tri[n][1] - cy), h};
  }
  return p;
}
const double s3 = std::sqrt(3.0);
const double equilateral[3][2] = {{0, 0}, {1, 0}, {0.5, s3 / 2}};
const double flat_triangle[3][2] = {{0, 0}, {1, 0}, {0.5, 0.2}};
const pts6 regular = prism_of(equilateral, 1.0);
const pts6 flat = prism_of(flat_triangle, 1.0);
const pts6 sheared = prism_of(equilateral, 0.5, 0.6);
const pts6 skewed = {{{0, 0, 0}, {1.1, 0.1, 0.05}, {0.3, 0.8, -0.1}, {0.1, 0.05, 0.7}, {0.9, 0.2, 0.9},
                      {0.35, 0.9, 0.6}}};

// The orthotropic matrix of the script (E1 20, E2 = E3 1, nu12 = nu13 0.3,
// nu23 0.4, G12 = G13 0.5, G23 0.35), by rows.
const double fibre_x[6][6] = {{20.3045685279188, 0.50761421319797, 0.50761421319797, 0, 0, 0},
                              {0.50761421319797, 1.20316654580614, 0.488880831520425, 0, 0, 0},
                              {0.50761421319797, 0.488880831520425, 1.20316654580614, 0, 0, 0},
                              {0, 0, 0, 0.5, 0, 0},
                              {0, 0, 0, 0, 0.5, 0},
                              {0, 0, 0, 0, 0, 0.35}};
double test_matrix(int i, int j) { return fibre_x[i - 1][j - 1]; }

class PrismMassStep : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    ctrl_db::mscal = 1.0;
  }

  // A section of its own matrix (no base material) of density rho.
  static void matrix_section(int secno, double rho) {
    mat_dba::section& s = tk::solag_section(secno, 0, nullptr);
    s.rprop = rvec(41);
    s.rprop(3) = rho;
    for (int j = 1; j <= 6; ++j)
      for (int i = 1; i <= 6; ++i) s.rprop(5 + i + 6 * (j - 1)) = test_matrix(i, j);
  }
  // A set named name of the given prisms (nodes of their own, section
  // positions from secs, 1 beyond), its geometry computed.
  ele16_set& set_of(const std::vector<pts6>& prisms, const std::vector<int>& secs = {},
                    const std::string& name = "BLOCK") {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (const pts6& p : prisms)
      for (const tk::point3& q : p) {
        labels.push_back(int(labels.size()) + 1);
        pts.push_back(q);
      }
    tk::solag_current_nodes(labels, pts);
    npo_db::emass = rmat(3, ctrl_db::npoin);
    static_db::smass = rmat(3, ctrl_db::npoin);
    auto s = std::make_unique<ele16_set>();
    s->sname = name;
    s->ngaus = 2;
    s->btscal = 1.0;
    for (std::size_t k = 0; k < prisms.size(); ++k) {
      std::unique_ptr<ele16> e;
      new_ele16e(e);
      e->numel = int(k) + 1;
      e->matno = k < secs.size() ? secs[k] : 1;
      for (int i = 1; i <= 6; ++i) e->lnods(i) = int(6 * k) + i;
      add_ele16e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(prisms.size());
    int istop = 0;
    gaus16(s->head.get(), npo_db::coord, istop, s->gauss, s->angdf, 2, 0);
    EXPECT_EQ(istop, 0);
    ele16_set& r = *s;
    add_ele16(std::move(s), head, tail);
    esets_db::nelms(16) = 1;
    esets_db::elsets();
    return r;
  }
  static double step_of(const ele16_set& s, double start = 1.0e6) {
    double dt = start;
    delt16(s.nelem, s.head.get(), dt, npo_db::coora, s.btscal, false, 0.0, 0.0);
    return dt;
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(PrismMassStep, TheStepIsWithinTheElementsOwnLimit) {
  // E = 1, rho = 1; the limits of prism_limit_values.py (elastic type 1
  // takes the element mean pressure: the same limits on these shapes but
  // the skewed one, where they differ in the fourth digit).
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.0, 1.0));
  tk::solag_section(2, 0, &tk::add_elastic1(2, 1.0, 0.3, 1.0));
  tk::solag_section(3, 0, &tk::add_elastic1(3, 1.0, 0.49, 1.0));
  matrix_section(4, 1.0);
  struct row {
    const char* what;
    const pts6* p;
    int sec;
    double limit;
  };
  const row rows[] = {
      {"regular nu 0", &regular, 1, 0.816496580928},  {"regular nu 0.3", &regular, 2, 0.544215733920},
      {"regular nu 0.49", &regular, 3, 0.122448514518}, {"regular fibre", &regular, 4, 0.181098363516},
      {"flat nu 0", &flat, 1, 0.188561808316},        {"flat nu 0.3", &flat, 2, 0.161144791827},
      {"flat nu 0.49", &flat, 3, 0.043810019077},      {"flat fibre", &flat, 4, 0.166577428399},
      {"sheared nu 0", &sheared, 1, 0.384209236149},  {"sheared nu 0.3", &sheared, 2, 0.318811303811},
      {"sheared nu 0.49", &sheared, 3, 0.080524939381}, {"sheared fibre", &sheared, 4, 0.177216782090},
      {"skewed nu 0", &skewed, 1, 0.709576202010},    {"skewed nu 0.3", &skewed, 2, 0.474925485857},
      {"skewed nu 0.49", &skewed, 3, 0.106811963467},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    ele16_db::reset();
    const ele16_set& s = set_of({*r.p}, {r.sec});
    const double dt = step_of(s);
    EXPECT_LE(dt, r.limit * (1.0 + 1e-9));
    // The bound of a strongly orthotropic matrix is up to a fifth below.
    EXPECT_GE(dt, (r.sec == 4 ? 0.8 : 0.9) * r.limit);
  }
}

TEST_F(PrismMassStep, ScalesSectionsAndMassScaling) {
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.3, 1.0));
  tk::solag_section(2, 0, &tk::add_elastic1(2, 100.0, 0.3, 1.0));
  ele16_set& one = set_of({regular});
  const double dt1 = step_of(one);
  // BTSCAL scales the step; a mass scale of 4 slows the wave twice.
  one.btscal = 0.9;
  EXPECT_NEAR(step_of(one), 0.9 * dt1, 1e-15);
  one.btscal = 1.0;
  ctrl_db::mscal = 4.0;
  EXPECT_NEAR(step_of(one), 2.0 * dt1, 1e-15);
  ctrl_db::mscal = 1.0;
  // A shorter incoming step stays, and so does any step of an empty set.
  EXPECT_EQ(step_of(one, 0.1 * dt1), 0.1 * dt1);
  double dt = 0.7;
  delt16(0, nullptr, dt, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_EQ(dt, 0.7);

  // Sections alternating from element to element are never mixed: E = 100
  // is ten times faster than E = 1 on the same shape.
  ele16_db::reset();
  tk::point3 o{5, 0, 0};
  pts6 far = regular;
  for (tk::point3& q : far) q[0] += o[0];
  ele16_set& s = set_of({regular, far, regular}, {1, 2, 1});
  EXPECT_NEAR(step_of(s), 0.1 * dt1, 1e-15);
  s.head->next->matno = 1;
  EXPECT_NEAR(step_of(s), dt1, 1e-15);
}

TEST_F(PrismMassStep, SelectiveMassScalingOfTheLateralEdges) {
  // A thin prism (height 0.1), nu 0.3: its limit is 0.085948889873 plain and
  // 0.170387642695 with every lateral edge a fibre of alp 0.25.
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.3, 1.0));
  set_of({prism_of(equilateral, 0.1)});
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 2;
  sms_db::sms_name = {"OTHER", "BLOCK"};
  sms_db::sms_alp = rvec(2);
  sms_db::sms_thl = rvec(2);
  sms_db::sms_alp = 0.25;
  struct row {
    const char* what;
    double thl;
    double limit;
  };
  // thl at the edge length exactly scales nothing.
  for (const row& r : {row{"scaled", 0.2, 0.170387642695}, row{"at thl", 0.1, 0.085948889873}}) {
    SCOPED_TRACE(r.what);
    sms_db::sms_thl(2) = r.thl;
    double dt = 1.0e6;
    elemnt(etask::INCDLT, {.deltc = &dt});
    EXPECT_LE(dt, r.limit * (1.0 + 1e-9));
    EXPECT_GE(dt, 0.9 * r.limit);
  }
  // A set of another name runs without scaling.
  sms_db::sms_name = {"OTHER", "ELSE"};
  sms_db::sms_thl(2) = 0.2;
  double dt = 1.0e6;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_LE(dt, 0.085948889873 * (1.0 + 1e-9));
  EXPECT_GE(dt, 0.9 * 0.085948889873);
}

TEST_F(PrismMassStep, LumpedMassesOfARightPrism) {
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.3, 3.0));
  matrix_section(2, 2.0);
  // Volumes 1 (legs 1, height 2) and 0.25 (legs 1, height 0.5).
  set_of({prism_box(1.0, 2.0), prism_box(1.0, 0.5, {5, 0, 0})}, {1, 2});
  outp_db::sumat = 10.0;
  elemnt(etask::LUMASS);
  for (int n = 1; n <= 12; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), n <= 6 ? 3.0 / 6.0 : 0.5 / 6.0, 1e-15) << n;
  EXPECT_NEAR(outp_db::sumat, 10.0 + 3.0 + 0.5, 1e-14);
}

TEST_F(PrismMassStep, PseudoStaticMassesGiveEveryElementTheUnitStep) {
  tk::solag_section(1, 0, &tk::add_elastic1(1, 5.0, 0.3, 1.0));
  matrix_section(2, 1.0);
  // A right prism (V = sqrt(3) / 4, a sixth on every node) and a sheared one
  // of the same volume share on every node.
  pts6 far = sheared;
  for (tk::point3& q : far) q[0] += 5.0;
  ele16_set& s = set_of({regular, far}, {1, 2});
  s.btscal = 2.0;
  ctrl_db::dtscal = 0.5;
  static_db::smass.fill(1.0);
  elemnt(etask::SLUMAS);
  const double share[2] = {s3 / 24.0, s3 / 48.0};
  double rho[2];
  for (int k = 0; k < 2; ++k) {
    rho[k] = (static_db::smass(1, 6 * k + 1) - 1.0) / share[k];
    EXPECT_GT(rho[k], 0.0);
    for (int n = 6 * k + 1; n <= 6 * k + 6; ++n)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(static_db::smass(i, n), 1.0 + rho[k] * share[k], 1e-12) << n;
  }
  // With those densities the step of each element (BTSCAL 1, mscal 1) is
  // 1 / (BTSCAL DTSCAL) = 1.
  s.btscal = 1.0;
  mat_dba::pmats(1).p->prope(5) = rho[0];
  mat_dba::psecs(2).p->rprop(3) = rho[1];
  double dt = 1.0e6;
  delt16(1, s.head.get(), dt, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_NEAR(dt, 1.0, 1e-12);
  dt = 1.0e6;
  delt16(1, s.head->next.get(), dt, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_NEAR(dt, 1.0, 1e-12);

  // A turned element on the current coordinates would get a negative mass.
  npo_db::coora(3, 4) = -1.0;
  npo_db::coora(3, 5) = -1.0;
  npo_db::coora(3, 6) = -1.0;
  const tk::stop_info st = tk::catch_stop([] { elemnt(etask::SLUMAS); });
  EXPECT_EQ(st.message, "SLUM16: zero or negative volume: ELEMENT 1 OF SET BLOCK");
  EXPECT_NE(st.screen.find("SUBROUTINE jacob5"), std::string::npos);
}
