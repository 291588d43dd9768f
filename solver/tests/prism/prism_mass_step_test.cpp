// Critical time step, lumped masses and pseudo-static masses of PRISM sets,
// against steps and masses worked out by hand: an edge over the bar wave
// speed sqrt(E / rho), an edge along an axis over sqrt(D11 / rho) for an
// elasticity matrix, rho V / 6 on every node of a right prism.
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

// The 6 x 6 matrix used for the directional rule: 4 on the normal
// diagonal, 1 on the shear diagonal, 2 between the normal components.
double test_matrix(int i, int j) {
  if (i == j) return i <= 3 ? 4.0 : 1.0;
  return i <= 3 && j <= 3 ? 2.0 : 0.0;
}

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

TEST_F(PrismMassStep, AnIsotropicElementsStepIsItsShortestEdgeOverTheBarSpeed) {
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.3, 1.0));
  // Legs 1, height 0.5: the lateral edges are the shortest.
  ele16_set& s = set_of({prism_box(1.0, 0.5)});
  EXPECT_DOUBLE_EQ(step_of(s), 0.5);
  s.btscal = 0.9;
  EXPECT_DOUBLE_EQ(step_of(s), 0.45);
  s.btscal = 1.0;
  // A larger mass scale slows the wave: E = 1, rho mscal = 4.
  ctrl_db::mscal = 4.0;
  EXPECT_DOUBLE_EQ(step_of(s), 1.0);
  ctrl_db::mscal = 1.0;
  // A shorter incoming step stays, and so does any step of an empty set.
  EXPECT_EQ(step_of(s, 0.3), 0.3);
  double dt = 0.7;
  delt16(0, nullptr, dt, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_EQ(dt, 0.7);

  // Selective mass scaling of the set (found by name): squared edges below
  // thl^2 = 0.36 count divided by alp = 0.25, so the lateral edges count as
  // 1 and the step doubles; at thl^2 = 0.25 exactly nothing is scaled.
  sms_db::selective_mass_scaling = true;
  sms_db::sms_ns = 2;
  sms_db::sms_name = {"OTHER", "BLOCK"};
  sms_db::sms_alp = rvec(2);
  sms_db::sms_thl = rvec(2);
  sms_db::sms_alp = 0.25;
  sms_db::sms_thl(2) = 0.6;
  dt = 1.0e6;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_DOUBLE_EQ(dt, 1.0);
  sms_db::sms_thl(2) = 0.5;
  dt = 1.0e6;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_DOUBLE_EQ(dt, 0.5);
  // A set of another name runs without scaling.
  sms_db::sms_name = {"OTHER", "ELSE"};
  sms_db::sms_thl(2) = 0.6;
  dt = 1.0e6;
  elemnt(etask::INCDLT, {.deltc = &dt});
  EXPECT_DOUBLE_EQ(dt, 0.5);
}

TEST_F(PrismMassStep, AMatrixGivesTheTransitTimeAlongTheEdges) {
  // Right prism of legs 1 and height 2 in its own axes: the edges along x
  // and y are the slowest to cross, 1 / sqrt(D11 / r) = sqrt(r) / 2 (the
  // diagonal edge gives sqrt(r / 2), the lateral ones sqrt(r)). r is rho
  // for a section's own matrix and 1.5 rho for a material's.
  matrix_section(1, 1.0);
  std::vector<double> prope(80, 0.0), props(40, 0.0);
  prope[4] = 1.0;  // density
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      prope[std::size_t(43 + i + 6 * (j - 1))] = test_matrix(i, j);
      props[std::size_t(3 + i + 6 * (j - 1))] = test_matrix(i, j);
    }
  tk::solag_section(2, 0, &tk::add_material(1, 5, {}, prope));
  // The composite keeps its 3-D matrix in props(5..40), prope(45..80) empty.
  tk::solag_section(3, 0, &tk::add_material(2, 92, {}, std::vector<double>{0, 0, 0, 0, 1.0}, {0.0}, props));
  for (int sec : {1, 2, 3}) {
    SCOPED_TRACE(sec);
    ele16_db::reset();
    ele16_set& s = set_of({prism_box(1.0, 2.0)}, {sec});
    const double r = sec == 1 ? 1.0 : 1.5;
    EXPECT_NEAR(step_of(s), std::sqrt(r) / 2.0, 1e-15);
  }
}

TEST_F(PrismMassStep, AlternatingSectionsAreNeverMixed) {
  tk::solag_section(1, 0, &tk::add_elastic1(1, 1.0, 0.3, 1.0));
  tk::solag_section(2, 0, &tk::add_elastic1(2, 100.0, 0.3, 1.0));
  // Steps 1 (E = 1, edge 1), 0.1 (E = 100, edge 1), 0.5 (E = 1, edge 0.5).
  ele16_set& s = set_of({prism_box(1.0, 2.0), prism_box(1.0, 2.0, {5, 0, 0}), prism_box(0.5, 0.5, {9, 0, 0})},
                        {1, 2, 1});
  EXPECT_DOUBLE_EQ(step_of(s), 0.1);
  s.tail->matno = 2;
  s.head->next->matno = 1;
  EXPECT_DOUBLE_EQ(step_of(s), 0.05);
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
  // Isotropic: legs 1, height 0.5, V = 0.25, shortest squared edge 0.25:
  // E / l^2 = 20 times V / 6 on every node. The matrix: legs 1, height 2,
  // V = 1, the shortest transit time squared 1 / 4: 4 times V / 6.
  ele16_set& s = set_of({prism_box(1.0, 0.5), prism_box(1.0, 2.0, {5, 0, 0})}, {1, 2});
  s.btscal = 2.0;
  ctrl_db::dtscal = 0.5;
  static_db::smass.fill(1.0);
  elemnt(etask::SLUMAS);
  for (int n = 1; n <= 12; ++n) {
    const double want = 1.0 + (n <= 6 ? 20.0 * 0.25 / 6.0 : 4.0 / 6.0);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(static_db::smass(i, n), want, 1e-14) << n;
  }
  // The isotropic element with that density: its step by the rule of
  // INCDLT (mscal 1) is 1 / (BTSCAL DTSCAL) = 1.
  const double rho = (static_db::smass(1, 1) - 1.0) / (0.25 / 6.0);
  EXPECT_NEAR(std::sqrt(0.25 * rho / 5.0), 1.0, 1e-14);

  // A turned element on the current coordinates would get a negative mass.
  npo_db::coora(3, 4) = -1.0;
  npo_db::coora(3, 5) = -1.0;
  npo_db::coora(3, 6) = -1.0;
  const tk::stop_info st = tk::catch_stop([] { elemnt(etask::SLUMAS); });
  EXPECT_EQ(st.message, "SLUM16: zero or negative volume");
  EXPECT_NE(st.screen.find("SUBROUTINE jacob5"), std::string::npos);
}
