// The SHELT set tasks that need no geometry: activation with the QUAD
// neighbours, renumbering, lumped masses by the four sub-triangles, the
// contact surface and the node set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auxil/loop_threads.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/step_setter.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "shelt/ele07_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

class SheltTasks : public ::testing::Test {
 protected:
  // A set of elements with the given node entries (nnode of them).
  ele07_set& make(int ngaus, int nnode, const std::vector<std::vector<int>>& nodes) {
    auto s = std::make_unique<ele07_set>();
    s->sname = "S";
    s->ngaus = ngaus;
    s->nnode = nnode;
    for (const auto& ln : nodes) {
      auto e = std::make_unique<ele07>();
      e->numel = ++s->nelem;
      e->matno = 1;
      e->lnods.allocate(nnode);
      for (int i = 1; i <= int(ln.size()); ++i) e->lnods(i) = ln[std::size_t(i - 1)];
      e->dvolu.allocate(ngaus);
      add_ele07e(std::move(e), s->head, s->tail);
    }
    ele07_set& r = *s;
    add_ele07(std::move(s), head, tail);
    return r;
  }
  void nodes(int npoin) {
    ctrl_db::npoin = npoin;
    npo_db::label = ivec(npoin);
    for (int n = 1; n <= npoin; ++n) npo_db::label(n) = 100 + n;
    npo_db::ifpre = imat(6, npoin);
    npo_db::ifpre = 1;
    npo_db::naeul = lvec(npoin);
    npo_db::coord = rmat(3, npoin);
    npo_db::emass = rmat(6, npoin);
  }
  // Nodal systems along the global axes (initial angles 0) for npoin nodes
  // and an elastic resultant section of thickness t (E 200000, nu 0.3, rho
  // 8e-9), as the section input makes it.
  void one_point_model(int npoin, double t) {
    npo_db::eule0 = rmat(3, npoin);
    npo_db::euler = rmat(9, npoin);
    for (int n = 1; n <= npoin; ++n) npo_db::euler(1, n) = npo_db::euler(5, n) = npo_db::euler(9, n) = 1.0;
    mat_dba::mater& m = tk::add_elastic1(1, 200000, 0.3, 8e-9);
    auto sec = mat_dba::ini_sect();
    sec->secno = 1;
    sec->mtbas = &m;
    sec->secdef(3) = 1;
    sec->rprop = rvec(11);
    sec->rprop(1) = t;
    sec->rprop(5) = t * 200000 / 0.91;
    mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    mat_dba::set_psecs();
  }
  tk::card_deck deck{""};
};

}  // namespace

TEST_F(SheltTasks, ActivationFreesTranslationsAndRotations) {
  nodes(12);
  // six-node: all five dofs of the six nodes; the sixth (drilling) stays
  ele07_set& six = make(3, 6, {{1, 2, 3, 4, 5, 6}});
  acvdf7(npo_db::ifpre, six.head.get(), 3, 6, six.lside, six.nelem);
  for (int n = 1; n <= 6; ++n) {
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(npo_db::ifpre(r, n), 0);
    EXPECT_EQ(npo_db::ifpre(6, n), 1);
    EXPECT_TRUE(npo_db::naeul(n));
  }
  // three-shear-point: vertices translate, mid-side nodes turn
  ele07_set& one = make(1, 6, {{7, 8, 9, 10, 11, 12}});
  acvdf7(npo_db::ifpre, one.head.get(), 1, 6, one.lside, one.nelem);
  for (int n = 7; n <= 9; ++n) {
    EXPECT_EQ(npo_db::ifpre(1, n) + npo_db::ifpre(2, n) + npo_db::ifpre(3, n), 0);
    EXPECT_EQ(npo_db::ifpre(4, n) + npo_db::ifpre(5, n), 2);
    EXPECT_FALSE(npo_db::naeul(n));
  }
  for (int n = 10; n <= 12; ++n) {
    EXPECT_EQ(npo_db::ifpre(1, n) + npo_db::ifpre(2, n) + npo_db::ifpre(3, n), 3);
    EXPECT_EQ(npo_db::ifpre(4, n) + npo_db::ifpre(5, n), 0);
    EXPECT_TRUE(npo_db::naeul(n));
  }
}

TEST_F(SheltTasks, QuadNeighboursAreFoundOnce) {
  nodes(12);
  // elements 1 (1 2 3) and 2 (2 4 3) share side 2-3 and its mid-side node
  // 5 (opposite vertex 1 in element 1, vertex 4 is entry 2 of element 2);
  // element 3 lies alone
  ele07_set& s = make(1, 9, {{1, 2, 3, 5, 6, 7, 0, 0, 0}, {2, 4, 3, 8, 5, 9, 0, 0, 0}, {10, 11, 12, 1, 2, 3, 0, 0, 0}});
  acvdf7(npo_db::ifpre, s.head.get(), 1, 9, s.lside, s.nelem);
  EXPECT_TRUE(s.lside);
  const ele07* a = s.head.get();
  const ele07* b = a->next.get();
  const ele07* c = b->next.get();
  EXPECT_EQ(a->lnods(7), 4);  // across side 1 (mid-side 5) the vertex of b opposite it
  EXPECT_EQ(b->lnods(8), 1);  // and back
  EXPECT_EQ(a->lnods(8) + a->lnods(9) + b->lnods(7) + b->lnods(9), 0);
  EXPECT_EQ(c->lnods(7) + c->lnods(8) + c->lnods(9), 0);
  // a second activation does not search again
  s.head->lnods(7) = 0;
  acvdf7(npo_db::ifpre, s.head.get(), 1, 9, s.lside, s.nelem);
  EXPECT_EQ(s.head->lnods(7), 0);
}

TEST_F(SheltTasks, RenumberingDropsElementsWhoseNodesAreGone) {
  nodes(7);
  ele07_set& s = make(1, 9, {{1, 2, 3, 4, 5, 6, 7, 0, 0}, {2, 3, 7, 4, 5, 6, 0, 0, 0}});
  // the old numbers 1..7 had labels 101..107; label 107 is gone and a new
  // node labelled 99 comes first (labels stay ascending)
  npo_db::oldlb = ivec(7);
  for (int n = 1; n <= 7; ++n) npo_db::oldlb(n) = 100 + n;
  ctrl_db::npoin = 7;
  npo_db::label = ivec(7);
  npo_db::label(1) = 99;
  for (int n = 2; n <= 7; ++n) npo_db::label(n) = 99 + n;
  updlo7(s, npo_db::oldlb);
  ASSERT_EQ(s.nelem, 1);
  ASSERT_EQ(s.head.get(), s.tail);
  const int want[9] = {2, 3, 4, 5, 6, 7, 0, 0, 0};  // the neighbour entry of node 7 is now free
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(s.head->lnods(i), want[i - 1]) << i;
}

TEST_F(SheltTasks, LumpedMassesOfTheFourSubTriangles) {
  // the right triangle with legs 2 (area 2): each sub-triangle has area
  // 1/2, so a vertex gets mu/6 and a mid-side node 3 mu/6; the longest
  // side 2 sqrt 2 halved is sqrt 2: a thin section turns with L^2/8 = 1/4,
  // a thick one (t_c = 0.8165 t >= sqrt 2) with t^2/12
  struct row {
    double t, r;
  };
  for (const row& c : {row{0.1, 0.25}, row{3.0, 0.75}}) {
    SCOPED_TRACE(c.t);
    tk::card_deck d("");
    nodes(6);
    const double xy[6][2] = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}};
    for (int n = 1; n <= 6; ++n) {
      npo_db::coord(1, n) = xy[n - 1][0];
      npo_db::coord(2, n) = xy[n - 1][1];
    }
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3, 7.8e-9);
    auto sec = mat_dba::ini_sect();
    sec->secno = 1;
    sec->secty = 14;
    sec->mtbas = &m;
    sec->rprop = rvec(4);
    sec->rprop(1) = c.t;
    mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    mat_dba::set_psecs();
    ele07_set& s = make(3, 6, {{1, 2, 3, 4, 5, 6}});
    outp_db::sumat = 1.0;
    lumas7(s.head.get(), npo_db::coord, npo_db::emass, outp_db::sumat, 1, 3);
    const double mu = 7.8e-9 * c.t;
    for (int n = 1; n <= 6; ++n) {
      const double mn = n <= 3 ? mu / 6 : mu / 2;
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(npo_db::emass(i, n), mn, 1e-24);
      EXPECT_NEAR(npo_db::emass(4, n), mn * c.r, 1e-24);
      EXPECT_NEAR(npo_db::emass(5, n), mn * c.r, 1e-24);
      EXPECT_EQ(npo_db::emass(6, n), 0.0);
    }
    EXPECT_NEAR(outp_db::sumat, 1.0 + 2.0 * mu, 1e-20);
    EXPECT_TRUE(tk::has_line(d.listing(), "  total mass for shell element :" + fmt::E(2.0 * mu, 15, 7)));
  }
}

TEST_F(SheltTasks, SurfaceAndNodeSet) {
  nodes(9);
  ele07_set& s = make(3, 6, {{7, 2, 3, 4, 5, 6}, {2, 9, 3, 8, 1, 5}});
  surf07(s.head.get(), s.nelem, 3);
  ASSERT_TRUE(surf_db::surfa);
  EXPECT_EQ(surf_db::surfa->nelem, 8);
  const int want[8][3] = {{7, 4, 6}, {4, 2, 5}, {5, 6, 4}, {6, 5, 3}, {2, 8, 5}, {8, 9, 1}, {1, 5, 8}, {5, 1, 3}};
  int k = 0;
  for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get(), ++k) {
    ASSERT_LT(k, 8);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(g->nodes(i), want[k][i - 1]) << k;
    EXPECT_EQ(g->nodes(4), 0);
  }
  EXPECT_EQ(k, 8);
  // a one-point set gives its vertex triangle
  ele07_set& one = make(1, 6, {{1, 2, 3, 4, 5, 6}});
  surf07(one.head.get(), one.nelem, 1);
  EXPECT_EQ(surf_db::surfa->nelem, 1);
  EXPECT_EQ(surf_db::surfa->head->nodes(3), 3);
  EXPECT_EQ(surf_db::surfa->head.get(), surf_db::surfa->tail);

  nods07(s.nelem, s.head.get(), npo_db::label);
  ASSERT_EQ(meshmo_db::numpo, 9);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(meshmo_db::nodset(n), 100 + n);
}

TEST_F(SheltTasks, CriticalStepStaysBelowTheStableLimitOfTheElement) {
  // stable steps of free six-node triangles (E 210000, nu 0.3, rho 7.8e-9,
  // thickness 0.01), from the largest eigenvalue of their stiffness over
  // their lumped masses (shelt_stable_step.py); the estimate must stay
  // below them at DTSCAL 0.9 and not fall far under them
  struct row {
    const char* name;
    double v[3][2];
    double crit;
  };
  const row rows[] = {
      {"equilateral", {{0, 0}, {1, 0}, {0.5, 0.8660254037844386}}, 6.5497e-08},
      {"right", {{0, 0}, {1, 0}, {0, 1}}, 5.4782e-08},
      {"obtuse", {{0, 0}, {2, 0}, {1.6, 0.4}}, 3.0319e-08},
      {"needle", {{0, 0}, {1, 0}, {0.5, 0.15}}, 1.1674e-08},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    tk::card_deck d("");
    nodes(6);
    ctrl_db::mscal = 1.0;
    npo_db::coora = rmat(3, 6);
    for (int n = 1; n <= 3; ++n) {
      // turned out of the xy plane: the estimate measures in space
      npo_db::coora(1, n) = c.v[n - 1][0];
      npo_db::coora(2, n) = 0.6 * c.v[n - 1][1];
      npo_db::coora(3, n) = 0.8 * c.v[n - 1][1];
    }
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3, 7.8e-9);
    auto sec = mat_dba::ini_sect();
    sec->secno = 1;
    sec->mtbas = &m;
    mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    mat_dba::set_psecs();
    ele07_set& s = make(3, 6, {{1, 2, 3, 4, 5, 6}});
    double dt = 1.0;
    codel7(s.nelem, dt, s.head.get(), npo_db::coora, 3);
    EXPECT_LE(0.9 * dt, c.crit);
    EXPECT_GE(dt, 0.7 * c.crit);
    // a smaller running step stays; mass scaling lengthens the step
    double small = 1e-9;
    codel7(s.nelem, small, s.head.get(), npo_db::coora, 3);
    EXPECT_EQ(small, 1e-9);
    ctrl_db::mscal = 4.0;
    double scaled = 1.0;
    codel7(s.nelem, scaled, s.head.get(), npo_db::coora, 3);
    EXPECT_NEAR(scaled, 2.0 * dt, 1e-20);
  }
  // the right triangle with legs 2: smallest height sqrt 2, f h / 3 by hand
  tk::card_deck d("");
  nodes(6);
  ctrl_db::mscal = 1.0;
  npo_db::coora = rmat(3, 6);
  npo_db::coora(1, 2) = 2.0;
  npo_db::coora(2, 3) = 2.0;
  mat_dba::mater& m = tk::add_elastic1(1, 200000, 0.3, 8e-9);
  auto sec = mat_dba::ini_sect();
  sec->mtbas = &m;
  mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
  ++mat_dba::nusect;
  mat_dba::set_psecs();
  ele07_set& s = make(3, 6, {{1, 2, 3, 4, 5, 6}});
  double dt = 1.0;
  codel7(s.nelem, dt, s.head.get(), npo_db::coora, 3);
  EXPECT_NEAR(dt, 2e-7 * std::sqrt(2.0) / 3.0, 1e-21);
}

TEST_F(SheltTasks, AOnePointTrianglesStepBoundsItsStiffnessWithItsThickness) {
  // A free right triangle with legs 2 (E 200000, nu 0.3, rho 8e-9) of one
  // point, its mid-side nodes on their sides, directors along z. Thin (t
  // 0.01) its membrane sets the step: the largest eigenvalue of the
  // constant-strain triangle's stiffness over a third of its mass a vertex
  // is 6.44288e13 (cst_step.py), a step of 2 / omega = 2.49167e-7, which
  // the estimate takes 2 % below. As thick as its legs, the transverse
  // shear and bending of the rotations set a shorter one.
  auto step = [&](double t) {
    tk::card_deck d("");
    nodes(6);
    ctrl_db::mscal = 1.0;
    const double xy[6][2] = {{0, 0}, {2, 0}, {0, 2}, {1, 1}, {0, 1}, {1, 0}};
    for (int n = 1; n <= 6; ++n) {
      npo_db::coord(1, n) = xy[n - 1][0];
      npo_db::coord(2, n) = xy[n - 1][1];
    }
    npo_db::coora = npo_db::coord;
    one_point_model(6, t);
    ele07_set& s = make(1, 6, {{1, 2, 3, 4, 5, 6}});
    alloc07(*s.head, 1, 6, 3, 0, 1, 1, false);
    gaus07(s.head.get(), npo_db::coord, npo_db::eule0, 0.0, s.locax, false);
    double dt = 1.0;
    codel7(s.nelem, dt, s.head.get(), npo_db::coora, 1, s.stabq);
    return dt;
  };
  const double thin = step(0.01);
  EXPECT_NEAR(thin, 0.98 * 2.49167e-7, 1e-5 * thin);
  EXPECT_LT(step(2.0), 0.9 * thin);
}

TEST_F(SheltTasks, TheOnePointStepIsTheSameOnAnyThreadCount) {
  // A jittered sheet of 4 x 3 cells of two triangles of one point, bent
  // into a bump, one element a block: the step and the element that sets
  // it on 2, 3 and 5 threads are those of one.
  constexpr int cx = 4, cy = 3, nv = (cx + 1) * (cy + 1);
  std::vector<std::array<int, 3>> tri;
  for (int j = 0; j < cy; ++j)
    for (int i = 0; i < cx; ++i) {
      const int a = j * (cx + 1) + i + 1, b = a + 1, c = a + cx + 2, d = a + cx + 1;
      tri.push_back({a, b, c});
      tri.push_back({a, c, d});
    }
  // the mid-side node of side k (opposite vertex k), one a side
  std::map<std::pair<int, int>, int> mid;
  std::vector<std::vector<int>> cards;
  for (const auto& t : tri) {
    std::vector<int> ln(t.begin(), t.end());
    for (int k = 0; k < 3; ++k) {
      const auto key = std::minmax(t[std::size_t((k + 1) % 3)], t[std::size_t((k + 2) % 3)]);
      auto it = mid.find(key);
      if (it == mid.end()) it = mid.emplace(key, nv + int(mid.size()) + 1).first;
      ln.push_back(it->second);
    }
    cards.push_back(ln);
  }
  const int npoin = nv + int(mid.size());
  nodes(npoin);
  ctrl_db::mscal = 1.0;
  for (int j = 0; j <= cy; ++j)
    for (int i = 0; i <= cx; ++i) {
      const int n = j * (cx + 1) + i + 1;
      const bool inner = i > 0 && i < cx && j > 0 && j < cy;
      npo_db::coord(1, n) = i + (inner ? 0.25 * std::sin(3.0 * n) : 0.0);
      npo_db::coord(2, n) = j + (inner ? 0.25 * std::cos(5.0 * n) : 0.0);
    }
  for (const auto& [key, n] : mid)
    for (int r = 1; r <= 2; ++r) npo_db::coord(r, n) = 0.5 * (npo_db::coord(r, key.first) + npo_db::coord(r, key.second));
  npo_db::coora = npo_db::coord;
  for (int n = 1; n <= npoin; ++n) npo_db::coora(3, n) = 0.3 * std::sin(npo_db::coord(1, n)) * std::cos(npo_db::coord(2, n));
  one_point_model(npoin, 0.1);
  ele07_set& s = make(1, 6, cards);
  for (ele07* e = s.head.get(); e; e = e->next.get()) alloc07(*e, 1, 6, 3, 0, 1, 1, false);
  gaus07(s.head.get(), npo_db::coord, npo_db::eule0, 0.0, s.locax, false);
  const int grain = loop_grains::shelt_step, most = omp_get_max_threads();
  const tk::busy_cores_used cores;
  loop_grains::shelt_step = 1;
  double one = 0.0;
  int element = 0;
  for (int nth : {1, 2, 3, 5}) {
    omp_set_num_threads(nth);
    double dt = 1.0;
    step_setter::element = 0;
    codel7(s.nelem, dt, s.head.get(), npo_db::coora, 1, s.stabq);
    if (nth == 1) {
      one = dt;
      element = step_setter::element;
      EXPECT_LT(dt, 1.0);
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(dt), std::bit_cast<std::uint64_t>(one)) << nth << " threads";
    EXPECT_EQ(step_setter::element, element) << nth << " threads";
  }
  omp_set_num_threads(most);
  loop_grains::shelt_step = grain;
}
