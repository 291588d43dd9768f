// HEAT3 sets: input and its stops, the closed-form capacities, residuals and
// critical steps of simple elements, the mechanical masses, the boundary
// surface, the mesh records, relabelling and the restart section.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ele22/ele22_db.h"
#include "ele22/elem22.h"
#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "testkit/cards.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele22_db;
namespace tk = vosk::testkit;

namespace {

// Nodes labelled 10, 20, ... at the given points, each with its own thermal
// equation (node n: equation n) unless its code is given.
void heat_nodes(const std::vector<std::array<double, 3>>& x, const std::vector<int>& codes = {}) {
  const int n = int(x.size());
  ctrl_db::npoin = n;
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  ctrl_db::neqt = n;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(3, n);
  npo_db::iftmp = imat(1, n);
  npo_db::tempe = rmat(1, n);
  npo_db::tempe.fill(0.0);
  npo_db::tmass = rvec(n);
  npo_db::tmass.fill(0.0);
  npo_db::tresi = rvec(n);
  npo_db::tresi.fill(0.0);
  npo_db::emass = rmat(3, n);
  npo_db::emass.fill(0.0);
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = 10 * i;
    for (int j = 1; j <= 3; ++j) npo_db::coord(j, i) = x[std::size_t(i - 1)][std::size_t(j - 1)];
    npo_db::iftmp(1, i) = codes.empty() ? i : codes[std::size_t(i - 1)];
  }
  npo_db::coora = npo_db::coord;
}

// The corners of the box [0, a] x [0, b] x [0, c] in hexahedron order.
std::vector<std::array<double, 3>> box(double a, double b, double c) {
  return {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c}};
}

// A set of section 1 over the given elements (internal node numbers), its
// rule made by GAUSSC.
ele22_set& heat_set(int nnode, int ngaus, const std::vector<std::vector<int>>& elems, double hgs = 0.0,
                    const std::string& name = "HEAT") {
  auto s = std::make_unique<ele22_set>();
  s->sname = name;
  s->nelem = int(elems.size());
  s->nnode = nnode;
  s->ngaus = ngaus;
  s->hgs = hgs;
  poin22(s->nelem, 0, ngaus, nnode, s->lnods, s->matno, s->ngrqs, s->shape, s->deriv);
  for (int e = 1; e <= s->nelem; ++e) {
    s->matno(e) = 1;
    for (int a = 1; a <= nnode; ++a) s->lnods(a, e) = elems[std::size_t(e - 1)][std::size_t(a - 1)];
  }
  ele22_set& r = *s;
  add_ele22(std::move(s), head, tail);
  int istop = 0;
  gaus22(r, npo_db::coora, istop);
  EXPECT_EQ(istop, 0);
  return r;
}

double sum(const rvec& v) {
  double s = 0.0;
  for (int i = 1; i <= int(v.size()); ++i) s += v(i);
  return s;
}

std::vector<unsigned char> bytes_of(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Heat3, ClosedFormCapacitiesResidualsAndSteps) {
  const double rho = 2.0, c = 3.0, k = 5.0;
  struct tcase {
    const char* what;
    double a, b, h;  // box edges (tetrahedron: edge a)
    int nnode, ngaus;
    double hgs;
  };
  for (const tcase& t : {tcase{"cube, one point", 0.5, 0.5, 0.5, 8, 1, 0.0}, tcase{"cube, two points", 0.5, 0.5, 0.5, 8, 2, 0.0},
                         tcase{"box, one point", 0.3, 0.7, 1.1, 8, 1, 4.0}, tcase{"box, two points", 0.3, 0.7, 1.1, 8, 2, 4.0},
                         tcase{"regular tetrahedron", 0.8, 0, 0, 4, 1, 4.0}}) {
    tk::reset_all();
    tk::add_heat_section(1, rho, c, k);
    double vol, l2min;
    if (t.nnode == 8) {
      heat_nodes(box(t.a, t.b, t.h));
      vol = t.a * t.b * t.h;
      l2min = std::min({t.a, t.b, t.h});
      l2min *= l2min;
    } else {
      const double a = t.a;
      heat_nodes({{0, 0, 0}, {a, 0, 0}, {a / 2, a * std::sqrt(3.0) / 2, 0}, {a / 2, a * std::sqrt(3.0) / 6, a * std::sqrt(2.0 / 3.0)}});
      vol = a * a * a / (6.0 * std::sqrt(2.0));
      // its stable limit: C = rho c V / 4, K = k V G with G the Gram matrix
      // of the four gradients (length 1/h, products -1/(3 h^2)), whose
      // largest eigenvalue is 4/(3 h^2): 2 / (16 k / (3 rho c h^2)) =
      // 3 h^2 / 8 rho c / k = a^2 / 4 rho c / k, below the height step
      // h^2 / 2 = a^2 / 3
      l2min = a * a / 2.0;
    }
    std::vector<int> nodes;
    for (int n = 1; n <= t.nnode; ++n) nodes.push_back(n);
    ele22_set& s = heat_set(t.nnode, t.ngaus, {nodes}, t.hgs);
    luma22(s, npo_db::coora, npo_db::iftmp, npo_db::tmass);
    for (int n = 1; n <= t.nnode; ++n) EXPECT_NEAR(npo_db::tmass(n), rho * c * vol / t.nnode, 1e-14) << t.what;
    double dt = 1e30;
    code22(s, npo_db::coora, dt);
    EXPECT_NEAR(dt, rho * c * 0.5 * l2min / k, 1e-13) << t.what;
    if (t.nnode == 4) {
      EXPECT_NEAR(dt, rho * c * t.a * t.a / (4.0 * k), 1e-13);
    }
    // uniform temperature: only the source, -q V / nnode per node
    npo_db::tempe.fill(7.0);
    heat22(s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
    for (int n = 1; n <= t.nnode; ++n) EXPECT_NEAR(npo_db::tresi(n), -t.hgs * vol / t.nnode, 1e-13) << t.what;
  }
}

// The critical step is the smaller of the edge step 0.5 L^2 rho c / k and
// the stability limit 2 / lambda_max of the element's lumped system, worked
// out apart (heat3_limit_values.py forms the element's 2 x 2 x 2-point
// conduction and its capacities lumped by the cube of the shape functions,
// then the eigenvalues): a box keeps its edge step; a prism of rhombi of
// side a and angle theta has a^2 (1 - cos theta) / 2 rho c / k (3.4 times
// below the edge step at 45 degrees); a wedge whose height grows from 1 to
// 2 across its unit base 0.38650514590049273 rho c / k (the edge step 0.5);
// a triangular prism named as a hexahedron with nodes 3 = 4 and 7 = 8 (its
// repeated nodes one node) 0.22590115365054728; an irregular tetrahedron
// 0.08015803084253866 rho c / k (its height step 0.0999). A set of two
// elements takes the smaller; an element without conductivity sets none.
TEST(Heat3, CriticalStepIsTheLimitOfTheLumpedSystem) {
  const double rho = 2.0, c = 3.0, k = 5.0, rck = rho * c / k;
  struct row {
    const char* what;
    std::vector<std::array<double, 3>> x;
    std::vector<int> lnods;
    double expected;  // per unit rho c / k
  };
  auto rhombus = [](double a, double deg, double depth) {
    const double cs = std::cos(deg * std::acos(-1.0) / 180.0), sn = std::sin(deg * std::acos(-1.0) / 180.0);
    std::vector<std::array<double, 3>> x;
    for (const auto& p : box(1.0, 1.0, 1.0)) x.push_back({a * (p[0] + p[1] * cs), a * p[1] * sn, depth * p[2]});
    return x;
  };
  std::vector<std::array<double, 3>> wedge;
  for (const auto& p : box(1.0, 1.0, 1.0)) wedge.push_back({p[0], p[1], p[2] * (1.0 + p[0])});
  const std::vector<int> hexa = {1, 2, 3, 4, 5, 6, 7, 8};
  const row rows[] = {
      {"box", box(0.3, 0.7, 1.1), hexa, 0.5 * 0.09},
      {"rhombi of 60 degrees", rhombus(0.5, 60.0, 0.7), hexa, 0.25 * (1.0 - 0.5) / 2.0},
      {"rhombi of 45 degrees", rhombus(1.0, 45.0, 1.0), hexa, (1.0 - std::sqrt(0.5)) / 2.0},
      {"rhombi of 30 degrees", rhombus(0.5, 30.0, 0.7), hexa, 0.25 * (1.0 - std::sqrt(0.75)) / 2.0},
      {"wedge", wedge, hexa, 0.38650514590049273},
      {"prism with nodes named twice",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
       {1, 2, 3, 3, 4, 5, 6, 6},
       0.22590115365054728},
      {"irregular tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0.2, 0.9, 0}, {0.3, 0.1, 0.5}}, {1, 2, 3, 4},
       0.08015803084253866},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::reset_all();
    tk::add_heat_section(1, rho, c, k);
    heat_nodes(r.x);
    const int nnode = int(r.lnods.size());
    ele22_set& s = heat_set(nnode, nnode == 8 ? 2 : 1, {r.lnods});
    double dt = 1e30;
    code22(s, npo_db::coora, dt);
    EXPECT_NEAR(dt, r.expected * rck, 1e-13 * r.expected * rck);
    double small = r.expected * rck / 2.0;  // only ever lowered
    code22(s, npo_db::coora, small);
    EXPECT_EQ(small, r.expected * rck / 2.0);
  }
  // two elements (a cube of side 1 and a prism of 45-degree rhombi beside
  // it, sharing no node) take the smaller; without conductivity no limit
  tk::reset_all();
  tk::add_heat_section(1, rho, c, k);
  std::vector<std::array<double, 3>> x = box(1.0, 1.0, 1.0);
  for (const auto& p : rhombus(1.0, 45.0, 1.0)) x.push_back({p[0] + 5.0, p[1], p[2]});
  heat_nodes(x);
  ele22_set& two = heat_set(8, 2, {hexa, {9, 10, 11, 12, 13, 14, 15, 16}});
  double dt = 1e30;
  code22(two, npo_db::coora, dt);
  EXPECT_NEAR(dt, (1.0 - std::sqrt(0.5)) / 2.0 * rck, 1e-13);
  tk::reset_all();
  tk::add_heat_section(1, rho, c, 0.0);
  heat_nodes(box(1.0, 1.0, 1.0));
  ele22_set& none = heat_set(8, 2, {hexa});
  dt = 1e30;
  code22(none, npo_db::coora, dt);
  EXPECT_EQ(dt, 1e30);
}

TEST(Heat3, LinearTemperatureGivesTheConductionFlux) {
  tk::reset_all();
  const double k = 5.0, g = 2.5, h = 0.4;
  tk::add_heat_section(1, 1.0, 1.0, k);
  heat_nodes(box(h, h, h));
  for (int ngaus : {1, 2}) {
    head.reset();
    tail = nullptr;
    ele22_set& s = heat_set(8, ngaus, {{1, 2, 3, 4, 5, 6, 7, 8}});
    for (int n = 1; n <= 8; ++n) npo_db::tempe(1, n) = 1.0 + g * npo_db::coora(1, n);
    npo_db::tresi.fill(0.0);
    heat22(s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
    double at0 = 0.0, ath = 0.0;
    for (int n = 1; n <= 8; ++n) (npo_db::coora(1, n) == 0.0 ? at0 : ath) += npo_db::tresi(n);
    EXPECT_NEAR(at0, -k * g * h * h, 1e-13) << ngaus;
    EXPECT_NEAR(ath, k * g * h * h, 1e-13) << ngaus;
  }
}

TEST(Heat3, DistortedHexahedronLumpsByTheCubeOfTheShapeFunctions) {
  tk::reset_all();
  const double rho = 2.0, c = 3.0;
  tk::add_heat_section(1, rho, c, 1.0);
  std::vector<std::array<double, 3>> x = box(1, 1, 1);
  x[6] = {1.5, 1.3, 1.4};  // node 7 pulled out
  heat_nodes(x);
  ele22_set& s = heat_set(8, 2, {{1, 2, 3, 4, 5, 6, 7, 8}});
  luma22(s, npo_db::coora, npo_db::iftmp, npo_db::tmass);

  // Independently: trilinear map, det J by central differences of x(xi),
  // N_a^3 |J| at the 2 x 2 x 2 Gauss points.
  const int sg[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  auto nfun = [&](int a, const double* p) {
    return (1 + sg[a][0] * p[0]) * (1 + sg[a][1] * p[1]) * (1 + sg[a][2] * p[2]) / 8.0;
  };
  auto map = [&](const double* p, int i) {
    double v = 0.0;
    for (int a = 0; a < 8; ++a) v += nfun(a, p) * x[std::size_t(a)][std::size_t(i)];
    return v;
  };
  const double gp = 1.0 / std::sqrt(3.0), h = 1e-6;
  double d[8] = {0, 0, 0, 0, 0, 0, 0, 0}, vol = 0.0;
  for (int l = 0; l < 8; ++l) {
    const double p[3] = {gp * sg[l][0], gp * sg[l][1], gp * sg[l][2]};
    double jm[3][3];
    for (int j = 0; j < 3; ++j) {
      double pp[3] = {p[0], p[1], p[2]}, pm[3] = {p[0], p[1], p[2]};
      pp[j] += h;
      pm[j] -= h;
      for (int i = 0; i < 3; ++i) jm[i][j] = (map(pp, i) - map(pm, i)) / (2 * h);
    }
    const double det = jm[0][0] * (jm[1][1] * jm[2][2] - jm[1][2] * jm[2][1]) -
                       jm[0][1] * (jm[1][0] * jm[2][2] - jm[1][2] * jm[2][0]) +
                       jm[0][2] * (jm[1][0] * jm[2][1] - jm[1][1] * jm[2][0]);
    vol += det;
    for (int a = 0; a < 8; ++a) d[a] += std::pow(nfun(a, p), 3) * det;
  }
  double dsum = 0.0;
  for (double v : d) dsum += v;
  for (int a = 0; a < 8; ++a) EXPECT_NEAR(npo_db::tmass(a + 1), rho * c * d[a] * vol / dsum, 1e-9) << a;
  EXPECT_NEAR(sum(npo_db::tmass), rho * c * vol, 1e-9);
  EXPECT_GT(npo_db::tmass(7), 1.5 * npo_db::tmass(1));  // the pulled node takes more
}

TEST(Heat3, FixedAndPrescribedNodesGetNothing) {
  tk::reset_all();
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  heat_nodes(box(1, 1, 1), {1, 0, -5, 2, -20000000, 3, 4, 5});
  ele22_set& s = heat_set(8, 2, {{1, 2, 3, 4, 5, 6, 7, 8}}, 8.0);
  npo_db::tmass = rvec(5);
  npo_db::tmass.fill(0.0);
  npo_db::tresi = rvec(5);
  npo_db::tresi.fill(0.0);
  luma22(s, npo_db::coora, npo_db::iftmp, npo_db::tmass);
  heat22(s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0);
  for (int q = 1; q <= 5; ++q) {
    EXPECT_NEAR(npo_db::tmass(q), 1.0 / 8.0, 1e-15);
    EXPECT_NEAR(npo_db::tresi(q), -1.0, 1e-14);
  }
}

TEST(Heat3, MechanicalMassesThroughTheSolidLumping) {
  tk::reset_all();
  tk::add_heat_section(1, 8.0, 1.0, 1.0);
  heat_nodes(box(1, 1, 1));
  heat_set(8, 2, {{1, 2, 3, 4, 5, 6, 7, 8}});
  outp_db::sumat = 0.0;
  outp_db::iwrit = 0;
  const ivec nelms(28);
  elem22(etask::LUMASS, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int n = 1; n <= 8; ++n)
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(npo_db::emass(d, n), 1.0, 1e-14);
  EXPECT_NEAR(outp_db::sumat, 8.0, 1e-13);
}

namespace {

// Two unit cubes side by side in x (nodes 1-12) for the card tests.
std::vector<std::array<double, 3>> two_cubes() {
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
          {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
}

// The model of the card tests: the two cubes, section 1 a heat section,
// section 2 a shell section, section 3 a type-1 material, section 4 without
// heat capacity.
void card_model() {
  heat_nodes(two_cubes());
  tk::add_heat_section(1, 2.0, 3.0, 5.0);
  tk::add_heat_section(2, 2.0, 3.0, 5.0, 3, 12);
  tk::add_heat_section(3, 2.0, 3.0, 5.0, 1);
  tk::add_heat_section(4, 2.0, 0.0, 5.0);
}

const std::string two_hex_cards =
    "  1 1 10 20 30 40 50 60 70 80\n"
    "  2 1 20 90 100 30 60 110 120 70\n";

}  // namespace

TEST(Heat3Input, OptionsCardsAndLabels) {
  tk::card_deck deck("NNODE=8, NGAUS=1, HGS=2.5\n" + two_hex_cards + "END_ELEMENTS\nNEXT CARD\n");
  card_model();
  int nelms = 0;
  const tk::stop_info st = tk::catch_stop([&] { inpd22("INPUT", 3, 3, 2, nelms, 1, "BLOCK"); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  ASSERT_TRUE(head);
  const ele22_set& s = *head;
  EXPECT_EQ(s.sname, "BLOCK");
  EXPECT_EQ(s.nelem, 2);
  EXPECT_EQ(s.nnode, 8);
  EXPECT_EQ(s.ngaus, 1);
  EXPECT_EQ(s.hgs, 2.5);
  EXPECT_EQ(s.lcur, 0);
  EXPECT_EQ(s.matno(2), 1);
  const int want[8] = {2, 9, 10, 3, 6, 11, 12, 7};
  for (int a = 1; a <= 8; ++a) EXPECT_EQ(s.lnods(a, 2), want[a - 1]);
  // the closing card has been read: the next one is the card after it
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("NEXT"));
  const auto lines = deck.listing();
  bool header = false;
  for (const std::string& l : lines) header = header || l == "      Element   Property      Node Numbers";
  EXPECT_TRUE(header);

  // a tetrahedral set without NGAUS takes one point
  tk::card_deck tets("NNODE=4\n 1 1 10 20 30 50\nEND_ELEMENTS\n");
  card_model();
  ASSERT_FALSE(tk::catch_stop([&] { inpd22("INPUT", 3, 3, 1, nelms, 0, "TETS"); }).stopped);
  EXPECT_EQ(head->ngaus, 1);
  EXPECT_EQ(head->nnode, 4);
}

TEST(Heat3Input, BadInputStops) {
  struct tcase {
    std::string cards;
    int nelem;
    std::string message;
  };
  const std::vector<tcase> cases = {
      {"NNODE=6\n", 1, "NNODE MUST BE 4 OR 8"},
      {"NGAUS=3\n", 1, "NGAUS MUST BE 1 OR 2"},
      {"NNODE=4 NGAUS=2\n", 1, "NGAUS MUST BE 1 FOR TETRAHEDRA"},
      {"NNODE=8\n 0 1 10 20 30 40 50 60 70 80\n", 1, "ELEMENT NUMBER 0 OUT OF RANGE"},
      {"NNODE=8\n 2 1 10 20 30 40 50 60 70 80\n", 1, "ELEMENT NUMBER 2 OUT OF RANGE"},
      {"NNODE=8\n" + two_hex_cards.substr(0, two_hex_cards.find('\n') + 1) + two_hex_cards.substr(0, two_hex_cards.find('\n') + 1), 2,
       "ELEMENT 1 GIVEN TWICE"},
      {"NNODE=8\n 1 1 10 20 30 40 50 60 70\n", 1, "FEWER THAN 10 INTEGERS"},
      {"NNODE=8\n 1 1 10 20 30 40 50 60 70 85\n", 1, "NODE LABEL 85 OF ELEMENT 1 NOT FOUND"},
      {"NNODE=8\n 1 7 10 20 30 40 50 60 70 80\n", 1, "ELMD22: Invalid Section Number used"},
      {"NNODE=8\n 1 2 10 20 30 40 50 60 70 80\n", 1, "ELMD22: Invalid sect. type for QUAD4"},
      {"NNODE=8\n 1 3 10 20 30 40 50 60 70 80\n", 1, "ELMD22: Invalid material type for QUAD4"},
      {"NNODE=8\n 1 4 10 20 30 40 50 60 70 80\n", 1, "SECTION 4 HAS NO POSITIVE DENSITY AND HEAT CAPACITY"},
  };
  for (const tcase& t : cases) {
    tk::card_deck deck(t.cards + "END_ELEMENTS\n");
    card_model();
    int nelms = 0;
    const tk::stop_info st = tk::catch_stop([&] { inpd22("INPUT", 3, 3, t.nelem, nelms, 0, "BAD"); });
    EXPECT_TRUE(st.stopped) << t.message;
    EXPECT_NE(st.message.find(t.message), std::string::npos) << st.message;
  }
  tk::card_deck deck("\n");
  int nelms = 0;
  const tk::stop_info st = tk::catch_stop([&] { inpd22("IMPORT", 3, 3, 1, nelms, 0, "X"); });
  EXPECT_EQ(st.message, "INPD22: NON-EXISTENT TASK .");
}

TEST(Heat3Tasks, SurfaceOfTheNamedSetOnly) {
  tk::reset_all();
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  heat_nodes(two_cubes());
  heat_set(8, 1, {{1, 2, 3, 4, 5, 6, 7, 8}}, 0.0, "FIRST");
  heat_set(8, 1, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}}, 0.0, "SECOND");
  // a third set of the same name would replace the surface if it were visited
  heat_set(8, 1, {{2, 9, 10, 3, 6, 11, 12, 7}}, 0.0, "SECOND");
  const ivec nelms(28);
  surf_db::surfa = surf_db::new_srf();
  bool found = false;
  elem22(etask::SURFAC, nelms, "SECOND", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(surf_db::surfa->nelem, 10);
  found = false;
  surf_db::delete_seg(surf_db::surfa->head, surf_db::surfa->tail);
  surf_db::surfa->nelem = 0;
  elem22(etask::SURFAC, nelms, "NONE", nullptr, nullptr, nullptr, nullptr, nullptr, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(surf_db::surfa->nelem, 0);
  surf_db::dalloc_srf(surf_db::surfa);
}

TEST(Heat3Tasks, FlippedElementIsReportedByGausscAndStopsTheResidual) {
  tk::reset_all();
  tk::tmpdir dir;
  fio::open(lispa0::lures, dir.file("job.lst"), {fio::form::formatted, fio::status::replace});
  fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace});
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  heat_nodes(two_cubes());
  ele22_set& s = heat_set(8, 2, {{1, 2, 3, 4, 5, 6, 7, 8}});
  s.lnods(1, 1) = 5, s.lnods(2, 1) = 6, s.lnods(3, 1) = 7, s.lnods(4, 1) = 8;  // nodes 1-4 and 5-8 exchanged
  s.lnods(5, 1) = 1, s.lnods(6, 1) = 2, s.lnods(7, 1) = 3, s.lnods(8, 1) = 4;
  int istop = 0;
  const ivec nelms(28);
  elem22(etask::GAUSSC, nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr);
  EXPECT_EQ(istop, 1);  // raised, the run not ended
  const tk::stop_info st =
      tk::catch_stop([&] { heat22(s, npo_db::tempe, npo_db::coora, npo_db::iftmp, npo_db::tresi, 0.0); });
  EXPECT_TRUE(st.stopped);
  EXPECT_NE(st.message.find("HEAT22: ZERO OR NEGATIVE VOLUME IN ELEMENT 1 OF HEAT3 SET HEAT"), std::string::npos)
      << st.message;
}

TEST(Heat3Tasks, MeshRecordsRelabellingAndRestartSection) {
  tk::reset_all();
  tk::tmpdir dir;
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  heat_nodes(two_cubes());
  ele22_set& s = heat_set(8, 2, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}}, 1.5, "BLOCK");
  s.matno(2) = 9;  // the records carry the first element's section only
  ASSERT_EQ(fio::open(17, dir.file("job.msh"), {fio::form::unformatted, fio::status::replace}), 0);
  const ivec nelms(28);
  elem22(etask::WRTPOS, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(17);
  std::vector<unsigned char> want;
  auto i4 = [&](int v) {
    for (int b = 0; b < 4; ++b) want.push_back((unsigned char)((unsigned(v) >> (8 * b)) & 0xff));
  };
  i4(38), i4(10), i4(2);
  const std::string name = "BLOCK" + std::string(25, ' ');
  want.insert(want.end(), name.begin(), name.end());
  i4(38);
  i4(12), i4(8), i4(1), i4(0), i4(12);
  i4(68), i4(1);
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 8; ++a) i4(10 * s.lnods(a, e));
  i4(68);
  EXPECT_EQ(bytes_of(dir.file("job.msh")), want);

  // a renumbering that permutes the nodes: old node n had the label
  // 10 perm(n) and the new numbering is ascending by label; each element
  // keeps its labels in the same order
  const int perm[12] = {3, 1, 2, 12, 11, 10, 9, 8, 7, 6, 5, 4};
  npo_db::oldlb = ivec(12);
  for (int n = 1; n <= 12; ++n) npo_db::oldlb(n) = 10 * perm[n - 1];
  std::vector<int> labels_before;
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 8; ++a) labels_before.push_back(npo_db::oldlb(s.lnods(a, e)));
  elem22(etask::UPDLON, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::size_t k = 0;
  for (int e = 1; e <= 2; ++e)
    for (int a = 1; a <= 8; ++a) EXPECT_EQ(npo_db::label(s.lnods(a, e)), labels_before[k++]);

  // the restart section read back and written again gives the same bytes
  ASSERT_EQ(fio::open(50, dir.file("a.rst"), {fio::form::unformatted, fio::status::replace}), 0);
  elem22(etask::DUMPIN, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(50);
  ele22_db::reset();
  ASSERT_EQ(fio::open(51, dir.file("a.rst"), {fio::form::unformatted, fio::status::old, fio::position::asis,
                                               fio::action::read}),
            0);
  fio::record_in r = rrec(51, "TEST");
  EXPECT_EQ(r.text(6), "ELSET");
  r = rrec(51, "TEST");
  EXPECT_EQ(r.text(6), "HEAT3");
  r = rrec(51, "TEST");
  const int nelem = r.i4();
  int count = 0;
  ASSERT_FALSE(tk::catch_stop([&] { inpd22("RESTAR", 3, 3, nelem, count, 0, "BLOCK"); }).stopped);
  fio::close(51);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->hgs, 1.5);
  ASSERT_EQ(fio::open(50, dir.file("b.rst"), {fio::form::unformatted, fio::status::replace}), 0);
  elem22(etask::DUMPIN, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fio::close(50);
  EXPECT_EQ(bytes_of(dir.file("b.rst")), bytes_of(dir.file("a.rst")));
}

TEST(Heat3Tasks, NoSetsNoWork) {
  tk::reset_all();
  const ivec nelms(28);
  double dt = 1e30;
  int istop = 0;
  for (etask t : {etask::GAUSSC, etask::TLMASS, etask::TRESID, etask::TINCDT, etask::LUMASS, etask::WRTPOS})
    elem22(t, nelms, "", &dt, nullptr, &istop, nullptr, nullptr, nullptr);
  EXPECT_EQ(dt, 1e30);
  EXPECT_EQ(istop, 0);
}

TEST(Heat3Tasks, ActivationOnlyInThermalAnalyses) {
  tk::reset_all();
  tk::add_heat_section(1, 1.0, 1.0, 1.0);
  heat_nodes(two_cubes());
  heat_set(8, 1, {{2, 9, 10, 3, 6, 11, 12, 7}});
  npo_db::iftmp.fill(1);
  const ivec nelms(28);
  ctrl_db::therm = false;
  elem22(etask::NEW, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(npo_db::iftmp(1, n), 1);
  ctrl_db::therm = true;
  elem22(etask::NSTRA2, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int n = 1; n <= 12; ++n) {
    const bool in = n == 2 || n == 3 || n == 6 || n == 7 || n >= 9;
    EXPECT_EQ(npo_db::iftmp(1, n), in ? 0 : 1) << n;
  }
  ctrl_db::therm = false;
}
