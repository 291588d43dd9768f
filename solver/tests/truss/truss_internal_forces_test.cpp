// Strains, stresses and nodal forces of TRUSS bars: the four strain types,
// initial strain and prestress, plasticity with isotropic and kinematic
// hardening, bars at rest (at their initial length, or rigidly turned),
// the balance of the nodal forces and the stops of the element loop.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"
#include "truss/ele02_db.h"
#include "truss_fixture.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The materials of the rows: elastic E 1000 (nu 0.3); perfectly plastic E
// 1000, yield 50; kinematic E 200, yield 1, H 0, Hk 20 (code 2, 3 or 4).
enum class mat { elastic, perfect, kinematic2, kinematic3, kinematic4 };

mat_dba::mater& make(mat m) {
  switch (m) {
    case mat::elastic:
      return tk::add_elastic1(1, 1000.0, 0.3);
    case mat::perfect:
      return tk::add_plastic1(1, 1000.0, 0.3, {{1, 50.0}}, {{4, 1}});
    default: {
      const int code = m == mat::kinematic2 ? 2 : m == mat::kinematic3 ? 3 : 4;
      return tk::add_plastic1(1, 200.0, 0.3, {{1, 1.0}, {2, 0.0}, {6, 20.0}}, {{4, 2}, {5, code}});
    }
  }
}

struct bar_row {
  const char* what;
  mat material;
  int stype;
  double area, strai, sigma0;
  double length;  // current length; the bar lies along x from 0 with L0 = 1
  double sigma, force, ep, alpha, epbar;
};

class TrussBar : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(TrussBar, StrainTypesPrestressAndPlasticityGiveTheAxialForce) {
  const double ln11 = std::log(1.1);
  const double dl = 2.0 / 220.0;  // kinematic return of a trial stress 3 on yield 1
  const std::vector<bar_row> rows = {
      {"engineering strain", mat::elastic, 3, 2.0, 0.0, 0.0, 1.1, 100.0, 200.0, 0, 0, 0},
      {"Green strain", mat::elastic, 0, 2.0, 0.0, 0.0, 1.1, 105.0, 231.0, 0, 0, 0},
      {"logarithmic strain, Cauchy stress", mat::elastic, 1, 2.0, 0.0, 0.0, 1.1, 1000.0 * ln11,
       2000.0 * ln11 / 1.1, 0, 0, 0},
      {"logarithmic strain, Kirchhoff stress", mat::elastic, 2, 2.0, 0.0, 0.0, 1.1, 1000.0 * ln11,
       2000.0 * ln11 / 1.1, 0, 0, 0},
      {"initial strain at the initial length", mat::elastic, 3, 2.0, 0.01, 0.0, 1.0, 10.0, 20.0, 0, 0, 0},
      {"prestress at the initial length", mat::elastic, 3, 4.0, 0.0, 25.0, 1.0, 25.0, 100.0, 0, 0, 0},
      {"perfect plasticity in tension", mat::perfect, 3, 2.0, 0.0, 0.0, 1.1, 50.0, 100.0, 0.05, 0, 0.05},
      {"perfect plasticity in compression", mat::perfect, 3, 2.0, 0.0, 0.0, 0.9, -50.0, -100.0, -0.05, 0, 0.05},
      {"linear kinematic hardening", mat::kinematic2, 3, 1.0, 0.0, 0.0, 1.015, 3.0 - 200.0 * dl,
       3.0 - 200.0 * dl, dl, 20.0 * dl, dl},
      {"kinematic modulus taken at the return", mat::kinematic3, 3, 1.0, 0.0, 0.0, 1.015, 3.0 - 200.0 * dl,
       3.0 - 200.0 * dl, dl, 20.0 * dl, dl},
      {"kinematic code outside 1 to 3", mat::kinematic4, 3, 1.0, 0.0, 0.0, 1.015, 3.0, 3.0, 0, 0, 0},
  };
  for (const bar_row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::reset_all();
    tk::truss_nodes(2, {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
    tk::truss_section(make(r.material), 1, r.stype, r.area, r.strai);
    ele02_db::ele02_set& set = tk::truss_set({{7, 1, {1, 2}, r.sigma0}});
    int istop = 0;
    ele02_db::gauss2(2, set.nelem, set.head.get(), npo_db::coord, true, istop);
    ASSERT_EQ(istop, 0);
    npo_db::coora(1, 2) = r.length;
    ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0);
    const rvec& g = set.head->gausv;
    EXPECT_EQ(g(1), 1.0);
    EXPECT_NEAR(g(3), r.sigma, 1e-9 * std::abs(r.sigma) + 1e-12);
    EXPECT_NEAR(g(4), r.force, 1e-9 * std::abs(r.force) + 1e-12);
    // Node 2 is pulled along the bar by N, node 1 the other way.
    EXPECT_NEAR(npo_db::resid(1, 2), r.force, 1e-9 * std::abs(r.force) + 1e-12);
    EXPECT_NEAR(npo_db::resid(1, 1), -r.force, 1e-9 * std::abs(r.force) + 1e-12);
    EXPECT_EQ(npo_db::resid(2, 1), 0.0);
    EXPECT_EQ(npo_db::resid(2, 2), 0.0);
    if (g.size() == 8) {
      EXPECT_NEAR(g(5), r.ep, 1e-12);
      EXPECT_NEAR(g(6), r.alpha, 1e-12);
      EXPECT_NEAR(g(7), r.epbar, 1e-12);
      EXPECT_EQ(g(8), 0.0);
    }
  }
}

TEST_F(TrussBar, ABarAtRestCarriesNoForceForEveryStrainType) {
  // The bar keeps its length and is turned by one radian.
  const double c = std::cos(1.0), s = std::sin(1.0);
  for (int stype = 0; stype <= 3; ++stype) {
    SCOPED_TRACE(stype);
    tk::reset_all();
    tk::truss_nodes(2, {{0.5, 0.25, 0.0}, {1.5, 0.25, 0.0}});
    tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, stype, 2.0);
    ele02_db::ele02_set& set = tk::truss_set({{1, 1, {1, 2}}});
    int istop = 0;
    ele02_db::gauss2(2, 1, set.head.get(), npo_db::coord, true, istop);
    ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0);
    for (double f : npo_db::resid) EXPECT_EQ(f, 0.0);
    npo_db::coora(1, 2) = 0.5 + c;
    npo_db::coora(2, 2) = 0.25 + s;
    ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0);
    for (double f : npo_db::resid) EXPECT_NEAR(f, 0.0, 1e-10);
  }
}

TEST_F(TrussBar, TheNodalForcesOfEveryBarBalanceAlongTheBar) {
  // Two bars in space sharing node 2, engineering strain, E A = 1000.
  tk::truss_nodes(3, {{0.0, 0.0, 0.0}, {1.0, 2.0, 2.0}, {1.0, 2.0, -1.0}});
  tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, 3, 1.0);
  ele02_db::ele02_set& set = tk::truss_set({{1, 1, {1, 2}}, {2, 1, {2, 3}}});
  int istop = 0;
  ele02_db::gauss2(3, 2, set.head.get(), npo_db::coord, true, istop);
  EXPECT_EQ(set.head->gausv(1), 3.0);
  EXPECT_EQ(set.tail->gausv(1), 3.0);
  // Node 3 moves to (1, 2, -2): bar 2 is stretched to 4, bar 1 keeps 3.
  npo_db::coora(3, 3) = -2.0;
  ele02_db::resvp2(3, set, npo_db::coora, npo_db::resid, 0.0);
  const double n = 1000.0 * (4.0 / 3.0 - 1.0);
  EXPECT_NEAR(set.tail->gausv(4), n, 1e-9);
  EXPECT_NEAR(set.head->gausv(4), 0.0, 1e-12);
  // The internal force of node 3 points along the bar from node 2 to node
  // 3, (0, 0, -1); node 2 gets the opposite.
  EXPECT_NEAR(npo_db::resid(3, 3), -n, 1e-9);
  EXPECT_NEAR(npo_db::resid(3, 2), n, 1e-9);
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int k = 1; k <= 3; ++k) sum += npo_db::resid(d, k);
    EXPECT_NEAR(sum, 0.0, 1e-9);
  }
  EXPECT_NEAR(npo_db::resid(1, 3), 0.0, 1e-12);
  EXPECT_NEAR(npo_db::resid(2, 3), 0.0, 1e-12);
}

TEST_F(TrussBar, TheFirstInitialLengthIsKeptAndANullOneIsReported) {
  tk::truss_nodes(2, {{0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {2.0, 0.0, 0.0}});
  tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, 3, 1.0);
  ele02_db::ele02_set& set = tk::truss_set({{4, 1, {1, 2}}, {5, 1, {2, 3}}, {6, 1, {1, 3}}});
  int istop = 0;
  ele02_db::gauss2(2, 3, set.head.get(), npo_db::coord, false, istop);  // flag clear: nothing
  EXPECT_EQ(set.head->gausv(1), 0.0);
  ele02_db::gauss2(2, 3, set.head.get(), npo_db::coord, true, istop);
  EXPECT_EQ(istop, 1);
  EXPECT_EQ(set.head->gausv(1), 2.0);
  EXPECT_EQ(set.tail->gausv(1), 0.0);  // the loop stopped at element 5
  const std::vector<std::string> l = deck.listing();
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 2], " null length for truss element (1)     5");
  EXPECT_EQ(l.back(), " jacobian =   0.0000E+00");

  // A later GAUSSC keeps the lengths already fixed.
  npo_db::coord(1, 2) = 3.0;
  npo_db::coord(1, 3) = 4.0;
  istop = 0;
  ele02_db::gauss2(2, 3, set.head.get(), npo_db::coord, true, istop);
  EXPECT_EQ(istop, 0);
  EXPECT_EQ(set.head->gausv(1), 2.0);
  EXPECT_EQ(set.head->next->gausv(1), 1.0);
  EXPECT_EQ(set.tail->gausv(1), 4.0);
}

TEST_F(TrussBar, ABarWhoseEndsMeetStopsTheRun) {
  tk::truss_nodes(2, {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
  tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, 1, 1.0);
  ele02_db::ele02_set& set = tk::truss_set({{12, 1, {1, 2}}});
  int istop = 0;
  ele02_db::gauss2(2, 1, set.head.get(), npo_db::coord, true, istop);
  npo_db::coora(1, 2) = 0.0;
  const tk::stop_info st =
      tk::catch_stop([&] { ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "RESVP2: ZERO LENGTH OF TRUSS ELEMENT 12");
}

TEST(TrussBarStop, TheFirstBarInListOrderWhoseEndsMeetStopsTheRunOnAnyThreadCount) {
  // Four bars, the second and the fourth collapsed: on one thread and on
  // four (a thread a bar) the stop names bar 20, and the bars before it
  // add their forces.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    tk::reset_all();
    const tk::card_deck deck{""};
    tk::truss_nodes(2, {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {3.0, 0.0, 0.0}, {4.0, 0.0, 0.0}});
    tk::truss_section(tk::add_elastic1(1, 1000.0, 0.3), 1, 3, 1.0);
    ele02_db::ele02_set& set = tk::truss_set({{10, 1, {1, 2}}, {20, 1, {2, 3}}, {30, 1, {3, 4}}, {40, 1, {4, 5}}});
    int istop = 0;
    ele02_db::gauss2(2, set.nelem, set.head.get(), npo_db::coord, true, istop);
    npo_db::coora(1, 2) = 1.5;  // bar 10 stretched by half: N = 500
    npo_db::coora(1, 3) = 1.5;
    npo_db::coora(1, 5) = 3.0;
    const tk::small_grains each;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    const tk::stop_info st =
        tk::catch_stop([&] { ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0); });
    omp_set_num_threads(saved);
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "RESVP2: ZERO LENGTH OF TRUSS ELEMENT 20");
    EXPECT_NEAR(npo_db::resid(1, 2), 500.0, 1e-9);
    EXPECT_NEAR(npo_db::resid(1, 1), -500.0, 1e-9);
    EXPECT_EQ(npo_db::resid(1, 4), 0.0);  // bar 30 comes after the stop
  }
}

TEST_F(TrussBar, AMaterialWithoutAOneDimensionalLawLeavesTheStress) {
  tk::truss_nodes(2, {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
  mat_dba::mater& m = tk::add_elastic1(1, 1000.0, 0.3);
  m.mtype = 3;
  tk::truss_section(m, 1, 3, 1.0);
  ele02_db::ele02_set& set = tk::truss_set({{1, 1, {1, 2}}});
  set.head->gausv(3) = 7.0;
  set.head->gausv(1) = 1.0;
  npo_db::coora(1, 2) = 1.1;
  const tk::stop_info st =
      tk::catch_stop([&] { ele02_db::resvp2(2, set, npo_db::coora, npo_db::resid, 0.0); });
  EXPECT_FALSE(st.stopped);
  EXPECT_NE(st.screen.find(" matyp "), std::string::npos);
  EXPECT_NE(st.screen.find('3'), std::string::npos);
  EXPECT_EQ(set.head->gausv(3), 7.0);
  EXPECT_EQ(set.head->gausv(4), 7.0);  // the force of the stress left there
}
