// The contact-4 data block: control card, pair cards with their defaults,
// surface cards with the role defaults and checks, the ties of the pairs to
// their surfaces, a second strategy that modifies, deletes and adds, and the
// stops of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "input/c_input.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// A unit square blank (nodes 1..4, labels 10..40) at z 0 and a unit square
// die (nodes 5..8, labels 50..80) at z 1.
void c4i_model() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
}

const std::string c4i_blank_nodes = "NODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n";
const std::string c4i_blank_tris = "ELEMENTS\n 10 20 30\n 10 30 40\nEND_ELEMENTS\nEND_SURFACE\n";
const std::string c4i_die_tris = "ELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\n";

// One blank-and-tool pair (extra words on its card), the blank read as a
// node list and the die as triangles.
std::string c4i_pair_block(const std::string& extra = "", const std::string& control = "",
                           const std::string& more = "") {
  return control + "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, NPENAL = 1.0, /\n" +
         "TPENAL = 0.5, STATIC = 0.1" + extra + "\nEND_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" + c4i_blank_nodes +
         "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris + more + "END_CONTACT\n";
}

void c4i_read(int iwrit = 1) {
  bool top = false, bottom = false;
  cont4_db::cinpu4(1000, iwrit, ctrl_db::npoin, npo_db::coord, top, bottom);
}

pair3_db& c4i_pair(int k) {
  pair3_db* p = cont4_db::headp.get();
  for (int i = 1; i < k; ++i) p = p->next.get();
  return *p;
}
surf3_db& c4i_surf(std::string_view name) {
  surf3_db* s = nullptr;
  cont4_db::getpointertosurface_surf3_db(name, s);
  EXPECT_NE(s, nullptr) << name;
  return *s;
}

int c4i_count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(Contact4Input, BlankAndToolDefaults) {
  tk::card_deck deck(c4i_pair_block(""));
  c4i_model();
  const tk::stop_info st = tk::catch_stop([] { c4i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;

  // Slave surface: NCNOD 1, NSEGM 0, ISCOD 1, WRITE 0; master: WRITE 1,
  // NSEGM 1, IMCOD 1.
  const surf3_db& b = c4i_surf("BLANK1");
  const surf3_db& d = c4i_surf("DIE");
  struct row {
    const surf3_db* s;
    int ncnod, nsegm;
    bool iscod, imcod, iwrit;
    const char* type;
  } rows[] = {{&b, 4, 0, true, false, false, "BLANK"}, {&d, 4, 2, false, true, true, "TOOL"}};
  for (const row& r : rows) {
    EXPECT_EQ(r.s->ncnod, r.ncnod) << r.s->sname;
    EXPECT_EQ(r.s->nsegm, r.nsegm) << r.s->sname;
    EXPECT_EQ(r.s->iscod, r.iscod) << r.s->sname;
    EXPECT_EQ(r.s->imcod, r.imcod) << r.s->sname;
    EXPECT_EQ(r.s->iwrit, r.iwrit) << r.s->sname;
    EXPECT_EQ(r.s->surfacetype, r.type) << r.s->sname;
  }

  // The pair: tied, its defaults, arrays for the four slave nodes.
  ASSERT_EQ(cont4_db::npair, 1);
  const pair3_db& p = c4i_pair(1);
  EXPECT_EQ(p.islav, 1);
  EXPECT_EQ(p.imast, 2);
  EXPECT_EQ(p.slsur, 1);
  EXPECT_EQ(p.mtsur, 1);
  EXPECT_FALSE(p.auto_);
  EXPECT_EQ(p.kinet, 0.1);
  EXPECT_EQ(p.nvisco, 2.0);  // the normal damping without NVISCO
  EXPECT_EQ(p.cutoff, -1.0e9);
  EXPECT_EQ(p.freq, 10000);
  EXPECT_EQ(p.end, 1.0e9);
  EXPECT_EQ(p.ncnod, 4);
  EXPECT_EQ(p.issdb.size(), 16);
  EXPECT_EQ(p.prdat.size(), 44);
  EXPECT_EQ(p.dn(4), std::numeric_limits<double>::max());
  EXPECT_TRUE(p.isabletocontact(3));
  EXPECT_FALSE(p.presn.allocated());

  // No control card: ctime 0, no wear, no nodal wear array.
  EXPECT_EQ(cont4_db::ctime, 0.0);
  EXPECT_FALSE(cont4_db::wear);
  EXPECT_FALSE(npo_db::wwear.allocated());
  EXPECT_EQ(cont4_db::surtf.size(1), 3);
  EXPECT_EQ(cont4_db::surtf.size(2), 1);
  EXPECT_EQ(ctrl_db::nconp(5), 1);
  EXPECT_EQ(npo_db::isabletocontact.size(), 8);

  // Echo and the cut-off warning on the listing, the run log and the screen.
  const std::vector<std::string> lst = deck.listing();
  const std::string warn =
      " Warning: CUTOFF value 0.10000E+10 is bigger than 0.10000E-01, a hundredth of the model's size, in pair: P1. "
      "Please check it.";
  EXPECT_TRUE(tk::has_line(lst, "  C O N T A C T   S U R F A C E S   P A I R S   D A T A"));
  EXPECT_TRUE(tk::has_line(lst, "         Slave surface :BLANK1  Surface posit.:CENTER"));
  EXPECT_TRUE(tk::has_line(lst, "         Master surface:DIE         Surface posit.:CENTER"));
  EXPECT_TRUE(tk::has_line(lst, "               Contact Forces applied on BOTH surfaces"));
  EXPECT_TRUE(tk::has_line(lst, "            WILL be saved for post-Processing "));
  EXPECT_TRUE(tk::has_line(lst, "            Will act as SLAVE for some pair"));
  EXPECT_EQ(c4i_count(lst, warn), 1);
  EXPECT_NE(deck.run_log().find(warn), std::string::npos);
  EXPECT_NE(st.screen.find(warn), std::string::npos);
}

TEST(Contact4Input, PairCardValues) {
  // extra words on the pair card, with what they must give.
  struct row {
    const char* what;
    std::string extra;
    double cutoff;
    bool warned;
  } rows[] = {
      {"cut-off 0", ", CUTOFF = 0", -1.0e9, false},
      {"cut-off 0.005", ", CUTOFF = 0.005", -0.005, false},
      {"cut-off 0.01", ", CUTOFF = 0.01", -0.01, true},
  };
  for (const row& r : rows) {
    tk::card_deck deck(c4i_pair_block(r.extra));
    c4i_model();
    c4i_read();
    EXPECT_EQ(c4i_pair(1).cutoff, r.cutoff) << r.what;
    EXPECT_EQ(tk::has_line(deck.listing(), " Warning: CUTOFF value 0.10000E-01 is bigger than 0.10000E-01, a hundredth "
                                           "of the model's size, in pair: P1. Please check it."),
              r.warned)
        << r.what;
  }

  // Control card: DTIME absent 0.0, DTIME 0 -1.0, else its value; IWRIC 1
  // sets print_data, 2 does not; WEARIN creates the nodal wear.
  struct crow {
    const char* card;
    double ctime;
    bool print, wear;
  } crows[] = {{"CONTROL: IWRIC = 1\n", 0.0, true, false},
               {"CONTROL: DTIME = 0, IWRIC = 2\n", -1.0, false, false},
               {"CONTROL: DTIME = 2.5E-6, WEARINFO\n", 2.5e-6, false, true}};
  for (const crow& r : crows) {
    tk::card_deck deck(c4i_pair_block("", r.card));
    c4i_model();
    c4i_read();
    EXPECT_EQ(cont4_db::ctime, r.ctime) << r.card;
    EXPECT_EQ(cont4_db::print_data, r.print) << r.card;
    EXPECT_EQ(cont4_db::wear, r.wear) << r.card;
    EXPECT_EQ(npo_db::wwear.size(), 8) << r.card;
    const std::vector<std::string> lst = deck.listing();
    EXPECT_TRUE(tk::has_line(lst, "          *** D A T A   F O R   C O N T A C T ***"));
    EXPECT_TRUE(tk::has_line(lst, "          *** A L G O R I T H M   3  ***"));
  }
}

TEST(Contact4Input, SideWordsAndSelfContact) {
  // The side word follows a quoted name directly, a plain-word name after
  // one word; BOT is no side word.
  struct row {
    const char* slave;
    int slsur;
  } rows[] = {{"'BLANK1' BOTTOM", -2}, {"BLANK1 BOTTOM", -2}, {"BLANK1 BOT", 1}, {"BLANK1 TOP", 2}};
  for (const row& r : rows) {
    const std::string deckt =
        std::string("PAIR_INFO\nIPAIR = P1, SLAVE = ") + r.slave +
        ", MASTER = DIE REVERSE, INDCON = 1, /\nNPENAL = 1, TPENAL = 1, STATIC = 0\nEND_PAIR_INFO\n" +
        "ISURF = BLANK1\nDENSIT = 0\n" + c4i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris +
        "END_CONTACT\n";
    tk::card_deck deck(deckt);
    c4i_model();
    bool top = false, bottom = false;
    cont4_db::cinpu4(1000, 1, ctrl_db::npoin, npo_db::coord, top, bottom);
    const pair3_db& p = c4i_pair(1);
    EXPECT_EQ(p.slsur, r.slsur) << r.slave;
    EXPECT_EQ(p.mtsur, -1) << r.slave;
    EXPECT_EQ(bottom, r.slsur == -2) << r.slave;
    EXPECT_EQ(top, r.slsur == 2) << r.slave;
    // The reversed master: vertices 2 and 3 exchanged.
    const surf3_db& d = c4i_surf("DIE");
    ASSERT_TRUE(d.bottom);
    EXPECT_EQ(tk::column3(d.lcseb, 1), (tk::tri3{d.lcseg(1, 1), d.lcseg(3, 1), d.lcseg(2, 1)}));
    EXPECT_EQ(tk::column3(d.nhseb, 1), (tk::tri3{d.nhseg(1, 1), d.nhseg(3, 1), d.nhseg(2, 1)}));
  }

  // Self contact: INDCON 2 becomes 0 with the warning, FREQ 1000, and the
  // surface used both ways defaults to NCNOD 0, NSEGM 1, IMCOD and ISCOD 1.
  tk::card_deck deck(
      "PAIR_INFO\nIPAIR = SELF, SLAVE = BLANK1, MASTER = BLANK1, INDCON = 2, /\nNPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" +
      c4i_blank_tris + "END_CONTACT\n");
  c4i_model();
  c4i_read();
  const pair3_db& p = c4i_pair(1);
  EXPECT_EQ(p.pname, "SELF");
  EXPECT_TRUE(p.auto_);
  EXPECT_EQ(p.indcon, 0);
  EXPECT_EQ(p.freq, 1000);
  const surf3_db& b = c4i_surf("BLANK1");
  EXPECT_TRUE(b.imcod && b.iscod && b.auto_);
  EXPECT_FALSE(b.iwrit);
  EXPECT_EQ(b.nsegm, 2);
  EXPECT_EQ(b.nr(3), 3);
  const std::vector<std::string> lst = deck.listing();
  EXPECT_TRUE(tk::has_line(lst, "               WARNING For SELF Contact Forces must be applied"));
  EXPECT_TRUE(tk::has_line(lst, "                on BOTH surfaces, CHANGED"));
}

TEST(Contact4Input, OffsetMovesNodesAlongTheNormal) {
  // Two triangles of a flat square with upward normals: OFFSET 0.5 lifts
  // the four nodes by 0.5 in both coordinate arrays; the die is untouched.
  tk::card_deck deck(
      "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\nISURF = BLANK1\nNCNOD = 0, NSEGM = 1, OFFSET = 0.5\n" +
      c4i_blank_tris + "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris + "END_CONTACT\n");
  c4i_model();
  c4i_read();
  for (int n = 1; n <= 4; ++n) {
    EXPECT_NEAR(npo_db::coord(3, n), 0.5, 1e-12) << n;
    EXPECT_NEAR(npo_db::coora(3, n), 0.5, 1e-12) << n;
    EXPECT_EQ(npo_db::coord(1, n), n == 2 || n == 3 ? 1.0 : 0.0);
  }
  for (int n = 5; n <= 8; ++n) EXPECT_EQ(npo_db::coord(3, n), 1.0);
}

TEST(Contact4Input, SecondStrategyModifiesDeletesAndAdds) {
  // First strategy: pairs P1 (BLANK1 on DIE) and P2 (BLANK1 on PUNCH).
  const std::string first =
      "PAIR_INFO\n"
      "IPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, STATIC = 0.1, KINET = 0.05\n"
      "IPAIR = P2, SLAVE = BLANK1, MASTER = PUNCH, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, STATIC = 0.1\n"
      "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" +
      c4i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris +
      "ISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 60 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";
  // Second: modify P1, delete DIE with P1 (the PUNCH pair moves to
  // position 2), add P3 (BLANK1 on a new HOLDER).
  const std::string second =
      "MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = 0.2\nIPAIR = P2, KINET = 0.3, CUTOFF = 0\nEND_PAIR_INFO\n"
      "DEL_SURFACES\nDIE\nEND_DELETE\nDEL_PAIRS\nP1\nEND_DELETE\n"
      "ADD_CONTACT\nPAIR_INFO\n"
      "IPAIR = P3, SLAVE = BLANK1, MASTER = HOLDER, INDCON = 0, /\nNPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\nISURF = HOLDER\nDENSIT = 0\nELEMENTS\n 50 60 70\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";
  // The modification alone, checked before the deletions run.
  {
    tk::card_deck d2(first + "MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = 0.2\nIPAIR = P2, KINET = 0.3, NVISCO = 0\n"
                             "END_PAIR_INFO\nEND_CONTACT\n");
    c4i_model();
    c4i_read();
    c_input::listen("TEST");
    c4i_read();
    EXPECT_EQ(c4i_pair(1).static_, 0.2);
    EXPECT_EQ(c4i_pair(1).kinet, 0.2);  // STATIC sets KINET too
    EXPECT_EQ(c4i_pair(2).static_, 0.1);
    EXPECT_EQ(c4i_pair(2).kinet, 0.3);
    EXPECT_EQ(c4i_pair(1).nvisco, 2.0);
    EXPECT_EQ(c4i_pair(2).nvisco, 0.0);
    EXPECT_TRUE(tk::has_line(d2.listing(), "     Modified Contact Parameters"));
  }

  tk::card_deck again(first + second);
  c4i_model();
  c4i_read();
  c_input::listen("TEST");  // END_CONTACT of the first block
  cont4_db::surtf(1, 1) = 7.0;
  c4i_read();
  ASSERT_EQ(cont4_db::npair, 2);
  ASSERT_EQ(cont4_db::nsurf, 3);
  const pair3_db& p2 = c4i_pair(1);
  const pair3_db& p3 = c4i_pair(2);
  EXPECT_EQ(p2.pname, "P2");
  EXPECT_EQ(p2.cutoff, -1.0e9);
  EXPECT_EQ(p2.islav, 1);  // BLANK1
  EXPECT_EQ(p2.imast, 2);  // PUNCH, was 3
  EXPECT_EQ(p3.pname, "P3");
  EXPECT_EQ(p3.islav, 1);
  EXPECT_EQ(p3.imast, 3);  // HOLDER
  EXPECT_EQ(cont4_db::surtf.size(2), 2);
  EXPECT_EQ(cont4_db::surtf(1, 1), 0.0);  // totals start again
  EXPECT_EQ(ctrl_db::nconp(5), 2);
  const std::vector<std::string> lst = again.listing();
  EXPECT_TRUE(tk::has_line(lst, " Deleted surfaces "));
  EXPECT_TRUE(tk::has_line(lst, " Deleted pairs "));
}

TEST(Contact4Input, UnusedSurfaceTakesAFreePlace) {
  // A later pair block on the same two surfaces leaves two free places.
  tk::card_deck deck(c4i_pair_block() +
                     "PAIR_INFO\nIPAIR = P2, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, /\n"
                     "NPENAL = 1, TPENAL = 1, STATIC = 0\nEND_PAIR_INFO\nISURF = SPARE\nDENSIT = 0\n" +
                     c4i_blank_tris + "END_CONTACT\n");
  c4i_model();
  c4i_read();
  c_input::listen("TEST");
  const tk::stop_info st = tk::catch_stop([] { c4i_read(); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(cont4_db::nsurf, 3);
  EXPECT_EQ(c4i_pair(2).islav, 1);
  EXPECT_EQ(c4i_pair(2).imast, 2);
  const surf3_db& s = c4i_surf("SPARE");
  EXPECT_FALSE(s.imcod || s.iscod || s.iwrit);
  EXPECT_EQ(s.nsegm, 2);
  EXPECT_TRUE(tk::has_line(deck.listing(), " WARNING: surface SPARE not defined in any pair"));
}

TEST(Contact4Input, Stops) {
  const std::string pairs_ok =
      "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\n";
  const std::string blank = "ISURF = BLANK1\nDENSIT = 0\n" + c4i_blank_nodes;
  const std::string die = "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris;
  struct row {
    std::string deck;
    const char* message;
  } rows[] = {
      {"PAIR_INFO\nIPAIR = P1, MASTER = DIE, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n",
       "CSPINP: Slave surface not defined !"},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n",
       "CSPINP: Master surface not defined!"},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, INDCON = 0, NPENAL = 1, /\n"
       "TPENAL = 1, STATIC = 0, CUTOFF = -0.1\n",
       "CSPINP: CUTOFF MUST NOT BE NEGATIVE"},
      {"PAIR_INFO\nIPAIR = P1, SLAVE = B, MASTER = D, INDCON = 0, NPENAL = 1, /\n"
       "TPENAL = 1, STATIC = 0, NVISCO = -1\n",
       "CSPINP: PAIR P1: NVISCO MUST NOT BE NEGATIVE, NOT -1.0000"},
      {"MODIFY\nIPAIR = P1\n", "inpco4: PAIR_INFO card expected !!!"},
      {"MODIFY\nPAIR_INFO\nIPAIR = P9\nEND_PAIR_INFO\n", "inpco4: Non-existing pair to modify"},
      {pairs_ok + blank + blank, "csinp4: Surface already defined !!!"},
      {pairs_ok + blank + "ISURF = DIE\nNSEGM = 0\n", "CSINPT:IMCOD=1 requires nsegm > 0  "},
      {pairs_ok + blank + "ISURF = DIE\nIMCOD = 0\n", "csinp4: Master Code Must be 1 !!!   "},
      {pairs_ok + "ISURF = BLANK1\nISCOD = 0\n", "CSINPT: SLAVE Code Must be 1 !!!    "},
      {pairs_ok + blank + "END_CONTACT\n", "CSINPT: contact surface missing   "},
  };
  for (const row& r : rows) {
    tk::card_deck deck(r.deck + "END_PAIR_INFO\nEND_CONTACT\n");
    c4i_model();
    const tk::stop_info st = tk::catch_stop([] { c4i_read(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, vosk::trim(r.message)) << r.message;
  }
  // The missing-surface stop names the pair on the listing and the run log.
  {
    tk::card_deck deck(pairs_ok + blank + "END_CONTACT\n");
    c4i_model();
    tk::catch_stop([] { c4i_read(); });
    EXPECT_TRUE(tk::has_line(deck.listing(), " master surface DIE asssociated to pair P1 does NOT exists"));
    EXPECT_NE(deck.run_log().find(" master surfaceDIE associated to pairP1 does NOT exists"), std::string::npos);
  }
}

TEST(Contact4Input, StopsOfALaterStrategy) {
  const std::string first =
      "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n"
      "END_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\n" +
      c4i_blank_nodes + "ISURF = DIE\nDENSIT = 0\n" + c4i_die_tris + "END_CONTACT\n";
  struct row {
    std::string second;
    const char* message;
  } rows[] = {
      {"DEL_SURFACES\nDIE\nEND_DELETE\n", "NINPU3: surface in use deleted     "},
      {"PAIR_INFO\nIPAIR = P2, SLAVE = DIE, MASTER = BLANK1, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n"
       "END_PAIR_INFO\n",
       "csinp4: Surface Cannot be MASTER   "},
      {"PAIR_INFO\nIPAIR = P2, SLAVE = DIE, MASTER = DIE, INDCON = 0, NPENAL = 1, /\nTPENAL = 1, STATIC = 0, FREQ = 5\nEND_PAIR_INFO\n",
       "csinp4: Surface Cannot be SLAVE    "},
      {"PAIR_INFO\nIPAIR = P2, SLAVE = BLANK1, MASTER = DIE, INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0\n"
       "END_PAIR_INFO\nISURF = EXTRA1\nDENSIT = 0\n" +
           c4i_blank_tris + "ISURF = EXTRA2\nDENSIT = 0\n" + c4i_blank_tris +
           "ISURF = EXTRA3\nDENSIT = 0\n" + c4i_blank_tris,
       "csinp4: More surfaces than expected"},
      // A modified pair is checked as a new one: the values it keeps and the
      // values the block changes together.
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, NPENAL = -0.3\nEND_PAIR_INFO\n",
       "inpco4: PAIR P1: NPENAL MUST BE POSITIVE, NOT -0.30000"},
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, STATIC = -0.1\nEND_PAIR_INFO\n",
       "inpco4: PAIR P1: STATIC MUST NOT BE NEGATIVE, NOT -0.10000"},
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, START = 2.0, END = 1.5\nEND_PAIR_INFO\n",
       "inpco4: PAIR P1: END 1.5000 IS BEFORE START 2.0000"},
      {"MODIFY\nPAIR_INFO\nIPAIR = P1, END = -1.0\nEND_PAIR_INFO\n",
       "inpco4: PAIR P1: END -1.0000 IS BEFORE START 0.0000"},
  };
  for (const row& r : rows) {
    tk::card_deck deck(first + r.second + "END_CONTACT\n");
    c4i_model();
    c4i_read();
    c_input::listen("TEST");
    const tk::stop_info st = tk::catch_stop([] { c4i_read(); });
    EXPECT_TRUE(st.stopped) << r.message;
    EXPECT_EQ(st.message, vosk::trim(r.message)) << r.message;
  }
}
