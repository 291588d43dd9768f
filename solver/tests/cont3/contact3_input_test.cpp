// The contact-3 data block: control card, pair cards with their defaults,
// surface cards with the role defaults and checks, the links of the pairs
// to their surfaces, a second strategy that modifies, deletes and adds, and
// the stops of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "cont4/surface_fixture.h"
#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A unit square blank (nodes 1..4, labels 10..40) at z 0 and a unit square
// die (nodes 5..8, labels 50..80) at z 1.
void c3i_model() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
}

const std::string c3i_blank_nodes = "NODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
const std::string c3i_blank_tris = "ELEMENTS\n 10 20 30\n 10 30 40\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c3i_blank_both =
    "NODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nELEMENTS\n 10 20 30\n 10 30 40\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c3i_die_tris = "ELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\n";
// The compulsory values of a pair card after its surfaces.
const std::string c3i_values =
    "INDCON = 0, NPENAL = 1, TPENAL = 1, /\nSTATIC "
    "= 0.1, KINET = 0.05, CUTOFF = 0.001";

std::string c3i_pair(const std::string& name, const std::string& slave, const std::string& master,
                     const std::string& extra = "") {
  return "IPAIR = " + name + ", SLAVE = " + slave + ", MASTER = " + master + ", /\n" + c3i_values + extra + "\n";
}

// One blank-and-die pair, the blank read as a node list and the die as
// triangles.
std::string c3i_block(const std::string& extra = "", const std::string& control = "") {
  return control + "PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE", extra) +
         "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" + c3i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c3i_die_tris +
         "END_CONTACT\n";
}

void c3i_read(int iwrit = 1) {
  bool top = false, bottom = false;
  cont3_db::cinpu3(1000, iwrit, ctrl_db::npoin, npo_db::coord, top, bottom);
}

cont3_db::pair3_db& c3i_pair_at(int k) {
  cont3_db::pair3_db* p = cont3_db::headp.get();
  for (int i = 1; i < k; ++i) p = p->next.get();
  return *p;
}
cont3_db::surf3_db& c3i_surf(std::string_view name) {
  cont3_db::surf3_db* anter = nullptr;
  cont3_db::surf3_db* s = nullptr;
  bool found = false;
  cont3_db::srch3_srf(cont3_db::shead, anter, s, name, found);
  EXPECT_TRUE(found) << name;
  return *s;
}

int c3i_count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(Contact3Input, SurfaceDefaultsFollowTheRoles) {
  // surface cards of BLANK1 (slave of P1) and DIE (master of P1); in the
  // third row P2 makes each surface the other's master too.
  struct row {
    const char* what;
    std::string more_pairs, blank_card, blank_data;
    int ncnod, nsegm;
    bool iwrit, imcod, iscod;
    bool sorry;
  } rows[] = {
      {"slave only", "", "", c3i_blank_nodes, 4, 0, false, false, true, false},
      {"slave, WRITE=1 asks for triangles", "", "WRITE = 1", c3i_blank_both, 4, 2, true, false, true, false},
      {"slave, WRITE=1 and NSEGM=0", "", "WRITE = 1, NSEGM = 0", c3i_blank_nodes, 4, 0, false, false, true, true},
      {"master and slave", c3i_pair("P2", "DIE", "BLANK1"), "", c3i_blank_tris, 4, 2, false, true, true, false},
  };
  for (const row& r : rows) {
    tk::card_deck deck("PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") + r.more_pairs + "END_PAIR_INFO\n" +
                       "ISURF = BLANK1\nDENSIT = 0" + (r.blank_card.empty() ? "" : ", " + r.blank_card) + "\n" +
                       r.blank_data + "ISURF = DIE\nDENSIT = 0\n" + c3i_die_tris + "END_CONTACT\n");
    c3i_model();
    const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont3_db::surf3_db& b = c3i_surf("BLANK1");
    EXPECT_EQ(b.ncnod, r.ncnod) << r.what;
    EXPECT_EQ(b.nsegm, r.nsegm) << r.what;
    EXPECT_EQ(b.iwrit, r.iwrit) << r.what;
    EXPECT_EQ(b.imcod, r.imcod) << r.what;
    EXPECT_EQ(b.iscod, r.iscod) << r.what;
    EXPECT_EQ(b.lcnod.size(), 4) << r.what;  // a slave keeps its nodes
    EXPECT_EQ(tk::has_line(deck.listing(), " Sorry, NSEGM must be > 0 to save surface for visualization"), r.sorry)
        << r.what;
    // The die as a master only: saved, triangles, no node list kept.
    if (r.more_pairs.empty()) {
      const cont3_db::surf3_db& d = c3i_surf("DIE");
      EXPECT_TRUE(d.iwrit && d.imcod && !d.iscod) << r.what;
      EXPECT_EQ(d.nsegm, 2) << r.what;
      EXPECT_FALSE(d.lcnod.allocated()) << r.what;
      EXPECT_EQ(d.nhseg.size(), 6) << r.what;
    }
  }

  // The links and the per-pair arrays of the slave's four nodes.
  tk::card_deck deck(c3i_block(", PRESS, WRINKLE"));
  c3i_model();
  c3i_read();
  const cont3_db::pair3_db& p = c3i_pair_at(1);
  EXPECT_EQ(p.islav, 1);
  EXPECT_EQ(p.imast, 2);
  EXPECT_EQ(p.ncnod, 4);
  EXPECT_EQ(p.issdb.size(1), 3);
  EXPECT_EQ(p.issdb.size(2), 4);
  EXPECT_EQ(p.rssdb.size(), 12);
  EXPECT_EQ(p.vscdb.size(), 8);
  EXPECT_EQ(p.presn.size(), 4);
  ASSERT_EQ(p.mingp.size(), 4);
  EXPECT_EQ(p.mingp(4), 1.0e9);
  EXPECT_TRUE(c3i_surf("BLANK1").press);
  EXPECT_FALSE(c3i_surf("DIE").press);
  EXPECT_EQ(cont3_db::surface_at(2), &c3i_surf("DIE"));
  EXPECT_EQ(cont3_db::surtf.size(1), 3);
  EXPECT_EQ(cont3_db::surtf.size(2), 1);
  EXPECT_EQ(ctrl_db::nconp(3), 1);
  const std::vector<std::string> lst = deck.listing();
  EXPECT_TRUE(tk::has_line(lst, "            WILL be saved for post-Processing "));
  EXPECT_TRUE(tk::has_line(lst, "            Will act as SLAVE for some pair"));
  EXPECT_TRUE(tk::has_line(lst, "               Contact pressure will be computed"));
  EXPECT_TRUE(tk::has_line(lst, "               Wrinkle control will be performed"));
}

TEST(Contact3Input, PairAndControlCardValues) {
  struct row {
    const char* what;
    std::string extra;  // replaces CUTOFF = 0.001 of the card
    double cutoff, gapinc, nvisco;
    int freq;
    std::string shown;  // the value as the warning shows it; empty: no warning
  } rows[] = {
      // No cut-off: -1e9, and the gap increment offered is 1e8. The model
      // (a unit cube) warns from a hundredth of its size, 0.01, on. Without
      // NVISCO the normal damping is 2.
      {"CUTOFF 0", "CUTOFF = 0", -1.0e9, -1.0e8, 2.0, 10000, ""},
      {"CUTOFF 0.02", "CUTOFF = 0.02", -0.02, -0.002, 2.0, 10000, "0.20000E-01"},
      {"CUTOFF 0.01 warns", "CUTOFF = 0.01, GAPINC = 0.003", -0.01, -0.003, 2.0, 10000, "0.10000E-01"},
      {"GAPINC 0", "CUTOFF = 0.005, GAPINC = 0, NVISCO = 0.3", -0.005, -0.0005, 0.3, 10000, ""},
      {"GAPINC negative", "CUTOFF = 0.005, GAPINC = -1, FREQ = 7, NVISCO = 0", -0.005, -0.0005, 0.0, 7, ""},
  };
  for (const row& r : rows) {
    const bool warned = !r.shown.empty();
    const std::string warn = " Warning: CUTOFF value " + r.shown +
                             " is bigger than 0.10000E-01, a hundredth of the model's size, in pair: P1. Please check it.";
    std::string deckt = c3i_block(", " + r.extra);
    deckt.replace(deckt.find(", CUTOFF = 0.001"), 16, "");
    tk::card_deck deck(deckt);
    c3i_model();
    const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
    ASSERT_FALSE(st.stopped) << r.what << ": " << st.message;
    const cont3_db::pair3_db& p = c3i_pair_at(1);
    EXPECT_EQ(p.cutoff, r.cutoff) << r.what;
    EXPECT_DOUBLE_EQ(p.gapinc, r.gapinc) << r.what;
    EXPECT_EQ(p.nvisco, r.nvisco) << r.what;
    EXPECT_EQ(p.tvisco, 0.0) << r.what;
    EXPECT_EQ(p.freq, r.freq) << r.what;
    // Listing, run log and screen each once.
    EXPECT_EQ(c3i_count(deck.listing(), warn), warned ? 1 : 0) << r.what;
    EXPECT_EQ(deck.run_log().find(warn) != std::string::npos, warned) << r.what;
    EXPECT_EQ(st.screen.find(warn) != std::string::npos, warned) << r.what;
    EXPECT_EQ(deck.run_log().find(" Warning: CUTOFF value") != std::string::npos, warned) << r.what;
  }

  // Numeric names take their prefixes and the card reader's three digits
  // (ISURF = 2 is the surface SLAVE = 2 names); the defaults of the other
  // values;
  // heat keywords are read in a thermal analysis only.
  for (bool therm : {false, true}) {
    tk::card_deck deck("PAIR_INFO\n" + c3i_pair("3", "2", "DIE", ", HCONT = 5, VICKH = 2") +
                       "END_PAIR_INFO\nISURF = 2\nNSEGM = 1\n" + c3i_blank_both + "ISURF = DIE\nDENSIT = 0\n" +
                       c3i_die_tris + "END_CONTACT\n");
    c3i_model();
    ctrl_db::therm = therm;
    c3i_read();
    const cont3_db::pair3_db& p = c3i_pair_at(1);
    EXPECT_EQ(p.pname, "PAIR003");
    EXPECT_EQ(p.slave, "SURF002");
    EXPECT_EQ(p.islav, 1);
    EXPECT_EQ(p.kinet, 0.05);
    EXPECT_EQ(p.start, 0.0);
    EXPECT_EQ(p.end, 1.0e9);
    EXPECT_FALSE(p.press || p.cpress || p.wrink || p.prev);
    EXPECT_EQ(p.hcont, therm ? 5.0 : 0.0);
    EXPECT_EQ(p.econt, therm ? 1.0 : 0.0);
    EXPECT_EQ(p.hv, therm ? 2.0 : 0.0);
    EXPECT_EQ(p.rec, 0.0);
    // HCONT > 0 in a thermal run: the slave gets its nodal areas.
    EXPECT_EQ(c3i_surf("SURF002").area.size(), therm ? 4 : 0);
  }

  // Control card: DTIME absent 0.0, DTIME 0 -1.0, else its value; IWRIC 1
  // sets print_data, 2 does not; the nodal wear is made afresh.
  struct crow {
    const char* card;
    double ctime;
    bool print, wear;
  } crows[] = {{"CONTROL: IWRIC = 1\n", 0.0, true, false},
               {"CONTROL: DTIME = 0, IWRIC = 2\n", -1.0, false, false},
               {"CONTROL: DTIME = 2.5E-6, WEARINFO\n", 2.5e-6, false, true}};
  for (const crow& r : crows) {
    tk::card_deck deck(c3i_block("", r.card) + "PAIR_INFO\n" + c3i_pair("P2", "BLANK1", "DIE") +
                       "END_PAIR_INFO\nEND_CONTACT\n");
    c3i_model();
    c3i_read();
    cont3_db::wwear(3) = 1.0;
    EXPECT_EQ(cont3_db::ctime, r.ctime) << r.card;
    EXPECT_EQ(cont3_db::print_data, r.print) << r.card;
    EXPECT_EQ(cont3_db::wear, r.wear) << r.card;
    EXPECT_EQ(cont3_db::wwear.size(), 8) << r.card;
    const std::vector<std::string> lst = deck.listing();
    EXPECT_TRUE(tk::has_line(lst, "          *** D A T A   F O R   C O N T A C T ***"));
    EXPECT_TRUE(tk::has_line(lst, "          *** A L G O R I T H M   3  ***"));
    // A later block without a control card keeps all four.
    c_input::listen("TEST");
    c3i_read();
    EXPECT_EQ(cont3_db::npair, 2) << r.card;
    EXPECT_EQ(cont3_db::ctime, r.ctime) << r.card;
    EXPECT_EQ(cont3_db::print_data, r.print) << r.card;
    EXPECT_EQ(cont3_db::wear, r.wear) << r.card;
    EXPECT_EQ(cont3_db::wwear(3), 1.0) << r.card;
  }
}

TEST(Contact3Input, SideWordsAndSelfContact) {
  // slave side word, master side word, with what they give.
  struct row {
    const char* slave;
    const char* master;
    int slsur, mtsur;
    bool self, top, bottom;
  } rows[] = {
      {"A BOTTOM", "A BOTTOM", -2, -2, true, false, true},
      {"A BOTTOM", "A TOP", -2, 2, false, true, true},
      {"'A' REVERSE", "A", -1, 1, false, false, false},
      {"A TOPSIDE", "A BOTTOMS", 1, -2, false, false, true},  // six characters decide
  };
  for (const row& r : rows) {
    tk::card_deck deck("PAIR_INFO\nIPAIR = P1, SLAVE = " + std::string(r.slave) + ", MASTER = " + r.master +
                       ", /\nINDCON = 1, NPENAL = 1, TPENAL = 1, STATIC = 0, "
                       "KINET = 0, CUTOFF = 0\n"
                       "END_PAIR_INFO\nISURF = A\nDENSIT = 0\n" +
                       c3i_blank_tris + "END_CONTACT\n");
    c3i_model();
    bool top = false, bottom = false;
    const tk::stop_info st =
        tk::catch_stop([&] { cont3_db::cinpu3(1000, 1, ctrl_db::npoin, npo_db::coord, top, bottom); });
    ASSERT_FALSE(st.stopped) << r.slave << " / " << r.master << ": " << st.message;
    const cont3_db::pair3_db& p = c3i_pair_at(1);
    const cont3_db::surf3_db& a = c3i_surf("A");
    EXPECT_EQ(p.slsur, r.slsur) << r.slave;
    EXPECT_EQ(p.mtsur, r.mtsur) << r.master;
    EXPECT_EQ(p.auto_, r.self) << r.slave << " / " << r.master;
    EXPECT_EQ(p.indcon, r.self ? 0 : 1) << r.slave;
    EXPECT_EQ(p.freq, r.self ? 1000 : 10000) << r.slave;
    EXPECT_EQ(top, r.top) << r.slave;
    EXPECT_EQ(bottom, r.bottom) << r.slave;
    // Used both ways: no node list read, triangles, both codes.
    EXPECT_TRUE(a.imcod && a.iscod && !a.iwrit);
    EXPECT_EQ(a.auto_, r.self);
    // The self-contact arrays, with nr the position in lcnod.
    EXPECT_EQ(a.tc.size(), r.self ? 6 : 0);
    EXPECT_EQ(a.tn.size(), r.self ? 12 : 0);
    if (r.self) {
      EXPECT_EQ(a.nr(3), 3);
    }
    // The reversed tables for a master used from its reverse side.
    ASSERT_EQ(a.bottom, r.mtsur < 0) << r.master;
    if (a.bottom) {
      EXPECT_EQ(tk::column3(a.lcseb, 2), (tk::tri3{1, 4, 3}));
      EXPECT_EQ(tk::column3(a.nhseb, 1), (tk::tri3{a.nhseg(1, 1), a.nhseg(3, 1), a.nhseg(2, 1)}));
    }
    const std::vector<std::string> lst = deck.listing();
    EXPECT_EQ(tk::has_line(lst, "               WARNING For SELF Contact Forces must be applied"), r.self);
    EXPECT_EQ(tk::has_line(lst, "                on BOTH surfaces, CHANGED"), r.self);
  }
  // A second pair on the reversed master reuses its tables.
  tk::card_deck deck("PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE REVERSE, /\n" + c3i_values +
                     "\nEND_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" + c3i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" +
                     c3i_die_tris + "END_CONTACT\nPAIR_INFO\nIPAIR = P2, SLAVE = BLANK1, MASTER = DIE BOTTOM, /\n" +
                     c3i_values + "\nEND_PAIR_INFO\nEND_CONTACT\n");
  c3i_model();
  c3i_read();
  c_input::listen("TEST");
  cont3_db::surf3_db& d = c3i_surf("DIE");
  d.lcseb(1, 1) = -7;  // a mark that a second copy would overwrite
  c3i_read();
  ASSERT_EQ(cont3_db::npair, 2);
  EXPECT_EQ(c3i_pair_at(2).imast, 2);
  EXPECT_EQ(d.lcseb(1, 1), -7);
}

TEST(Contact3Input, SecondStrategyModifiesDeletesAndAdds) {
  // First strategy: P1 (BLANK1 on DIE) and P2 (BLANK1 on PUNCH).
  const std::string first = "PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") + c3i_pair("P2", "BLANK1", "PUNCH") +
                            "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" + c3i_blank_nodes +
                            "ISURF = DIE\nDENSIT = 0\n" + c3i_die_tris +
                            "ISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 60 70 "
                            "80\nEND_ELEMENTS\nEND_SURFACE\n" +
                            "END_CONTACT\n";
  // Second: modify both, delete DIE with P1 (PUNCH moves to position 2),
  // add P3 on the existing PUNCH (no surface card) and P4 on a new HOLDER.
  const std::string second =
      "MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = 0.2\n"
      "IPAIR = P2, KINET = 0.3, CUTOFF = 0.004, GAPINC = 0, "
      "PRESS\nEND_PAIR_INFO\n"
      "DEL_SURFACES\nDIE\nNOSUCH\nEND_DELETE\nDEL_PAIRS\nP1\nP9\nEND_DELETE\n"
      "ADD_CONTACT\nPAIR_INFO\n" +
      c3i_pair("P3", "BLANK1", "PUNCH") + c3i_pair("P4", "BLANK1", "HOLDER") +
      "END_PAIR_INFO\nISURF = HOLDER\nDENSIT = 0\nELEMENTS\n 50 60 "
      "70\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";

  // The modification alone, before any deletion runs.
  {
    tk::card_deck d2(first +
                     "MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = "
                     "0.2\nIPAIR = P2, KINET = 0.3, NPENAL = 4\n"
                     "END_PAIR_INFO\nEND_CONTACT\n");
    c3i_model();
    c3i_read();
    c_input::listen("TEST");
    c3i_read();
    EXPECT_EQ(c3i_pair_at(1).static_, 0.2);
    EXPECT_EQ(c3i_pair_at(1).kinet, 0.2);  // STATIC sets KINET too
    EXPECT_EQ(c3i_pair_at(1).cutoff, -0.001);
    EXPECT_EQ(c3i_pair_at(2).static_, 0.1);
    EXPECT_EQ(c3i_pair_at(2).kinet, 0.3);
    EXPECT_EQ(c3i_pair_at(2).npenal, 4.0);
    EXPECT_TRUE(tk::has_line(d2.listing(), "     Modified Contact Parameters"));
  }

  tk::card_deck again(first + second);
  c3i_model();
  c3i_read();
  c_input::listen("TEST");  // END_CONTACT of the first block
  cont3_db::surtf(1, 1) = 7.0;
  const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  ASSERT_EQ(cont3_db::npair, 3);
  ASSERT_EQ(cont3_db::nsurf, 3);
  const cont3_db::pair3_db& p2 = c3i_pair_at(1);
  const cont3_db::pair3_db& p3 = c3i_pair_at(2);
  const cont3_db::pair3_db& p4 = c3i_pair_at(3);
  EXPECT_EQ(p2.pname, "P2");
  EXPECT_EQ(p2.cutoff, -0.004);
  EXPECT_DOUBLE_EQ(p2.gapinc, -0.0002);  // cutoff / 20 in a modification
  EXPECT_EQ(p2.islav, 1);                // BLANK1
  EXPECT_EQ(p2.imast, 2);                // PUNCH, was 3
  // PRESS switched on later: the field exists and the slave writes it.
  EXPECT_TRUE(p2.press);
  EXPECT_EQ(p2.presn.size(), 4);
  EXPECT_TRUE(c3i_surf("BLANK1").press);
  EXPECT_EQ(p3.islav, 1);
  EXPECT_EQ(p3.imast, 2);  // PUNCH linked without a surface card
  EXPECT_EQ(p3.issdb.size(), 12);
  EXPECT_EQ(p4.imast, 3);  // HOLDER
  EXPECT_EQ(cont3_db::surtf.size(2), 3);
  EXPECT_EQ(cont3_db::surtf(1, 1), 0.0);  // the totals start again
  EXPECT_EQ(ctrl_db::nconp(3), 3);
  const std::vector<std::string> lst = again.listing();
  EXPECT_TRUE(tk::has_line(lst, " Deleted surfaces "));
  EXPECT_TRUE(tk::has_line(lst, " Deleted pairs "));
  EXPECT_TRUE(tk::has_line(lst, " CINPU4:Specified surface doesn't exist :NOSUCH"));
  EXPECT_TRUE(tk::has_line(lst, " CINPU3:Specified pair doesn't exist:P9"));

  // NOPRES switches the field off again; a pair without cut-off warns
  // whenever it is modified.
  tk::card_deck third(first + "MODIFY\nPAIR_INFO\nIPAIR = P1, PRESS\nEND_PAIR_INFO\nEND_CONTACT\n" +
                      "MODIFY\nPAIR_INFO\nIPAIR = P1, NOPRESS, CUTOFF = 0\nIPAIR = "
                      "P1\nEND_PAIR_INFO\nEND_CONTACT\n");
  c3i_model();
  c3i_read();
  c_input::listen("TEST");
  c3i_read();
  EXPECT_EQ(c3i_pair_at(1).presn.size(), 4);
  c_input::listen("TEST");
  const tk::stop_info s3 = tk::catch_stop([] { c3i_read(); });
  ASSERT_FALSE(s3.stopped) << s3.message;
  EXPECT_FALSE(c3i_pair_at(1).press);
  EXPECT_FALSE(c3i_pair_at(1).presn.allocated());
  EXPECT_EQ(c3i_pair_at(1).cutoff, -1.0e9);
  EXPECT_EQ(c3i_count(third.listing(),
                      " Warning: CUTOFF value 0.10000E+10 is bigger than 0.10000E-01, a hundredth of the model's size, in "
                      "pair: P1. Please check it."),
            1);
}

TEST(Contact3Input, BlockWithoutPairs) {
  tk::card_deck deck("CONTROL\nEND_CONTACT\n");
  c3i_model();
  c3i_read();
  EXPECT_EQ(cont3_db::npair, 0);
  EXPECT_EQ(ctrl_db::nconp(3), 0);
  EXPECT_FALSE(cont3_db::surtf.allocated());
  EXPECT_TRUE(tk::has_line(deck.listing(), "No pair defined: PAIR_INFO CARD EXPECTED     "));
}

TEST(Contact3Input, DataCheckRunWritesTheAspectRatios) {
  // The die's first triangle is a sliver: side 100 long, height 1.
  tk::card_deck deck(c3i_block());
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {100, 0, 1}, {50, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
  gvar_db::actchk = true;
  const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
  gvar_db::actchk = false;
  ASSERT_FALSE(st.stopped) << st.message;
  const std::vector<std::string> lst = deck.listing();
  EXPECT_TRUE(tk::has_line(lst, "     testing aspect ratio for surf.DIE"));
  const auto warned = std::find_if(lst.begin(), lst.end(), [](const std::string& l) {
    return l.starts_with(
        " WARNING: Aspect ratio excessive in segment      "
        "1     50     60     70 Value:");
  });
  ASSERT_NE(warned, lst.end());
  EXPECT_NE(warned->find("100.00"), std::string::npos) << *warned;
  EXPECT_FALSE(tk::has_line(lst, "     testing aspect ratio for surf.BLANK1"));
}

TEST(Contact3Input, Stops) {
  const std::string pairs_ok = "PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") + "END_PAIR_INFO\n";
  const std::string blank = "ISURF = BLANK1\nDENSIT = 0\n" + c3i_blank_nodes;
  const std::string die = "ISURF = DIE\nDENSIT = 0\n" + c3i_die_tris;
  struct row {
    std::string deck;
    const char* message;
    const char* listed;  // the listing line before the stop, when there is one
    int ndime = 3;
    bool therm = false;
  } rows[] = {
      {"CONTROL\n", "CINPU3: CONTACT 3 NEEDS THREE COORDINATE DIMENSIONS (NDIME = 3)", nullptr, 2},
      {"PAIR_INFO\nIPAIR = P1, MASTER = DIE, /\n" + c3i_values + "\n", "CSPINP: Slave surface not defined !", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, /\n" + c3i_values + "\n", "CSPINP: Master surface not defined!", nullptr},
      // KINET and CUTOFF are compulsory.
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, /\nINDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, CUTOFF = 0\n",
       "GETINT: COMPULSORY PARAM. NOT FOUND: KINET (Kinetic Friction coefficient) ON THE CARD \"INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, CUTOFF = 0\"", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, /\nINDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, KINET = 0\n",
       "GETINT: COMPULSORY PARAM. NOT FOUND: CUTOFF (CUT OFF value for penetration) ON THE CARD \"INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, KINET = 0\"", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, /\nINDCON = 0, NPENAL = 1, TPENAL = 1, /\n"
       "STATIC = 0, KINET = 0, CUTOFF = -0.01\n",
       "CSPINP: CUTOFF MUST NOT BE NEGATIVE", nullptr},
      {"PAIR_INFO\n" + c3i_pair("P1", "B", "D", ", FREQ = 0"), "CSPINP: FREQ MUST BE AT LEAST 1", nullptr},
      {"PAIR_INFO\n" + c3i_pair("P1", "B", "D", ", NVISCO = -1"),
       "CSPINP: PAIR P1: NVISCO MUST NOT BE NEGATIVE, NOT -1.0000", nullptr},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, /\nINDCON = 0, NPENAL = 0, TPENAL = 1, /\n"
       "STATIC = 0, KINET = 0, CUTOFF = 0\n",
       "CSPINP: PAIR P1: NPENAL MUST BE POSITIVE, NOT 0.0000", nullptr},
      {"PAIR_INFO\n" + c3i_pair("P1", "B", "D") + c3i_pair("P1", "B", "D"), "same name used for different objects",
       nullptr},
      {"MODIFY\nIPAIR = P1\n", "INPCO3: PAIR_INFO card expected !!!", nullptr},
      {"MODIFY\nPAIR_INFO\nIPAIR = P9\nEND_PAIR_INFO\n", "INPCO3: Non-existing pair to modify",
       " pair P9 DOES NOT exist "},
      {pairs_ok + blank + blank, "CSINP3: Surface already defined !!!", nullptr},
      {pairs_ok + blank + die + "ISURF = SPARE\nDENSIT = 0\n" + c3i_blank_tris, "CSINP3: More surfaces than expected",
       " WARNING: surface SPARE not defined in any pair"},
      {pairs_ok + blank + "ISURF = DIE\nNSEGM = 0\n", "CSINPT:IMCOD=1 requires nsegm > 0  ", nullptr},
      {pairs_ok + blank + "ISURF = DIE\nIMCOD = 0\n", "CSINP3: Master Code Must be 1 !!!   ",
       " Bad Master Code for surfaceDIE"},
      {pairs_ok + "ISURF = BLANK1\nISCOD = 0\n", "CSINPT: SLAVE Code Must be 1 !!!    ",
       " Bad SLAVE Code for surfaceBLANK1"},
      {pairs_ok + "ISURF = BLANK1\nDENSIT = -2\n", "CSINP3: SURFACE BLANK1: DENSIT MUST NOT BE NEGATIVE, NOT -2.0000",
       nullptr},
      // Both pairs are reported before the stop.
      {"PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") + c3i_pair("P2", "GONE", "DIE") + "END_PAIR_INFO\n" + blank,
       "CSINPT: contact surface missing   ", " master surface DIE asssociated to pair P1 does NOT exists"},
      // A thermal slave without triangles: HCONT, or EFFUS alone for a
      // surface read in the block.
      {"PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE", ", HCONT = 1") + "END_PAIR_INFO\n" + blank,
       "CSINP3: Surface connectivities are compulsory", nullptr, 3, true},
      {"PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE", ", EFFUS = 0.5") + "END_PAIR_INFO\n" + blank,
       "CSINP3: Surface connectivities are compulsory", nullptr, 3, true},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck + "END_PAIR_INFO\nEND_CONTACT\n");
    c3i_model();
    ctrl_db::ndime = r.ndime;
    ctrl_db::therm = r.therm;
    const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, vosk::trim(r.message)) << r.message;
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed)) << r.listed;
    }
  }
  // The missing surfaces on the run log too, master and slave lines.
  tk::card_deck deck("PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") + c3i_pair("P2", "GONE", "DIE") +
                     "END_PAIR_INFO\n" + blank + "END_CONTACT\n");
  c3i_model();
  tk::catch_stop([] { c3i_read(); });
  const std::string log = deck.run_log();
  EXPECT_NE(log.find(" master surfaceDIE associated to pairP1 does NOT exists"), std::string::npos) << log;
  EXPECT_NE(log.find(" master surfaceDIE associated to pairP2 does NOT exists"), std::string::npos) << log;
  EXPECT_NE(log.find(" slave surface GONE associated to pair P2 does NOT exists"), std::string::npos) << log;
  EXPECT_TRUE(tk::has_line(deck.listing(), " slave surface GONE associated to pair P2 does NOT exists"));
}

TEST(Contact3Input, StopsOfALaterStrategy) {
  const std::string first = "PAIR_INFO\n" + c3i_pair("P1", "BLANK1", "DIE") +
                            "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" + c3i_blank_nodes +
                            "ISURF = DIE\nDENSIT = 0\n" + c3i_die_tris + "END_CONTACT\n";
  struct row {
    std::string second;
    const char* message;
    const char* listed;
    bool therm = false;
  } rows[] = {
      {"DEL_SURFACES\nDIE\nEND_DELETE\n", "NINPU3: surface in use deleted     ", nullptr},
      {"PAIR_INFO\n" + c3i_pair("P2", "DIE", "BLANK1") + "END_PAIR_INFO\n", "CSINP3: Surface Cannot be MASTER   ",
       "SurfaceBLANK1 Cannot be MASTER"},
      {"PAIR_INFO\n" + c3i_pair("P2", "DIE", "DIE") + "END_PAIR_INFO\n", "CSINP3: Surface Cannot be SLAVE    ",
       "SurfaceDIE Cannot be SLAVE"},
      {"PAIR_INFO\n" + c3i_pair("P2", "BLANK1", "DIE", ", HCONT = 1") + "END_PAIR_INFO\n",
       "CSINP3: Surface connectivities are compulsory", nullptr, true},
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, FREQ = 0\nEND_PAIR_INFO\n", "CSPINP: FREQ MUST BE AT LEAST 1", nullptr},
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, TPENAL = -1\nEND_PAIR_INFO\n",
       "INPCO3: PAIR P1: TPENAL MUST BE POSITIVE, NOT -1.0000", nullptr},
  };
  for (const row& r : rows) {
    tk::card_deck deck(first + r.second + "END_CONTACT\n");
    c3i_model();
    c3i_read();
    c_input::listen("TEST");
    ctrl_db::therm = r.therm;
    const tk::stop_info st = tk::catch_stop([] { c3i_read(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, vosk::trim(r.message)) << r.message;
    if (r.listed) {
      EXPECT_TRUE(tk::has_line(deck.listing(), r.listed)) << r.listed;
    }
  }
}
