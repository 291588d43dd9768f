// The critical increment and the masses of SPRISM elements by hand: a right
// prism whose legs and thickness are a, its step within the margin of its
// stable one (testkit/critical_steps.h) at nu 0.3 and 0.49, halved by
// selective mass scaling of all its edges, its
// lumped masses rho V / 6 a node, and the pseudo-static masses
// F V / (6 dt^2) of its increment dt with a unit density; the directional increment of a QUAD element in a rigid
// motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "testkit/cards.h"
#include "testkit/critical_steps.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

constexpr double ms_a = 0.2, ms_e = 210000.0, ms_rho = 7.8e-9;

// One right prism of legs and thickness a on section position sec, with
// its reference geometry; sections 1 (nu 0.3) and 2 (nu 0.49).
class SprismMassStep : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = std::make_unique<tk::card_deck>("");
    ctrl_db::mscal = 1.0;  // no mass scaling
    tk::solag_section(1, 0, &tk::add_elastic1(1, ms_e, 0.3, ms_rho));
    tk::solag_section(2, 0, &tk::add_elastic1(2, ms_e, 0.49, ms_rho));
    const double a = ms_a;
    tk::solag_nodes({1, 2, 3, 4, 5, 6}, {{0, 0, 0}, {a, 0, 0}, {0, a, 0}, {0, 0, a}, {a, 0, a}, {0, a, a}});
    npo_db::coora = npo_db::coord;
    new_ele26e(elem);
    size26e(*elem, 6);
    elem->numel = 1;
    elem->matno = 1;
    for (int i = 1; i <= 6; ++i) elem->lnods(i) = i;
    fmat<int, 2, 2> isg;
    fmat<double, 2, 2> psg;
    int istop = 0;
    gaus26(elem.get(), npo_db::coord, istop, 0.0, 3, 6, false, isg, psg, 2);
    ASSERT_EQ(istop, 0);
  }
  std::unique_ptr<tk::card_deck> deck;
  std::unique_ptr<ele26> elem;
};

}  // namespace

TEST_F(SprismMassStep, TheCriticalIncrementCrossesTheShortestEdge) {
  const double big = 1.0;
  struct row {
    int sec;
    double btscal;
    bool sms;
    double expect;
  };
  // within the margin of the prism's stable increment at nu 0.3 and 0.49
  const double limits[2] = {tk::prism_unit * ms_a * std::sqrt(ms_rho / ms_e),
                            tk::prism_unit_nu049 * ms_a * std::sqrt(ms_rho / ms_e)};
  double own[2] = {};
  for (int sec : {1, 2}) {
    elem->matno = sec;
    double deltc = big;
    delt26(1, elem.get(), deltc, npo_db::coora, 1.0, false, 0.0, 0.0);
    EXPECT_LE(deltc, tk::multilinear_margin * limits[sec - 1] * (1.0 + 1e-5)) << sec;
    EXPECT_GE(deltc, 0.9 * limits[sec - 1]) << sec;
    own[sec - 1] = deltc;
  }
  const double step = own[0];
  const row rows[] = {
      {2, 1.0, false, own[1]},
      {1, 0.5, false, step / 2},
      // Every edge (a and a sqrt 2) shorter than 1.5 a: squared lengths over 4.
      {1, 1.0, true, step / 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.sec * 10 + r.sms);
    elem->matno = r.sec;
    double deltc = big;
    delt26(1, elem.get(), deltc, npo_db::coora, r.btscal, r.sms, 4.0, 1.5 * ms_a);
    EXPECT_NEAR(deltc, r.expect, 1e-12 * r.expect);
  }
  // A smaller increment stays.
  double deltc = step / 10;
  delt26(1, elem.get(), deltc, npo_db::coora, 1.0, false, 0.0, 0.0);
  EXPECT_EQ(deltc, step / 10);
}

TEST_F(SprismMassStep, MassesShareTheVolumeAmongTheSixNodes) {
  const double v = ms_a * ms_a * ms_a / 2;
  rmat ymass(3, 6);
  double sumat = 1.0;
  luma26(elem.get(), ymass, sumat);
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(ymass(i, n), ms_rho * v / 6, 1e-12 * ms_rho * v) << n;
  EXPECT_NEAR(sumat, 1.0 + ms_rho * v, 1e-15);
  EXPECT_EQ(deck->listing(), std::vector<std::string>{});

  // Pseudo-static: V / 6 a node times F / dt^2, F = (1 / (dtscal btscal))^2
  // and dt the prism's increment with a unit density, within the margin of
  // its stable one as above: some 3.7 times the E / a^2 of its edges, its
  // heights (a / sqrt 2 across the hypotenuse) and the Poisson coupling of
  // its dilatation taken in.
  const double dtscal = 0.4, btscal = 0.5, f = 1 / (dtscal * btscal) / (dtscal * btscal);
  rmat smass(3, 6);
  slum26(1, elem.get(), smass, npo_db::coora, dtscal, btscal, false, 0.0, 0.0);
  const double stable = tk::prism_unit * ms_a * std::sqrt(1.0 / ms_e);
  const double lightest = f * v / 6 / (tk::multilinear_margin * stable * tk::multilinear_margin * stable);
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) {
      EXPECT_GE(smass(i, n), lightest * (1.0 - 1e-5)) << n;
      EXPECT_LE(smass(i, n), f * v / 6 / (0.9 * stable * 0.9 * stable)) << n;
      EXPECT_EQ(smass(i, n), smass(1, 1)) << n;
    }
}

TEST_F(SprismMassStep, TheDirectionalIncrementOfAQuadElementMovesWithIt) {
  // Two prisms sharing side 1 of the first with QUAD, of an orthotropic
  // material (the directional estimate along the element axes): the first
  // in-plane axis takes the neighbour's node with its derivative, so that a
  // rigid motion changes no increment.
  mat_dba::mater& ortho = tk::add_material(3, 5, {}, std::vector<double>(80, 1000.0));
  for (int k = 0; k < 36; ++k) ortho.prope(45 + k) = (k % 7 == 0) ? 2000.0 + 100.0 * k : 300.0;
  tk::solag_section(3, 0, &ortho);
  tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8}, {{0, 0, 0}, {1, 0.1, 0}, {0.2, 1, 0}, {0, 0, 0.3}, {1, 0.1, 0.3},
                                            {0.2, 1, 0.3}, {1.3, 1.2, 0}, {1.3, 1.2, 0.3}});
  const int nodes[2][6] = {{1, 2, 3, 4, 5, 6}, {2, 7, 3, 5, 8, 6}};
  std::unique_ptr<ele26> head;
  ele26* tail = nullptr;
  for (int k = 0; k < 2; ++k) {
    std::unique_ptr<ele26> e;
    new_ele26e(e);
    size26e(*e, 12);
    e->numel = k + 1;
    e->matno = 3;
    for (int i = 1; i <= 6; ++i) e->lnods(i) = nodes[k][i - 1];
    add_ele26e(std::move(e), head, tail);
  }
  bool lface = false;
  toar26(lface, 2, head.get());
  ASSERT_EQ(head->lnods(7), 7);
  fmat<int, 2, 2> isg;
  fmat<double, 2, 2> psg;
  int istop = 0;
  gaus26(head.get(), npo_db::coord, istop, 0.0, 3, 12, true, isg, psg, 2);
  ASSERT_EQ(istop, 0);
  double at_rest = 1.0;
  delt26(1, head.get(), at_rest, npo_db::coord, 1.0, false, 0.0, 0.0);
  ASSERT_LT(at_rest, 1.0);
  // Turned by 0.7 about z and by 0.4 about x, and moved.
  const double c1 = std::cos(0.7), s1 = std::sin(0.7), c2 = std::cos(0.4), s2 = std::sin(0.4);
  rmat moved(3, 8);
  for (int n = 1; n <= 8; ++n) {
    const double x = npo_db::coord(1, n), y = npo_db::coord(2, n), z = npo_db::coord(3, n);
    const double xr = c1 * x - s1 * y, yr = s1 * x + c1 * y;
    moved(1, n) = xr + 4.0;
    moved(2, n) = c2 * yr - s2 * z - 2.0;
    moved(3, n) = s2 * yr + c2 * z + 1.0;
  }
  double turned = 1.0;
  delt26(1, head.get(), turned, moved, 1.0, false, 0.0, 0.0);
  EXPECT_NEAR(turned, at_rest, 1e-12 * at_rest);
}
