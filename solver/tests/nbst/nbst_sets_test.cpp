// NBST sets: the list operations and record constructors, the angle
// function, the element cards with their checks and echo, the free sides
// handed to the boundary extractor, and the patch topology with branching
// sides, against tables worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using i3 = std::array<int, 3>;
using i6 = std::array<int, 6>;

i6 nodes_of(const ele13& e) { return {e.lnods(1), e.lnods(2), e.lnods(3), e.lnods(4), e.lnods(5), e.lnods(6)}; }
i3 sides_of(const ele13& e) { return {e.lside(1), e.lside(2), e.lside(3)}; }

// A set named SHEET of the given (label, vertices) elements, registered as
// the only NBST set; vertices are internal node numbers.
ele13_set& nbst_sheet(const std::vector<std::pair<int, i3>>& elems) {
  auto s = new_ele13();
  s->sname = "SHEET";
  for (const auto& [label, v] : elems) {
    auto e = new_ele13e();
    e->numel = label;
    for (int i = 1; i <= 3; ++i) e->lnods(i) = v[std::size_t(i - 1)];
    add_ele13e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  ele13_set& r = *s;
  add_ele13(std::move(s), head, tail);
  updatepelems13(r);
  return r;
}

std::vector<ele13*> elements(ele13_set& s) {
  std::vector<ele13*> out;
  for (ele13* e = s.head.get(); e; e = e->next.get()) out.push_back(e);
  return out;
}

// The side pass and activation of a set, as the dispatcher runs it.
void topology(ele13_set& s, int skipkey = 0) {
  acvd13(npo_db::ifpre, s.head.get(), s.lside, s.nelem, s.nbs, s.bhead, s.btail, skipkey, npo_db::skipnodes);
}

class NbstSets : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  // n nodes labelled 1..n at the origin, every code 1, no output exclusion.
  void nodes(int n) {
    tk::lbst_nodes(std::vector<std::array<double, 3>>(std::size_t(n), {0, 0, 0}));
    npo_db::skipnodes = ivec(n);
  }
};

}  // namespace

TEST_F(NbstSets, ListOperationsKeepHeadTailAndPositions) {
  ele13_set& s = nbst_sheet({{1, {1, 2, 3}}, {2, {1, 2, 3}}, {3, {1, 2, 3}}, {4, {1, 2, 3}}});
  ele13 *anter = nullptr, *posic = nullptr;

  // Middle, then first, then last element.
  ASSERT_TRUE(srch_ele13e(s.head, anter, posic, 2));
  del_ele13e(s.head, s.tail, anter, posic);
  EXPECT_EQ(posic->numel, 3);  // anter's next
  ASSERT_TRUE(srch_ele13e(s.head, anter, posic, 1));
  EXPECT_EQ(anter, nullptr);
  del_ele13e(s.head, s.tail, anter, posic);
  EXPECT_EQ(posic, nullptr);  // no anter: nothing named
  EXPECT_EQ(s.head->numel, 3);
  ASSERT_TRUE(srch_ele13e(s.head, anter, posic, 4));
  del_ele13e(s.head, s.tail, anter, posic);
  EXPECT_EQ(s.tail, anter);
  EXPECT_EQ(s.tail->numel, 3);
  EXPECT_EQ(s.tail->next, nullptr);
  s.nelem = 1;
  updatepelems13(s);
  ASSERT_EQ(s.pelems.size(), 1);
  EXPECT_EQ(s.pelems(1).p, s.head.get());

  // The only element: head and tail empty.
  ASSERT_TRUE(srch_ele13e(s.head, anter, posic, 3));
  del_ele13e(s.head, s.tail, anter, posic);
  EXPECT_EQ(s.head, nullptr);
  EXPECT_EQ(s.tail, nullptr);
  s.nelem = 0;
  updatepelems13(s);
  EXPECT_EQ(s.pelems.size(), 0);

  // Cutting the last element hands it over and leaves the tail on it.
  ele13_set& t = nbst_sheet({{5, {1, 2, 3}}, {6, {1, 2, 3}}});
  ASSERT_TRUE(srch_ele13e(t.head, anter, posic, 6));
  ele13* cut = posic;
  std::unique_ptr<ele13> held = cut_ele13e(t.head, anter, posic);
  EXPECT_EQ(held.get(), cut);
  EXPECT_EQ(posic, nullptr);
  EXPECT_EQ(t.tail, cut);
  EXPECT_EQ(t.head->next, nullptr);
  t.tail = t.head.get();

  // Sets: found by name without trailing blanks; deleting one empties it.
  ele13_set *sa = nullptr, *sp = nullptr;
  EXPECT_TRUE(srch_ele13(head, sa, sp, "SHEET   "));
  EXPECT_EQ(sp, &s);
  EXPECT_FALSE(srch_ele13(head, sa, sp, "sheet"));
  EXPECT_EQ(sa, nullptr);
  EXPECT_EQ(sp, nullptr);
  ASSERT_TRUE(srch_ele13(head, sa, sp, "SHEET"));
  del_ele13(head, tail, sa, sp);
  EXPECT_EQ(sp, nullptr);
  EXPECT_EQ(head.get(), &t);
  EXPECT_EQ(tail, &t);
  ini_ele13(head, tail);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);
  ele13_set *none_a = nullptr, *none_p = nullptr;
  EXPECT_FALSE(srch_ele13(head, none_a, none_p, "SHEET"));
}

TEST_F(NbstSets, RecordsAndTheAngleFunction) {
  const std::unique_ptr<ele13_set> s = new_ele13();
  EXPECT_EQ(s->locax, 3);
  EXPECT_FALSE(s->logst || s->lside || s->gauss || s->gpcut || s->origl);
  EXPECT_EQ(s->nbs + s->shear + s->plstr + s->nelem, 0);

  const std::unique_ptr<ele13> e = new_ele13e();
  EXPECT_TRUE(e->mems(1) && e->mems(2) && e->mems(3));
  EXPECT_EQ(e->ci(1) + e->ci(2) + e->ci(3), 0.0);
  EXPECT_FALSE(e->stres.allocated() || e->gausv.allocated());
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(e->si(k).p, nullptr);

  // A copy has arrays of its own and shares the branching-side records.
  sideb shared;
  e->numel = 9;
  e->lnods(5) = -2;
  e->stres.allocate(3, 2);
  e->stres(3, 2) = 7.0;
  e->si(2).p = &shared;
  const std::unique_ptr<ele13> c = new_ele13e();
  copy_ele13e(*e, *c);
  EXPECT_EQ(c->numel, 9);
  EXPECT_EQ(c->lnods(5), -2);
  EXPECT_EQ(c->stres(3, 2), 7.0);
  EXPECT_NE(c->stres.data(), e->stres.data());
  EXPECT_EQ(c->si(2).p, &shared);

  // atan4 = atan2(a, b) - c, within half a turn of d.
  const double pi = 3.141592653589793;
  struct row {
    double a, b, c, d, want;
  };
  const double y = std::sin(2.5), x = std::cos(2.5);  // atan2 = 2.5
  for (const row& r : {row{y, x, -0.5, -3.0, 3.0 - 2 * pi}, row{y, x, -0.5, 1.0, 3.0},
                       row{-y, x, 0.5, 3.0, -3.0 + 2 * pi}, row{0.0, 1.0, 0.0, 0.0, 0.0}})
    EXPECT_NEAR(atan4(r.a, r.b, r.c, r.d), r.want, 1e-14) << r.d;
}

// Nodes 10, 20, 30, 40; section 1 SHELL2 (5 layers) elastic, section 2
// SHELL3 (3 layers) on a user material with matdef(7) = 2, section 3 SHELL1,
// section 4 SHELL2 on a material of type 4, section 5 SHELL2 asking for
// transverse shear (iprop(4) = 1).
class NbstCards : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    list.head.reset();
    list.tail = nullptr;
    nelem = 0;
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 4;
    npo_db::label = ivec(4);
    npo_db::coord = rmat(3, 4);  // nodes in space
    for (int n = 1; n <= 4; ++n) npo_db::label(n) = 10 * n;
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& user = tk::add_material(2, 30, {{7, 2}}, {210000, 0.3});
    mat_dba::mater& four = tk::add_material(3, 4, {}, {210000, 0.3});
    tk::lbst_section(elastic, 12, 5, 0.1, 1);
    tk::lbst_section(user, 13, 3, 0.1, 2);
    tk::lbst_section(elastic, 11, 3, 0.1, 3);
    tk::lbst_section(four, 12, 3, 0.1, 4);
    tk::lbst_section(elastic, 12, 2, 0.1, 5).iprop(4) = 1;
  }
  tk::stop_info read(int iwrit = 0, int shear = 0) {
    return tk::catch_stop([&] { elmd13(nelem, list.head, list.tail, iwrit, shear); });
  }
  void TearDown() override { tk::reset_all(); }
  std::unique_ptr<tk::card_deck> deck;
  ele13_set list;
  int nelem = 0;
};

TEST_F(NbstCards, ElementsTakeTheirNodesSectionAndLayerState) {
  open("7 1 10 20 30 15.5\n8 2 40 30 20\n9 2 10 30 40\nENDELE\n11 1 20 30 40\nEND_ELEMENTS\n");
  ASSERT_FALSE(read(1).stopped);
  EXPECT_EQ(nelem, 3);
  const std::vector<ele13*> e = elements(list);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(nodes_of(*e[0]), (i6{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(nodes_of(*e[1]), (i6{4, 3, 2, 0, 0, 0}));
  EXPECT_EQ(e[0]->matno, 1);
  EXPECT_EQ(e[1]->matno, 2);
  EXPECT_EQ(e[0]->angle, 15.5);
  EXPECT_FALSE(e[0]->mems(1) || e[0]->mems(2) || e[0]->mems(3));
  EXPECT_EQ(e[0]->stres.size(1), 3);
  EXPECT_EQ(e[0]->stres.size(2), 5);
  EXPECT_FALSE(e[0]->gausv.allocated());
  ASSERT_TRUE(e[1]->gausv.allocated());  // user material: matdef(7) + 3 rows a layer
  EXPECT_EQ(e[1]->gausv.size(1), 5);
  EXPECT_EQ(e[1]->gausv.size(2), 3);

  // The echo: two blank lines, the header, one line a card, in order.
  const std::vector<std::string> l = deck->listing();
  const auto at = [&](const std::string& line) { return std::find(l.begin(), l.end(), line) - l.begin(); };
  const auto header = at("      ELEMENT     MAT       NODE NUMBERS           angle");
  ASSERT_GE(header, 2);
  EXPECT_EQ(l[std::size_t(header - 1)], "");
  EXPECT_EQ(l[std::size_t(header - 2)], "");
  const auto first = at("            7       1     10     20     30    15.5000000");
  const auto second = at("            8       2     40     30     20     0.0000000");
  EXPECT_GT(first, header);
  EXPECT_GT(second, first);
  EXPECT_LT(second, std::ptrdiff_t(l.size()));

  // A second block continues the list and the count; a block of ENDELE
  // alone adds nothing.
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelem, 4);
  EXPECT_EQ(list.tail->numel, 11);
  EXPECT_EQ(elements(list)[2]->next.get(), list.tail);
}

TEST_F(NbstCards, BadCardsStopTheInput) {
  struct bad {
    std::string card, message;
  };
  for (const bad& b : {bad{"7 9 10 20 30", "ELBSTL: Invalid Section Number used"},
                       bad{"7 3 10 20 30", "ELBSTL: Invalid sect. type for LBST"},
                       bad{"7 4 10 20 30", "ELLBST: Invalid mater type for LBST"},
                       bad{"7 1 10 20 50", "ELMD13: ELEMENT 7 NAMES NODE 50, WHICH DOES NOT EXIST"}}) {
    open(b.card + "\nENDELE\n");
    const tk::stop_info st = read();
    EXPECT_TRUE(st.stopped) << b.card;
    EXPECT_EQ(st.message, b.message) << b.card;
  }
}

TEST_F(NbstCards, ASectionAskingForShearIsReportedInASetWithout) {
  const std::string warning = " WARNING: transverse shear not computed for section  5";
  open("7 5 10 20 30\n8 5 10 30 40\n9 1 10 20 30\n10 5 20 30 40\nENDELE\n7 5 10 20 30\nENDELE\n");
  const tk::stop_info st = read();
  ASSERT_FALSE(st.stopped);
  EXPECT_EQ(nelem, 4);
  // Once per change to section 5: twice in the first block.
  std::size_t n = 0;
  for (std::size_t p = st.screen.find(warning); p != std::string::npos; p = st.screen.find(warning, p + 1)) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_NE(deck->run_log().find(warning), std::string::npos);
  const tk::stop_info quiet = read(0, 1);  // GSHEAR: no warning
  EXPECT_EQ(quiet.screen.find(warning), std::string::npos);
  EXPECT_EQ(nelem, 5);
}

TEST_F(NbstSets, FreeSidesGoToTheCurrentSurface) {
  nodes(4);
  ele13_set& one = nbst_sheet({{1, {1, 2, 3}}});
  surf_db::surfa = surf_db::new_srf();
  boun13(one.head.get(), one.nelem);
  EXPECT_EQ(surf_db::surfa->nelem, 3);
  ele13_set& two = nbst_sheet({{1, {1, 2, 3}}, {2, {1, 3, 4}}});
  two.sname = "TWO";
  boun13(two.head.get(), two.nelem);
  EXPECT_EQ(surf_db::surfa->nelem, 4);
  surf_db::dalloc_srf(surf_db::surfa);
}

TEST_F(NbstSets, SidePassMatchesTheHandWorkedTables) {
  struct elem_out {
    i6 lnods;
    i3 lside;
  };
  struct mesh_case {
    std::string what;
    std::vector<std::pair<int, i3>> in;
    std::vector<elem_out> out;
    bool warned;
  };
  const std::vector<mesh_case> cases = {
      {"single triangle", {{7, {1, 2, 3}}}, {{{1, 2, 3, 0, 0, 0}, {0, 0, 0}}}, false},
      // Square 1-2-3-4 cut along 1-3, both counter-clockwise: side 2 of the
      // first (nodes 1, 3) meets side 3 of the second.
      {"two alike",
       {{7, {1, 2, 3}}, {8, {1, 3, 4}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}}, {{1, 3, 4, 0, 0, 2}, {0, 0, 1}}},
       false},
      // The second numbered the other way round: its side 2 meets side 2.
      {"two not alike",
       {{7, {1, 2, 3}}, {8, {1, 4, 3}}},
       {{{1, 2, 3, 0, 4, 0}, {0, 2, 0}}, {{1, 4, 3, 0, 2, 0}, {0, 1, 0}}},
       true},
      // Five lone triangles (15 distinct sides) before a pair: more sides
      // than twice the elements plus one, the pair still linked.
      {"many free sides",
       {{1, {1, 2, 3}}, {2, {4, 5, 6}}, {3, {7, 8, 9}}, {4, {10, 11, 12}}, {5, {13, 14, 15}},
        {6, {16, 17, 18}}, {7, {18, 17, 19}}},
       {{{1, 2, 3, 0, 0, 0}, {0, 0, 0}},
        {{4, 5, 6, 0, 0, 0}, {0, 0, 0}},
        {{7, 8, 9, 0, 0, 0}, {0, 0, 0}},
        {{10, 11, 12, 0, 0, 0}, {0, 0, 0}},
        {{13, 14, 15, 0, 0, 0}, {0, 0, 0}},
        {{16, 17, 18, 19, 0, 0}, {7, 0, 0}},
        {{18, 17, 19, 0, 0, 16}, {0, 0, 6}}},
       false},
  };
  for (const mesh_case& c : cases) {
    tk::card_deck deck("");
    nodes(19);
    ele13_set& s = nbst_sheet(c.in);
    topology(s);
    EXPECT_TRUE(s.lside) << c.what;
    EXPECT_EQ(s.nbs, 0) << c.what;
    EXPECT_EQ(s.bhead, nullptr) << c.what;
    const std::vector<ele13*> e = elements(s);
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(nodes_of(*e[i]), c.out[i].lnods) << c.what << " element " << i + 1;
      EXPECT_EQ(sides_of(*e[i]), c.out[i].lside) << c.what << " element " << i + 1;
    }
    const std::string log = deck.run_log();
    EXPECT_EQ(log.find("  WARNING, non-orientated surface between \n  elements      7 and      8\n") !=
                  std::string::npos,
              c.warned)
        << c.what << ": " << log;
    tk::reset_all();
  }
}

TEST_F(NbstSets, ATJointGetsOneBranchingSide) {
  // Side 1-2 shared by three triangles: the first runs it downwards (code
  // positive), the second upwards, the third downwards.
  nodes(5);
  ele13_set& s = nbst_sheet({{1, {1, 2, 3}}, {2, {2, 1, 4}}, {3, {1, 2, 5}}});
  topology(s);
  EXPECT_EQ(s.nbs, 1);
  ASSERT_NE(s.bhead, nullptr);
  const sideb& b = *s.bhead;
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(b.nn, 3);
  EXPECT_EQ(b.lnods.lbound(), -1);
  EXPECT_EQ(b.lnods.ubound(), 3);
  EXPECT_EQ(b.lnods(-1), 1);
  EXPECT_EQ(b.lnods(0), 2);
  EXPECT_EQ(b.lnods(1), 3);
  EXPECT_EQ(b.lnods(2), -4);
  EXPECT_EQ(b.lnods(3), 5);
  for (int m = 1; m <= 3; ++m) EXPECT_EQ(b.fc(m, 3), double(m));
  EXPECT_EQ(b.alph0.size(), 3);
  EXPECT_EQ(b.gamma.size(), 3);
  EXPECT_EQ(b.c.size(1), 3);
  EXPECT_EQ(b.c.size(2), 3);
  EXPECT_EQ(b.bb.lbound(2), -1);
  EXPECT_EQ(b.bb.ubound(2), 3);
  const std::vector<ele13*> e = elements(s);
  for (int m = 1; m <= 3; ++m) {
    const ele13& el = *e[std::size_t(m - 1)];
    EXPECT_EQ(el.lnods(6), -m);
    EXPECT_EQ(el.lside(3), -1);
    EXPECT_EQ(el.si(3).p, &b);
    EXPECT_EQ(el.si(1).p, nullptr);
    EXPECT_EQ(el.lside(1) + el.lside(2) + el.lnods(4) + el.lnods(5), 0);
  }
}

TEST_F(NbstSets, ActivationAndOutputExclusionOnEveryCall) {
  // A fan of four triangles around node 1; node 6 belongs to no element.
  nodes(6);
  ele13_set& s = nbst_sheet({{1, {1, 2, 3}}, {2, {1, 3, 4}}, {3, {1, 4, 5}}, {4, {1, 5, 2}}});
  topology(s, 1);
  const int want[6] = {4, 2, 2, 2, 2, 0};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(npo_db::skipnodes(n), want[n - 1]) << n;
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(npo_db::ifpre(d, n), n == 6 ? 1 : 0) << n;
  }
  EXPECT_EQ(elements(s)[0]->lside(2), 2);

  // With lside already true the side pass does not run again.
  elements(s)[0]->lside(2) = 0;
  npo_db::ifpre.fill(1);
  topology(s, -8);
  EXPECT_EQ(elements(s)[0]->lside(2), 0);
  EXPECT_EQ(npo_db::skipnodes(1), 4 - 32);
  EXPECT_EQ(npo_db::ifpre(2, 3), 0);
}

TEST_F(NbstSets, PatchNodesReachTheTiesAfterTheTopology) {
  nodes(4);
  ele13_set& s = nbst_sheet({{7, {1, 2, 3}}, {8, {1, 3, 4}}});
  ivec lnods(6);
  bool sfound = false, efound = false;
  point_ele13e(lnods, false, 8, "SHEET", sfound, efound);
  ASSERT_TRUE(sfound && efound);
  EXPECT_EQ(lnods(4), -1);
  EXPECT_EQ(lnods(5), 1);
  EXPECT_EQ(lnods(6), 2);
  ivec before = lnods;
  ASSERT_TRUE(point_ele13e(before));
  EXPECT_EQ(before(4) + before(5) + before(6), 0);
  topology(s);
  ASSERT_TRUE(point_ele13e(lnods));
  EXPECT_EQ(lnods(4), 0);
  EXPECT_EQ(lnods(5), 0);
  EXPECT_EQ(lnods(6), 2);
}

TEST_F(NbstSets, IncidenceSearchRepairsTheOrientation) {
  // Square 1-2-3-4 as 1-2-3 and 1-4-3 (the second turned), and a lone
  // triangle 5-6-7 numbered clockwise with its own piece.
  tk::card_deck deck("");
  nodes(7);
  outp_db::iwrit = 1;
  ele13_set& s = nbst_sheet({{7, {1, 2, 3}}, {8, {1, 4, 3}}, {9, {5, 7, 6}}});
  nghb13(s.lside, s.nelem, s.head.get());
  EXPECT_TRUE(s.lside);
  const std::vector<ele13*> e = elements(s);
  EXPECT_EQ(nodes_of(*e[0]), (i6{1, 2, 3, 0, 4, 0}));
  EXPECT_EQ(sides_of(*e[0]), (i3{0, 2, 0}));
  EXPECT_EQ(nodes_of(*e[1]), (i6{1, 3, 4, 0, 0, 2}));  // turned: vertices 2, 3 and sides 2, 3 swap
  EXPECT_EQ(sides_of(*e[1]), (i3{0, 0, 1}));
  EXPECT_EQ(nodes_of(*e[2]), (i6{5, 7, 6, 0, 0, 0}));
  const std::vector<std::string> l = deck.listing();
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[l.size() - 4], " Extended nodal connectivities for Element type LBST");
  EXPECT_EQ(l[l.size() - 2], "      8   0     1     3     4     0     0     2");
}
