// The contact-2 data block: control card, pair cards with their defaults,
// surface cards with the role defaults, the links of the pairs to their
// surfaces, a second strategy that modifies and deletes, and the stops of
// bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A blank of nodes 1..3 (labels 10..30) along y = 0 and a die of nodes
// 4..6 (labels 40..60) along y = 1, in a plane model.
void c2i_model() {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 6;
  npo_db::label.allocate(6);
  npo_db::coord.allocate(2, 6);
  for (int n = 1; n <= 6; ++n) {
    npo_db::label(n) = 10 * n;
    npo_db::coord(1, n) = (n - 1) % 3;
    npo_db::coord(2, n) = n > 3 ? 1.0 : 0.0;
  }
  npo_db::coora = npo_db::coord;
  ctrl_db::nconp.allocate(5);
}

const std::string c2i_blank_nodes = "NODE_DESCRIPTION\n 10 20 30\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
const std::string c2i_blank_segs = "ELEMENTS\n 10 20\n 20 30\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c2i_die_segs = "ELEMENTS\n 60 50\n 50 40\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c2i_values = "INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0.1";

std::string c2i_pair(const std::string& name, const std::string& slave, const std::string& master,
                     const std::string& extra = ", CUTOFF = 0.001") {
  return "IPAIR = " + name + ", SLAVE = " + slave + ", MASTER = " + master + ", /\n" + c2i_values + extra + "\n";
}

// One blank-on-die pair, the blank read as a node list, the die as segments.
std::string c2i_block(const std::string& pair_extra = ", CUTOFF = 0.001", const std::string& control = "") {
  return control + "PAIR_INFO\n" + c2i_pair("P1", "BLANK", "DIE", pair_extra) + "END_PAIR_INFO\nISURF = BLANK\nDENSIT = 0\n" +
         c2i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs + "END_CONTACT\n";
}

void c2i_read(int iwrit = 1) {
  cont2_db::cinpu2(1000, iwrit, ctrl_db::npoin, npo_db::coord, ctrl_db::top, ctrl_db::bottom);
}

cont2_db::pair2_db& c2i_pair_at(int k) {
  cont2_db::pair2_db* p = cont2_db::headp.get();
  for (int i = 1; i < k; ++i) p = p->next.get();
  return *p;
}
cont2_db::surf2_db& c2i_surf(std::string_view name) {
  cont2_db::surf2_db* anter = nullptr;
  cont2_db::surf2_db* s = nullptr;
  bool found = false;
  cont2_db::srch2_srf(cont2_db::shead, anter, s, name, found);
  EXPECT_TRUE(found) << name;
  return *s;
}

int c2i_count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), line));
}

// The cut-off warning of pair P1 for a CUTOFF shown as v, in the model of
// size 2 (c2i_model) that warns from 0.02 on.
std::string c2i_warn(const std::string& v) {
  return " Warning: CUTOFF value " + v + " is bigger than 0.20000E-01, a hundredth of the model's size, in pair: P1. "
         "Please check it.";
}

}  // namespace

TEST(Contact2Input, ControlCard) {
  // The wear field is made afresh (zeros, one per node) by every control
  // card; no control card keeps all four values.
  const struct {
    const char* card;
    double ctime;
    bool print, wear;
  } rows[] = {
      {"CONTROL\n", 0.0, false, false},
      {"CONTROL: DTIME = 0\n", -1.0, false, false},
      {"CONTROL: DTIME = 2.5E-6, IWRIC = 1\n", 2.5e-6, true, false},
      {"CONTROL: IWRIC = 2, WEARINFO\n", 0.0, false, true},
      {"CONTROL: IWRIC\n", 0.0, false, false},
      {"", 5.0, true, true},
  };
  for (const auto& r : rows) {
    tk::card_deck deck(c2i_block(", CUTOFF = 0.001", r.card));
    c2i_model();
    cont2_db::ctime = 5.0;
    cont2_db::print_data = cont2_db::wear = true;
    cont2_db::wwear.allocate(3);
    cont2_db::wwear.fill(7.0);
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    ASSERT_FALSE(st.stopped) << r.card << st.message;
    EXPECT_EQ(cont2_db::ctime, r.ctime) << r.card;
    EXPECT_EQ(cont2_db::print_data, r.print) << r.card;
    EXPECT_EQ(cont2_db::wear, r.wear) << r.card;
    const bool control = *r.card != '\0';
    EXPECT_EQ(cont2_db::wwear.size(), control ? 6 : 3) << r.card;
    EXPECT_EQ(cont2_db::wwear(1), control ? 0.0 : 7.0) << r.card;
    const std::vector<std::string> lst = deck.listing();
    EXPECT_EQ(tk::has_line(lst, "          *** A L G O R I T H M   2  ***"), control) << r.card;
    EXPECT_EQ(tk::has_line(lst, "               Work due to Friction will be computed"), control && r.wear);
    EXPECT_EQ(ctrl_db::nconp(2), 1);
    EXPECT_EQ(cont2_db::surtf.size(), 2);
  }
}

TEST(Contact2Input, PairCardValues) {
  struct row {
    const char* what;
    std::string extra;  // after STATIC on the pair card
    double cutoff, gapinc;
    int warned;  // times on the listing
    int indcon = 0, slsur = 1, mtsur = 1;
    double kinet = 0.1;
  } rows[] = {
      {"CUTOFF absent", "", -1.0e9, -1.0e9 / 20.0, 1},
      {"CUTOFF 0", ", CUTOFF = 0", -1.0e9, -1.0e9 / 20.0, 0},
      {"CUTOFF 0.005", ", CUTOFF = 0.005", -0.005, -0.005 / 20.0, 0},
      {"CUTOFF 0.01 below a hundredth of the model", ", CUTOFF = 0.01", -0.01, -0.01 / 20.0, 0},
      {"CUTOFF 0.02 warns", ", CUTOFF = 0.02, GAPINC = 0.003", -0.02, -0.003, 1},
      {"GAPINC -1", ", CUTOFF = 0.005, GAPINC = -1", -0.005, -0.005 / 20.0, 0},
      {"INDCON 3", ", CUTOFF = 0, INDCON = 3, KINET = 0.05", -1.0e9, -1.0e9 / 20.0, 0, 0, 1, 1, 0.05},
      {"INDCON 2", ", CUTOFF = 0, INDCON = 2", -1.0e9, -1.0e9 / 20.0, 0, 2},
  };
  for (const row& r : rows) {
    std::string text = c2i_block(r.extra);
    // INDCON given again later on the card: the first one counts, so the
    // row's value replaces the card's.
    if (r.extra.find("INDCON") != std::string::npos) text.replace(text.find("INDCON = 0, "), 12, "");
    tk::card_deck deck(text);
    c2i_model();
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont2_db::pair2_db& p = c2i_pair_at(1);
    EXPECT_EQ(p.cutoff, r.cutoff) << r.what;
    EXPECT_DOUBLE_EQ(p.gapinc, r.gapinc) << r.what;
    EXPECT_EQ(p.indcon, r.indcon) << r.what;
    EXPECT_EQ(p.kinet, r.kinet) << r.what;
    EXPECT_EQ(p.freq, 10000) << r.what;
    const std::string warn = c2i_warn(r.extra.empty() ? "0.10000E+10" : "0.20000E-01");
    EXPECT_EQ(c2i_count(deck.listing(), warn), r.warned) << r.what;
    EXPECT_EQ(deck.run_log().find(warn) != std::string::npos, r.warned > 0) << r.what;
    EXPECT_EQ(st.screen.find(warn) != std::string::npos, r.warned > 0) << r.what;
    EXPECT_EQ(deck.run_log().find(" Warning: CUTOFF value") != std::string::npos, r.warned > 0) << r.what;
    const char* forces = r.indcon == 2 ? "               Contact Forces applied on MASTER surface ONLY"
                                       : "               Contact Forces applied on BOTH surfaces";
    EXPECT_TRUE(tk::has_line(deck.listing(), forces)) << r.what;
  }

  // Side words: TOP exactly, BOTTOM and REVERS by their first six letters.
  const struct {
    const char *slave_word, *master_word;
    int slsur, mtsur;
    const char* shown;
    bool top, bottom;
  } sides[] = {{"TOPX", "BOTTOMX", 1, -2, "BOTTOM", false, true},
               {"TOP", "REVERSED", 2, -1, "REVERS", true, false}};
  for (const auto& r : sides) {
    tk::card_deck deck("PAIR_INFO\nIPAIR = P1, SLAVE = BLANK " + std::string(r.slave_word) + ", MASTER = DIE " +
                       r.master_word + ", /\n" + c2i_values + "\nEND_PAIR_INFO\nISURF = BLANK\nDENSIT = 0\n" +
                       c2i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs + "END_CONTACT\n");
    c2i_model();
    ctrl_db::top = ctrl_db::bottom = false;
    c2i_read();
    const cont2_db::pair2_db& p = c2i_pair_at(1);
    EXPECT_EQ(p.slsur, r.slsur) << r.slave_word;
    EXPECT_EQ(p.mtsur, r.mtsur) << r.master_word;
    EXPECT_FALSE(p.auto_);
    EXPECT_EQ(ctrl_db::top, r.top);
    EXPECT_EQ(ctrl_db::bottom, r.bottom);
    const std::vector<std::string> lst = deck.listing();
    EXPECT_TRUE(tk::has_line(lst, std::string("         Slave surface :BLANK  Surface posit.:") +
                                      (r.slsur == 1 ? "CENTER" : "TOP")));
    EXPECT_TRUE(tk::has_line(lst, std::string("         Master surface:DIE         Surface posit.:") + r.shown));
    // A master used from its reversed side gets the reversed tables.
    const cont2_db::surf2_db& d = c2i_surf("DIE");
    EXPECT_TRUE(d.bottom);
    EXPECT_EQ(d.lcseb(1, 1), d.lcseg(2, 1));
    EXPECT_EQ(d.lcseb(2, 1), d.lcseg(1, 1));
    EXPECT_EQ(d.nhseb(1, 1), d.nhseg(2, 1));
  }

  // Heat keywords count in a thermal analysis only; there a conducting
  // slave without segments stops.
  for (bool therm : {false, true}) {
    tk::card_deck deck(c2i_block(", HCONT = 5, EFFUS = 0.4, FREQ = 7"));
    c2i_model();
    ctrl_db::therm = therm;
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    EXPECT_EQ(st.stopped, therm);
    if (therm) {
      EXPECT_EQ(st.message, "CSINP2: Surface connectivities are compulsory");
    }
    const cont2_db::pair2_db& p = c2i_pair_at(1);
    EXPECT_EQ(p.hcont, therm ? 5.0 : 0.0);
    EXPECT_EQ(p.econt, therm ? 1.0 : 0.0);
    EXPECT_EQ(p.hv, therm ? 1.0 : 0.0);
    EXPECT_EQ(p.rec, therm ? 0.4 : 0.0);
    EXPECT_EQ(p.freq, 7);
  }
}

TEST(Contact2Input, SelfContactAndSurfaceDefaults) {
  // DIE against itself: forces on both sides whatever INDCON says, FREQ
  // 1000, and the surface is master and slave with its nodes from its
  // segments.
  tk::card_deck deck("PAIR_INFO\nIPAIR = P1, SLAVE = DIE, MASTER = DIE, /\nINDCON = 1, NPENAL = 1, TPENAL = 1, "
                     "STATIC = 0\nEND_PAIR_INFO\nISURF = DIE\nDENSIT = 0\n" +
                     c2i_die_segs + "END_CONTACT\n");
  c2i_model();
  c2i_read();
  const cont2_db::pair2_db& p = c2i_pair_at(1);
  EXPECT_TRUE(p.auto_);
  EXPECT_EQ(p.indcon, 0);
  EXPECT_EQ(p.freq, 1000);
  EXPECT_EQ(p.imast, 1);
  EXPECT_EQ(p.islav, 1);
  EXPECT_EQ(p.ncnod, 3);
  const std::vector<std::string> lst = deck.listing();
  const int w = tk::line_at(lst, "               WARNING For SELF Contact Forces must be applied");
  ASSERT_GE(w, 0);
  EXPECT_EQ(lst[std::size_t(w + 1)], "                on BOTH surfaces, CHANGED");
  EXPECT_EQ(lst[std::size_t(w + 2)], "               Contact Forces applied on BOTH surfaces");
  const cont2_db::surf2_db& d = c2i_surf("DIE");
  EXPECT_TRUE(d.auto_ && d.imcod && d.iscod && !d.iwrit);
  EXPECT_EQ(d.ncnod, 3);
  EXPECT_EQ(d.nsegm, 2);
  EXPECT_EQ(d.lcnod(1), 4);
  EXPECT_EQ(d.lcnod(3), 6);
  EXPECT_EQ(d.tc.size(), 4);
  EXPECT_EQ(d.tn.size(), 6);
  EXPECT_EQ(d.xc.size(), 4);
  EXPECT_FALSE(d.cxc);

  // Slave only and master only: the defaults follow the roles.
  struct row {
    const char* what;
    std::string blank_card, blank_data;
    int ncnod, nsegm;
    bool iwrit;
    bool sorry;
  } rows[] = {
      {"slave only", "", c2i_blank_nodes, 3, 0, false, false},
      {"slave, WRITE=1 asks for segments", "WRITE = 1", "NODE_DESCRIPTION\n 10 20 30\nEND_NODE_DESCRIPTION\n" +
       c2i_blank_segs, 3, 2, true, false},
      {"slave, WRITE=1 and NSEGM=0", "WRITE = 1, NSEGM = 0", c2i_blank_nodes, 3, 0, false, true},
  };
  for (const row& r : rows) {
    tk::card_deck d2("PAIR_INFO\n" + c2i_pair("P1", "BLANK", "DIE") + "END_PAIR_INFO\nISURF = BLANK\nDENSIT = 0" +
                     (r.blank_card.empty() ? "" : ", " + r.blank_card) + "\n" + r.blank_data +
                     "ISURF = DIE\nDENSIT = 2.5\n" + c2i_die_segs + "END_CONTACT\n");
    c2i_model();
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont2_db::surf2_db& b = c2i_surf("BLANK");
    EXPECT_EQ(b.ncnod, r.ncnod) << r.what;
    EXPECT_EQ(b.nsegm, r.nsegm) << r.what;
    EXPECT_EQ(b.iwrit, r.iwrit) << r.what;
    EXPECT_TRUE(!b.imcod && b.iscod) << r.what;
    EXPECT_EQ(b.lcnod.size(), 3) << r.what;
    EXPECT_FALSE(b.nhseg.allocated()) << r.what;
    EXPECT_EQ(tk::has_line(d2.listing(), " Sorry, NSEGM must be > 0 to save surface for visualization"), r.sorry)
        << r.what;
    const cont2_db::surf2_db& d = c2i_surf("DIE");
    EXPECT_TRUE(d.iwrit && d.imcod && !d.iscod) << r.what;
    EXPECT_EQ(d.nsegm, 2) << r.what;
    EXPECT_EQ(d.density, 2.5) << r.what;
    EXPECT_FALSE(d.lcnod.allocated()) << r.what;
    // Segment 1 (60-50) meets segment 2 (50-40) at node 50.
    EXPECT_EQ(d.nhseg(2, 1), 2) << r.what;
    EXPECT_EQ(d.nhseg(1, 2), 1) << r.what;
    const cont2_db::pair2_db& q = c2i_pair_at(1);
    EXPECT_EQ(q.islav, 1) << r.what;
    EXPECT_EQ(q.imast, 2) << r.what;
    EXPECT_EQ(q.issdb.size(), 9) << r.what;
    EXPECT_EQ(q.rssdb.size(), 6) << r.what;
  }

  // Pressures and gaps: each pair its own fields; a surface no pair names
  // is read, with a warning.
  tk::card_deck d3("PAIR_INFO\n" + c2i_pair("P1", "BLANK", "DIE", ", PRESS") +
                   c2i_pair("P2", "BLANK", "DIE", ", WRINKLE") + "END_PAIR_INFO\nISURF = BLANK\nDENSIT = 0\n" +
                   c2i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs +
                   "ISURF = SPARE\nDENSIT = 0\n" + c2i_die_segs + "END_CONTACT\n");
  c2i_model();
  const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(c2i_pair_at(1).presn.size(), 3);
  EXPECT_FALSE(c2i_pair_at(1).mingp.allocated());
  EXPECT_FALSE(c2i_pair_at(2).presn.allocated());
  EXPECT_EQ(c2i_pair_at(2).mingp(3), 1.0e9);
  EXPECT_TRUE(c2i_surf("BLANK").press);
  EXPECT_EQ(cont2_db::nsurf, 3);
  const cont2_db::surf2_db& spare = c2i_surf("SPARE");
  EXPECT_TRUE(!spare.imcod && !spare.iscod && spare.nsegm == 2);
  EXPECT_TRUE(tk::has_line(d3.listing(), " WARNING: surface SPARE not defined in any pair"));
}

TEST(Contact2Input, SecondStrategyModifiesAndDeletes) {
  // First strategy: P1 (BLANK on DIE) and P2 (DIE2 on BLANK2); surfaces
  // BLANK, DIE, BLANK2, DIE2 at positions 1..4.
  const std::string first =
      "PAIR_INFO\n" + c2i_pair("P1", "BLANK", "DIE") + c2i_pair("P2", "DIE2", "BLANK2") +
      "END_PAIR_INFO\nISURF = BLANK\nDENSIT = 0\n" + c2i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs +
      "ISURF = BLANK2\nDENSIT = 0\n" + c2i_blank_segs + "ISURF = DIE2\nDENSIT = 0\n" + c2i_blank_nodes +
      "END_CONTACT\n";
  // Second: STATIC alone sets both coefficients, PRESS switched on; P1 goes
  // with both its surfaces (the deletion of pairs comes after that of
  // surfaces), so P2's surfaces move to positions 1 and 2.
  const std::string second =
      "MODIFY\nPAIR_INFO\nIPAIR = P2, STATIC = 0.3, PRESS\nIPAIR = P1, CUTOFF = 0\nEND_PAIR_INFO\n"
      "DEL_SURFACES\nBLANK\nDIE\nNOSUCH\nEND_DELETE\nDEL_PAIRS\nP1\nP9\nEND_DELETE\nEND_CONTACT\n";
  tk::card_deck deck(first + second);
  c2i_model();
  c2i_read();
  c_input::listen("TEST");  // END_CONTACT of the first block
  EXPECT_EQ(c2i_pair_at(2).imast, 3);
  cont2_db::surtf(1, 2) = 7.0;
  const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  ASSERT_EQ(cont2_db::npair, 1);
  ASSERT_EQ(cont2_db::nsurf, 2);
  const cont2_db::pair2_db& p2 = c2i_pair_at(1);
  EXPECT_EQ(p2.pname, "P2");
  EXPECT_EQ(p2.static_, 0.3);
  EXPECT_EQ(p2.kinet, 0.3);
  EXPECT_EQ(p2.imast, 1);  // BLANK2
  EXPECT_EQ(p2.islav, 2);  // DIE2
  // PRESS switched on later: the pressures exist and the slave writes them.
  EXPECT_TRUE(p2.press);
  EXPECT_EQ(p2.presn.size(), 3);
  EXPECT_TRUE(c2i_surf("DIE2").press);
  EXPECT_EQ(cont2_db::surtf.size(), 2);
  EXPECT_EQ(cont2_db::surtf(1, 1), 0.0);
  EXPECT_EQ(ctrl_db::nconp(2), 1);
  const std::vector<std::string> lst = deck.listing();
  EXPECT_TRUE(tk::has_line(lst, "Surface to delete: BLANK"));
  EXPECT_TRUE(tk::has_line(lst, "Surface to delete: NOSUCH"));
  EXPECT_TRUE(tk::has_line(lst, " CINPUT:Specified surface doesn't exist :NOSUCH"));
  EXPECT_TRUE(tk::has_line(lst, " CINPUT:Specified pair doesn't exist :P9"));
  EXPECT_TRUE(tk::has_line(lst, "         Pair to delete:........... = P1"));

  // Sections out of order: the surface deletion after the pair deletion is
  // handed back and read by the next pass of the contact input.
  tk::card_deck d1(first + "DEL_PAIRS\nP1\nEND_DELETE\nDEL_SURFACES\nBLANK\nDIE\nEND_DELETE\nEND_CONTACT\n");
  c2i_model();
  c2i_read();
  c_input::listen("TEST");
  c2i_read();
  EXPECT_EQ(cont2_db::npair, 1);
  EXPECT_EQ(cont2_db::nsurf, 4);
  EXPECT_TRUE(c_input::backs);
  c2i_read();
  EXPECT_EQ(cont2_db::nsurf, 2);
  EXPECT_EQ(c2i_pair_at(1).imast, 1);
  EXPECT_EQ(c2i_pair_at(1).islav, 2);
  c_input::listen("TEST");
  EXPECT_TRUE(c_input::exists("ENDCON"));

  // A modification to CUTOFF 0 takes none at all (no_cutoff, and no limit
  // of the gap increment either), and a negative one stops.
  tk::card_deck d2(first + "MODIFY\nPAIR_INFO\nIPAIR = P1, CUTOFF = 0, GAPINC = 0, NOPRESS\nEND_PAIR_INFO\nEND_CONTACT\n" +
                   "MODIFY\nPAIR_INFO\nIPAIR = P1, CUTOFF = -0.01\nEND_PAIR_INFO\nEND_CONTACT\n");
  c2i_model();
  c2i_read();
  c_input::listen("TEST");
  c2i_read();
  EXPECT_EQ(c2i_pair_at(1).cutoff, cont2_db::no_cutoff);
  EXPECT_EQ(c2i_pair_at(1).gapinc, cont2_db::no_cutoff);
  EXPECT_FALSE(c2i_pair_at(1).press);
  c_input::listen("TEST");
  const tk::stop_info s2 = tk::catch_stop([] { c2i_read(); });
  EXPECT_EQ(s2.message, "CSPINP: CUTOFF MUST NOT BE NEGATIVE");
}

TEST(Contact2Input, Stops) {
  const std::string blank = "ISURF = BLANK\nDENSIT = 0\n" + c2i_blank_nodes;
  const std::string die = "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs;
  const std::string p1 = "PAIR_INFO\n" + c2i_pair("P1", "BLANK", "DIE") + "END_PAIR_INFO\n";
  struct row {
    std::string deck;
    const char* message;
    const char* listed;  // the listing line before the stop, when there is one
    int ndime = 2;
  } rows[] = {
      {"CONTROL\n", "CINPU2: CONTACT 2 NEEDS TWO COORDINATE DIMENSIONS (NDIME = 2)", nullptr, 3},
      {"PAIR_INFO\nIPAIR = P1, MASTER = DIE, /\n" + c2i_values + "\n", "CSPINP: Slave surface not defined !", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, /\n" + c2i_values + "\n", "CSPINP: Master surface not defined!", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, /\nINDCON = 0, NPENAL = 1, TPENAL = 1\n",
       "GETINT: COMPULSORY PARAM. NOT FOUND: STATIC (Static Friction coefficient) ON THE CARD \"INDCON = 0, NPENAL = 1, TPENAL = 1\"", nullptr},
      {"PAIR_INFO\n" + c2i_pair("P1", "B", "D", ", CUTOFF = -0.01"), "CSPINP: CUTOFF MUST NOT BE NEGATIVE", nullptr},
      {"PAIR_INFO\n" + c2i_pair("P1", "B", "D", ", FREQ = 0"), "CSPINP: FREQ MUST BE AT LEAST 1", nullptr},
      {"PAIR_INFO\n" + c2i_pair("P1", "B", "D") + c2i_pair("P1", "B", "D"), "same name used for different objects",
       nullptr},
      {"MODIFY\nIPAIR = P1\n", "INPCO2: PAIR_INFO card expected !!!", nullptr},
      {"MODIFY\nPAIR_INFO\nIPAIR = P9\nEND_PAIR_INFO\n", "INPCO2: Non-existing pair to modify",
       " pair P9 DOES NOT exist "},
      {p1 + blank + die + "ISURF = DIE\nDENSIT = 0\n" + c2i_die_segs, "CSINP2: Surface already defined !!!", nullptr},
      {p1 + blank, "CSINP2: contact surface missing",
       " master surface DIE asssociated to pair P1 does NOT exists"},
      {p1 + blank + "ISURF = DIE\nIMCOD = 0\n" + c2i_die_segs, "CSINP2: Master Code Must be 1 !!!",
       " Bad Master Code for surfaceDIE"},
      {p1 + blank + "ISURF = DIE\nNSEGM = 0, NCNOD = 1\n" + c2i_blank_nodes, "CSINPT:IMCOD=2 requires nsegm > 0",
       nullptr},
      {p1 + "ISURF = BLANK\nISCOD = 0\n" + c2i_blank_nodes, "CSINPT: SLAVE Code Must be 1 !!!",
       " Bad SLAVE Code for surfaceBLANK"},
      {p1 + blank + "ISURF = DIE\nDENSIT = -1\n" + c2i_die_segs,
       "CSINP2: SURFACE DIE: DENSIT MUST NOT BE NEGATIVE, NOT -1.0000", nullptr},
      // One pair leaves room for two names, both used.
      {p1 + blank + die + "ISURF = X1\nDENSIT = 0\n" + c2i_die_segs, "CSINP2: More surfaces than expected",
       " WARNING: surface X1 not defined in any pair"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck + "END_CONTACT\n");
    c2i_model();
    ctrl_db::ndime = r.ndime;
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, r.message);
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed)) << r.listed;
    }
  }

  // A later strategy: deleting a surface in use, a pair whose master
  // cannot be one.
  const std::string first = p1 + blank + die + "END_CONTACT\n";
  const struct {
    std::string second;
    const char *message, *listed;
  } later[] = {
      {"DEL_SURFACES\nDIE\nEND_DELETE\n", "NINPU2: surface in use deleted", nullptr},
      {"PAIR_INFO\n" + c2i_pair("P2", "DIE", "BLANK") + "END_PAIR_INFO\n", "CSINP2: Surface Cannot be MASTER",
       "SurfaceBLANK Cannot be MASTER"},
  };
  for (const auto& r : later) {
    tk::card_deck deck(first + r.second + "END_CONTACT\n");
    c2i_model();
    c2i_read();
    c_input::listen("TEST");
    const tk::stop_info st = tk::catch_stop([] { c2i_read(); });
    EXPECT_EQ(st.message, r.message);
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed)) << r.listed;
    }
  }
}
