// Small operations of an NBST set: the translation of its node numbers after
// a renumbering of the nodes, with the removal of elements that lost a
// vertex, and the scaled masses of the pseudo-static solution against hand
// values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lbst/lbst_patch_fixture.h"
#include "mainp/static_db.h"
#include "nbst_fixture.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using ln6 = std::array<int, 6>;

ln6 lnods_of(const ele13& e) { return {e.lnods(1), e.lnods(2), e.lnods(3), e.lnods(4), e.lnods(5), e.lnods(6)}; }

// A branching side of three elements with the given lnods(-1:3).
sideb& add_side(ele13_set& s, const std::array<int, 5>& ln) {
  auto b = std::make_unique<sideb>();
  b->nn = 3;
  b->lnods.allocate(span_t(-1, 3));
  for (int i = -1; i <= 3; ++i) b->lnods(i) = ln[std::size_t(i + 1)];
  sideb& r = *b;
  append_chain(s.bhead, s.btail, std::move(b));
  ++s.nbs;
  return r;
}

// Old numbering: node k has label 10 k (k = 1..8). New numbering: labels
// 20..80, the node of label 10 gone, so old node k is new node k - 1 and
// old node 1 is lost.
void renumber() {
  ctrl_db::npoin = 8;
  npo_db::oldlb = ivec(8);
  for (int n = 1; n <= 8; ++n) npo_db::oldlb(n) = 10 * n;
  ctrl_db::npoin = 7;
  npo_db::label = ivec(7);
  for (int n = 1; n <= 7; ++n) npo_db::label(n) = 10 * (n + 1);
}

}  // namespace

TEST(NbstRelabel, WithoutALostNodeEveryNumberIsTranslated) {
  tk::card_deck deck("");
  ele13_set& s = tk::nbst_set("SHEET", {{1, {2, 3, 4, 5, 0, -1}}, {2, {4, 5, 6, -1, 7, 8}}});
  sideb& b = add_side(s, {2, 3, 4, -5, 0});
  s.lside = true;
  renumber();
  updl13(s, npo_db::oldlb);
  EXPECT_EQ(s.nelem, 2);
  EXPECT_TRUE(s.lside);
  EXPECT_EQ(lnods_of(*s.head), (ln6{1, 2, 3, 4, 0, -1}));   // zero and branching entries stay
  EXPECT_EQ(lnods_of(*s.tail), (ln6{3, 4, 5, -1, 7, 8}));   // patch not set yet: left
  EXPECT_EQ(s.nbs, 1);
  const int want[5] = {1, 2, 3, -4, 0};  // a downward element keeps its sign
  for (int i = -1; i <= 3; ++i) EXPECT_EQ(b.lnods(i), want[i + 1]) << i;
}

TEST(NbstRelabel, AnElementThatLostAVertexLeavesTheSet) {
  // The first and the last element use old node 1; the middle one keeps
  // its vertices and refers to the branching side.
  tk::card_deck deck("");
  ele13_set& s = tk::nbst_set("SHEET", {{1, {1, 2, 3, 4, 0, 0}}, {2, {2, 3, 4, 5, 6, -1}}, {3, {3, 4, 1, 0, 0, 0}}});
  sideb& b = add_side(s, {2, 3, 4, -5, 6});
  s.pelems(2).p->si(3).p = &b;
  s.lside = true;
  renumber();
  EXPECT_FALSE(tk::catch_stop([&] { updl13(s, npo_db::oldlb); }).stopped);  // the lost label is reported
  EXPECT_EQ(s.nelem, 1);
  EXPECT_FALSE(s.lside);
  ASSERT_NE(s.head, nullptr);
  EXPECT_EQ(s.head.get(), s.tail);
  EXPECT_EQ(s.head->numel, 2);
  EXPECT_EQ(s.head->next, nullptr);
  EXPECT_EQ(lnods_of(*s.head), (ln6{1, 2, 3, 5, 6, -1}));  // patch entries wait for the side pass
  ASSERT_EQ(s.pelems.size(), 1);
  EXPECT_EQ(s.pelems(1).p, s.head.get());
  // The branching sides go, and nothing points at them.
  EXPECT_EQ(s.nbs, 0);
  EXPECT_EQ(s.bhead, nullptr);
  EXPECT_EQ(s.btail, nullptr);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.head->si(k).p, nullptr);

  // Every element lost: an empty set.
  ele13_set& t = tk::nbst_set("SHEET", {{4, {1, 2, 3, 0, 0, 0}}});
  renumber();
  EXPECT_FALSE(tk::catch_stop([&] { updl13(t, npo_db::oldlb); }).stopped);
  EXPECT_EQ(t.nelem, 0);
  EXPECT_EQ(t.head, nullptr);
  EXPECT_EQ(t.tail, nullptr);
  EXPECT_EQ(t.pelems.size(), 0);
}

namespace {

// The right triangle (0,0), (L,0), (0,L) with L = 2 (area 2), vertex 1 at
// the right angle; a and b the derivatives of the shape functions along x
// and y, so that the element tangents are t1 = -sum b x = (0,-1,0) and
// t2 = sum a x = (1,0,0).
class NbstScaledMass : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    tk::lbst_nodes({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}});
    static_db::smass = rmat(3, 4);
    static_db::smass = 1.0;
  }
  void TearDown() override { tk::reset_all(); }
  ele13_set& triangle(int matno) {
    ele13_set& s = tk::nbst_set("SHEET", {{1, {1, 2, 3, 0, 0, 0}, matno}});
    ele13& e = *s.head;
    e.area1 = 2.0;
    e.lb = 1.0;
    const double a[3] = {-0.5, 0.5, 0.0}, b[3] = {-0.5, 0.0, 0.5};
    for (int i = 1; i <= 3; ++i) e.a(i) = a[i - 1], e.b(i) = b[i - 1];
    return s;
  }
  // The value each vertex component received (the array started at 1).
  static double added() { return static_db::smass(2, 3) - 1.0; }
  static void expect_vertices_only(double m) {
    for (int n = 1; n <= 4; ++n)
      for (int d = 1; d <= 3; ++d)
        EXPECT_NEAR(static_db::smass(d, n), n <= 3 ? 1.0 + m : 1.0, 1e-12 * (1.0 + m)) << n << " " << d;
  }
};

}  // namespace

TEST_F(NbstScaledMass, AnIsotropicSheetTakesTheClosedFormBound) {
  // E 210000, nu 0.3: r = 2/L^2, g = sqrt(1 + 3 nu^2)/L^2, the largest bound
  // (r + g) E/(1 - nu^2); per vertex area1 t max/(3 fac), fac = 2 dtscal^2.
  struct row {
    double t, dtscal, want;  // want from a separate script of the formulas
  };
  const row rows[] = {
      {0.1, 0.5, 24053.405899680496},
      {0.1, 1.0, 6013.351474920124},    // twice the increment: a quarter of the mass
      {3.0, 0.5, 1623604.8982284337},   // t lb / L = 1.5 > 1: times 1.5^2
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.t * 10 + r.dtscal);
    SetUp();
    tk::lbst_section(tk::add_elastic1(1, 210000, 0.3), 12, 3, r.t);
    const ele13_set& s = triangle(1);
    slum13(s.nelem, s.head.get(), static_db::smass, npo_db::coora, r.dtscal);
    expect_vertices_only(r.want);
  }
}

TEST_F(NbstScaledMass, OtherSectionsTakeTheSideBounds) {
  // Membrane stiffness D1 = 300, D2 = 150, D12 terms 20 and 10, each over
  // 0.75 t. Sides (3,2), (1,3), (2,1) projected on the tangents: (-2,-2),
  // (2, 0), (0, 2), so q = 512, 64, 64 and the bounds (D1 + D2 + D3)/32,
  // D1/4, D2/4; with t^6 = 216 only the two short sides are corrected by
  // t^2/q^0.3333.
  struct row {
    bool shell3;  // else SHELL2 on a material of another type
    double t, want;
  };
  const row rows[] = {
      {true, 0.1, 133.33333333333334},
      {false, 0.1, 133.33333333333334},
      {true, 2.449489742783178, 200.02772780912323},
      {false, 2.449489742783178, 200.02772780912323},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.shell3) + " " + std::to_string(r.t));
    SetUp();
    mat_dba::mater& m = tk::add_material(1, 5, {}, {210000, 0.3});
    mat_dba::section& sec = tk::lbst_section(m, r.shell3 ? 13 : 12, 3, r.t);
    sec.rprop = rvec(12);
    sec.rprop = 0.0;
    sec.rprop(1) = r.t;
    if (r.shell3) {
      sec.rprop(6) = 300, sec.rprop(9) = 150, sec.rprop(7) = 20, sec.rprop(11) = 10;
    } else {
      sec.rprop(5) = 300, sec.rprop(7) = 150, sec.rprop(6) = 20, sec.rprop(8) = 10;
    }
    const ele13_set& s = triangle(1);
    slum13(s.nelem, s.head.get(), static_db::smass, npo_db::coora, 0.5);
    expect_vertices_only(r.want);
  }
}

TEST_F(NbstScaledMass, AnEmptySetAddsNothing) {
  tk::lbst_section(tk::add_elastic1(1, 210000, 0.3), 12, 3, 0.1);
  const ele13_set& s = triangle(1);
  slum13(0, s.head.get(), static_db::smass, npo_db::coora, 0.5);
  expect_vertices_only(0.0);
  EXPECT_EQ(added(), 0.0);
}
