// Heat in rigid bodies against values worked out by hand (capacities,
// conduction residuals, the stable heat step) and the boundaries that
// bodies hand to the surface database.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "rigid/ele10_db.h"
#include "rigid_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rf = vosk::rigid_fixture;

namespace {

using points = std::vector<std::array<double, 3>>;

const points unit_square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Temperatures into the nodes, capacities and residuals cleared.
void temperatures(const std::vector<double>& t) {
  for (int n = 1; n <= int(t.size()); ++n) npo_db::tempe(1, n) = t[std::size_t(n - 1)];
  npo_db::tmass.fill(0.0);
  npo_db::tresi.fill(0.0);
}

void gaussc() {
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  ASSERT_EQ(istop, 0);
}

// A temperature curve of the material: the points (T, value).
void capacity_curve(mat_dba::mater& m, const std::vector<std::array<double, 2>>& pts) {
  auto c = std::make_unique<mat_dba::curve>();
  c->np = int(pts.size());
  c->name = "HCAPC";
  c->val.allocate(3, c->np);
  for (int i = 1; i <= c->np; ++i) {
    c->val(1, i) = pts[std::size_t(i - 1)][0];
    c->val(2, i) = pts[std::size_t(i - 1)][1];
  }
  mat_dba::add_cur(std::move(c), m.chead, m.ctail);
  m.props(7) = 1.0;
}

}  // namespace

// One unit square of density 2, capacity 3 and conductivity 5 with T = x:
// by hand every node holds a quarter of rho c A and the residual K T is
// -k/2 at x = 0 and +k/2 at x = 1 (the flux k through the unit width). A
// plane-stress body (NTYPE 1) of thickness 2 doubles both, a plane-strain
// one (NTYPE 2) ignores the thickness. A node without a free equation
// receives nothing but its temperature still makes the gradient; a uniform
// temperature conducts nothing.
TEST(RigidHeat, CapacityAndConductionOfASquare) {
  struct hcase {
    const char* what;
    int ntype;
    double thick;
    std::vector<double> t;
    int fixed;  // a node without an equation, 0: none
    std::array<double, 4> cap, res;
  };
  const hcase cases[] = {
      {"plane strain, T = x", 2, 2.0, {0, 1, 1, 0}, 0, {1.5, 1.5, 1.5, 1.5}, {-2.5, 2.5, 2.5, -2.5}},
      {"plane stress of thickness 2", 1, 2.0, {0, 1, 1, 0}, 0, {3.0, 3.0, 3.0, 3.0}, {-5.0, 5.0, 5.0, -5.0}},
      {"node 2 prescribed", 2, 1.0, {0, 1, 1, 0}, 2, {1.5, 0.0, 1.5, 1.5}, {-2.5, 0.0, 2.5, -2.5}},
      {"uniform", 2, 1.0, {7, 7, 7, 7}, 0, {1.5, 1.5, 1.5, 1.5}, {0.0, 0.0, 0.0, 0.0}},
  };
  for (const hcase& c : cases) {
    tk::card_deck deck("");
    rf::nodes(2, 2, unit_square);
    if (c.fixed) npo_db::iftmp(1, c.fixed) = 0;
    rf::section(1, 0, 2.0, c.thick, 4, 3.0, 5.0);
    rf::set(c.ntype, {{1, 2, 3, 4}}, 0, 0.0, 1, true);
    gaussc();
    temperatures(c.t);
    elemnt(etask::TLMASS);
    elemnt(etask::TRESID);
    for (int n = 1; n <= 4; ++n) {
      EXPECT_NEAR(npo_db::tmass(n), c.cap[std::size_t(n - 1)], 1e-14) << c.what << " node " << n;
      EXPECT_NEAR(npo_db::tresi(n), c.res[std::size_t(n - 1)], 1e-14) << c.what << " node " << n;
    }
  }
}

// A capacity curve whose first point lies above the element's mean
// temperature gives its first value; between points it interpolates at the
// mean temperature.
TEST(RigidHeat, CapacityCurveAtTheMeanTemperature) {
  for (const double t : {10.0, 150.0}) {
    tk::card_deck deck("");
    rf::nodes(2, 2, unit_square);
    mat_dba::section& sec = rf::section(1, 0, 2.0, 1.0, 4, 3.0, 5.0);
    capacity_curve(*sec.mtbas, {{100.0, 4.0}, {200.0, 8.0}});
    rf::set(2, {{1, 2, 3, 4}}, 0, 0.0, 1, true);
    gaussc();
    temperatures({t - 1.0, t + 1.0, t - 3.0, t + 3.0});  // mean t
    elemnt(etask::TLMASS);
    const double c = t < 100.0 ? 4.0 : 6.0;
    for (int n = 1; n <= 4; ++n) EXPECT_NEAR(npo_db::tmass(n), 2.0 * c / 4.0, 1e-13) << t << " node " << n;
  }
}

// The heat step of a unit square of rho c / k = 1 is its stable limit
// 0.5; a sheared quadrilateral's limit 2 / lambda_max of its lumped system
// (0.06475006940589101 from an independent eigenvalue script) lies below
// the estimate from its shortest distance (0.13), and bounds the step.
TEST(RigidHeat, HeatStepIsTheStableLimit) {
  const struct {
    points x;
    double want;
  } cases[] = {{unit_square, 0.5}, {{{0, 0, 0}, {1, 0, 0}, {1.9, 0.5, 0}, {0.9, 0.5, 0}}, 0.06475006940589101}};
  for (const auto& c : cases) {
    tk::card_deck deck("");
    rf::nodes(2, 2, c.x);
    ctrl_db::tmscal = 1.0;
    rf::section(1, 0, 2.0, 1.0, 4, 3.0, 6.0);
    rf::set(2, {{1, 2, 3, 4}}, 0, 0.0, 1, true);
    gaussc();
    double dt = 1e30;
    elemnt(etask::TINCDT, {.deltc = &dt});
    EXPECT_NEAR(dt, c.want, 1e-12 * c.want);
  }
}

// The boundary segments of each kind of body: one per particle, per
// 2-node line, two per 3-node line, one per face (a triangle's fourth node
// 0), and the 16 free faces of a 2 x 2 x 1 block of hexahedra. Asking
// twice rebuilds the same list.
TEST(RigidHeat, BoundarySurfaces) {
  struct scase {
    const char* what;
    int ndime, ntype;
    points x;
    std::vector<std::vector<int>> elems;
    std::vector<std::array<int, 4>> want;  // empty: count only
    int count;
  };
  points line;
  for (int i = 0; i <= 20; ++i) line.push_back({double(i), 0, 0});
  std::vector<std::vector<int>> lines3, lines2;
  std::vector<std::array<int, 4>> want3, want2;
  for (int e = 0; e < 10; ++e) {
    lines3.push_back({2 * e + 1, 2 * e + 2, 2 * e + 3});
    want3.push_back({2 * e + 1, 2 * e + 2, 0, 0});
    want3.push_back({2 * e + 2, 2 * e + 3, 0, 0});
    lines2.push_back({e + 1, e + 2});
    want2.push_back({e + 1, e + 2, 0, 0});
  }
  points block;
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 2; ++i) block.push_back({double(i), double(j), double(k)});
  std::vector<std::vector<int>> hexas;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int n = 3 * j + i + 1;
      hexas.push_back({n, n + 1, n + 4, n + 3, n + 9, n + 10, n + 13, n + 12});
    }
  const scase cases[] = {
      {"particles", 3, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {{5, 3, 1, 2, 4}},
       {{5, 0, 0, 0}, {3, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {4, 0, 0, 0}}, 5},
      {"3-node lines", 2, 5, line, lines3, want3, 20},
      {"2-node lines", 2, 4, line, lines2, want2, 10},
      {"triangles", 3, 4, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 3, 4}},
       {{1, 2, 3, 0}, {1, 3, 4, 0}}, 2},
      {"block of hexahedra", 3, 2, block, hexas, {}, 16},
  };
  for (const scase& c : cases) {
    tk::card_deck deck("");
    rf::nodes(c.ndime, c.ndime, c.x);
    rf::set(0, {{1}}, 0, 0.0, 0, false, "OTHER");
    rf::set(c.ntype, c.elems, 0, 0.0, 0, false, "BODY");
    surf_db::surfa = surf_db::new_srf();
    for (int pass = 0; pass < 2; ++pass) {
      bool found = false;
      elemnt("SURFAC", "BODY", found);
      EXPECT_TRUE(found) << c.what;
      EXPECT_EQ(surf_db::surfa->nelem, c.count) << c.what;
      std::vector<std::array<int, 4>> got;
      for (const srf_seg* s = surf_db::surfa->head.get(); s; s = s->next.get())
        got.push_back({s->nodes(1), s->nodes(2), s->nodes(3), s->nodes(4)});
      EXPECT_EQ(int(got.size()), c.count) << c.what << " pass " << pass;
      if (!c.want.empty()) {
        EXPECT_EQ(got, c.want) << c.what << " pass " << pass;
      }
    }
    surf_db::dalloc_srf(surf_db::surfa);
  }
}
