// The explicit heat step and what it uses: the heat-input table of the heat
// sets (edge, face and point heats by hand), the convection and radiation
// terms of the surfaces, the lumped capacities and their scaling, the step
// itself by temperature code, its mean increment and the heat step's
// restart record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/restart_section.h"
#include "testkit/cards.h"
#include "therm/heat_db.h"
#include "therm/ift_db.h"
#include "therm/thermal.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr double heat_twopi = 6.283185307209586;  // the value the heat inputs and surfaces use

// Nodes labelled 10, 20, ... at the points, ndoft temperatures each with the
// given codes (degree by degree, node by node), zero temperatures.
void step_nodes(const std::vector<std::array<double, 3>>& x, int ndime, int ndoft, const std::vector<int>& codes) {
  const int n = int(x.size());
  ctrl_db::npoin = n;
  ctrl_db::ndime = ndime;
  ctrl_db::ndoft = ndoft;
  npo_db::label = ivec(n);
  npo_db::coord = rmat(ndime, n);
  npo_db::iftmp = imat(ndoft, n);
  npo_db::tempe = rmat(ndoft, n);
  npo_db::tempe.fill(0.0);
  npo_db::dtemp = rmat(ndoft, n);
  npo_db::dtemp.fill(0.0);
  int neqt = 0;
  for (int i = 1; i <= n; ++i) {
    npo_db::label(i) = 10 * i;
    for (int k = 1; k <= ndime; ++k) npo_db::coord(k, i) = x[std::size_t(i - 1)][std::size_t(k - 1)];
    for (int j = 1; j <= ndoft; ++j) {
      const int c = codes[std::size_t((i - 1) * ndoft + j - 1)];
      npo_db::iftmp(j, i) = c;
      neqt = std::max(neqt, c);
    }
  }
  npo_db::coora = npo_db::coord;
  ctrl_db::neqt = neqt;
  for (rvec* a : {&npo_db::tmass, &npo_db::tresi, &npo_db::trate}) {
    *a = rvec(neqt);
    a->fill(0.0);
  }
}

// Consecutive equations for every degree.
std::vector<int> all_free(int n) {
  std::vector<int> c(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) c[std::size_t(i)] = i + 1;
  return c;
}

// The deck of a test (it resets the modules first) with constant curves
// (LTYPE 1) of the given names and values, read and packed.
std::unique_ptr<tk::card_deck> curves_deck(const std::vector<std::pair<std::string, double>>& curves) {
  std::string cards;
  for (const auto& c : curves) cards += "CURVE_DATA, LTYPE=1, CONST=" + std::to_string(c.second) + "\n";
  auto deck = std::make_unique<tk::card_deck>(cards);
  for (const auto& c : curves) rdcurv("FORCE", c.first);
  curv_db::gen_curpa();
  return deck;
}

heat_db::heat_set& new_heat_set(const std::string& lbl, double factor, int ntype = 0) {
  std::unique_ptr<heat_db::heat_set> s;
  heat_db::alloc_heats(s);
  s->lbl = lbl;
  s->factor = factor;
  s->ntype = ntype;
  heat_db::heat_set& r = *s;
  heat_db::add_heats(std::move(s), heat_db::headhs, heat_db::tailhs);
  ++ctrl_db::nheat;
  return r;
}

void add_point(heat_db::heat_set& s, int label, std::vector<double> v) {
  auto p = std::make_unique<heat_db::heat_nod>();
  p->node = label;
  for (std::size_t j = 0; j < v.size(); ++j) p->source(int(j) + 1) = v[j];
  heat_db::add_heat(std::move(p), s.headn, s.tailn);
  ++s.ipsour;
}

void add_edge(heat_db::heat_set& s, std::vector<int> labels, std::vector<double> flows) {
  auto e = std::make_unique<heat_db::edg_nod>();
  e->nn2 = int(labels.size());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    e->lnod2(int(i) + 1) = labels[i];
    e->flow2(int(i) + 1) = flows[i];
  }
  heat_db::add_edg(std::move(e), s.heade, s.taile);
  ++s.nedge;
}

void add_face(heat_db::heat_set& s, std::array<int, 3> labels, std::array<double, 3> flows, bool top = true) {
  auto f = std::make_unique<heat_db::srf_nod>();
  f->pos = top;
  for (int i = 0; i < 3; ++i) {
    f->lnod3(i + 1) = labels[std::size_t(i)];
    f->flow(i + 1) = flows[std::size_t(i)];
  }
  heat_db::add_srf(std::move(f), s.heads, s.tails);
  ++s.nsurf;
}

tk::stop_info run_heaini() {
  return tk::catch_stop([] { heaini("NEW"); });
}

// Column i of heati, rows 1 to neqt.
std::vector<double> heats(int i) {
  std::vector<double> v;
  for (int q = 1; q <= ctrl_db::neqt; ++q) v.push_back(npo_db::heati(q, i));
  return v;
}

// One surface over the faces (internal node numbers), its areas due.
heat_db::srf_con& new_surface(bool solid, const std::vector<std::vector<int>>& faces, int mdof = 1) {
  auto c = std::make_unique<heat_db::srf_con>();
  c->sname = "S";
  c->solid = solid;
  c->nn = int(faces[0].size());
  c->nelem = int(faces.size());
  c->lnods = imat(c->nn, c->nelem);
  for (int e = 1; e <= c->nelem; ++e)
    for (int i = 1; i <= c->nn; ++i) c->lnods(i, e) = faces[std::size_t(e - 1)][std::size_t(i - 1)];
  c->area = rvec(c->nelem);
  c->area.fill(0.0);
  c->mdof = mdof;
  heat_db::srf_con& r = *c;
  heat_db::add_csr(std::move(c), heat_db::headsc, heat_db::tailsc);
  ++heat_db::ncsur;
  return r;
}

std::vector<double> residual() { return {npo_db::tresi.begin(), npo_db::tresi.end()}; }

// A test element set that adds the given capacities on TLMASS.
std::vector<double> test_capacities;
void capacity_element(etask task, const elemnt_args&) {
  if (task != etask::TLMASS) return;
  for (std::size_t q = 0; q < test_capacities.size(); ++q) npo_db::tmass(int(q) + 1) += test_capacities[q];
}
void capacity_set(std::vector<double> c) {
  test_capacities = std::move(c);
  esets_db::nelms(22) = 1;
  esets_db::elsets();
  elemnt_table::elem(22) = &capacity_element;
}

}  // namespace

// Edge heats L/6 (2 f1 + f2), L/6 (f1 + 2 f2), times 2 pi r in axisymmetry;
// face heats A/12 (f1 + f2 + f3 + f_k) on the face's degree; point sources
// as given; nothing on degrees without an equation.
TEST(HeatInputs, EdgeFacePointHeatsByHand) {
  {
    SCOPED_TRACE("edges, plane and axisymmetric");
    const auto deck = curves_deck({{"PLANE", 1.0}, {"AXI", 1.0}});
    // Two edges of length 6: 10-20 at radius 2, 20-30 with a linear flow.
    step_nodes({{2, 0, 0}, {2, 6, 0}, {8, 6, 0}}, 2, 1, {1, 2, 3});
    heat_db::heat_set& p = new_heat_set("PLANE", 1.0);
    add_edge(p, {10, 20}, {1.0, 1.0});
    add_edge(p, {20, 30}, {1.0, 4.0});
    heat_db::heat_set& a = new_heat_set("AXI", 1.0, 3);
    add_edge(a, {10, 20}, {1.0, 1.0});
    const tk::stop_info st = run_heaini();
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(heats(1), (std::vector<double>{3.0, 3.0 + 6.0, 9.0}));
    const double r = 2.0;
    EXPECT_DOUBLE_EQ(npo_db::heati(1, 2), 3.0 * heat_twopi * r);
    EXPECT_DOUBLE_EQ(npo_db::heati(2, 2), 3.0 * heat_twopi * r);
    EXPECT_EQ(npo_db::heati(3, 2), 0.0);
    EXPECT_EQ(npo_db::heati(4, 1), 1.0);  // the factors in row neqt + 1
    EXPECT_EQ(npo_db::heata(1), 1);
    EXPECT_EQ(npo_db::heata(2), 2);
  }
  {
    SCOPED_TRACE("faces of area 12 on one, two and three temperatures");
    struct row {
      int ndoft;
      bool top;
      int degree;
    };
    for (const row w :
         {row{1, true, 1}, row{1, false, 1}, row{2, true, 2}, row{2, false, 1}, row{3, true, 3}, row{3, false, 2}}) {
      SCOPED_TRACE(std::to_string(w.ndoft) + (w.top ? " top" : " bottom"));
      const auto deck = curves_deck({{"F", 1.0}});
      step_nodes({{0, 0, 0}, {6, 0, 0}, {0, 4, 0}}, 3, w.ndoft, all_free(3 * w.ndoft));
      heat_db::heat_set& s = new_heat_set("F", 2.0);
      add_face(s, {10, 20, 30}, {1.0, 1.0, 1.0}, w.top);  // 4 a node
      add_face(s, {10, 20, 30}, {1.0, 2.0, 3.0}, w.top);  // 6 + f_k a node
      const tk::stop_info st = run_heaini();
      ASSERT_FALSE(st.stopped) << st.message;
      std::vector<double> expected(std::size_t(ctrl_db::neqt), 0.0);
      for (int k = 1; k <= 3; ++k) expected[std::size_t((k - 1) * w.ndoft + w.degree - 1)] = 4.0 + 6.0 + k;
      EXPECT_EQ(heats(1), expected);
      EXPECT_EQ(npo_db::heati(ctrl_db::neqt + 1, 1), 2.0);
    }
  }
  {
    SCOPED_TRACE("edges on two temperatures, points on coded degrees");
    const auto deck = curves_deck({{"P", 1.0}});
    // node 10: an equation and a fixed degree; node 20: code 0 and an equation
    step_nodes({{0, 0, 0}, {6, 0, 0}}, 2, 2, {1, -1, 0, 2});
    heat_db::heat_set& s = new_heat_set("P", 1.0);
    add_point(s, 10, {5.0, 7.0});
    add_point(s, 20, {11.0, 13.0});
    add_point(s, 10, {0.5, 0.0});
    add_edge(s, {10, 20}, {1.0, 1.0});
    const tk::stop_info st = run_heaini();
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(heats(1), (std::vector<double>{5.5, 13.0}));
  }
}

TEST(HeatInputs, NoHeatSetGivesAnEmptyTable) {
  const auto deck = curves_deck({});
  step_nodes({{0, 0, 0}, {1, 0, 0}}, 3, 1, {1, 2});
  ctrl_db::nheat = 0;
  ASSERT_FALSE(run_heaini().stopped);
  EXPECT_EQ(npo_db::heati.size(1), 3);
  EXPECT_EQ(npo_db::heati.size(2), 1);
  EXPECT_EQ(npo_db::heata.size(), 0);
  EXPECT_TRUE(deck->listing().empty());
}

// A label that names no node stops with the abnormal-end lines; so do a
// three-node edge and a set whose label names no curve.
TEST(HeatInputs, BadHeatSetsStop) {
  struct row {
    const char* what;
    void (*fill)(heat_db::heat_set&);
    const char* message;
    int label;  // in the listing line, 0 when there is none
  };
  const row rows[] = {
      {"point", [](heat_db::heat_set& s) { add_point(s, 99, {1.0}); }, "HEAINI:POINT SOURCE NOT IN THE RANGE", 99},
      {"edge",
       [](heat_db::heat_set& s) {
         add_edge(s, {10, 0}, {1.0, 1.0});
       },
       "HEAINI:EDGE NODE NOT IN THE RANGE", 0},
      {"face",
       [](heat_db::heat_set& s) {
         add_face(s, {10, 20, 77}, {1.0, 1.0, 1.0});
       },
       "HEAINI:FACE NODE NOT IN THE RANGE", 77},
      {"three-node edge",
       [](heat_db::heat_set& s) {
         add_edge(s, {10, 20, 30}, {1.0, 1.0, 1.0});
       },
       "HEAINI: EDGE FLOWS TAKE TWO NODES, AN EDGE OF HEAT SET H HAS 3", -1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto deck = curves_deck({{"H", 1.0}});
    step_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3, 1, {1, 2, 3});
    r.fill(new_heat_set("H", 1.0));
    const tk::stop_info st = run_heaini();
    ASSERT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
    if (r.label < 0) continue;
    EXPECT_NE(st.screen.find("     ABNORMAL END OF EXECUTION   "), std::string::npos) << st.screen;
    const std::vector<std::string> l = deck->listing();
    const std::string line = "     ERROR IN HEAT INPUT DATA, non-existent node =" + fmt::I(r.label, 5);
    EXPECT_NE(std::find(l.begin(), l.end(), line), l.end()) << line;
    EXPECT_NE(std::find(l.begin(), l.end(), "     EXECUTION STOPPED"), l.end());
  }
  const auto deck = curves_deck({{"OTHER", 1.0}});
  step_nodes({{0, 0, 0}}, 3, 1, {1});
  new_heat_set("H", 1.0);
  const tk::stop_info st = run_heaini();
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "GETCUN: Curve Label not found");
}

// Convection through the nodal areas, r_k = a h (T_k - Ta) with a = A / nf,
// radiation a hr ((S / nf)^4 - (Tr + tref)^4), worked out for a triangle of
// area 12 with h 2 (8 per kelvin at each node), on the two-node lines of an
// axisymmetric model with w = 2 pi r, and on a rectangle 6 x 4 given as one
// quadrilateral or as the two triangles that halve it (6 of its area of 24
// at each node); a fixed node receives nothing.
TEST(HeatSurfaces, ConvectionAndRadiationByHand) {
  const auto deck = curves_deck({{"AMB", 35.0}});
  ctrl_db::tref = 293.0;
  ctrl_db::istep = 1;
  ctrl_db::ttime = 0.5;
  {
    SCOPED_TRACE("triangle");
    step_nodes({{0, 0, 0}, {6, 0, 0}, {0, 4, 0}}, 3, 1, {1, 2, 3});
    heat_db::srf_con& s = new_surface(true, {{1, 2, 3}});
    s.hf(1) = 2.0;
    s.tf(1) = 5.0;
    s.tcur(1) = 1;  // a value given: the curve is not used
    npo_db::tempe(1, 1) = 10.0;
    npo_db::tempe(1, 2) = 20.0;
    npo_db::tempe(1, 3) = 30.0;
    tcsurf();
    EXPECT_EQ(s.area(1), 12.0);
    EXPECT_FALSE(s.carea);
    // 8 (T_k - 5)
    EXPECT_EQ(residual(), (std::vector<double>{40.0, 120.0, 200.0}));
    // The ambient of the curve when the value is 0.
    s.tf(1) = 0.0;
    npo_db::tresi.fill(0.0);
    tcsurf();
    EXPECT_EQ(residual(), (std::vector<double>{-200.0, -120.0, -40.0}));
  }
  {
    SCOPED_TRACE("radiation");
    heat_db::reset();
    step_nodes({{0, 0, 0}, {6, 0, 0}, {0, 4, 0}}, 3, 1, {1, 2, 3});
    heat_db::srf_con& s = new_surface(true, {{1, 2, 3}});
    s.hf(4) = 1.0e-9;
    s.tf(4) = 107.0;  // 400 with tref
    npo_db::tempe.fill(400.0);
    tcsurf();
    EXPECT_EQ(residual(), (std::vector<double>{0.0, 0.0, 0.0}));
    npo_db::tempe.fill(500.0);
    tcsurf();
    const double q = 12.0 * 1.0e-9 / 3.0 * (500.0 * 500.0 * 500.0 * 500.0 - 400.0 * 400.0 * 400.0 * 400.0);
    for (double r : residual()) EXPECT_DOUBLE_EQ(r, q);
  }
  {
    SCOPED_TRACE("axisymmetric line");
    heat_db::reset();
    ctrl_db::ntype = 3;
    step_nodes({{1, 0, 0}, {3, 0, 0}}, 2, 1, {1, 2});
    heat_db::srf_con& s = new_surface(true, {{1, 2}});
    s.hf(1) = 3.0;
    s.tf(1) = 4.0;
    npo_db::tempe(1, 1) = 10.0;
    npo_db::tempe(1, 2) = 16.0;
    tcsurf();
    EXPECT_EQ(s.area(1), 2.0);
    const double w = heat_twopi * 2.0;  // mean radius 2
    EXPECT_DOUBLE_EQ(npo_db::tresi(1), w * 1.0 * 3.0 * (10.0 - 4.0));
    EXPECT_DOUBLE_EQ(npo_db::tresi(2), w * 1.0 * 3.0 * (16.0 - 4.0));
    ctrl_db::ntype = 0;
  }
  const std::vector<std::vector<std::vector<int>>> rectangles = {{{1, 2, 3, 4}}, {{1, 2, 3}, {1, 3, 4}}};
  for (const auto& faces : rectangles) {
    SCOPED_TRACE(faces.size());
    heat_db::reset();
    // node 4 is fixed: it receives nothing
    step_nodes({{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}}, 3, 1, {1, 2, 3, -1});
    heat_db::srf_con& s = new_surface(true, faces);
    s.hf(1) = 0.5;
    s.tf(1) = 20.0;
    s.hf(4) = 1.0e-9;
    s.tf(4) = 107.0;
    for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = 380.0 + 10.0 * n;  // mean 405
    tcsurf();
    double area = 0.0;
    for (int e = 1; e <= s.nelem; ++e) area += s.area(e);
    EXPECT_DOUBLE_EQ(area, 24.0);
    const double rad = 6.0 * 1.0e-9 * (405.0 * 405.0 * 405.0 * 405.0 - 400.0 * 400.0 * 400.0 * 400.0);
    for (int n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(npo_db::tresi(n), 3.0 * (360.0 + 10.0 * n) + rad) << n;
  }
}

// A sheet face with bottom and top temperatures: the top terms on the top
// degree, the bottom ones on the one below; a fixed degree receives nothing.
TEST(HeatSurfaces, SheetFacesActOnTheirTopAndBottomTemperatures) {
  const auto deck = curves_deck({});
  ctrl_db::istep = 1;
  step_nodes({{0, 0, 0}, {6, 0, 0}, {0, 4, 0}}, 3, 2, {1, 2, 3, 4, -1, 5});
  heat_db::srf_con& s = new_surface(false, {{1, 2, 3}}, 2);
  s.hf(2) = 2.0;
  s.tf(2) = 0.0;
  s.hf(3) = 1.0;
  s.tf(3) = 3.0;
  for (int n = 1; n <= 3; ++n) {
    npo_db::tempe(1, n) = 3.0;  // bottom at the bottom ambient
    npo_db::tempe(2, n) = 10.0;
  }
  tcsurf();
  // top: 2 (30 + 10) = 80 a node; bottom: 1 (9 + 3) - 4 x 3 = 0
  EXPECT_EQ(residual(), (std::vector<double>{0.0, 80.0, 0.0, 80.0, 80.0}));
}

// The areas follow the current coordinates at the first step and at every
// step whose number is 1 modulo the interval; an interval of 1 renews them
// every step. Faces of another node count than the dimension stop.
TEST(HeatSurfaces, AreasFollowTheirIntervalAndFacesTheDimension) {
  const auto deck = curves_deck({});
  step_nodes({{0, 0, 0}, {6, 0, 0}, {0, 4, 0}}, 3, 1, {1, 2, 3});
  heat_db::srf_con& a = new_surface(true, {{1, 2, 3}});
  a.afreq = 3;
  heat_db::srf_con& b = new_surface(true, {{1, 2, 3}});
  b.afreq = 1;
  b.carea = false;
  std::vector<double> seen_a, seen_b;
  for (int step = 5; step <= 10; ++step) {
    ctrl_db::istep = step;
    npo_db::coora(1, 2) = double(step);  // area 2 x step
    tcsurf();
    seen_a.push_back(a.area(1));
    seen_b.push_back(b.area(1));
  }
  EXPECT_EQ(seen_a, (std::vector<double>{10, 10, 14, 14, 14, 20}));
  EXPECT_EQ(seen_b, (std::vector<double>{10, 12, 14, 16, 18, 20}));

  new_surface(true, {{1, 2}});
  const tk::stop_info st = tk::catch_stop([] { tcsurf(); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "TCSURF: THE FACES OF SURFACE S HAVE 2 NODES, 3 OR 4 EXPECTED IN 3 DIMENSIONS");
}

// The capacities of the sets, listed as assembled and scaled once; an
// equation without capacity and a capacity scaling that is not positive
// stop.
TEST(HeatCapacities, ListedThenScaledOnce) {
  const auto deck = curves_deck({});
  step_nodes({{0, 0, 0}, {1, 0, 0}}, 3, 2, {1, -1, 2, 3});
  ctrl_db::tmscal = 2.0;
  outp_db::iwrit = 1;
  capacity_set({0.5, 0.25, 3.0});
  ASSERT_FALSE(tk::catch_stop([] { tlmass(); }).stopped);
  EXPECT_EQ((std::vector<double>{npo_db::tmass.begin(), npo_db::tmass.end()}), (std::vector<double>{1.0, 0.5, 6.0}));
  const std::vector<std::string> l = deck->listing();
  const auto at = std::find(l.begin(), l.end(), "  Lumped Capacity  Matrix");
  ASSERT_NE(at, l.end());
  ASSERT_LE(at + 4, l.end());
  EXPECT_EQ(*(at + 1), " Node      TI          TS");
  EXPECT_EQ(*(at + 2), "   10  0.5000E+00  0.0000E+00");
  EXPECT_EQ(*(at + 3), "   20  0.2500E+00  0.3000E+01");

  // Each stop on a fresh deck: a stop closes the files.
  struct row {
    std::vector<double> capacities;
    double tmscal;
    const char* message;
  };
  for (const row& r :
       {row{{0.5, 0.0, 3.0}, 1.0, "TLMASS: TEMPERATURE 1 OF NODE 20 HAS AN EQUATION BUT NO POSITIVE HEAT CAPACITY"},
        row{{0.5, 0.25, 3.0}, 0.0, "TLMASS: THE CAPACITY SCALING FACTOR TMSCAL MUST BE POSITIVE"}}) {
    const auto d = curves_deck({});
    step_nodes({{0, 0, 0}, {1, 0, 0}}, 3, 2, {1, -1, 2, 3});
    ctrl_db::tmscal = r.tmscal;
    capacity_set(r.capacities);
    const tk::stop_info st = tk::catch_stop([] { tlmass(); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, r.message);
  }
}

namespace {

// Four degrees of four codes: an equation (node 10), no equation (20),
// fixed at 7 (30), prescribed by two sets (40). Capacity 2, residual 3 and
// a point source of 11 x factor 1 x curve 1 on the equation.
void code_model() {
  step_nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3, 1, {1, 0, -1, -10000001});
  for (int n = 1; n <= 4; ++n) npo_db::tempe(1, n) = 5.0;
  npo_db::tmass(1) = 2.0;
  npo_db::tresi(1) = 3.0;
  ift_db::ntfix = 1;
  ift_db::fxtem = rvec(1);
  ift_db::fxtem(1) = 7.0;
  // sets P1 (curve 2, 2.5) and P2 (curve 3, 4.0): 2 x 0.5 x 2.5 + 3 x 2 x 4
  ift_db::npret = 2;
  ift_db::nprev = 1;
  ift_db::lctmp = ivec(3);
  ift_db::lctmp(1) = 2;
  ift_db::lctmp(2) = 3;
  ift_db::prtmp = rmat(2, 3);
  ift_db::prtmp(1, 1) = 2.0;
  ift_db::prtmp(1, 2) = 3.0;
  ift_db::prtmp(2, 1) = 0.5;
  ift_db::prtmp(2, 2) = 2.0;
  ift_db::prtmp(1, 3) = 0.0;
  ctrl_db::nheat = 1;
  npo_db::heati = rmat(2, 2);
  npo_db::heati.fill(0.0);
  npo_db::heati(1, 1) = 11.0;
  npo_db::heati(2, 1) = 1.0;
  npo_db::heata = ivec(1);
  npo_db::heata(1) = 1;
}

std::vector<double> temps() { return {npo_db::tempe.begin(), npo_db::tempe.end()}; }
std::vector<double> changes() { return {npo_db::dtemp.begin(), npo_db::dtemp.end()}; }

}  // namespace

// One step of each code: the equation moves by (Q - R) / M x dtm, the
// degree without equation never changes, the fixed one takes its value,
// the prescribed one the sum of its sets; dtemp is the change of each.
// The first step at time 0 takes half the increment, the next the mean of
// the two; a step at time 0 starts again from half.
TEST(HeatStep, EachCodeAndTheMeanIncrement) {
  const auto deck = curves_deck({{"Q", 1.0}, {"P1", 2.5}, {"P2", 4.0}});
  code_model();
  ctrl_db::therm = true;
  ctrl_db::ttime = 0.0;
  ctrl_db::tdtime = 0.5;
  thermal::tdtold = 9.0;  // reset by the step at time 0
  texplit();
  const double rate = (11.0 - 3.0) / 2.0;  // 4 per unit time
  EXPECT_EQ(temps(), (std::vector<double>{5.0 + rate * 0.25, 5.0, 7.0, 26.5}));
  EXPECT_EQ(changes(), (std::vector<double>{rate * 0.25, 0.0, 2.0, 21.5}));
  EXPECT_EQ(npo_db::heati(1, 2), 11.0);  // the heat input of the step
  EXPECT_EQ(npo_db::trate(1), rate * 0.25);
  EXPECT_EQ(thermal::tdtold, 0.5);

  ctrl_db::ttime = 0.5;
  ctrl_db::tdtime = 0.25;
  texplit();
  EXPECT_EQ(temps(), (std::vector<double>{6.0 + rate * 0.375, 5.0, 7.0, 26.5}));
  EXPECT_EQ(changes(), (std::vector<double>{rate * 0.375, 0.0, 0.0, 0.0}));

  ctrl_db::ttime = 0.0;
  texplit();
  EXPECT_EQ(npo_db::dtemp(1, 1), rate * 0.125);
}

// Without a thermal analysis only the fixed and prescribed degrees change.
TEST(HeatStep, TemperaturesWithoutHeatConduction) {
  const auto deck = curves_deck({{"Q", 1.0}, {"P1", 2.5}, {"P2", 4.0}});
  code_model();
  ctrl_db::therm = false;
  ctrl_db::ttime = 0.0;
  ctrl_db::tdtime = 0.5;
  texplit();
  EXPECT_EQ(temps(), (std::vector<double>{5.0, 5.0, 7.0, 26.5}));
  EXPECT_EQ(changes(), (std::vector<double>{0.0, 0.0, 2.0, 21.5}));
  EXPECT_EQ(npo_db::heati(1, 2), 0.0);
}

// Capacities scaled by 2 halve every increment of the same residual.
TEST(HeatStep, ACapacityScalingOfTwoHalvesTheIncrements) {
  std::vector<double> steps;
  for (const double tmscal : {1.0, 2.0}) {
    const auto deck = curves_deck({});
    step_nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 1, {1, 2, 3});
    capacity_set({0.5, 3.0, 0.75});
    ctrl_db::tmscal = tmscal;
    ASSERT_FALSE(tk::catch_stop([] { tlmass(); }).stopped);
    ctrl_db::therm = true;
    ctrl_db::ttime = 1.0;
    ctrl_db::tdtime = 0.1;
    thermal::tdtold = 0.1;
    npo_db::tresi(1) = 1.0;
    npo_db::tresi(2) = -2.0;
    npo_db::tresi(3) = 0.3;
    texplit();
    for (int n = 1; n <= 3; ++n) steps.push_back(npo_db::dtemp(1, n));
  }
  for (int n = 0; n < 3; ++n) EXPECT_EQ(steps[std::size_t(n + 3)], 0.5 * steps[std::size_t(n)]) << n;
  EXPECT_DOUBLE_EQ(steps[0], -1.0 / 0.5 * 0.1);
}

// The previous increment goes into the restart file and comes back; a
// value that is no increment is refused.
TEST(HeatStep, ThePreviousIncrementInTheRestartFile) {
  const auto deck = curves_deck({});
  const std::string path = deck->dir().file("s.bin");
  thermal::tdtold = 0.125;
  tk::write_section(path, [] { thermal::dump_texplit(); });
  thermal::tdtold = 0.0;
  tk::read_section(path, [] { thermal::rest_texplit(); });
  EXPECT_EQ(thermal::tdtold, 0.125);
  thermal::tdtold = -1.0;
  tk::write_section(path, [] { thermal::dump_texplit(); });
  tk::stop_info st;
  tk::read_section(path, [&] { st = tk::catch_stop([] { thermal::rest_texplit(); }); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "REST_TEXPLIT: DAMAGED HEAT-STEP DATA IN THE RESTART FILE");
}
