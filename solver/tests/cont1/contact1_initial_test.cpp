// The contact-1 initial check through "INITIA" and at a pair's first
// active step: which pairs it examines, the strict threshold of a
// penetration beyond the tube's wall, each pair's own report, and the gap
// plots of a model in space (three coordinates, a master block for every
// pair) and in a plane. Gaps are half the difference of the diameters
// minus the distance from the master axis, worked out by hand on values
// that are exact in binary.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cont1/cont1_db.h"
#include "cont1/conta1.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c1 = vosk::cont1_db;

namespace {

class Contact1Initial : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

// Nodes at the points given (ndime coordinates of each), labels 10, 20, ...,
// of mass 1 and at rest.
void c1k_nodes(const std::vector<std::array<double, 3>>& x, int ndime = 3) {
  ctrl_db::ndime = ctrl_db::ndofn = ndime;
  const int np = int(x.size());
  ctrl_db::npoin = np;
  npo_db::coora.allocate(ndime, np);
  npo_db::label.allocate(np);
  for (int n = 1; n <= np; ++n) {
    npo_db::label(n) = 10 * n;
    for (int k = 1; k <= ndime; ++k) npo_db::coora(k, n) = x[std::size_t(n - 1)][std::size_t(k - 1)];
  }
  for (rmat* a : {&npo_db::emass, &npo_db::fcont, &npo_db::velnp}) {
    a->allocate(ndime, np);
    a->fill(a == &npo_db::emass ? 1.0 : 0.0);
  }
  npo_db::ifpre.allocate(ndime, np);
  npo_db::ifpre.fill(0);
}

// A line of the segments given (node pairs); a slave keeps the node list.
void c1k_surface(const char* name, const std::vector<std::array<int, 2>>& segs, const std::vector<int>& nodes,
                 double diam) {
  std::unique_ptr<c1::surf1_db> s;
  c1::new_surf1(s);
  s->sname = name;
  s->diam = diam;
  s->nsegm = int(segs.size());
  s->imcod = nodes.empty();
  s->iscod = !nodes.empty();
  s->ncnod = int(nodes.size());
  if (s->ncnod > 0) {
    s->lcnod.allocate(s->ncnod);
    for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[std::size_t(i - 1)];
  }
  if (s->nsegm > 0) {
    s->lcseg.allocate(2, s->nsegm);
    for (int j = 1; j <= s->nsegm; ++j)
      for (int k = 1; k <= 2; ++k) s->lcseg(k, j) = segs[std::size_t(j - 1)][std::size_t(k - 1)];
  }
  c1::add1_srf(std::move(s), c1::shead, c1::stail);
  ++c1::nsurf;
}

c1::pair1_db& c1k_pair(const char* name, int imast, int islav) {
  std::unique_ptr<c1::pair1_db> p;
  c1::new_pair1(p);
  p->pname = name;
  p->imast = imast;
  p->islav = islav;
  p->master = c1::surface_at(imast)->sname;
  p->slave = c1::surface_at(islav)->sname;
  p->ncnod = c1::surface_at(islav)->ncnod;
  p->npenal = 1.0;
  p->start = 0.5;
  p->end = 1.0;
  p->issdb.allocate(3, p->ncnod);
  p->rssdb.allocate(2, p->ncnod);
  c1::add_pair1(std::move(p), c1::headp, c1::tailp);
  ++c1::npair;
  return *c1::tailp;
}

void c1k_check(double ttime) { conta1(ctask::INITIA, nullptr, &ttime, 0, nullptr, nullptr, nullptr, nullptr); }

int c1k_count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
  return n;
}

// The tube TUBE (diameter 2.5) over nodes 1, 2, 3 at x = 0, 2, 4, read as
// segments only and given from its far end; the wire WIRE (diameter 0.5,
// so in contact beyond 1 from the axis) of nodes 4 to 10, a chain of six
// segments: radius 1.5 (gap -0.5), 1.25 (-0.25), 1 + 2^-19 (-2^-19, just
// beyond the threshold 1e-6), 1 + 2^-20 (-2^-20, just inside it), 1
// (touching, gap 0), a node beyond the tube's end (no segment: gap 0) and
// radius 0.5 (gap 0.5).
const double c1k_beyond = 1.0 + std::ldexp(1.0, -19), c1k_within = 1.0 + std::ldexp(1.0, -20);

void c1k_model() {
  c1k_nodes({{0, 0, 0},
             {2, 0, 0},
             {4, 0, 0},
             {0.5, 1.5, 0},
             {1.5, 0, 1.25},
             {2.5, c1k_beyond, 0},
             {3.0, 0, c1k_within},
             {3.5, 1.0, 0},
             {10, 0, 0},
             {1.0, 0, 0.5}});
  c1k_surface("TUBE", {{3, 2}, {2, 1}}, {}, 2.5);
  c1k_surface("WIRE", {{4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}, {4, 5, 6, 7, 8, 9, 10}, 0.5);
  c1k_pair("P1", 1, 2);
}

}  // namespace

TEST_F(Contact1Initial, WhichPairsTheThresholdAndTheGaps) {
  const struct {
    const char* what;
    double ttime;
    bool prev;
    bool examined;
  } rows[] = {
      {"window opens now", 0.5, false, true},
      {"window closes now", 1.0, false, true},
      {"window opens later", 0.45, false, false},
      {"processed before", 0.5, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    tk::card_deck deck("");
    c1k_model();
    c1::pair1_db& p = *c1::headp;
    p.prev = r.prev;
    c1k_check(r.ttime);
    EXPECT_EQ(p.prev, r.examined || r.prev);
    const std::string log = deck.run_log();
    if (!r.examined) {
      EXPECT_EQ(p.rssdb(2, 1), 0.0);
      EXPECT_EQ(log.find("Initial penetrations"), std::string::npos) << log;
      continue;
    }
    const double gaps[7] = {-0.5, -0.25, 1.0 - c1k_beyond, 1.0 - c1k_within, 0.0, 0.0, 0.5};
    for (int j = 1; j <= 7; ++j) EXPECT_DOUBLE_EQ(p.rssdb(2, j), gaps[j - 1]) << j;
    EXPECT_EQ(p.issdb(1, 1), 2);  // x = 0.5 lies on the second segment, 2 to 0
    // No force, no impulse.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(npo_db::fcont(2, n), 0.0);
    EXPECT_EQ(c1::surtf(2, 1), 0.0);
    const std::string b15(15, ' ');
    const std::string block = "     *** WARNING: Initial penetrations in pair: P1" + std::string(28, ' ') + "\n" +
                              b15 + "   Master Surface            : TUBE" + std::string(26, ' ') + "\n" + b15 +
                              "   Slave Surface             : WIRE" + std::string(26, ' ') + "\n" + b15 +
                              "   Number of penetrated nodes:        3\n" + b15 +
                              "   Max penetration found:   5.0000E-01  in node:      40\n\n" + b15 +
                              ">>>Please check post results when first reported!<<<\n\n";
    EXPECT_NE(log.find(block), std::string::npos) << log;
  }
  // Examined once only: the next strategy's check passes it by.
  tk::card_deck deck("");
  c1k_check(0.6);
  EXPECT_EQ(deck.run_log().find("Initial penetrations"), std::string::npos);
}

TEST_F(Contact1Initial, EachPairItsOwnReportAndGapPlotsInSpace) {
  tk::card_deck deck("");
  name_db::rsfprj = "RUN";
  name_db::rsfstg = "SUF";
  c1k_model();
  // A second wire SHORT over the same tube, nodes 11 and 12 at radius
  // 1.125 (gap -0.125) and 1 + 2^-19: its own deepest is node 110.
  c1k_nodes({{0, 0, 0},
             {2, 0, 0},
             {4, 0, 0},
             {0.5, 1.5, 0},
             {1.5, 0, 1.25},
             {2.5, c1k_beyond, 0},
             {3.0, 0, c1k_within},
             {3.5, 1.0, 0},
             {10, 0, 0},
             {1.0, 0, 0.5},
             {1.0, -1.125, 0},
             {3.0, 0, -c1k_beyond}});
  c1k_surface("SHORT", {{11, 12}}, {11, 12}, 0.5);
  c1k_pair("P2", 1, 3);
  c1::print_data = true;
  c1k_check(0.5);

  const std::string log = deck.run_log();
  EXPECT_EQ(c1k_count(log, "*** WARNING: Initial penetrations in pair: "), 2) << log;
  EXPECT_NE(log.find("Max penetration found:   5.0000E-01  in node:      40\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Max penetration found:   1.2500E-01  in node:     110\n"), std::string::npos) << log;

  // The pair-information file holds both reports, each with its nodes.
  const std::vector<std::string> pai = tk::lines_of(deck.dir().file("RUNSUF.pai"));
  ASSERT_EQ(pai.size(), 7u + 3u + 7u + 2u);
  EXPECT_EQ(pai[6], "   Node   Penetration");
  for (std::size_t k : {7u, 8u, 9u, 17u, 18u}) EXPECT_NE(pai[k].find('-'), std::string::npos) << pai[k];
  EXPECT_NE(pai[7].find("40"), std::string::npos);
  EXPECT_NE(pai[17].find("110"), std::string::npos);

  const std::vector<std::string> msh = tk::lines_of(deck.dir().file("RUNSUF-PAIR-P1.msh"));
  const std::vector<std::string> mesh{
      R"( MESH "WIRE"  dimension = 3 ElemType Linear      Nnode =  2)",
      " Coordinates",
      "        40   0.500000E+00   0.150000E+01   0.000000E+00",
      "        50   0.150000E+01   0.000000E+00   0.125000E+01",
      "        60   0.250000E+01   0.100000E+01   0.000000E+00",
      "        70   0.300000E+01   0.000000E+00   0.100000E+01",
      "        80   0.350000E+01   0.100000E+01   0.000000E+00",
      "        90   0.100000E+02   0.000000E+00   0.000000E+00",
      "       100   0.100000E+01   0.000000E+00   0.500000E+00",
      " End Coordinates",
      " Elements",
      "       1      40      50",
      "       2      50      60",
      "       3      60      70",
      "       4      70      80",
      "       5      80      90",
      "       6      90     100",
      " end elements",
      // The tube has no node list: its distinct nodes in ascending order.
      R"( MESH "TUBE"  dimension = 3 ElemType Linear      Nnode =  2)",
      " Coordinates",
      "        10   0.000000E+00   0.000000E+00   0.000000E+00",
      "        20   0.200000E+01   0.000000E+00   0.000000E+00",
      "        30   0.400000E+01   0.000000E+00   0.000000E+00",
      " End Coordinates",
      " Elements",
      "       1      30      20",
      "       2      20      10",
      " end elements"};
  EXPECT_EQ(msh, mesh);
  EXPECT_FALSE(c1::surface_at(1)->lcnod.allocated());
  // The second pair's mesh has its own two blocks.
  const std::vector<std::string> msh2 = tk::lines_of(deck.dir().file("RUNSUF-PAIR-P2.msh"));
  ASSERT_EQ(msh2.size(), 8u + 10u);
  EXPECT_EQ(msh2[0], R"( MESH "SHORT"  dimension = 3 ElemType Linear      Nnode =  2)");
  EXPECT_EQ(msh2[8], mesh[18]);

  const std::vector<std::string> res = tk::lines_of(deck.dir().file("RUNSUF-PAIR-P1.res"));
  ASSERT_EQ(res.size(), 4u + 7u + 1u + 3u + 7u + 1u);
  EXPECT_EQ(res[0], " NuQ Post Results File 1.0");
  EXPECT_EQ(res[1].substr(0, 34), R"( Result "Penetration" "Time Step ")");
  EXPECT_EQ(res[2], R"( ComponentNames "Gap")");
  const std::vector<std::string> penetration{"      40 -0.5000E+00", "      50 -0.2500E+00", "      60 -0.1907E-05",
                                             "      70 -0.9537E-06", "      80  0.0000E+00", "      90  0.0000E+00",
                                             "     100  0.0000E+00"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(res[4 + i], penetration[i]);
  EXPECT_EQ(res[11], " End Values");
  EXPECT_EQ(res[12].substr(0, 31), R"( Result "Distance" "Time Step ")");
  EXPECT_EQ(res[13], R"( ComponentNames "Distance")");
  EXPECT_EQ(res[15 + 6], "     100  0.5000E+00");
  EXPECT_EQ(res[15], penetration[0]);
}

TEST_F(Contact1Initial, GapPlotsInAPlaneAndNamesThatLeaveTheFolder) {
  {
    // Tube along x (nodes 1, 2), wire nodes 3, 4 at y = 1.5 and 0.5.
    tk::card_deck deck("");
    c1k_nodes({{0, 0}, {4, 0}, {1, 1.5}, {3, 0.5}}, 2);
    c1k_surface("TUBE", {{1, 2}}, {}, 2.5);
    c1k_surface("WIRE", {{3, 4}}, {3, 4}, 0.5);
    c1k_pair("P1", 1, 2);
    c1::print_data = true;
    c1k_check(0.5);
    const std::vector<std::string> msh = tk::lines_of(deck.dir().file("-PAIR-P1.msh"));
    ASSERT_EQ(msh.size(), 16u);
    EXPECT_EQ(msh[0], R"( MESH "WIRE"  dimension = 2 ElemType Linear      Nnode =  2)");
    EXPECT_EQ(msh[2], "        30   0.100000E+01   0.150000E+01");
    EXPECT_EQ(msh[11], "        20   0.400000E+01   0.000000E+00");
    EXPECT_NE(deck.run_log().find("   Number of penetrated nodes:        1\n"), std::string::npos);
  }
  tk::reset_all();
  tk::card_deck deck("");
  c1k_model();
  c1::headp->pname = "../P1";
  c1::print_data = true;
  const tk::stop_info s = tk::catch_stop([] { c1k_check(0.5); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("CELMN1P: THE NAME ../P1 CANNOT BE PART OF A FILE NAME"), std::string::npos) << s.message;
}

TEST_F(Contact1Initial, APairWhoseWindowOpensLaterIsCheckedAtItsFirstStep) {
  tk::card_deck deck("");
  c1k_model();
  c1::pair1_db& p = *c1::headp;
  c1::surtf.allocate(3, 1);
  c1k_check(0.0);
  EXPECT_FALSE(p.prev);
  EXPECT_EQ(deck.run_log().find("Initial penetrations"), std::string::npos);
  // The first step in the window reports the nodes that start beyond the
  // wall and goes on with the forces; the next one reports nothing more.
  for (const double t : {0.5, 0.6}) c1::celmn1(t, 0.01, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::velnp);
  EXPECT_TRUE(p.prev);
  const std::string log = deck.run_log();
  EXPECT_EQ(c1k_count(log, "*** WARNING: Initial penetrations in pair: P1"), 1) << log;
  EXPECT_NE(log.find("   Number of penetrated nodes:        3\n"), std::string::npos) << log;
  // Node 4 (gap -0.5) was pushed towards the axis (-y) in both steps.
  EXPECT_GT(npo_db::fcont(2, 4), 0.0);
}
