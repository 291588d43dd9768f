// Input of SHELT sets: the option card of each formulation, the tables it
// sets up, the element cards with the arrays each section asks for, the
// placing of mid-side nodes, the nodal systems of the three-shear-point
// formulation, a set continued by a second block, the stops, the restart
// records written and read back, and the export cards and records with
// their import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "remesh/meshmo_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelt/ele07_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;

namespace {

// Nodes labelled 10 to 90 (internal 1 to 9): the right triangle with legs
// of 2 and its mid-sides (1 to 6), a node at the origin (7), a node off
// side 1-2 (8) and a far vertex (9). Sections: 1 elastic (kind 2), 2
// resultant plastic (kind 2), 3 layered plastic (3 layers), 4 layered with
// 6 layers, 5 a SHELL2 section.
class SheltSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards, int ndime = 3, int ndofn = 6) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 9;
    ctrl_db::ndofn = ndofn;
    npo_db::label = ivec(9);
    npo_db::coord = rmat(ndime, 9);
    npo_db::eule0 = rmat(3, 9);
    npo_db::euler = rmat(9, 9);
    const double xy[9][2] = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1.2, 0.3}, {2, 2}};
    for (int n = 1; n <= 9; ++n) {
      npo_db::label(n) = 10 * n;
      npo_db::coord(1, n) = xy[n - 1][0];
      npo_db::coord(2, n) = xy[n - 1][1];
    }
    mat_dba::mater& el = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& pl = tk::add_plastic1(2, 210000, 0.3);
    tk::add_shell4(el, 1, 2, 1);
    tk::add_shell4(pl, 2, 2, 1);
    tk::add_shell4(pl, 3, 0, 3);
    tk::add_shell4(pl, 4, 0, 6);
    tk::add_shell4(el, 5, 2, 1);
    mat_dba::shead->next->next->next->next->secty = 12;
    nelms = 0;
  }
  tk::stop_info run(const std::string& task = "INPUT", const std::string& name = "SHEET", int iwrit = 0) {
    int nelem = 0;
    return tk::catch_stop(
        [&] { inpda7(task, nelem, npo_db::eule0, npo_db::euler, npo_db::coord, iwrit, name, nelms); });
  }
  ele07_set* find(const std::string& name) {
    ele07_set *anter = nullptr, *posic = nullptr;
    return srch_ele07(head, anter, posic, name) ? posic : nullptr;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(SheltSetInput, SixNodeSetWithAssumedMembraneStrain) {
  open("NREQS = 2, STYPE = 2, QUAD, STABQ = 3.0\n5 1 10 20 30 40 50 60 15\n6 1 20 90 30 80 50 40\nENDELE\n"
       "GAUSS_POINTS\n13 14\n");
  const tk::stop_info st = run("INPUT", "SHEET", 1);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  const ele07_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 3);
  EXPECT_EQ(s->nnode, 6);  // QUAD and STABQ belong to one-point sets
  EXPECT_EQ(s->ngamm, 8);
  EXPECT_EQ(s->stype, 2);
  EXPECT_EQ(s->stabq, 1.0);
  EXPECT_EQ(s->locax, 3);
  EXPECT_FALSE(s->gauss || s->lside);
  ASSERT_EQ(s->ngrqs.size(), 2);
  EXPECT_EQ(s->ngrqs(2), 14);
  // points at the side midpoints, weights 1/6, shape functions there
  const double p[3][2] = {{0.5, 0.0}, {0.5, 0.5}, {0.0, 0.5}};
  for (int g = 1; g <= 3; ++g) {
    EXPECT_EQ(s->posgp(1, g), p[g - 1][0]);
    EXPECT_EQ(s->posgp(2, g), p[g - 1][1]);
    EXPECT_DOUBLE_EQ(s->weigp(g), 1.0 / 6.0);
    // at the midpoint of side m: 1 for its mid-side node, 0 elsewhere
    for (int n = 1; n <= 6; ++n) EXPECT_NEAR(s->shape(n, g), n == 3 + g ? 1.0 : 0.0, 1e-15);
    // the shear interpolation reproduces a constant covariant field
    // (gxi, geta): tying values gxi, gxi, gxi, geta, gxi, geta, geta, geta
    const double gxi = 0.3, geta = -0.8;
    const double v[8] = {gxi, gxi, gxi, geta, gxi, geta, geta, geta};
    double a = 0.0, b = 0.0;
    for (int j = 1; j <= 8; ++j) {
      a += s->ap1(1, j, g) * v[j - 1];
      b += s->ap1(2, j, g) * v[j - 1];
    }
    EXPECT_NEAR(a, gxi, 1e-8);
    EXPECT_NEAR(b, geta, 1e-8);
  }
  const ele07* e = s->head.get();
  EXPECT_EQ(e->numel, 5);
  EXPECT_EQ(e->angle, 15.0);
  EXPECT_EQ(e->beta.size(), 9);
  EXPECT_EQ(e->cartd.size(1), 6);
  EXPECT_EQ(e->gamm0.size(), 8);
  EXPECT_FALSE(e->ehist.allocated());
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(e->lnods(i), i);
  // given mid-side nodes keep their places; one at the origin moves
  EXPECT_EQ(npo_db::coord(1, 4), 1.0);
  const ele07* f = e->next.get();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lnods(4), 8);  // six-node sets keep the card's order of mid-sides
  EXPECT_EQ(npo_db::coord(1, 8), 1.2);
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "   Element  Secc            Node Numbers                  angle  "));
  EXPECT_TRUE(tk::has_line(l, "         5    1    10    20    30    40    50    60       15.0000"));
}

TEST_F(SheltSetInput, MidSideNodesOfSixNodeSetsArePlacedOnlyWhenGivenAtTheOrigin) {
  open("NREQS = 0\n1 1 10 20 30 70 80 60\nENDELE\n");
  npo_db::eule0(1, 1) = 0.2;
  npo_db::eule0(1, 2) = 0.4;
  npo_db::eule0(2, 8) = 0.1;
  ASSERT_FALSE(run().stopped);
  // node 7 at the origin goes to the middle of side 1-2, (1, 0, 0); node 8
  // keeps its place off side 2-3
  EXPECT_EQ(npo_db::coord(1, 7), 1.0);
  EXPECT_EQ(npo_db::coord(2, 7), 0.0);
  EXPECT_EQ(npo_db::coord(1, 8), 1.2);
  EXPECT_EQ(npo_db::coord(2, 8), 0.3);
  // node 7 had no angles: the mean of its vertices'; node 8 keeps its own
  EXPECT_DOUBLE_EQ(npo_db::eule0(1, 7), 0.3);
  EXPECT_DOUBLE_EQ(npo_db::euler(1, 7), 0.3);
  EXPECT_EQ(npo_db::eule0(1, 8), 0.0);
  EXPECT_EQ(npo_db::eule0(2, 8), 0.1);
}

TEST_F(SheltSetInput, ThreeShearPointSetWithQuadAndNodalSystems) {
  // mid-sides given on the card in the order 1-2, 2-3, 3-1: nodes 80 (off
  // side 1-2), 50, 60
  open("NREQS = 0, NGAUS = 1, STYPE = 2, QUAD, STABQ = 0.5, EULER, LOCAL = 2\n1 1 10 20 30 80 50 60\nENDELE\n");
  const tk::stop_info st = run();
  ASSERT_FALSE(st.stopped) << st.message;
  const ele07_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ngaus, 1);
  EXPECT_EQ(s->stype, 1);
  EXPECT_EQ(s->nnode, 9);
  EXPECT_EQ(s->ngamm, 3);
  EXPECT_EQ(s->stabq, 0.5);
  EXPECT_EQ(s->locax, 2);
  EXPECT_FALSE(s->posgp.allocated() || s->weigp.allocated() || s->shape.allocated());
  const double c[3][2] = {{-1.0 / 3, -2.0 / 3}, {2.0 / 3, 1.0 / 3}, {-1.0 / 3, 1.0 / 3}};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_DOUBLE_EQ(s->ap1(1, j, 1), c[j - 1][0]);
    EXPECT_DOUBLE_EQ(s->ap1(2, j, 1), c[j - 1][1]);
  }
  const ele07* e = s->head.get();
  EXPECT_FALSE(e->beta.allocated());
  EXPECT_EQ(e->cd.size(), 24);
  // entry j+3 lies opposite vertex j: (50, 60, 80)
  const int want[9] = {1, 2, 3, 5, 6, 8, 0, 0, 0};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(e->lnods(i), want[i - 1]) << i;
  // node 8 is moved onto its side, to the middle of 1-2
  EXPECT_EQ(npo_db::coord(1, 8), 1.0);
  EXPECT_EQ(npo_db::coord(2, 8), 0.0);
  // nodal systems of the mid-side nodes: z the normal +e3, x along the side
  // opposite their vertex (node 5: from vertex 2 to 3; node 8: from 1 to 2)
  const struct {
    int node;
    double x[3];
  } axes[] = {{5, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}}, {6, {0, -1, 0}}, {8, {1, 0, 0}}};
  for (const auto& a : axes) {
    double r[9];
    inrotm(&npo_db::eule0(1, a.node), r);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(r[i], a.x[i], 1e-12) << a.node;
      EXPECT_NEAR(r[6 + i], i == 2 ? 1.0 : 0.0, 1e-12) << a.node;
    }
    EXPECT_EQ(npo_db::euler(1, a.node), npo_db::eule0(1, a.node));
  }
  // vertices carry no rotations: no system is computed for them
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(npo_db::eule0(1, n) + npo_db::eule0(2, n) + npo_db::eule0(3, n), 0.0);
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, "      Quadratic approach for membrane behavior Selected"));
  EXPECT_TRUE(tk::has_line(l, "      Automatic Evaluation of Local Nodal Systems Selected"));
}

TEST_F(SheltSetInput, PlasticSectionsGetTheirArrays) {
  open("NREQS = 0\n1 2 10 20 30 40 50 60\n2 3 10 20 30 40 50 60\n3 1 10 20 30 40 50 60\nENDELE\n");
  const tk::stop_info st = run();
  ASSERT_FALSE(st.stopped) << st.message;
  const ele07* a = find("SHEET")->head.get();
  const ele07* b = a->next.get();
  const ele07* c = b->next.get();
  EXPECT_EQ(a->ehist.size(), 15);
  EXPECT_EQ(a->strap.size(1), 8);
  EXPECT_FALSE(a->stres.allocated());
  EXPECT_EQ(b->strap.size(1), 18);  // 6 x 3 layers
  EXPECT_EQ(b->stres.size(2), 3);
  EXPECT_EQ(b->stres.size(3), 3);
  EXPECT_FALSE(c->ehist.allocated() || c->strap.allocated());
}

TEST_F(SheltSetInput, OptionsAndASecondBlock) {
  open("NREQS = 0, LOCAL = 4, ANGLE = 30\n1 1 10 20 30 40 50 60\nENDELE\n");
  ASSERT_FALSE(run().stopped);
  EXPECT_EQ(find("SHEET")->locax, 3);
  EXPECT_EQ(find("SHEET")->angdf, 30.0);
  const std::vector<std::string> l = deck->listing();
  const int w = tk::line_at(l, "     Error in the definition of local system");
  ASSERT_GE(w, 1);
  EXPECT_EQ(l[std::size_t(w) - 1], "");
  EXPECT_EQ(l[std::size_t(w) + 1], "     Invalid axis:   4 Default value used (3)");

  // a second block of the same name: element cards only
  open("NREQS = 0, STYPE = 3\n1 1 10 20 30 40 50 60\nENDELE\n2 1 20 90 30 40 50 60\nENDELE\n");
  ASSERT_FALSE(run().stopped);
  ASSERT_FALSE(run().stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(find("SHEET")->nelem, 2);
  EXPECT_EQ(find("SHEET")->tail->numel, 2);
  EXPECT_EQ(find("SHEET")->tail->beta.size(), 9);
}

TEST_F(SheltSetInput, BadInputStops) {
  struct row {
    std::string cards, message;
    int ndime = 3, ndofn = 6;
  };
  const std::string card = "1 1 10 20 30 40 50 60\nENDELE\n";
  const row rows[] = {
      {"NREQS = 0, STYPE = 4\n" + card, "INPDA7: STYPE OF A SHELT SET IS 0 TO 3, NOT 4"},
      {"NREQS = 0, STYPE = -1\n" + card, "INPDA7: STYPE OF A SHELT SET IS 0 TO 3, NOT -1"},
      {"NREQS = 0, NGAUS = 2\n" + card, "INPDA7: NGAUS OF A SHELT SET IS 1 OR 3, NOT 2"},
      {"STYPE = 0\n" + card,
       "GETINT: COMPULSORY PARAM. NOT FOUND: NREQS (GAUSS PT FOR STRESS TIME HISTORY) ON THE CARD \"STYPE = 0\""},
      {"NREQS = 0\n1 1 10 20 30 40 50 99\nENDELE\n", "ELMDA7: ELEMENT 1 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 0 40 50 60\nENDELE\n", "ELMDA7: ELEMENT 1 NAMES NODE 0, WHICH DOES NOT EXIST"},
      {"NREQS = 0\n1 1 10 20 30 40 50 1E12\nENDELE\n", "ELMDA7: NUMBER TOO LARGE FOR AN INTEGER"},
      {"NREQS = 0\n1 1 10 20 30 40 50\nENDELE\n", "ELMDA7: ELEMENT 1 HOLDS 7 NUMBERS, AT LEAST 8"},
      // three points an element: point 4 is one of element 2
      {"NREQS = 1\n" + card + "GAUSS_POINTS\n4\n", "INPDA7: REQUESTED GAUSS POINT 4 NAMES ELEMENT 2, WHICH SET"},
      {"NREQS = 0\n1 7 10 20 30 40 50 60\nENDELE\n", "SHELQ:  Invalid Section Number used"},
      {"NREQS = 0\n1 5 10 20 30 40 50 60\nENDELE\n", "SHELQ : Invalid sect. type for SHELQ"},
      {"NREQS = 0, STYPE = 2\n1 3 10 20 30 40 50 60\nENDELE\n", "ELMDA7: Invalid mat.-Shell type com"},
      {"NREQS = 0\n1 4 10 20 30 40 50 60\nENDELE\n",
       "ELMDA7: SECTION 4 HAS 6 LAYERS: A LAYERED SHELT SECTION HAS AT MOST 5"},
      {"NREQS = 0\n" + card, "ELMDA7: SHELT ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)", 2},
      {"NREQS = 0\n" + card, "ELMDA7: SHELT ELEMENTS NEED FIVE DEGREES OF FREEDOM A NODE (NDOFN = 5)", 3, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards, r.ndime, r.ndofn);
    const tk::stop_info st = run();
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(r.message), std::string::npos) << st.message;
  }
  open(card);
  const tk::stop_info st = run("REREAD");
  EXPECT_EQ(st.message, "INPD07: NON-EXISTENT TASK .");
}

namespace {

// Distinct values in every array of the set and its elements, so that a
// reader that puts one item into another's place shows in the dump again.
void fill_distinct(ele07_set& s) {
  double v = 0.5;
  auto fill = [&v](auto& a) {
    for (std::ptrdiff_t i = 0; i < a.size(); ++i) a.data()[i] = (v += 0.25);
  };
  fill(s.ap1);
  fill(s.posgp);
  fill(s.weigp);
  fill(s.shape);
  s.narch = 23;
  s.plstr = 1;
  s.angdf = 7.5;
  s.locax = 2;
  s.gauss = true;
  for (ele07* e = s.head.get(); e; e = e->next.get()) {
    e->angle = (v += 1.0);
    for (auto* a : {&e->dvolu, &e->gamm0, &e->qbar, &e->beta}) fill(*a);
    for (auto* a : {&e->cartd, &e->cd, &e->jacin, &e->stres}) fill(*a);
    for (auto* a : {&e->stra0, &e->strsg, &e->ambda, &e->ehist, &e->strap}) fill(*a);
  }
}

std::vector<std::size_t> record_sizes(const std::string& path) {
  std::vector<std::size_t> sizes;
  for (const tk::results::rec& r : tk::results::records(path)) sizes.push_back(r.size());
  return sizes;
}

void dump_to(const std::string& path, const ele07_set& s) {
  ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  dump07(s);
  fio::close(50);
}

// The set of the dump read back after the driver's three records.
tk::stop_info read_from(const std::string& path, const std::string& name) {
  ele07_db::reset();
  EXPECT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
  for (int k = 0; k < 3; ++k) rrec(51, "TEST");
  const tk::stop_info st = tk::catch_stop([&] { rest07_set(name); });
  fio::close(51);
  return st;
}

}  // namespace

// Record lengths worked out from the layout: S1 6, S2 36, S3 4, S4 56; S5
// 2 ngamm ngaus reals; S6 (ngaus 3) 6 + 3 + 6 x 3 reals; per element E1
// 4 (2 + nnode), E2 1 + ngaus + cartd + 4 ngaus + 6 ngaus + ngamm + 8 ngaus
// + ngamm + 2 ngaus reals (116 six-node, 34 one-point), E3 9, E4 24, E5
// 5 ngaus + strap (3 layers: 18 ngaus; resultants 8 ngaus), E6 5 x 3 x
// ngaus; R1 4 nreqs.
TEST_F(SheltSetInput, RestartRecordsAreReadBackWhole) {
  struct row {
    std::string cards;
    std::vector<std::size_t> sizes;
  };
  const std::vector<std::size_t> head6 = {6, 36, 4, 56, 8 * 48, 8 * 27};
  auto cat = [](std::vector<std::size_t> a, const std::vector<std::size_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const row rows[] = {
      // elastic, layered plastic twice (one section look-up), resultant plastic
      {"NREQS = 2, STYPE = 0\n1 1 10 20 30 40 50 60\n2 3 10 20 30 40 50 60\n3 3 20 90 30 80 50 40\n"
       "4 2 10 20 30 40 50 60\nENDELE\nGAUSS_POINTS\n2 12\n",
       cat(head6, {32, 928, 32, 928, 8 * 69, 8 * 45, 32, 928, 8 * 69, 8 * 45, 32, 928, 8 * 39, 8})},
      {"NREQS = 0, STYPE = 2\n1 2 10 20 30 40 50 60\nENDELE\n", cat(head6, {32, 928, 72, 8 * 39})},
      {"NREQS = 1, NGAUS = 1, STYPE = 1, QUAD\n7 2 10 20 30 40 50 60\n8 1 10 20 30 40 50 60\nENDELE\n"
       "GAUSS_POINTS\n8\n",
       {6, 36, 4, 56, 8 * 6, 44, 8 * 34, 8 * 24, 8 * 13, 44, 8 * 34, 8 * 24, 4}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    ASSERT_FALSE(run().stopped);
    ele07_set* s = find("SHEET");
    ASSERT_NE(s, nullptr);
    fill_distinct(*s);
    const std::string once = deck->dir().file("once.rst"), twice = deck->dir().file("twice.rst");
    dump_to(once, *s);
    EXPECT_EQ(record_sizes(once), r.sizes);
    const int nreqs = s->nreqs;
    const tk::stop_info st = read_from(once, "SHEET");
    ASSERT_FALSE(st.stopped) << st.message;
    const ele07_set* back = find("SHEET");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ngrqs.size(), nreqs);
    EXPECT_EQ(back->ngamm, back->ngaus == 1 ? 3 : 8);
    dump_to(twice, *back);
    EXPECT_EQ(tk::slurp(twice), tk::slurp(once));
  }
}

TEST_F(SheltSetInput, AnEmptySetWritesItsHeaderAndRequestsOnly) {
  open("");
  auto s = std::make_unique<ele07_set>();
  s->sname = "EMPTY";
  s->nreqs = 1;
  s->ngrqs = ivec(1);
  s->ngrqs(1) = 7;
  rule07(*s);
  const std::string once = deck->dir().file("once.rst"), twice = deck->dir().file("twice.rst");
  dump_to(once, *s);
  EXPECT_EQ(record_sizes(once), (std::vector<std::size_t>{6, 36, 4, 56, 8 * 48, 8 * 27, 4}));
  ASSERT_FALSE(read_from(once, "EMPTY").stopped);
  const ele07_set* back = find("EMPTY");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->head, nullptr);
  EXPECT_EQ(back->nelem, 0);
  dump_to(twice, *back);
  EXPECT_EQ(tk::slurp(twice), tk::slurp(once));
}

// A damaged value of the set header or an element stops the read before
// it sizes anything; the header data starts at byte 74 of the file (after
// S1 to S3 framed and the length of S4).
TEST_F(SheltSetInput, ADamagedRestartSetStopsItsRead) {
  struct row {
    std::size_t at;  // byte of the int32 changed
    int value;
    int npoin;
    std::string message;
  };
  const row rows[] = {
      {74 + 16, 2, 9, "REST07: THE RESTART FILE IS DAMAGED: NGAUS OTHER THAN 1 AND 3 IN RECORD S4 OF THE SHELT SET SHEET"},
      {74 + 12, 4, 9, "STYPE 4 IN RECORD S4 OF THE SHELT SET SHEET IS NOT IN 0 TO 3"},
      {74 + 48, 9, 9, "A NODE COUNT OTHER THAN 6, OR 9 WITH ONE POINT IN RECORD S4"},
      {74 + 52, 0, 9, "LOCAL AXIS 0 IN RECORD S4"},
      {74, -1, 9, "ELEMENT COUNT -1 IN RECORD S4"},
      {74 + 4, -3, 9, "REQUEST COUNT -3 IN RECORD S4"},
      // one element more than the file holds meets the request record
      {74, 3, 9, "RECORD E1 OF ELEMENT 3 OF THE SHELT SET SHEET"},
      {0, 0, 8, "NODE 9 IN RECORD E1 OF ELEMENT 2 OF THE SHELT SET SHEET IS NOT IN 1 TO 8"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    // a stop closes the run log: every row opens its own
    open("NREQS = 1, STYPE = 0\n1 3 10 20 30 40 50 60\n2 1 20 90 30 80 50 40\nENDELE\nGAUSS_POINTS\n2\n");
    ASSERT_FALSE(run().stopped);
    const std::string good = deck->dir().file("good.rst");
    dump_to(good, *find("SHEET"));
    std::string b = tk::slurp(good);
    if (r.at) std::memcpy(b.data() + r.at, &r.value, 4);
    const std::string bad = deck->dir().file("bad.rst");
    tk::spit(bad, b);
    ctrl_db::npoin = r.npoin;
    const tk::stop_info st = read_from(bad, "SHEET");
    EXPECT_TRUE(st.stopped);
    EXPECT_NE(st.message.find(r.message), std::string::npos) << st.message;
  }
}

namespace {

// The cards of `write` on unit 10, line by line.
std::vector<std::string> card_lines(const std::string& path, const std::function<void()>& write) {
  EXPECT_EQ(fio::open(10, path, {.f = fio::form::formatted, .st = fio::status::replace}), 0);
  write();
  fio::close(10);
  std::vector<std::string> lines;
  std::istringstream in(tk::slurp(path));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Six-node set SHEET (ANGLE 30): element 5 on the layered plastic section 3
// (angle 12.5), 6 on the resultant plastic section 2, 8 on the elastic
// section 1; one-point QUAD set QSET (STYPE 1, STABQ 2.5): element 7.
const std::string two_sets = "NREQS = 0, ANGLE = 30\n5 3 10 20 30 40 50 60 12.5\n6 2 20 90 30 80 50 40\n"
                             "8 1 10 20 30 40 50 60\nENDELE\n"
                             "NREQS = 0, NGAUS = 1, STYPE = 1, QUAD, STABQ = 2.5\n7 1 10 20 30 40 50 60\nENDELE\n";

// ehist(i, g) = i and strap(r, g) = r at every point.
void simple_history(ele07_set& s) {
  for (ele07* e = s.head.get(); e; e = e->next.get()) {
    if (!e->ehist.allocated()) continue;
    for (int g = 1; g <= s.ngaus; ++g) {
      for (int i = 1; i <= 5; ++i) e->ehist(i, g) = i;
      for (int r = 1; r <= e->strap.size(1); ++r) e->strap(r, g) = r;
    }
  }
}

void write_binary(const std::string& path, const ele07_set& s, int itask) {
  ASSERT_EQ(fio::open(46, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
  expo07(s, false, itask);
  fio::close(46);
}

// The file on the import unit with its first record taken, as the import
// driver leaves it.
void open_import(const std::string& path, bool inter, bool overw) {
  ASSERT_EQ(fio::open(71, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  ASSERT_EQ(fio::skip_record(71), 0);
  gvar_db::fimpo = 71;
  gvar_db::inter = inter;
  gvar_db::overw = overw;
  gvar_db::renum = gvar_db::seque = false;
  gvar_db::lab1 = 0;
  for (int k = 1; k <= 3; ++k) mat_dba::snn(1, k) = mat_dba::snn(2, k) = k;
}

}  // namespace

TEST_F(SheltSetInput, SetDefinitionAndGaussValueCards) {
  open(two_sets);
  ASSERT_FALSE(run("INPUT", "SHEET").stopped);
  ASSERT_FALSE(run("INPUT", "QSET").stopped);
  ele07_set& s = *find("SHEET");
  simple_history(s);
  const std::vector<std::string> defs = card_lines(deck->dir().file("defs.txt"), [&] {
    expo07(*find("QSET"), true, 0);
    expo07(s, true, 0);
  });
  const std::vector<std::string> want = {
      "  ELS_NAME:QSET  ELM_TYPE: SHELT  NELEM:      1",
      "          NREQS = 0   ANGLE:   0.0000E+00 NGAUS =    1 stype =    1 /",
      "          QUAD0   STABQ=   0.2500E+01",
      // the card's order, which reads back to the same element
      "      7  1        10     20     30     40     50     60  0.0000E+00",
      "  ELS_NAME:SHEET  ELM_TYPE: SHELT  NELEM:      3",
      "          NREQS = 0   ANGLE:   0.3000E+02 NGAUS =    3 stype =    0 /",
      "              0   STABQ=   0.1000E+01",
      "      5  3        10     20     30     40     50     60  0.1250E+02",
      "      6  2        20     90     30     80     50     40  0.0000E+00",
      "      8  1        10     20     30     40     50     60  0.0000E+00",
  };
  EXPECT_EQ(defs, want);

  const std::vector<std::string> gauss = card_lines(deck->dir().file("gauss.txt"), [&] { expo07(s, true, 1); });
  const std::string h = "  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01";
  std::vector<std::string> g_want = {"GAUSS_VALUES", "         5"};
  for (const char* g : {"    1", "    2", "    3"}) {
    g_want.push_back(g + h);
    g_want.push_back("    1  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01");
    g_want.push_back("    2  0.7000E+01  0.8000E+01  0.9000E+01  0.1000E+02  0.1100E+02  0.1200E+02");
    g_want.push_back("    3  0.1300E+02  0.1400E+02  0.1500E+02  0.1600E+02  0.1700E+02  0.1800E+02");
  }
  g_want.push_back("         6");
  for (const char* g : {"    1", "    2", "    3"}) {
    g_want.push_back(g + h);
    g_want.push_back(std::string(g) + "  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01 /");
    g_want.push_back("       0.7000E+01  0.8000E+01");  // inside column 88
  }
  g_want.push_back("END_GAUSS_VALUES");  // the elastic element 8 has no history
  EXPECT_EQ(gauss, g_want);
  for (const std::string& l : gauss) EXPECT_LE(l.size(), 88u) << l;  // the columns a card reader reads
}

// Record lengths: S1 4 + 30, S2 4 x 4 + 2 x 8, E1 4 (2 + nnode) + 8, E2 4,
// E3 5 ngaus reals, E4 18 ngaus (three layers) or 8 ngaus reals.
TEST_F(SheltSetInput, BinaryRecordsOfBothFormulations) {
  open(two_sets);
  ASSERT_FALSE(run("INPUT", "SHEET").stopped);
  ASSERT_FALSE(run("INPUT", "QSET").stopped);
  simple_history(*find("SHEET"));
  simple_history(*find("QSET"));
  const std::string path = deck->dir().file("x.bin");
  write_binary(path, *find("SHEET"), 0);
  EXPECT_EQ(record_sizes(path), (std::vector<std::size_t>{34, 32, 40, 40, 40}));
  write_binary(path, *find("SHEET"), 1);
  EXPECT_EQ(record_sizes(path), (std::vector<std::size_t>{34, 32, 40, 4, 120, 432, 40, 4, 120, 192, 40, 4}));
  std::vector<tk::results::rec> r = tk::results::records(path);
  EXPECT_EQ(r[0].i4(), 73);
  EXPECT_EQ(r[0].s(30), "SHEET" + std::string(25, ' '));
  EXPECT_EQ(r[1].i4(), 3);  // nelem, nnode, ngaus, stype, angdf, stabq
  EXPECT_EQ(r[1].i4(), 6);
  EXPECT_EQ(r[1].i4(), 3);
  EXPECT_EQ(r[1].i4(), 0);
  EXPECT_EQ(r[1].r8(), 30.0);
  EXPECT_EQ(r[1].r8(), 1.0);
  const int e1[8] = {5, 3, 10, 20, 30, 40, 50, 60};
  for (int v : e1) EXPECT_EQ(r[2].i4(), v);
  EXPECT_EQ(r[2].r8(), 12.5);
  EXPECT_EQ(r[3].i4(), 1);
  EXPECT_EQ(r[11].i4(), 0);  // the elastic element
  // QUAD: the neighbour entries, 0 before the neighbour search
  write_binary(path, *find("QSET"), 1);
  EXPECT_EQ(record_sizes(path), (std::vector<std::size_t>{34, 32, 52, 4}));  // an elastic element
  r = tk::results::records(path);
  EXPECT_EQ(r[0].i4(), 71);
  const int q1[11] = {7, 1, 10, 20, 30, 50, 60, 40, 0, 0, 0};
  for (int v : q1) EXPECT_EQ(r[2].i4(), v);
}

TEST_F(SheltSetInput, AnImportedSetGetsTheHistoryAndItsGeometryAtTheNextSetUp) {
  open(two_sets);
  ASSERT_FALSE(run("INPUT", "SHEET").stopped);
  ele07_set& s = *find("SHEET");
  fill_distinct(s);
  const std::string path = deck->dir().file("x.bin");
  write_binary(path, s, 1);
  open_import(path, true, false);
  const tk::stop_info st = run("IMPORT", "COPY");
  fio::close(71);
  ASSERT_FALSE(st.stopped) << st.message;
  ele07_set& c = *find("COPY");
  EXPECT_EQ(c.nelem, 3);
  EXPECT_EQ(c.angdf, 7.5);
  EXPECT_EQ(c.locax, 3);
  EXPECT_FALSE(c.gauss);
  auto all_zero = [](const auto& a) {
    for (std::ptrdiff_t i = 0; i < a.size(); ++i)
      if (a.data()[i] != 0.0) return false;
    return true;
  };
  const ele07* a = s.head.get();
  for (const ele07* b = c.head.get(); b; b = b->next.get(), a = a->next.get()) {
    SCOPED_TRACE(b->numel);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b->numel, a->numel);
    EXPECT_EQ(b->matno, a->matno);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(b->lnods(i), a->lnods(i));
    EXPECT_EQ(b->angle, a->angle);
    EXPECT_EQ(b->ehist.allocated(), a->ehist.allocated());
    for (std::ptrdiff_t i = 0; i < a->ehist.size(); ++i) EXPECT_EQ(b->ehist.data()[i], a->ehist.data()[i]);
    ASSERT_EQ(b->strap.size(), a->strap.size());
    for (std::ptrdiff_t i = 0; i < a->strap.size(); ++i) EXPECT_EQ(b->strap.data()[i], a->strap.data()[i]);
    EXPECT_EQ(b->stres.size(), a->stres.size());
    EXPECT_TRUE(all_zero(b->stres) && all_zero(b->qbar) && all_zero(b->strsg) && all_zero(b->dvolu));
  }
  // the geometry at the first set-up: elements 5 and 8 lie on the right
  // triangle with legs of 2, a third of its area at each point
  int istop = 0;
  gauss7(c.stype, npo_db::coord, npo_db::eule0, istop, c.ngaus, c.head.get(), c.gauss, c.angdf, c.locax, c.posgp,
         c.shape, c.weigp);
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(c.gauss);
  for (const ele07* y = c.head.get(); y; y = y->next.get())
    for (int g = 1; g <= 3; ++g) {
      if (y->numel == 6) EXPECT_GT(y->dvolu(g), 0.0);
      else EXPECT_NEAR(y->dvolu(g), 2.0 / 3.0, 1e-14) << y->numel;
    }

  // without the history: the plastic arrays all zero
  write_binary(path, s, 0);
  open_import(path, false, false);
  ASSERT_FALSE(run("IMPORT", "BARE").stopped);
  fio::close(71);
  const ele07* b = find("BARE")->head.get();
  EXPECT_TRUE(b->ehist.allocated() && all_zero(b->ehist) && all_zero(b->strap) && all_zero(b->stres));
}

// One element; section 3 of the file maps to the model's section 2 (the
// pair (3, 2)). The model's labels ascend with its internal numbers.
TEST_F(SheltSetInput, ImportedLabelsAndSectionsFollowTheImportTables) {
  struct row {
    bool seque;
    int lab1;
    std::vector<int> file_labels, model_labels, mapped;
  };
  const row rows[] = {
      // FROM 1001 over nodset 12, 13, 14, 15, 10, 16: label 10 at position 5 becomes 1005
      {true, 1000, {10, 12, 13, 14, 15, 16}, {1001, 1002, 1003, 1004, 1005, 1006},
       {1005, 1001, 1002, 1003, 1004, 1006}},
      // ADD 1000: label 12 becomes 1012
      {false, 1000, {12, 20, 30, 40, 50, 60}, {1012, 1020, 1030, 1040, 1050, 1060},
       {1012, 1020, 1030, 1040, 1050, 1060}},
  };
  for (const row& r : rows) {
    open("NREQS = 0\n5 3 10 20 30 40 50 60\nENDELE\n");
    ASSERT_FALSE(run("INPUT", "SHEET").stopped);
    ele07_set& s = *find("SHEET");
    for (int n = 1; n <= 6; ++n) npo_db::label(n) = r.file_labels[std::size_t(n - 1)];
    const std::string path = deck->dir().file("x.bin");
    write_binary(path, s, 0);
    for (int n = 1; n <= 6; ++n) npo_db::label(n) = r.model_labels[std::size_t(n - 1)];
    for (int n = 7; n <= 9; ++n) npo_db::label(n) = 2000 + n;
    meshmo_db::numpo = 6;
    meshmo_db::nodset = ivec(6);
    const int order[6] = {12, 13, 14, 15, 10, 16};
    for (int k = 1; k <= 6; ++k) meshmo_db::nodset(k) = order[k - 1];
    open_import(path, false, false);
    gvar_db::renum = true;
    gvar_db::seque = r.seque;
    gvar_db::lab1 = r.lab1;
    mat_dba::snn(2, 3) = 2;
    const tk::stop_info st = run("IMPORT", "COPY");
    fio::close(71);
    ASSERT_FALSE(st.stopped) << st.message;
    const ele07* e = find("COPY")->head.get();
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(npo_db::label(e->lnods(i)), r.mapped[std::size_t(i - 1)]) << i;
    EXPECT_EQ(mat_dba::psecs(e->matno).p->secno, 2);
    EXPECT_EQ(e->strap.size(1), 8);  // the resultant section's layout
    EXPECT_EQ(e->stres.size(), 0);
  }
}

// Over an existing set whose elements were reordered: the history goes by
// position, with a run-log line for each label that differs.
TEST_F(SheltSetInput, AnOverwriteGoesByPosition) {
  open("NREQS = 0\n5 2 10 20 30 40 50 60\n6 2 20 90 30 80 50 40\n7 2 10 20 30 40 50 60\nENDELE\n");
  ASSERT_FALSE(run("INPUT", "SHEET").stopped);
  ele07_set& s = *find("SHEET");
  simple_history(s);
  const std::string path = deck->dir().file("x.bin");
  write_binary(path, s, 1);
  // the model's set: 6 and 5 swapped, no history yet, stresses left over
  ele07* e = s.head.get();
  e->numel = 6;
  e->next->numel = 5;
  for (ele07* x = e; x; x = x->next.get()) {
    x->ehist.resize_fill(0.0, 5, 3);
    x->strap.resize_fill(0.0, 8, 3);
    x->strsg(1, 1) = 4.0;
    x->qbar(2) = 3.0;
  }
  open_import(path, true, true);
  const tk::stop_info st = run("IMPORT", "SHEET");
  fio::close(71);
  ASSERT_FALSE(st.stopped) << st.message;
  const std::string log = deck->run_log();
  EXPECT_NE(log.find(" import set element label changed from      6 to      5\n"
                     " import set element label changed from      5 to      6\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("changed from      7"), std::string::npos);
  for (ele07* x = e; x; x = x->next.get()) {
    EXPECT_EQ(x->ehist(4, 2), 4.0);
    EXPECT_EQ(x->strap(8, 3), 8.0);
    EXPECT_EQ(x->strsg(1, 1), 0.0);
    EXPECT_EQ(x->qbar(2), 0.0);
  }

  // an element whose arrays do not have the file's sizes, and a set that is not there
  e->strap.resize_fill(0.0, 18, 3);
  open_import(path, true, true);
  tk::stop_info bad = run("IMPORT", "SHEET");
  fio::close(71);
  EXPECT_NE(bad.message.find("IMPO07: SET SHEET, ELEMENT 6: THE STRAP RECORD HOLDS 24 VALUES, THE ELEMENT 54"),
            std::string::npos)
      << bad.message;
  const std::string bytes = tk::slurp(path);
  open("");  // the stop closed the run log
  const std::string again = deck->dir().file("x.bin");
  tk::spit(again, bytes);
  open_import(again, true, true);
  bad = run("IMPORT", "OTHER");
  fio::close(71);
  EXPECT_EQ(bad.message, " Old set to overwrite does not exist");
}
