// The contact-1 data block: control card, pair cards, surface cards with
// their role defaults, later strategies that modify, add and delete, the
// stops of bad input, and the laying of a beam onto its skin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cont1/cont1_db.h"
#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/nodal_rotations.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A three-dimensional model with nodal systems (all angles 0): nodes given
// as (x, y, z), labels 10, 20, ...
void c1i_model(const std::vector<std::array<double, 3>>& x) {
  const int n = int(x.size());
  ctrl_db::ndime = 3;
  ctrl_db::npoin = n;
  ctrl_db::neulr = 9;
  npo_db::label.allocate(n);
  npo_db::coord.allocate(3, n);
  npo_db::euler.allocate(9, n);
  npo_db::euler.fill(0.0);
  for (int k = 1; k <= n; ++k) {
    npo_db::label(k) = 10 * k;
    for (int i = 1; i <= 3; ++i) npo_db::coord(i, k) = x[std::size_t(k - 1)][std::size_t(i - 1)];
  }
  npo_db::coora = npo_db::coord;
  ctrl_db::nconp.allocate(5);
}

// The wire (nodes 1..3, labels 10..30) along x at 0, 1, 2 and a tube
// (nodes 4..6, labels 40..60) from the origin 1.5 along x, then 2 along y.
void c1i_bend() { c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {1.5, 2, 0}}); }

const std::string c1i_wire_segs = "ELEMENTS\n 10 20\n 20 30\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c1i_wire_nodes = "NODE_DESCRIPTION\n 10 20 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
const std::string c1i_tube_segs = "ELEMENTS\n 40 50\n 50 60\nEND_ELEMENTS\nEND_SURFACE\n";

std::string c1i_pair(const std::string& name, const std::string& slave, const std::string& master,
                     const std::string& extra = "") {
  return "IPAIR = " + name + ", SLAVE = " + slave + ", MASTER = " + master +
         ", /\nINDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0.1" + extra + "\n";
}

// WIRE on TUBE: pair P1, the wire as segments, the tube as segments.
std::string c1i_block(const std::string& control = "", const std::string& pair_extra = "",
                      const std::string& wire_card = "NCNOD = 0") {
  return control + "PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE", pair_extra) + "END_PAIR_INFO\nISURF = WIRE\n" +
         wire_card + "\n" + c1i_wire_segs + "ISURF = TUBE\nDENSIT = 0, DIAMET = 1\n" + c1i_tube_segs + "END_CONTACT\n";
}

void c1i_read(int iwrit = 1) { cont1_db::cinpu1(1000, iwrit); }

cont1_db::pair1_db& c1i_pair_at(int k) {
  cont1_db::pair1_db* p = cont1_db::headp.get();
  for (int i = 1; i < k; ++i) p = p->next.get();
  return *p;
}

// The first local axis of node n from its angles.
std::array<double, 9> c1i_axes(int n) {
  std::array<double, 9> m{};
  inrotm(&npo_db::euler(1, n), m.data());
  return m;
}

}  // namespace

TEST(Contact1Input, ControlAndPairCards) {
  // WEARIN is accepted without effect; DTIME 0 is the first step's; IWRIC 1
  // asks for the gap plots.
  const struct {
    const char* card;
    double ctime;
    bool print;
  } rows[] = {
      {"CONTROL: DTIME = 0, WEARINFO\n", -1.0, false},
      {"CONTROL: DTIME = 2.5E-6, IWRIC = 1\n", 2.5e-6, true},
      {"", 5.0, true},
  };
  for (const auto& r : rows) {
    tk::card_deck deck(c1i_block(r.card));
    c1i_bend();
    cont1_db::ctime = 5.0;
    cont1_db::print_data = true;
    const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
    ASSERT_FALSE(st.stopped) << r.card << st.message;
    EXPECT_EQ(cont1_db::ctime, r.ctime) << r.card;
    EXPECT_EQ(cont1_db::print_data, r.print) << r.card;
    const std::vector<std::string> lst = deck.listing();
    EXPECT_EQ(tk::has_line(lst, "          ****  T U B E - S K I N  ****"), *r.card != '\0') << r.card;
    EXPECT_FALSE(tk::has_line(lst, "               Work due to Friction will be computed"));
    ASSERT_EQ(cont1_db::surtf.size(1), 3);
    EXPECT_EQ(cont1_db::surtf.size(2), 1);
    EXPECT_EQ(cont1_db::surtf(3, 1), 0.0);
    EXPECT_EQ(ctrl_db::nconp(1), 1);
  }

  // The same line as slave and master is no self contact: INDCON 1 stays;
  // a side word is ignored; INDCON 5 means both; KINET defaults to STATIC.
  const struct {
    const char* what;
    std::string pair;
    int indcon;
    const char* forces;
  } pairs[] = {
      {"self", "IPAIR = P1, SLAVE = TUBE, MASTER = TUBE, /\nINDCON = 1", 1,
       "               Contact Forces applied on SLAVE surface ONLY"},
      {"side word", "IPAIR = P1, SLAVE = WIRE TOP, MASTER = TUBE BOTTOM, /\nINDCON = 5", 0,
       "               Contact Forces applied on BOTH surfaces"},
  };
  for (const auto& r : pairs) {
    const bool self = r.indcon == 1;
    tk::card_deck deck("PAIR_INFO\n" + r.pair + ", NPENAL = 2, TPENAL = 3, STATIC = 0.2, PRESS\nEND_PAIR_INFO\n" +
                       (self ? "" : "ISURF = WIRE\nNCNOD = 0\n" + c1i_wire_segs) + "ISURF = TUBE\nISCOD = 1, DIAMET = 1\n" +
                       c1i_tube_segs + "END_CONTACT\n");
    c1i_bend();
    const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont1_db::pair1_db& p = c1i_pair_at(1);
    EXPECT_EQ(p.indcon, r.indcon) << r.what;
    EXPECT_EQ(p.slave, self ? "TUBE" : "WIRE") << r.what;
    EXPECT_EQ(p.master, "TUBE") << r.what;
    EXPECT_EQ(p.kinet, 0.2) << r.what;
    EXPECT_EQ(p.end, 1.0e9) << r.what;
    EXPECT_EQ(p.nvisco, 2.0) << r.what;  // the normal damping is on by default
    EXPECT_EQ(p.imast, self ? 1 : 2) << r.what;
    EXPECT_EQ(p.islav, 1) << r.what;
    EXPECT_EQ(p.ncnod, 3) << r.what;
    EXPECT_EQ(p.presn.size(), 3) << r.what;
    const std::vector<std::string> lst = deck.listing();
    EXPECT_TRUE(tk::has_line(lst, r.forces)) << r.what;
    EXPECT_TRUE(tk::has_line(lst, std::string("         Slave surface :") + (self ? "TUBE" : "WIRE"))) << r.what;
    EXPECT_TRUE(tk::has_line(lst, "         Master surface:TUBE")) << r.what;
    EXPECT_TRUE(tk::has_line(lst, "               Contact pressure will be computed")) << r.what;
  }

  // Three pairs on one master: its use count is 3.
  tk::card_deck deck("PAIR_INFO\n" + c1i_pair("P1", "W1", "TUBE") + c1i_pair("P2", "W2", "TUBE") +
                     c1i_pair("P3", "W3", "TUBE") + "END_PAIR_INFO\nEND_CONTACT\n");
  c1i_bend();
  const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
  EXPECT_EQ(st.message, "CSINP1: contact surface missing");
  imat codes;
  farray<std::string, 1> surname;
  int tsurf = 0;
  cont1_db::chksu1(1, codes, surname, tsurf);
  ASSERT_EQ(tsurf, 4);
  EXPECT_EQ(surname(1), "TUBE");
  EXPECT_EQ(codes(1, 1), 3);
  EXPECT_EQ(codes(2, 1), 0);
  EXPECT_EQ(codes(2, 4), 1);
}

TEST(Contact1Input, SurfaceDefaults) {
  // Master only: saved, nodes from its segments but no node list kept.
  // Slave only: a node list, no segments unless it is saved.
  const struct {
    const char* what;
    std::string wire_card, wire_data;
    int nsegm;
    bool iwrit;
  } rows[] = {
      {"slave only", "DENSIT = 0", c1i_wire_nodes, 0, false},
      {"slave saved", "WRITE = 1", "NODE_DESCRIPTION\n 10 20 30\nEND_NODE_DESCRIPTION\n" + c1i_wire_segs, 2, true},
  };
  for (const auto& r : rows) {
    tk::card_deck deck("PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\n" +
                       r.wire_card + "\n" + r.wire_data + "ISURF = TUBE\nDIAMET = 0.5, DENSIT = 2\n" + c1i_tube_segs +
                       "END_CONTACT\n");
    c1i_bend();
    const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont1_db::surf1_db& w = *cont1_db::surface_at(1);
    EXPECT_TRUE(w.iscod && !w.imcod) << r.what;
    EXPECT_EQ(w.iwrit, r.iwrit) << r.what;
    EXPECT_EQ(w.ncnod, 3) << r.what;
    EXPECT_EQ(w.nsegm, r.nsegm) << r.what;
    EXPECT_EQ(w.lcnod(3), 3) << r.what;
    const cont1_db::surf1_db& t = *cont1_db::surface_at(2);
    EXPECT_TRUE(t.iwrit && t.imcod && !t.iscod) << r.what;
    EXPECT_EQ(t.nsegm, 2) << r.what;
    EXPECT_EQ(t.ncnod, 3) << r.what;
    EXPECT_FALSE(t.lcnod.allocated()) << r.what;
    EXPECT_EQ(t.lcseg(2, 2), 6) << r.what;
    EXPECT_EQ(t.diam, 0.5) << r.what;
    EXPECT_EQ(t.density, 2.0) << r.what;
  }
}

TEST(Contact1Input, LaterStrategies) {
  // A second block modifies P1 (STATIC alone sets both coefficients, PRESS
  // switched on gives the pressures now, NVISCO changes) and adds P2 on the old slave WIRE,
  // which gets fresh, zeroed state without a surface card for WIRE.
  tk::card_deck deck(c1i_block() +
                     "MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = 0.3, PRESS, NVISCO = 0.5\nEND_PAIR_INFO\nPAIR_INFO\n" +
                     c1i_pair("P2", "WIRE", "TUBE2") + "END_PAIR_INFO\nISURF = TUBE2\nDENSIT = 0, DIAMET = 1\n" + c1i_tube_segs +
                     "END_CONTACT\n");
  c1i_bend();
  c1i_read();
  c_input::listen("TEST");
  c1i_pair_at(1).issdb(1, 2) = 5;
  const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  ASSERT_EQ(cont1_db::npair, 2);
  const cont1_db::pair1_db& p1 = c1i_pair_at(1);
  EXPECT_EQ(p1.static_, 0.3);
  EXPECT_EQ(p1.kinet, 0.3);
  EXPECT_EQ(p1.nvisco, 0.5);
  EXPECT_TRUE(p1.press);
  EXPECT_EQ(p1.presn.size(), 3);
  EXPECT_EQ(p1.issdb(1, 2), 5);  // old pairs are not touched
  const cont1_db::pair1_db& p2 = c1i_pair_at(2);
  EXPECT_EQ(p2.islav, 1);
  EXPECT_EQ(p2.imast, 3);
  EXPECT_EQ(p2.ncnod, 3);
  ASSERT_EQ(p2.issdb.size(), 9);
  for (int v : p2.issdb) EXPECT_EQ(v, 0);
  for (double v : p2.rssdb) EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(p2.presn.allocated());
  EXPECT_EQ(cont1_db::surtf.size(2), 2);
  EXPECT_EQ(ctrl_db::nconp(1), 2);
}

TEST(Contact1Input, Stops) {
  const struct {
    std::string deck;
    const char* stop;
    const char* before;  // listing line written first, or null
    int ndime = 3;
  } rows[] = {
      {"MODIFY\nPAIR_INFO\nIPAIR = P1\nEND_PAIR_INFO\n", "INPCO1: Non-existing pair to modify",
       " pair P1 DOES NOT exist "},
      {"MODIFY\nIPAIR = P1\n", "INPCO1: PAIR_INFO card expected !!!", nullptr},
      {c1i_block("", "", "NCNOD = 0, ISCOD = 0"), "CSINPT: SLAVE Code Must be 1 !!!", " Bad SLAVE Code for surfaceWIRE"},
      {c1i_block("", "", "INITIA = 1, NSEGM = 0"), "CSINPT:INITIA=1 requires nsegm > 0", nullptr},
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0\n" +
           c1i_wire_segs + "ISURF = TUBE\nINITIA = 1\n" + c1i_tube_segs,
       "CSINPT:INITIA=1 can only be required for slave surfaces", nullptr},
      {c1i_block("", "", "NCNOD = 0, INITIA = 1"), "CSINPT:INITIA=1 requires a three-dimensional model", nullptr, 2},
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + c1i_pair("P2", "TUBE", "WIRE") +
           "END_PAIR_INFO\nISURF = WIRE\nDENSIT = 0\n" + c1i_wire_segs + "ISURF = TUBE\nIMCOD = 0\n" + c1i_tube_segs,
       "CSINP1: Master Code Must be 1 !!!", " Bad Master Code for surfaceTUBE"},
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0, INITIA = 1\n" + c1i_wire_segs,
       "CSINP1: INITIA=1 SURFACE WITHOUT MASTER LINE", nullptr},
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0\n" + c1i_wire_segs,
       "CSINP1: contact surface missing", " master surface TUBE asssociated to pair P1 does NOT exists"},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = WIRE, MASTER = TUBE, /\nINDCON = 0, NPENAL = 0, TPENAL = 1, STATIC = 0\n",
       "CSPINP: PAIR P1: NPENAL MUST BE POSITIVE, NOT ", nullptr},
      {c1i_block("", "", "NCNOD = 0, DIAMET = -1"), "CSINP1: SURFACE WIRE: DIAMET MUST NOT BE NEGATIVE, NOT ",
       nullptr},
      {"PAIR_INFO\nIPAIR = P1, MASTER = TUBE, /\nINDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n",
       "CSPINP: Slave surface not defined !", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = WIRE, MASTER = TUBE, /\nINDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, "
       "NVISCO = -1\n",
       "CSPINP: PAIR P1: NVISCO MUST NOT BE NEGATIVE, NOT -1.0000", nullptr},
      // The wire needs a tube with a diameter, wider than the wire.
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0\n" + c1i_wire_segs +
           "ISURF = TUBE\nDENSIT = 0\n" + c1i_tube_segs,
       "CSINP1: PAIR P1: MASTER SURFACE TUBE HAS NO DIAMETER (DIAMET)", nullptr},
      {"PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") + "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0, DIAMET = 0.5\n" +
           c1i_wire_segs + "ISURF = TUBE\nDIAMET = 0.5\n" + c1i_tube_segs,
       "CSINP1: PAIR P1: SLAVE DIAMETER 0.50000 OF WIRE IS NOT SMALLER THAN MASTER DIAMETER 0.50000 OF TUBE",
       nullptr},
  };
  for (const auto& r : rows) {
    tk::card_deck deck(r.deck + "END_CONTACT\n");
    c1i_bend();
    ctrl_db::ndime = r.ndime;
    const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
    EXPECT_TRUE(st.stopped) << r.stop;
    // The message as given (a value it shows follows it).
    EXPECT_EQ(st.message.substr(0, std::string(r.stop).size()), r.stop);
    if (r.before) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.before)) << r.stop;
    }
  }

  // A surface that a remaining pair still uses cannot be deleted.
  tk::card_deck deck(c1i_block() + "DEL_SURFACES\nTUBE\nEND_DELETE\nEND_CONTACT\n");
  c1i_bend();
  c1i_read();
  c_input::listen("TEST");
  const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
  EXPECT_EQ(st.message, "NINPU1: surface in use deleted");
}

TEST(Contact1Input, InitiaLaysTheWireAfterAllSurfaces) {
  // The wire is given backwards and before its tube: it is reversed in its
  // own table and laid along the bend once the tube is known.
  tk::card_deck deck("PAIR_INFO\n" + c1i_pair("P1", "WIRE", "TUBE") +
                     "END_PAIR_INFO\nISURF = WIRE\nNCNOD = 0, INITIA = 1\nELEMENTS\n 30 20\n 20 10\nEND_ELEMENTS\nEND_SURFACE\n"
                     "ISURF = TUBE\nDENSIT = 0, DIAMET = 1\n" +
                     c1i_tube_segs + "END_CONTACT\n");
  c1i_bend();
  const tk::stop_info st = tk::catch_stop([] { c1i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  const cont1_db::surf1_db& w = *cont1_db::surface_at(1);
  EXPECT_EQ(w.ncnod, 3);
  EXPECT_EQ(w.lcseg(1, 1), 1);
  EXPECT_EQ(w.lcseg(2, 1), 2);
  EXPECT_EQ(w.lcseg(1, 2), 2);
  EXPECT_EQ(w.lcseg(2, 2), 3);
  EXPECT_TRUE(ctrl_db::initial_displacements);
  EXPECT_NEAR(npo_db::coorc(1, 3), -0.5, 1e-15);
  EXPECT_NEAR(npo_db::coorc(2, 3), std::sqrt(0.75), 1e-15);
  EXPECT_TRUE(tk::has_line(deck.listing(), "            Inital displacements will be computed"));
}

namespace {

// beam_ini on tables given as (first, second) node pairs.
struct c1b_case {
  imat lv, lc;
  c1b_case(std::vector<std::array<int, 2>> beam, std::vector<std::array<int, 2>> skin) {
    lv.allocate(2, int(beam.size()));
    lc.allocate(2, int(skin.size()));
    for (int k = 1; k <= int(beam.size()); ++k)
      for (int i = 1; i <= 2; ++i) lv(i, k) = beam[std::size_t(k - 1)][std::size_t(i - 1)];
    for (int k = 1; k <= int(skin.size()); ++k)
      for (int i = 1; i <= 2; ++i) lc(i, k) = skin[std::size_t(k - 1)][std::size_t(i - 1)];
  }
  tk::stop_info run(int iwrit = 0) {
    return tk::catch_stop([&] { cont1_db::beam_ini(lv.size(2), lc.size(2), lv, lc, iwrit); });
  }
};

void c1b_expect_disp(int n, double x, double y, double z) {
  EXPECT_NEAR(npo_db::coorc(1, n), x, 1e-14) << "node " << n;
  EXPECT_NEAR(npo_db::coorc(2, n), y, 1e-14) << "node " << n;
  EXPECT_NEAR(npo_db::coorc(3, n), z, 1e-14) << "node " << n;
}

}  // namespace

TEST(Contact1BeamIni, StraightSkinTurnsTheAxes) {
  // Beam 0, 1, 2 on a skin 0, 1.5, 3 along x: no displacements. The first
  // node's first axis points 120 degrees away from x (about z): the full
  // turn brings the next nodes' systems onto the global axes.
  tk::card_deck deck("");
  c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}});
  const double alpha = 2.0 * M_PI / 3.0;
  npo_db::euler(1, 1) = alpha;
  c1b_case c({{1, 2}, {2, 3}}, {{4, 5}, {5, 6}});
  ASSERT_FALSE(c.run().stopped);
  for (int n = 1; n <= 3; ++n) c1b_expect_disp(n, 0, 0, 0);
  for (int n = 2; n <= 3; ++n) {
    const auto m = c1i_axes(n);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[std::size_t(k)], k % 4 == 0 ? 1.0 : 0.0, 1e-12) << n << " " << k;
    for (int k = 4; k <= 9; ++k) EXPECT_EQ(npo_db::euler(k, n), 0.0);
  }
  // The first node keeps its system.
  const auto m1 = c1i_axes(1);
  EXPECT_NEAR(m1[0], std::cos(alpha), 1e-12);
  EXPECT_NEAR(m1[1], std::sin(alpha), 1e-12);
  EXPECT_EQ(deck.listing().size(), 0u);

  // Systems held as matrices already stay matrices: the next nodes hold
  // the identity itself.
  tk::card_deck d2("");
  c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}});
  const double given[9] = {std::cos(alpha), std::sin(alpha), 0, -std::sin(alpha), std::cos(alpha), 0, 0, 0, 1};
  std::copy(given, given + 9, &npo_db::euler(1, 1));
  c1b_case m({{1, 2}, {2, 3}}, {{4, 5}, {5, 6}});
  ASSERT_FALSE(m.run().stopped);
  for (int k = 1; k <= 9; ++k) EXPECT_NEAR(npo_db::euler(k, 1), given[k - 1], 1e-15) << k;
  for (int n = 2; n <= 3; ++n)
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(npo_db::euler(k + 1, n), k % 4 == 0 ? 1.0 : 0.0, 1e-12) << n << " " << k;
}

TEST(Contact1BeamIni, Orientation) {
  // Nodes 1..3 the beam at 0, 1, 2; nodes 4..7 a skin at 0, 1.5, 3, 4.5.
  const struct {
    const char* what;
    std::vector<std::array<int, 2>> beam, skin, beam_after, skin_after;
  } rows[] = {
      {"beam backwards", {{3, 2}, {2, 1}}, {{4, 5}, {5, 6}, {6, 7}}, {{1, 2}, {2, 3}}, {{4, 5}, {5, 6}, {6, 7}}},
      {"skin backwards, odd", {{1, 2}, {2, 3}}, {{7, 6}, {6, 5}, {5, 4}}, {{1, 2}, {2, 3}}, {{4, 5}, {5, 6}, {6, 7}}},
      {"both backwards", {{3, 2}, {2, 1}}, {{7, 6}, {6, 5}, {5, 4}}, {{1, 2}, {2, 3}}, {{4, 5}, {5, 6}, {6, 7}}},
      {"no end meets", {{2, 3}}, {{5, 6}, {6, 7}}, {{2, 3}}, {{5, 6}, {6, 7}}},
  };
  for (const auto& r : rows) {
    tk::card_deck deck("");
    c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}, {4.5, 0, 0}});
    c1b_case c(r.beam, r.skin);
    ASSERT_FALSE(c.run().stopped) << r.what;
    for (int k = 1; k <= c.lv.size(2); ++k)
      for (int i = 1; i <= 2; ++i) EXPECT_EQ(c.lv(i, k), r.beam_after[std::size_t(k - 1)][std::size_t(i - 1)]) << r.what;
    for (int k = 1; k <= c.lc.size(2); ++k)
      for (int i = 1; i <= 2; ++i) EXPECT_EQ(c.lc(i, k), r.skin_after[std::size_t(k - 1)][std::size_t(i - 1)]) << r.what;
    for (int n = 1; n <= 3; ++n) c1b_expect_disp(n, 0, 0, 0);
  }
}

TEST(Contact1BeamIni, BendStoreAndListing) {
  // The bend: node 3 passes the kink at (1.5, 0, 0) with 0.5 of the skin's
  // first segment left and lies on the second at s = sqrt(1 - 0.25), its
  // first axis turned by 60 degrees about z. An existing store keeps the
  // entries of the other nodes; iwrit 0 stores the same and lists nothing.
  for (int iwrit : {0, 1}) {
    tk::card_deck deck("");
    c1i_bend();
    ctrl_db::initial_displacements = true;
    npo_db::coorc.allocate(3, 6);
    npo_db::coorc.fill(7.0);
    c1b_case c({{1, 2}, {2, 3}}, {{4, 5}, {5, 6}});
    ASSERT_FALSE(c.run(iwrit).stopped);
    const double s = std::sqrt(0.75);
    c1b_expect_disp(1, 0, 0, 0);
    c1b_expect_disp(2, 0, 0, 0);
    c1b_expect_disp(3, -0.5, s, 0);
    for (int n = 4; n <= 6; ++n) c1b_expect_disp(n, 7, 7, 7);
    const double chord = std::hypot(2.0 + npo_db::coorc(1, 3) - 1.0, npo_db::coorc(2, 3));
    EXPECT_NEAR(chord, 1.0, 1e-12);
    const auto m = c1i_axes(3);
    EXPECT_NEAR(m[0], 0.5, 1e-12);
    EXPECT_NEAR(m[1], s, 1e-12);
    EXPECT_NEAR(m[8], 1.0, 1e-12);
    const std::vector<std::string> lst = deck.listing();
    if (iwrit == 0) {
      EXPECT_EQ(lst.size(), 0u);
      continue;
    }
    const std::vector<std::string> want = {
        "INITIAL_CONDITIONS",
        "DISPLACEMENT",
        "     20   0.000000E+00   0.000000E+00   0.000000E+00",
        "     30  -0.500000E+00   0.866025E+00   0.000000E+00",
        "END_DISPLACEMENT",
        "LOCAL_SYSTEMS",
        "     20   0.000000E+00   0.000000E+00   0.000000E+00",
        "     30   0.000000E+00   0.000000E+00   0.600000E+02",
        "END_LOCAL_SYSTEMS",
        "END_INITIAL_CONDITIONS",
    };
    EXPECT_EQ(lst, want);
  }
}

TEST(Contact1BeamIni, KinksAndLimits) {
  // Skin segments of 1, 0.2 and 2 (the last along y); beam at 0, 0.9, 2, 3
  // along x. Node 3 passes the kink at 1 with 0.1 left and needs s = 1 on a
  // segment of 0.2: the error line, and it lies at (2, 0, 0), 0.8 beyond
  // the segment's end. Node 4 then lies on the last segment at the chord
  // 1 from node 3: (1.2, 0.6, 0).
  tk::card_deck deck("");
  c1i_model({{0, 0, 0}, {0.9, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1.2, 0, 0}, {1.2, 2, 0}});
  c1b_case c({{1, 2}, {2, 3}, {3, 4}}, {{5, 6}, {6, 7}, {7, 8}});
  const tk::stop_info st = c.run();
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_NE(st.screen.find(" error SKIN discretization is finer than BEAM discretization"), std::string::npos);
  c1b_expect_disp(2, 0, 0, 0);
  c1b_expect_disp(3, 0, 0, 0);
  c1b_expect_disp(4, 1.2 - 3.0, 0.6, 0);
  EXPECT_NEAR(std::hypot(1.2 - 2.0, 0.6), 1.0, 1e-12);

  // A beam node exactly at the skin's node leaves nothing of the segment
  // (a = 0): the next one lies on the next segment at the distance li from
  // the kink, (1, 1, 0).
  tk::card_deck d1("");
  c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  c1b_case e({{1, 2}, {2, 3}}, {{4, 5}, {5, 6}});
  ASSERT_FALSE(e.run().stopped);
  c1b_expect_disp(2, 0, 0, 0);
  c1b_expect_disp(3, -1, 1, 0);

  // A beam longer than its skin.
  tk::card_deck d2("");
  c1i_model({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  c1b_case l({{1, 2}, {2, 3}}, {{4, 5}});
  EXPECT_EQ(l.run().message, "BEAM_INI: BEAM LONGER THAN SKIN");
}
