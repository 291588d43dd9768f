// HEAT2 sets: capacities, residuals and critical steps of single elements
// worked out by hand (plane and axisymmetric), the geometry checks of
// GAUSSC and of the computations, the input and its stops, and the
// set-level tasks (activation, mesh records, relabelling, restart section).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ele21/ele21_db.h"
#include "ele21/elem21.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele21_db;
namespace tk = vosk::testkit;

namespace {

constexpr double twopi = 6.283185307179586;  // the value of the HEAT2 integrals

// Nodes labelled 10, 20, ... at the points, node n with equation n unless
// its code is given.
void plane_nodes(const std::vector<std::array<double, 2>>& x, const std::vector<int>& codes = {}) {
  const int n = int(x.size());
  ctrl_db::npoin = n;
  ctrl_db::ndime = 2;
  ctrl_db::ndofn = 2;
  ctrl_db::neqt = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(2, n);
  npo_db::iftmp = imat(1, n);
  npo_db::tempe = rmat(1, n);
  npo_db::tempe.fill(0.0);
  npo_db::tmass = rvec(n);
  npo_db::tmass.fill(0.0);
  npo_db::tresi = rvec(n);
  npo_db::tresi.fill(0.0);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = 10 * i;
    for (int j = 1; j <= 2; ++j) npo_db::coord(j, i) = x[std::size_t(i - 1)][std::size_t(j - 1)];
    npo_db::iftmp(1, i) = codes.empty() ? i : codes[std::size_t(i - 1)];
  }
  npo_db::coora = npo_db::coord;
}

// A set of section 1 over the given elements (internal node numbers), its
// rule made by GAUSSC.
ele21_set& plane_set(int nnode, int ngaus, const std::vector<std::vector<int>>& elems, double hgs = 0.0,
                     int ntype = 1) {
  auto s = std::make_unique<ele21_set>();
  s->sname = "PLANE";
  s->nelem = int(elems.size());
  s->nnode = nnode;
  s->ngaus = ngaus;
  s->hgs = hgs;
  poin21(s->nelem, 0, ngaus, nnode, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv);
  for (int e = 1; e <= s->nelem; ++e) {
    s->matno(e) = 1;
    for (int a = 1; a <= nnode; ++a) s->lnods(a, e) = elems[std::size_t(e - 1)][std::size_t(a - 1)];
  }
  ele21_set& r = *s;
  add_ele21(std::move(s), head, tail);
  int istop = 0;
  gaus21(r, npo_db::coora, ntype, istop);
  EXPECT_EQ(istop, 0);
  return r;
}

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

// Capacities rho c int N_i dV, residuals of a uniform temperature with and
// without a source (-q int N_i dV), by hand: a one-point right triangle
// (legs 2 and 3, area 3), a rectangle 2 x 3 with 2 x 2 points, the same
// rectangle in axisymmetry from r = 1 to 3, where int N_i r dA is
// (5/3) x 3/2 on the inner nodes and (7/3) x 3/2 on the outer ones.
TEST(Heat2, CapacitiesAndSourcesByHand) {
  const double rho = 2.0, c = 3.0, k = 5.0, q = 4.0;
  struct row {
    const char* what;
    std::vector<std::array<double, 2>> x;
    int nnode, ngaus, ntype;
    std::vector<double> integral;  // int N_i dV of each node
  };
  const double axi_in = twopi * 5.0 / 3.0 * 1.5, axi_out = twopi * 7.0 / 3.0 * 1.5;
  const row rows[] = {
      {"triangle", {{0, 0}, {2, 0}, {0, 3}}, 3, 1, 1, {1.0, 1.0, 1.0}},
      {"rectangle", {{0, 0}, {2, 0}, {2, 3}, {0, 3}}, 4, 2, 1, {1.5, 1.5, 1.5, 1.5}},
      {"axisymmetric rectangle", {{1, 0}, {3, 0}, {3, 3}, {1, 3}}, 4, 2, 3, {axi_in, axi_out, axi_out, axi_in}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::reset_all();
    tk::add_heat_section(1, rho, c, k);
    plane_nodes(r.x);
    std::vector<int> nodes;
    for (int n = 1; n <= r.nnode; ++n) nodes.push_back(n);
    ele21_set& s = plane_set(r.nnode, r.ngaus, {nodes}, q, r.ntype);
    luma21(s, r.ntype, npo_db::coora, npo_db::iftmp, npo_db::tmass);
    npo_db::tempe.fill(7.0);
    heat21(s, r.ntype, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
    for (int n = 1; n <= r.nnode; ++n) {
      const double v = r.integral[std::size_t(n - 1)];
      EXPECT_NEAR(npo_db::tmass(n), rho * c * v, 1e-13 * rho * c * v) << n;
      EXPECT_NEAR(npo_db::tresi(n), -q * v, 1e-12 * q * v) << n;
    }
    // without a source a uniform temperature conducts nothing
    s.hgs = 0.0;
    npo_db::tresi.fill(0.0);
    heat21(s, r.ntype, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
    for (int n = 1; n <= r.nnode; ++n) EXPECT_NEAR(npo_db::tresi(n), 0.0, 1e-12) << n;
  }
}

// A temperature 1 + g x over a rectangle a x b conducts k g b from the
// nodes at x = a to those at x = 0; fixed and prescribed nodes get nothing.
TEST(Heat2, LinearTemperatureAndCodedNodes) {
  tk::reset_all();
  const double k = 5.0, g = 2.5, a = 0.4, b = 0.7;
  tk::add_heat_section(1, 1.0, 1.0, k);
  plane_nodes({{0, 0}, {a, 0}, {a, b}, {0, b}});
  for (int ngaus : {1, 2}) {
    head.reset();
    tail = nullptr;
    ele21_set& s = plane_set(4, ngaus, {{1, 2, 3, 4}});
    for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = 1.0 + g * npo_db::coora(1, n);
    npo_db::tresi.fill(0.0);
    heat21(s, 1, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
    EXPECT_NEAR(npo_db::tresi(1) + npo_db::tresi(4), -k * g * b, 1e-13) << ngaus;
    EXPECT_NEAR(npo_db::tresi(2) + npo_db::tresi(3), k * g * b, 1e-13) << ngaus;
  }
  tk::reset_all();
  tk::add_heat_section(1, 1.0, 1.0, k);
  plane_nodes({{0, 0}, {a, 0}, {a, b}, {0, b}}, {1, 0, -3, -10000002});
  ele21_set& s = plane_set(4, 2, {{1, 2, 3, 4}}, 8.0);
  npo_db::tmass = rvec(1);
  npo_db::tmass.fill(0.0);
  npo_db::tresi = rvec(1);
  npo_db::tresi.fill(0.0);
  luma21(s, 1, npo_db::coora, npo_db::iftmp, npo_db::tmass);
  heat21(s, 1, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
  EXPECT_NEAR(npo_db::tmass(1), a * b / 4.0, 1e-15);
  EXPECT_NEAR(npo_db::tresi(1), -8.0 * a * b / 4.0, 1e-14);
}

// Quadrilaterals: 0.5 L^2 rho c / k with L the shortest edge of positive
// length, or the stability limit 2 / lambda_max of their lumped system
// where that is smaller; triangles: their stability limit, 2 h^2 / 9 rho c
// / k for a right triangle of legs h and a^2 / 3 rho c / k for an
// equilateral one of side a; no conductivity, no limit. The limits of the
// quadrilaterals were worked out apart (the eigenvalues of the element's
// 2 x 2-point capacities and conduction, by a small script): a plane
// rectangle's is its edge step; a rhombus of side a and angle theta has a^2
// (1 - cos theta) / 2 rho c / k; the unit square on the axis of an
// axisymmetric model 4/9 rho c / k; a collapsed edge (two nodes at one
// point) 0.0959..., or 0.6170... when the element names one node twice,
// for the right triangle of legs 2 and 1.5 whose shortest edge gives 1.125;
// a quadrilateral with one short edge keeps its edge step, below its
// limit.
TEST(Heat2, CriticalSteps) {
  const double rho = 2.0, c = 3.0, k = 5.0, rck = rho * c / k;
  struct row {
    const char* what;
    std::vector<std::array<double, 2>> x;
    double expected;
    std::vector<int> lnods = {};  // 1, 2, ... when empty
    int ntype = 1;
  };
  const double s3 = std::sqrt(3.0), h2 = std::sqrt(0.5);
  const row rows[] = {
      {"rectangle", {{0, 0}, {2, 0}, {2, 0.5}, {0, 0.5}}, 0.5 * 0.25 * rck},
      {"rhombus of 60 degrees", {{0, 0}, {0.5, 0}, {0.75, 0.25 * s3}, {0.25, 0.25 * s3}}, 0.25 * 0.5 * 0.5 * rck},
      {"rhombus of 45 degrees", {{0, 0}, {1, 0}, {1 + h2, h2}, {h2, h2}}, (1.0 - h2) / 2.0 * rck},
      {"square on the axis", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 4.0 / 9.0 * rck, {}, 3},
      {"one short edge", {{0, 0}, {1, 0}, {1, 0.1}, {0, 1}}, 0.5 * 0.01 * rck},
      {"collapsed edge", {{0, 0}, {2, 0}, {2, 0}, {0, 1.5}}, 0.09593304699873718 * rck},  // edges 2, 0, 2.5, 1.5
      {"node named twice", {{0, 0}, {2, 0}, {0, 1.5}}, 0.6170864450305663 * rck, {1, 2, 2, 3}},
      {"right triangle", {{0, 0}, {0.5, 0}, {0, 0.5}}, 2.0 * 0.25 / 9.0 * rck},
      {"equilateral triangle", {{0, 0}, {0.6, 0}, {0.3, 0.3 * s3}}, 0.36 / 3.0 * rck},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::reset_all();
    tk::add_heat_section(1, rho, c, k);
    plane_nodes(r.x);
    const int nnode = r.lnods.empty() ? int(r.x.size()) : int(r.lnods.size());
    auto s = std::make_unique<ele21_set>();
    s->nelem = 1;
    s->nnode = nnode;
    s->ngaus = nnode == 4 ? 2 : 1;
    poin21(1, 0, s->ngaus, nnode, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv);
    rule21(*s);
    s->matno(1) = 1;
    for (int a = 1; a <= nnode; ++a) s->lnods(a, 1) = r.lnods.empty() ? a : r.lnods[std::size_t(a - 1)];
    double dt = 1e30;
    code21(*s, r.ntype, npo_db::coora, 2, dt);
    EXPECT_NEAR(dt, r.expected, 1e-14 * r.expected);
    double small = r.expected / 2.0;  // only ever lowered
    code21(*s, r.ntype, npo_db::coora, 2, small);
    EXPECT_EQ(small, r.expected / 2.0);
  }
  tk::reset_all();
  tk::add_heat_section(1, rho, c, 0.0);
  plane_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ele21_set& s = plane_set(4, 2, {{1, 2, 3, 4}});
  double dt = 1e30;
  code21(s, 1, npo_db::coora, 2, dt);
  EXPECT_EQ(dt, 1e30);
}

// GAUSSC reports a clockwise quadrilateral at every point and raises the
// flag; in axisymmetry an edge on the axis passes and a node at x = -0.001
// stops with the run-log text. A non-positive Jacobian stops the capacities
// and the residual, a radius of at most 1e-5 the residual.
TEST(Heat2, GeometryChecks) {
  {
    tk::card_deck deck("");
    tk::add_heat_section(1, 1.0, 1.0, 1.0);
    plane_nodes({{0, 0}, {0, 1}, {1, 1}, {1, 0}});  // clockwise
    ele21_set& s = plane_set(4, 2, {});
    s.nelem = 1;
    poin21(1, 0, 2, 4, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
    s.matno(1) = 1;
    for (int a = 1; a <= 4; ++a) s.lnods(a, 1) = a;
    int istop = 0;
    const ivec nelms(28);
    elem21(etask::GAUSSC, nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr);
    EXPECT_EQ(istop, 1);
    const std::vector<std::string> l = deck.listing();
    EXPECT_EQ(std::count(l.begin(), l.end(), "  PROGRAM halted in SUBROUTINE jacob3"), 4);
    tk::stop_info st = tk::catch_stop([&] { luma21(s, 1, npo_db::coora, npo_db::iftmp, npo_db::tmass); });
    EXPECT_EQ(st.message, "LUMA21: ZERO OR NEGATIVE AREA IN ELEMENT 1 OF HEAT2 SET PLANE");
  }
  {
    tk::card_deck deck("");
    tk::add_heat_section(1, 1.0, 1.0, 1.0);
    plane_nodes({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    ele21_set& s = plane_set(4, 2, {});
    s.nelem = 1;
    poin21(1, 0, 2, 4, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv);
    s.matno(1) = 1;
    for (int a = 1; a <= 4; ++a) s.lnods(a, 1) = a;
    rule21(s);
    const tk::stop_info st =
        tk::catch_stop([&] { heat21(s, 1, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
    EXPECT_EQ(st.message, "HEAT21: ZERO OR NEGATIVE AREA IN ELEMENT 1 OF HEAT2 SET PLANE");
  }
  {
    tk::card_deck deck("");
    tk::add_heat_section(1, 1.0, 1.0, 1.0);
    plane_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}});  // the edge 4-1 on the axis
    ele21_set& s = plane_set(4, 2, {{1, 2, 3, 4}}, 0.0, 3);
    npo_db::tempe.fill(3.0);
    const tk::stop_info st =
        tk::catch_stop([&] { heat21(s, 3, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
    EXPECT_FALSE(st.stopped) << st.message;
  }
  {
    tk::card_deck deck("");
    tk::add_heat_section(1, 1.0, 1.0, 1.0);
    plane_nodes({{-0.001, 0}, {1, 0}, {1, 1}, {0, 1}});
    auto s = std::make_unique<ele21_set>();
    s->nelem = 1;
    poin21(1, 0, 2, 4, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv);
    s->matno(1) = 1;
    for (int a = 1; a <= 4; ++a) s->lnods(a, 1) = a;
    int istop = 0;
    const tk::stop_info st = tk::catch_stop([&] { gaus21(*s, npo_db::coora, 3, istop); });
    EXPECT_EQ(st.message, "GAUS21: negative coord. r detected");
    const std::string log = deck.run_log();
    EXPECT_NE(log.find("For axisymmetric problems all X1 (r) coordinates must be possitive \n"
                       " ELEMENT      1\n"
                       "  -0.100000E-02   0.000000E+00\n"),
              std::string::npos)
        << log;
  }
  {
    tk::card_deck deck("");
    tk::add_heat_section(1, 1.0, 1.0, 1.0);
    plane_nodes({{0, 0}, {1e-6, 0}, {1e-6, 1}, {0, 1}});
    ele21_set& s = plane_set(4, 2, {{1, 2, 3, 4}}, 0.0, 3);
    const tk::stop_info st =
        tk::catch_stop([&] { heat21(s, 3, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
    EXPECT_EQ(st.message, "ZERO RADIUS ENCOUNTERED IN ELEMENT NO.    1");
    EXPECT_NE(st.screen.find(" **ERROR**  ZERO RADIUS ENCOUNTERED IN ELEMENT NO.    1"), std::string::npos);
  }
}

namespace {

// Two unit squares side by side (nodes 10 .. 60) for the card tests; section
// 1 a heat section, 2 a shell section, 3 a type-1 material, 4 without
// density.
void card_model() {
  plane_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}});
  tk::add_heat_section(1, 2.0, 3.0, 5.0);
  tk::add_heat_section(2, 2.0, 3.0, 5.0, 3, 12);
  tk::add_heat_section(3, 2.0, 3.0, 5.0, 1);
  tk::add_heat_section(4, 0.0, 3.0, 5.0);
}

}  // namespace

TEST(Heat2Input, DefaultsCardsInAnyOrderAndTriangles) {
  tk::card_deck deck("HGS=2.5\n 2 1 20 50 60 30\n 1 1 10 20 30 40\nEND_ELEMENTS\nNEXT CARD\n");
  card_model();
  int nelms = 0;
  const tk::stop_info st = tk::catch_stop([&] { inpd21("INPUT", 2, 2, 2, nelms, 1, "STRIP"); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  ASSERT_TRUE(head);
  const ele21_set& s = *head;
  EXPECT_EQ(s.sname, "STRIP");
  EXPECT_EQ(s.nnode, 4);
  EXPECT_EQ(s.ngaus, 2);
  EXPECT_EQ(s.nreqs, 0);
  EXPECT_EQ(s.hgs, 2.5);
  EXPECT_EQ(s.lcur, 0);
  const int first[4] = {1, 2, 3, 4}, second[4] = {2, 5, 6, 3};
  for (int a = 1; a <= 4; ++a) {
    EXPECT_EQ(s.lnods(a, 1), first[a - 1]);
    EXPECT_EQ(s.lnods(a, 2), second[a - 1]);
  }
  c_input::listen("TEST");  // the closing card has been read
  EXPECT_TRUE(c_input::exists("NEXT"));
  const std::vector<std::string> l = deck.listing();
  // the echo follows the input order, with the labels as read
  const auto at = std::find(l.begin(), l.end(), "      Element   Property      Node Numbers");
  ASSERT_NE(at, l.end());
  ASSERT_LT(at + 2, l.end());
  EXPECT_EQ(*(at + 1), "          2        1         20   50   60   30");
  EXPECT_EQ(*(at + 2), "          1        1         10   20   30   40");

  tk::card_deck tri("NNODE=3\n 1 1 10 20 30\nEND_ELEMENTS\n");
  card_model();
  ASSERT_FALSE(tk::catch_stop([&] { inpd21("INPUT", 2, 2, 1, nelms, 0, "TRI"); }).stopped);
  EXPECT_EQ(head->nnode, 3);
  EXPECT_EQ(head->ngaus, 1);

  tk::card_deck none("NNODE=4\nEND_ELEMENTS\nNEXT\n");
  card_model();
  ASSERT_FALSE(tk::catch_stop([&] { inpd21("INPUT", 2, 2, 0, nelms, 0, "EMPTY"); }).stopped);
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXT"));
}

TEST(Heat2Input, BadInputStops) {
  struct row {
    std::string cards;
    int nelem;
    std::string message;
  };
  const std::string one = " 1 1 10 20 30 40\n";
  const std::vector<row> rows = {
      {"NNODE=5\n", 1, "INPD21: NNODE MUST BE 3 OR 4 IN HEAT2 SET BAD"},
      {"NGAUS=3\n", 1, "INPD21: NGAUS MUST BE 1 OR 2 FOR QUADRILATERALS IN HEAT2 SET BAD"},
      {"NNODE=3, NGAUS=2\n", 1, "INPD21: NGAUS MUST BE 1 FOR TRIANGLES IN HEAT2 SET BAD"},
      {"NNODE=4\n 0 1 10 20 30 40\n", 1, "ELMD21: ELEMENT NUMBER 0 OUT OF RANGE IN HEAT2 SET BAD"},
      {"NNODE=4\n 2 1 10 20 30 40\n", 1, "ELMD21: ELEMENT NUMBER 2 OUT OF RANGE IN HEAT2 SET BAD"},
      {"NNODE=4\n" + one + one, 2, "ELMD21: ELEMENT 1 GIVEN TWICE IN HEAT2 SET BAD"},
      {"NNODE=4\n 1 1 10 20 30\n", 1, "ELMD21: AN ELEMENT CARD HOLDS FEWER THAN 6 INTEGERS IN HEAT2 SET BAD"},
      // fewer cards than elements: the closing card is no element card
      {"NNODE=4\n 2 1 10 20 30 40\n", 2, "RDFRIN: AN INTEGER WAS EXPECTED"},
      {"NNODE=4\n 1 1 10 20 30 45\n", 1, "ELMD21: NODE LABEL 45 OF ELEMENT 1 NOT FOUND IN HEAT2 SET BAD"},
      {"NNODE=4\n 1 7 10 20 30 40\n", 1, "ELMD21: Invalid Section Number used"},
      {"NNODE=4\n 1 2 10 20 30 40\n", 1, "ELMD21: Invalid sect. type for QUAD4"},
      {"NNODE=4\n 1 3 10 20 30 40\n", 1, "ELMD21: Invalid material type for QUAD4"},
      {"NNODE=4\n 1 4 10 20 30 40\n", 1,
       "ELMD21: SECTION 4 HAS NO POSITIVE DENSITY AND HEAT CAPACITY IN HEAT2 SET BAD"},
      // a section met again after another is checked again
      {"NNODE=4\n 1 1 10 20 30 40\n 2 2 20 50 60 30\n", 2, "ELMD21: Invalid sect. type for QUAD4"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    tk::card_deck deck(r.cards + "END_ELEMENTS\n");
    card_model();
    int nelms = 0;
    const tk::stop_info st = tk::catch_stop([&] { inpd21("INPUT", 2, 2, r.nelem, nelms, 0, "BAD"); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
  }
  tk::card_deck deck("\n");
  int nelms = 0;
  const tk::stop_info st = tk::catch_stop([&] { inpd21("IMPORT", 2, 2, 1, nelms, 0, "X"); });
  EXPECT_EQ(st.message, "INPD21: NON-EXISTENT TASK .");
}

// Activation only in thermal analyses; mesh records with the code 10 (and
// section 0 for a set without elements); relabelling; the restart section
// read back, its rule made, and written again byte for byte; tasks HEAT2
// does not answer do nothing.
TEST(Heat2Tasks, ActivationMeshRecordsRelabellingAndRestart) {
  tk::card_deck deck("");
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  plane_nodes({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {1, 1, 1, 1, 1, 1});
  ele21_set& s = plane_set(4, 2, {{1, 2, 3, 4}, {2, 5, 6, 3}}, 1.5);
  s.sname = "STRIP";
  const ivec nelms(28);
  ctrl_db::therm = false;
  elem21(etask::NEW, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ((std::vector<int>{npo_db::iftmp.begin(), npo_db::iftmp.end()}), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  ctrl_db::therm = true;
  elem21(etask::NSTRA1, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ((std::vector<int>{npo_db::iftmp.begin(), npo_db::iftmp.end()}), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  ctrl_db::therm = false;
  double dt = 1e30;
  for (etask t : {etask::RESVPL, etask::LUMASS, etask::INCDLT, etask::OUTDYN})
    elem21(t, nelms, "", &dt, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(dt, 1e30);

  // an empty set after it: its third record names section 0
  auto empty = std::make_unique<ele21_set>();
  empty->sname = "EMPTY";
  poin21(0, 0, 2, 4, empty->lnods, empty->matno, empty->ngrqs, empty->shape, empty->deriv);
  add_ele21(std::move(empty), head, tail);
  ASSERT_EQ(fio::open(17, deck.dir().file("job.msh"), {fio::form::unformatted, fio::status::replace}), 0);
  elem21(etask::WRTPOS, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(17);
  std::vector<unsigned char> want;
  auto i4 = [&](int v) {
    for (int b = 0; b < 4; ++b) want.push_back((unsigned char)((unsigned(v) >> (8 * b)) & 0xff));
  };
  auto name = [&](const std::string& n) {
    const std::string p = n + std::string(30 - n.size(), ' ');
    want.insert(want.end(), p.begin(), p.end());
  };
  i4(38), i4(10), i4(2), name("STRIP"), i4(38);
  i4(12), i4(4), i4(1), i4(0), i4(12);
  i4(36), i4(1);
  for (int lab : {10, 20, 30, 40, 20, 50, 60, 30}) i4(lab);
  i4(36);
  i4(38), i4(10), i4(0), name("EMPTY"), i4(38);
  i4(12), i4(4), i4(1), i4(0), i4(12);
  i4(4), i4(0), i4(4);
  EXPECT_EQ(file_bytes(deck.dir().file("job.msh")), want);
  ele21_set *anter = nullptr, *posic = nullptr;
  bool found = false;
  srch_ele21(head, anter, posic, "EMPTY", found);
  ASSERT_TRUE(found);
  EXPECT_EQ(anter, &s);
  EXPECT_EQ(del_ele21(head, tail, anter, posic)->sname, "EMPTY");
  EXPECT_EQ(tail, &s);
  EXPECT_EQ(posic, nullptr);

  // a renumbering that reverses the labels: every element keeps its labels
  npo_db::oldlb = ivec(6);
  for (int n = 1; n <= 6; ++n) npo_db::oldlb(n) = 10 * (7 - n);
  std::vector<int> before;
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 4; ++a) before.push_back(npo_db::oldlb(s.lnods(a, e)));
  elem21(etask::UPDLON, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::size_t k = 0;
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 4; ++a) EXPECT_EQ(npo_db::label(s.lnods(a, e)), before[k++]);

  // the restart section: "HEAT2 " in the set records of the HEAT3 sets
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  ASSERT_EQ(fio::open(50, a, {fio::form::unformatted, fio::status::replace}), 0);
  elem21(etask::DUMPIN, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(50);
  const rmat shape = s.shape;
  ele21_db::reset();
  ASSERT_EQ(fio::open(51, a, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}), 0);
  fio::record_in r = rrec(51, "TEST");
  EXPECT_EQ(r.text(6), "ELSET");
  r = rrec(51, "TEST");
  EXPECT_EQ(r.text(6), "HEAT2");
  EXPECT_EQ(r.text(30), "STRIP");
  r = rrec(51, "TEST");
  const int nelem = r.i4();
  int count = 0;
  ASSERT_FALSE(tk::catch_stop([&] { inpd21("RESTAR", 2, 2, nelem, count, 0, "STRIP"); }).stopped);
  fio::close(51);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->hgs, 1.5);
  EXPECT_EQ((std::vector<double>{head->shape.begin(), head->shape.end()}),
            (std::vector<double>{shape.begin(), shape.end()}));
  ASSERT_EQ(fio::open(50, b, {fio::form::unformatted, fio::status::replace}), 0);
  elem21(etask::DUMPIN, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(50);
  EXPECT_EQ(file_bytes(b), file_bytes(a));
}
