// The mesh-modification state and its cards: the MESHMO block read into the
// remesh and refinement definitions (a table of decks, each checked against
// the values worked out by hand), the stops, the polyline list and the name
// search, and the restart section (its records, a byte-identical round trip
// and damaged dumps).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/restart_section.h"
#include "remesh/meshmo_db.h"
#include "remesh/mshcri.h"
#include "remesh/remesh.h"
#include "remesh/spr_constants.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace mm = vosk::meshmo_db;

namespace {

constexpr double huge = std::numeric_limits<double>::max();

// Reads "MESHMO" + body as the block after a control block, at time 2 of a
// strategy that ends at 12, step 40.
tk::stop_info read_block() {
  ctrl_db::ttime = 2.0;
  ctrl_db::endtm = 12.0;
  ctrl_db::istep = 40;
  ctrl_db::ndime = 3;
  return tk::catch_stop([] {
    c_input::listen("TEST");
    rdmeshmo();
  });
}

std::vector<std::string> entries(const mm::names& v, int n) {
  std::vector<std::string> r;
  for (int i = 1; i <= n; ++i) r.push_back(v(i));
  return r;
}

std::vector<double> column(const rmat& a, int k) {
  std::vector<double> r;
  for (int i = 1; i <= a.size(1); ++i) r.push_back(a(i, k));
  return r;
}

std::vector<int> column(const imat& a, int k) {
  std::vector<int> r;
  for (int i = 1; i <= a.size(1); ++i) r.push_back(a(i, k));
  return r;
}

const std::string remesh_a = "REMESH\nREFSET='A'\nELMSIZ=2.0\nEND_REMESH\n";

struct card_case {
  const char* what;
  std::string body;
  std::function<void()> check;
};

}  // namespace

TEST(MeshmoCards, BlocksGiveTheDefinitionsWorkedOutByHand) {
  const double quarter_pi = std::numbers::pi / 4.0;
  const std::vector<card_case> cases = {
      {"only ENDMES", "END_MESHMO\n",
       [] {
         EXPECT_EQ(mm::r_nrfset, 0);
         EXPECT_EQ(mm::f_nrfset, 0);
         EXPECT_FALSE(mm::r_meshmo.allocated());
       }},
      {"remesh defaults and a time list",
       "REMESH\nREFSET='PLATE'\nELMSIZ=1.5, TIME=0.5\nTIME=0.7\nTIME=0.9\nEND_REMESH\nEND_MESHMO\n",
       [] {
         EXPECT_EQ(entries(mm::r_refset, mm::r_nrfset), (std::vector<std::string>{"PLATE"}));
         ASSERT_TRUE(mm::r_meshmo.allocated());
         EXPECT_FALSE(mm::r_meshmo(1));
         EXPECT_EQ(mm::r_elm_size, 1.5);
         EXPECT_EQ(mm::r_elm_ratio, 1.0);
         EXPECT_EQ(mm::r_t_freq, 1.0e9);
         EXPECT_EQ(mm::r_s_freq, 100000000);
         EXPECT_EQ(mm::r_l_dist, 0.6);
         EXPECT_EQ(mm::r_b_dist, 0.8);
         // no TRANSF: patch recovery with its default patch
         EXPECT_EQ(mm::itransf, 1);
         EXPECT_EQ(spr_constants::scp_shap_default, 2);
         EXPECT_EQ(spr_constants::scp_n_default, 6);
         EXPECT_EQ(mm::ltype, 1);
         EXPECT_FALSE(mm::r_elm_zone);
         ASSERT_EQ(mm::r_size, 3);
         EXPECT_EQ(mm::r_times(1), 0.5);
         EXPECT_EQ(mm::r_times(3), 0.9);
         EXPECT_EQ(mm::r_t_star, 2.0);
         EXPECT_EQ(mm::r_s_star, 40);
       }},
      {"a second REMESH block replaces the parameters; a name twice in one block counts twice",
       "REMESH\nREFSET='A'\nELMSIZ=2.0, ZONE, LTYPE, NURBS, TIME=1.0\nEND_REMESH\n"
       "REMESH\nREFSET='B'\nELMSIZ=3.0\nEND_REMESH\n"
       "REMESH\nREFSET='A'\nELMSIZ=4.0, LTYPE, NURBS\nEND_REMESH\nEND_MESHMO\n",
       [] {
         EXPECT_EQ(entries(mm::r_refset, mm::r_nrfset), (std::vector<std::string>{"A", "B", "A"}));
         EXPECT_EQ(mm::r_elm_size, 4.0);
         EXPECT_EQ(mm::r_size, 0);
         EXPECT_FALSE(mm::r_elm_zone);  // the last block has no ZONE
         EXPECT_EQ(mm::ltype, 2);       // NURBS without ZONE
       }},
      {"ZONE with NURBS keeps polylines", "REMESH\nREFSET='A'\nZONE, LTYPE, NURBS\nEND_REMESH\nEND_MESHMO\n",
       [] {
         EXPECT_TRUE(mm::r_elm_zone);
         EXPECT_EQ(mm::ltype, 1);
       }},
      {"nodal averaging asked for", "REMESH\nREFSET='A'\nTRANSF, AVERNO\nEND_REMESH\nEND_MESHMO\n",
       [] { EXPECT_EQ(mm::itransf, 2); }},
      {"patch recovery without a patch shape",
       "REMESH\nREFSET='A'\nTRANSF, SCPREC\nEND_REMESH\nEND_MESHMO\n",
       [] {
         EXPECT_EQ(mm::itransf, 1);
         EXPECT_EQ(spr_constants::scp_shap_default, 2);
         EXPECT_EQ(spr_constants::scp_n_default, 6);
       }},
      {"quadrilateral patches of 9 nodes",
       "REMESH\nREFSET='A'\nTRANSF, SCPREC, PSHAPE, QUADRI, SCPRN=9\nEND_REMESH\nEND_MESHMO\n",
       [] {
         EXPECT_EQ(spr_constants::scp_shap_default, 3);
         EXPECT_EQ(spr_constants::scp_n_default, 9);
       }},
      {"refinement defaults", "REFINE\nREFSET='SHEET'\nEND_REFINE\nEND_MESHMO\n",
       [] {
         EXPECT_EQ(entries(mm::f_refset, mm::f_nrfset), (std::vector<std::string>{"SHEET"}));
         EXPECT_EQ(mm::f_max_eref(1), 4);  // neither LEVMAX nor MINSIZ
         EXPECT_EQ(mm::f_min_size(1), 0.0);
         EXPECT_EQ(mm::f_s_freq(1), 2147483647);
         EXPECT_EQ(mm::f_incpnl(1), 500);
         EXPECT_EQ(mm::f_t_freq(1), huge);
         EXPECT_EQ(mm::f_refcon(1), 0);
         EXPECT_EQ(mm::f_s_star, 40);
         EXPECT_EQ(mm::minlbl, 0);  // no option card
         // The strategy loop sees mesh-modification data without a remesh set.
         EXPECT_TRUE(mm::r_meshmo.allocated());
         EXPECT_EQ(mm::r_meshmo.size(), 0);
       }},
      {"MINSIZ 2 is the area of an equilateral triangle of side 2",
       "REFINE\nREFSET='SHEET'\nMINSIZ=2.0, MINLBL=5000\nEND_REFINE\nEND_MESHMO\n",
       [] {
         EXPECT_DOUBLE_EQ(mm::f_min_size(1), std::sqrt(3.0));
         EXPECT_EQ(mm::f_max_eref(1), 0);
         EXPECT_EQ(mm::minlbl, 100010000);  // a lower MINLBL is raised
       }},
      {"TSNAPS 4 over the 10 left, geometric at 45 degrees",
       "REFINE\nREFSET='SHEET'\nTSNAPS=4, GEOMET, ANGLE=45\nLEVMAX=3, ICONTA=20, NOTRST\nEND_REFINE\nEND_MESHMO\n",
       [quarter_pi] {
         EXPECT_EQ(mm::f_refcon(1), 1);
         EXPECT_EQ(mm::f_t_snaps(1), 4);
         EXPECT_DOUBLE_EQ(mm::f_t_freq(1), 2.5);
         EXPECT_EQ(mm::f_t_freq_c(1), 2);
         EXPECT_DOUBLE_EQ(mm::f_t_freq_e(1), quarter_pi);
         EXPECT_EQ(mm::f_t_star(1), 2.0);
         EXPECT_EQ(mm::f_max_eref(1), 3);
         EXPECT_EQ(mm::f_incpnl(1), 20);
         EXPECT_TRUE(mm::f_reset(1));
       }},
      {"three TIME cards, then an SFREQ card of its own",
       "REFINE\nREFSET='SHEET'\nTIME=1.0, ALL\nTIME=2.0, CORDAL, CRDERR=0.1\nTIME=3.0, GEOMET, ANGLE=90\n"
       "SFREQ=100, ALL\nENDSTG, NREFI=2, CORDAL, CRDERR=0.05\nEND_REFINE\nEND_MESHMO\n",
       [quarter_pi] {
         ASSERT_EQ(mm::f_size(1), 3);
         EXPECT_EQ(column(mm::f_times, 1), (std::vector<double>{1.0, 2.0, 3.0}));
         EXPECT_EQ(column(mm::f_times_c, 1), (std::vector<int>{1, 3, 2}));
         EXPECT_EQ(mm::f_times_e(2, 1), 0.1);
         EXPECT_DOUBLE_EQ(mm::f_times_e(3, 1), 2.0 * quarter_pi);
         EXPECT_EQ(mm::f_s_freq(1), 100);
         EXPECT_EQ(mm::f_s_freq_c(1), 1);
         EXPECT_EQ(mm::f_t_ends(1), 12.0);
         EXPECT_EQ(mm::f_t_ends_n(1), 2);
         EXPECT_EQ(mm::f_t_freq_c(1), 3);
         EXPECT_EQ(mm::f_t_freq_e(1), 0.05);
       }},
      {"lists of two sets share the rows; a redefinition starts its list anew",
       "REFINE\nREFSET='A'\nTIME=1.0, ALL\nTIME=2.0, ALL\nTIME=3.0, ALL\nEND_REFINE\n"
       "REFINE\nREFSET='B'\nDISP=0.5, ALL\nPOINT=12, DOF=2\nEND_REFINE\nEND_MESHMO\n",
       [] {
         ASSERT_EQ(mm::f_nrfset, 2);
         EXPECT_EQ(mm::f_times.size(1), 3);
         EXPECT_EQ(column(mm::f_times, 2), (std::vector<double>{0.5, huge, huge}));
         EXPECT_EQ(column(mm::f_times_c, 2), (std::vector<int>{1, 0, 0}));
         EXPECT_EQ(mm::f_refcon(2), 2);
         EXPECT_EQ(mm::f_point(2), 122);
         // Node 12 has moved by -0.25 in y: the control starts at 0.25.
         EXPECT_DOUBLE_EQ(mm::f_t_star(2), 0.25);
       }},
  };
  for (const card_case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::card_deck deck("MESHMO\n" + c.body);
    npo_db::label = ivec(2);
    npo_db::label(1) = 5;
    npo_db::label(2) = 12;
    npo_db::coord = rmat(3, 2);
    npo_db::coord.fill(1.0);
    npo_db::coora = npo_db::coord;
    npo_db::coora(2, 2) = 0.75;
    ctrl_db::npoin = 2;
    const tk::stop_info s = read_block();
    ASSERT_FALSE(s.stopped) << s.message;
    c.check();
  }
}

TEST(MeshmoCards, ALaterBlockAddsToTheSetsAndRedefinesARefinementSet) {
  tk::card_deck deck("MESHMO\n" + remesh_a +
                     "REFINE\nREFSET='S'\nTIME=1.0, ALL\nTIME=2.0, ALL\nEND_REFINE\nEND_MESHMO\n"
                     "MESHMO\n" + remesh_a +
                     "REFINE\nREFSET='S'\nSFREQ=10, ALL\nEND_REFINE\n"
                     "REFINE\nREFSET='T'\nEND_REFINE\nEND_MESHMO\n");
  ASSERT_FALSE(read_block().stopped);
  ASSERT_FALSE(read_block().stopped);
  EXPECT_EQ(entries(mm::r_refset, mm::r_nrfset), (std::vector<std::string>{"A"}));
  EXPECT_EQ(entries(mm::f_refset, mm::f_nrfset), (std::vector<std::string>{"S", "T"}));
  EXPECT_EQ(mm::f_size(1), 0);
  EXPECT_EQ(column(mm::f_times, 1), (std::vector<double>{huge, huge}));  // rows are never removed
  EXPECT_EQ(mm::f_refcon(1), 0);
  EXPECT_EQ(mm::f_s_freq(1), 10);
}

TEST(MeshmoCards, WrongBlocksStopWithTheirMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"OTHER\n", "MESHMO: data sequence error"},
      {"REMESH\nELMSIZ=1.0\nEND_REMESH\n", "REMESH: REFSET is compulsory, set!!"},
      {"REFINE\nTIME=1.0, ALL\nEND_REFINE\n", "REFINE: REFSET is compulsory, set!!"},
      {"REMESH\nREFSET='A'\nELMSIZ=1.0\nOTHER\n", "MESHMO: data sequence error"},
      {"REFINE\nREFSET='A'\nOTHER\n", "REFINE: END_REFINEMENT is espected!!"},
      {"REFINE\nREFSET='A'\nTFREQ=1.0, ALL\nEND_REFINE\n", "REFINE: UNKNOWN TYPE OF CRITERIA"},
      {"REFINE\nREFSET='A'\nTIME=1.0\nEND_REFINE\n", "REFINE: UNKNOWN TYPE OF CRITERIA"},
      {"REFINE\nREFSET='A'\nSFREQ=100\nEND_REFINE\n", "REFINE: UNKNOWN TYPE OF REFINEMENT"},
      {"REFINE\nREFSET='A'\nDISP=1.0, ALL\nPOINT=1\nEND_REFINE\n", "REFINE: POINT or DOF parameters is missing"},
      {"REFINE\nREFSET='A'\nDISP=1.0, ALL\nPOINT=12\nEND_REFINE\n",
       "REFINE: DOF 0 of the control point is not a coordinate direction (1 to 3)"},
      {"REFINE\nREFSET='A'\nDISP=1.0, ALL\nPOINT=12, DOF=4\nEND_REFINE\n",
       "REFINE: DOF 4 of the control point is not a coordinate direction (1 to 3)"},
      {"REFINE\nREFSET='A'\nSFREQ=0, ALL\nEND_REFINE\n", "REFINE: SFREQ must be a positive number of steps"},
      {"REMESH\nREFSET='A'\nSFREQ=0\nEND_REMESH\n", "REMESH: SFREQ must be a positive number of steps"},
      {"REMESH\nREFSET='A'\nELMSIZ=-1.0\nEND_REMESH\n", "REMESH: ELMSIZ must not be negative"},
      {"REMESH\nREFSET='A'\nTFREQ=0.0\nEND_REMESH\n", "REMESH: TFREQ must be positive"},
      {"REMESH\nREFSET='A'\nMSHLIM=0.0\nEND_REMESH\n", "REMESH: MSHLIM (time limit of the mesher, minutes) must be positive"},
      {"REFINE\nREFSET='A'\nTFREQ=-1.0, CORDAL\nEND_REFINE\n", "REFINE: TFREQ must be positive"},
      {"REFINE\nREFSET='A'\nDFREQ=0.0, CORDAL\nPOINT=12, DOF=1\nEND_REFINE\n", "REFINE: DFREQ must be positive"},
      {"REFINE\nREFSET='A'\nMINSIZ=-1.0\nEND_REFINE\n", "REFINE: MINSIZ must not be negative"},
      // A negative limit would mark every pair of triangles.
      {"REFINE\nREFSET='A'\nTFREQ=1.0, GEOMET, ANGLE=-10\nEND_REFINE\n", "REFINE: ANGLE must not be negative"},
      {"REFINE\nREFSET='A'\nTIME=1.0, CORDAL, CRDERR=-0.1\nEND_REFINE\n", "REFINE: CRDERR must not be negative"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(body);
    tk::card_deck deck("MESHMO\n" + body + "END_MESHMO\n");
    const tk::stop_info s = read_block();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, message);
  }
  // SCPRN is compulsory with PSHAPE.
  tk::card_deck deck("MESHMO\nREMESH\nREFSET='A'\nTRANSF, SCPREC, PSHAPE, QUADRI\nEND_REMESH\nEND_MESHMO\n");
  EXPECT_TRUE(read_block().stopped);
}

TEST(MeshmoCards, TheListingShowsTheBlocksAndTheZeroSizeWarning) {
  tk::card_deck deck("MESHMO\nREMESH\nREFSET='A'\nTIME=0.5\nEND_REMESH\nEND_MESHMO\n");
  const tk::stop_info s = read_block();
  ASSERT_FALSE(s.stopped);
  EXPECT_NE(s.screen.find(" Warning, Remeshing Element Size set to to zero"), std::string::npos);
  const std::vector<std::string> l = deck.listing();
  auto has = [&](const std::string& x) { return std::find(l.begin(), l.end(), x) != l.end(); };
  EXPECT_TRUE(has("  M E S H   M O D I F I C A T I O N S     D E F I N I T I O N"));
  EXPECT_TRUE(has("  R E M E S H   P A R A M E T E R S  "));
  EXPECT_TRUE(has(std::string(80, '-')));
  EXPECT_TRUE(has(" Full remeshing strategy will be used"));
  EXPECT_TRUE(has(" remesh at time  0.5000E+00"));
}

TEST(MeshmoState, NameSearchPolylinesAndStartValues) {
  tk::card_deck deck("");
  mm::names none;
  EXPECT_FALSE(mm::search_refset("A", none));
  EXPECT_FALSE(mm::search_refset("A", mm::names(0)));
  mm::names one(1);
  one(1) = "PLATE";
  EXPECT_TRUE(mm::search_refset("PLATE" + std::string(25, ' '), one));
  EXPECT_FALSE(mm::search_refset("PLAT", one));

  EXPECT_EQ(mm::itransf, 1);
  EXPECT_EQ(mm::ltype, 1);
  EXPECT_EQ(mm::scalef, 1000.0);
  EXPECT_EQ(spr_constants::scp_shap_default, 0);
  spr_constants::scp_only_once = false;
  spr_constants::set_spr_constants();
  spr_constants::set_spr_constants();
  EXPECT_TRUE(spr_constants::scp_only_once);
  EXPECT_FALSE(spr_constants::scp_center_only);

  std::unique_ptr<mm::pline> head;
  mm::pline* tail = nullptr;
  mm::delete_pline(head, tail);
  EXPECT_FALSE(head);
  for (int i = 1; i <= 100000; ++i) {
    auto p = mm::new_pline();
    EXPECT_EQ(p->ifix[6], 0);
    p->nfirst = i;
    mm::add_pline(std::move(p), head, tail);
  }
  EXPECT_EQ(head->nfirst, 1);
  EXPECT_EQ(tail->nfirst, 100000);
  mm::delete_pline(head, tail);  // a long list goes without deep recursion
  EXPECT_FALSE(head);
  EXPECT_EQ(tail, nullptr);
}

namespace {

const std::string both_kinds =
    "MESHMO\nREMESH\nREFSET='PLATE'\nELMSIZ=1.5, NUMFST=9000, CRIT=2, MSHLIM=2.5, TRANSF, SCPREC, TIME=0.5\nTIME=0.7\n"
    "END_REMESH\n"
    "REFINE\nREFSET='A'\nTIME=1.0, ALL\nTIME=2.0, CORDAL, CRDERR=0.1\nTIME=3.0, ALL\nEND_REFINE\n"
    "REFINE\nREFSET='B'\nDISP=0.5, GEOMET, ANGLE=10\nPOINT=12, DOF=2, LEVMAX=2\nSFREQ=50, ALL\nEND_REFINE\n"
    "END_MESHMO\n"
    "MESHMO\nREFINE\nREFSET='A'\nTIME=4.0, ALL\nTIME=5.0, GEOMET, ANGLE=30\nEND_REFINE\nEND_MESHMO\n";

void read_both_kinds() {
  ASSERT_FALSE(read_block().stopped);
  ASSERT_FALSE(read_block().stopped);
}

}  // namespace

TEST(MeshmoRestart, OneRemeshSetWithoutTimesWritesRecordsOneToSeven) {
  tk::card_deck deck("MESHMO\n" + remesh_a + "END_MESHMO\n");
  ASSERT_FALSE(read_block().stopped);
  const std::string f = deck.dir().file("a.rst");
  tk::write_section(f, [] { mm::dump_meshmo(); });
  // Counts, counters, one name, one request, three flags, 8 reals, 7
  // integers and the mesher's time limit, then the patch settings.
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{8, 8, 8, 30, 4, 12, 100, 8}));
}

TEST(MeshmoRestart, DumpReadAndDumpAgainIsByteIdentical) {
  tk::card_deck deck(both_kinds);
  npo_db::label = ivec(1);
  npo_db::label(1) = 12;
  npo_db::coord = rmat(3, 1);
  npo_db::coora = rmat(3, 1);
  read_both_kinds();
  mm::nrmstra = 1;
  mm::ntrfstra = 3;
  mm::r_last(1) = true;
  mm::f_last(2) = true;
  mm::f_lev_area(1) = 0.125;  // the level base of a set marked before
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  tk::write_section(a, [] { mm::dump_meshmo(); });
  // Set A's list was redefined with 2 entries, B has 1: two rows of 2 sets
  // in record 13 (reals, integers, reals).
  const std::vector<int> lengths = tk::record_lengths(a);
  ASSERT_EQ(lengths.size(), 18u);  // 1 to 17 and the patch settings
  EXPECT_EQ(lengths[12], 2 * 2 * (8 + 4 + 8));
  EXPECT_EQ(lengths[16], 2 * (4 + 4 + 4 + 8));  // f_incpnl, f_point, f_last, f_lev_area

  mm::reset();
  spr_constants::reset();
  tk::read_section(a, [] { mm::rest_meshmo(); });
  EXPECT_EQ(entries(mm::r_refset, mm::r_nrfset), (std::vector<std::string>{"PLATE"}));
  EXPECT_EQ(entries(mm::f_refset, mm::f_nrfset), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(mm::nrmstra, 1);
  EXPECT_EQ(mm::ntrfstra, 3);
  EXPECT_TRUE(mm::r_last(1));
  EXPECT_EQ(mm::n_first, 9000);
  EXPECT_EQ(mm::r_crit, 2);
  EXPECT_EQ(mm::r_mesher_minutes, 2.5);
  EXPECT_EQ(mm::itransf, 1);
  EXPECT_EQ(mm::r_size, 2);
  EXPECT_EQ(mm::r_times(2), 0.7);
  EXPECT_EQ(column(mm::f_times, 1), (std::vector<double>{4.0, 5.0}));
  EXPECT_EQ(column(mm::f_times_c, 1), (std::vector<int>{1, 2}));
  EXPECT_EQ(column(mm::f_times_c, 2), (std::vector<int>{2, 0}));
  EXPECT_EQ(mm::f_point(2), 122);
  EXPECT_TRUE(mm::f_last(2));
  EXPECT_FALSE(mm::f_last(1));
  EXPECT_EQ(mm::f_lev_area(1), 0.125);
  EXPECT_EQ(mm::f_max_eref(2), 2);
  EXPECT_EQ(mm::f_s_freq(2), 50);
  EXPECT_EQ(mm::minlbl, 100010000);
  EXPECT_EQ(spr_constants::scp_shap_default, 2);
  EXPECT_EQ(spr_constants::scp_n_default, 6);
  tk::write_section(b, [] { mm::dump_meshmo(); });
  EXPECT_EQ(tk::slurp(b), tk::slurp(a));

}

TEST(MeshmoRestart, EachRemeshSetKeepsItsSkipFlag) {
  tk::card_deck deck("MESHMO\nREMESH\nREFSET='A'\nELMSIZ=1.0\nEND_REMESH\nREMESH\nREFSET='B'\nELMSIZ=1.0\nEND_REMESH\n"
                     "REMESH\nREFSET='C'\nELMSIZ=1.0\nEND_REMESH\nEND_MESHMO\n");
  ASSERT_FALSE(read_block().stopped);
  ASSERT_EQ(mm::r_nrfset, 3);
  mm::r_last(3) = true;
  mm::r_elm_zone = true;
  const std::string f = deck.dir().file("a.rst");
  tk::write_section(f, [] { mm::dump_meshmo(); });
  // Record 6: the first set's flag, the two zone flags, then sets 2 and 3.
  EXPECT_EQ(tk::record_lengths(f)[5], 5 * 4);
  mm::reset();
  tk::read_section(f, [] { mm::rest_meshmo(); });
  ASSERT_EQ(mm::r_last.size(1), 3);
  EXPECT_FALSE(mm::r_last(1));
  EXPECT_FALSE(mm::r_last(2));
  EXPECT_TRUE(mm::r_last(3));
  EXPECT_TRUE(mm::r_elm_zone);
  EXPECT_FALSE(mm::r_z_actv);
}

TEST(MeshmoRestart, ASetReadBackWithoutListsTakesALaterList) {
  tk::card_deck deck("MESHMO\nREFINE\nREFSET='A'\nEND_REFINE\nEND_MESHMO\n"
                     "MESHMO\nREFINE\nREFSET='C'\nTIME=1.0, ALL\nEND_REFINE\nEND_MESHMO\n");
  ASSERT_FALSE(read_block().stopped);
  const std::string a = deck.dir().file("a.rst");
  tk::write_section(a, [] { mm::dump_meshmo(); });
  EXPECT_EQ(tk::record_lengths(a).size(), 1u + 2 + 8 + 1);  // no record 8 nor 13
  mm::reset();
  tk::read_section(a, [] { mm::rest_meshmo(); });
  ASSERT_TRUE(mm::f_times.allocated());
  EXPECT_EQ(mm::f_times.size(1), 0);
  ASSERT_FALSE(read_block().stopped);
  EXPECT_EQ(entries(mm::f_refset, mm::f_nrfset), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(column(mm::f_times, 1), (std::vector<double>{huge}));
  EXPECT_EQ(column(mm::f_times, 2), (std::vector<double>{1.0}));
}

TEST(MeshmoRestart, ADamagedSectionStopsNamingIt) {
  tk::card_deck deck(both_kinds);
  read_both_kinds();
  const std::string a = deck.dir().file("a.rst");
  tk::write_section(a, [] { mm::dump_meshmo(); });
  const std::string good = tk::slurp(a);
  // Byte offsets of items: record k starts after the frames of the ones
  // before; record 1 holds the two counts, record 4 the remesh set's name.
  struct damage {
    const char* what;
    std::size_t offset;
    std::string bytes;
  };
  const std::size_t rec4 = 3 * (8 + 8);
  const std::vector<damage> cases = {
      {"remesh count", 4, std::string("\xff\xff\xff\x7f", 4)},
      {"refinement count", 8, std::string("\x00\x00\x01\x00", 4)},
      {"negative count", 4, std::string("\xff\xff\xff\xff", 4)},
      {"set name", rec4 + 4 + 2, std::string("\x01", 1)},
  };
  for (const damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::string bad = good;
    bad.replace(d.offset, d.bytes.size(), d.bytes);
    tk::spit(a, bad);
    mm::reset();
    tk::stop_info s;
    tk::read_section(a, [&] { s = tk::catch_stop([] { mm::rest_meshmo(); }); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.screen.find("REST_MESHMO: THE RESTART FILE IS DAMAGED"), std::string::npos) << s.screen;
  }
}

namespace {

// The first step (1, 2, ...) at which the deck's block asks for a mesh
// modification (actmsh or endmsh set) or stops the run (a refinement that
// falls due); 0 when none does in `steps` steps of `dt` from time 0 (the
// block read at time 0, step 0). Node 12 moves by `speed` along y each step.
// With `go_on`, steps after the first request still run, and `fired` lists
// every step with a request. The first set's requests, criterion and
// parameter are those of the first request (the deck clears them after).
struct first_check {
  int step = 0;
  bool act = false, end = false;
  std::string screen;
  std::vector<int> fired;
  bool remesh = false;
  int criter = 0;
  double error = 0.0;
};

void read_deck_block() {
  ctrl_db::ttime = 0.0;
  ctrl_db::endtm = 1.0;
  ctrl_db::istep = 0;
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 1;
  npo_db::label = ivec(1);
  npo_db::label(1) = 12;
  npo_db::coord = rmat(3, 1);
  npo_db::coora = npo_db::coord;
  npo_db::coorc = npo_db::coord;
  EXPECT_FALSE(tk::catch_stop([] {
                 c_input::listen("TEST");
                 rdmeshmo();
               }).stopped);
}

first_check schedule(const std::string& body, double dt, int steps, double speed = 0.0, bool go_on = false) {
  tk::card_deck deck("MESHMO\n" + body + "END_MESHMO\n");
  read_deck_block();
  first_check c;
  for (int k = 1; k <= steps; ++k) {
    npo_db::coorc = npo_db::coora;
    npo_db::coora(2, 1) += speed;
    bool act = true, end = true;
    const tk::stop_info s = tk::catch_stop([&] { mshcri(k, k * dt, dt, act, end); });
    // A refinement check that fired leaves its set's skip flag set.
    const bool refined = mm::f_nrfset > 0 && mm::f_last(1);
    if (!s.stopped && !act && !end && !refined) continue;
    if (c.step == 0) {
      c = {k, act, end, s.screen, {}, mm::r_nrfset > 0 && mm::r_meshmo(1), 0, 0.0};
      if (mm::f_nrfset > 0) {
        c.criter = mm::f_criter(1);
        c.error = mm::f_error(1);
      }
    }
    c.fired.push_back(k);
    if (s.stopped || !go_on) break;
  }
  return c;
}

}  // namespace

TEST(MeshmoSchedule, ACheckFallsDueWhereTheScheduleSays) {
  struct row {
    const char* what;
    std::string body;
    double dt;
    double speed;
    int step;  // 0: no check within 20 steps
    bool refine;  // a refinement check falls due (no shell set of that name: nothing to mark)
  };
  const std::vector<row> rows = {
      {"no sets", "", 0.1, 0.0, 0, false},
      // 0.9 + 0.15 > 1.0: just before the multiple, not at 1.2.
      {"remesh every 1.0, steps of 0.3", "REMESH\nREFSET='A'\nTFREQ=1.0\nEND_REMESH\n", 0.3, 0.0, 3, false},
      // The multiple at 1.0 is the strategy's end (endtm 1.0): no stage stop
      // there, the next multiple fires.
      {"remesh every 1.0, steps of 0.25: not at the strategy's end", "REMESH\nREFSET='A'\nTFREQ=1.0\nEND_REMESH\n",
       0.25, 0.0, 8, false},
      // 0.4 and 0.6 are both 0.1 from 0.5, within the tolerance: the first.
      {"remesh at 0.5, steps of 0.2", "REMESH\nREFSET='A'\nTIME=0.5\nEND_REMESH\n", 0.2, 0.0, 2, false},
      {"remesh every 7 steps", "REMESH\nREFSET='A'\nSFREQ=7\nEND_REMESH\n", 0.01, 0.0, 7, false},
      // A distortion criterion asks the set's family: no set of that name
      // answers here, so nothing is flagged.
      {"remesh every 7 steps by distortion, no such set", "REMESH\nREFSET='A'\nSFREQ=7, CRIT=1\nEND_REMESH\n",
       0.01, 0.0, 0, false},
      {"refine at 1.05, steps of 0.1", "REFINE\nREFSET='S'\nTIME=1.05, ALL\nEND_REFINE\n", 0.1, 0.0, 10, true},
      {"refine every 5 steps", "REFINE\nREFSET='S'\nSFREQ=5, ALL\nEND_REFINE\n", 0.1, 0.0, 5, true},
      {"refine at the strategy end", "REFINE\nREFSET='S'\nENDSTG, ALL\nEND_REFINE\n", 0.125, 0.0, 8, true},
      // |displacement| reaches 0.3 at the third step of -0.1, either direction.
      {"refine at a displacement of -0.3",
       "REFINE\nREFSET='S'\nDISP=0.3, ALL\nPOINT=12, DOF=2\nEND_REFINE\n", 0.1, -0.1, 3, true},
      {"refine at a displacement of +0.3",
       "REFINE\nREFSET='S'\nDISP=0.3, ALL\nPOINT=12, DOF=2\nEND_REFINE\n", 0.1, 0.1, 3, true},
      {"a displacement that is never reached",
       "REFINE\nREFSET='S'\nDISP=5.0, ALL\nPOINT=12, DOF=2\nEND_REFINE\n", 0.1, 0.1, 0, true},
      {"no interval given: the frequency test never runs", "REFINE\nREFSET='S'\nLEVMAX=2\nEND_REFINE\n", 0.1,
       0.0, 0, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const first_check c = schedule(r.body, r.dt, 20, r.speed);
    EXPECT_EQ(c.step, r.step);
    if (r.step == 0) continue;
    EXPECT_TRUE(c.screen.empty()) << c.screen;
    if (r.refine) {
      EXPECT_FALSE(c.act);
    } else {
      EXPECT_TRUE(c.act);
      EXPECT_FALSE(c.end);
      EXPECT_TRUE(c.remesh);
    }
  }
}

TEST(MeshmoSchedule, ASetCheckedAtAFiringStepSkipsTheNextStep) {
  // Every step is due; each set skips the step after each check.
  const first_check one = schedule("REMESH\nREFSET='A'\nSFREQ=1\nEND_REMESH\n", 0.1, 6, 0.0, true);
  EXPECT_EQ(one.fired, (std::vector<int>{1, 3, 5}));
  // 0.4 and 0.6 both lie within the tolerance of 0.5: only 0.4 fires.
  const first_check list = schedule("REMESH\nREFSET='A'\nTIME=0.5\nEND_REMESH\n", 0.2, 5, 0.0, true);
  EXPECT_EQ(list.fired, (std::vector<int>{2}));

  // Two sets (one schedule for both): both are checked and flagged at a
  // firing step, and both skip the next.
  tk::card_deck deck(
      "MESHMO\nREMESH\nREFSET='A'\nSFREQ=1\nEND_REMESH\nREMESH\nREFSET='B'\nSFREQ=1\nEND_REMESH\nEND_MESHMO\n");
  read_deck_block();
  ASSERT_EQ(mm::r_nrfset, 2);
  const std::vector<std::vector<bool>> want = {{true, true}, {false, false}, {true, true}};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    bool act = false, end = true;
    mshcri(k, 0.1 * k, 0.1, act, end);
    EXPECT_EQ(act, want[std::size_t(k - 1)][0]);
    EXPECT_FALSE(end);
    EXPECT_EQ(mm::r_meshmo(1), want[std::size_t(k - 1)][0]);
    EXPECT_EQ(mm::r_meshmo(2), want[std::size_t(k - 1)][1]);
  }
}

TEST(MeshmoSchedule, TheLastFiringTestGivesTheCriterionAndTheStrategyEndOnlySetsEndmsh) {
  // At t = 0.5 (step 5) the list entry (chordal 0.1) and the step test
  // (geometric 30 degrees) both fire: the step test, run last, decides.
  first_check c = schedule("REFINE\nREFSET='S'\nTIME=0.5, CORDAL, CRDERR=0.1\nSFREQ=5, GEOMET, ANGLE=30\n"
                           "END_REFINE\n",
                           0.1, 10);
  EXPECT_EQ(c.step, 5);
  EXPECT_EQ(c.criter, 2);
  EXPECT_NEAR(c.error, 0.52359877559829887, 1e-15);
  // The list entry alone.
  c = schedule("REFINE\nREFSET='S'\nTIME=0.5, CORDAL, CRDERR=0.1\nEND_REFINE\n", 0.1, 10);
  EXPECT_EQ(c.step, 5);
  EXPECT_EQ(c.criter, 3);
  EXPECT_EQ(c.error, 0.1);
  // The end of the strategy (endtm 1.0, steps of 0.125): endmsh, never actmsh.
  c = schedule("REFINE\nREFSET='S'\nENDSTG, CORDAL, CRDERR=0.05\nEND_REFINE\n", 0.125, 10);
  EXPECT_EQ(c.step, 8);
  EXPECT_TRUE(c.end);
  EXPECT_FALSE(c.act);
  EXPECT_EQ(c.criter, 3);
  EXPECT_EQ(c.error, 0.05);
}

// The remeshing stage: without a flag nothing is searched and only the
// closing line is written; a flagged set that the model does not hold stops
// the run (no set of either name exists here).
TEST(MeshmoSchedule, TheRemeshStageSkipsUnflaggedSetsAndStopsOnAMissingOne) {
  tk::card_deck deck("MESHMO\nREMESH\nREFSET='A'\nELMSIZ=1.0\nEND_REMESH\nREMESH\nREFSET='B'\nELMSIZ=1.0\n"
                     "END_REMESH\nEND_MESHMO\n");
  ASSERT_FALSE(read_block().stopped);
  tk::stop_info s = tk::catch_stop([] { remesh("3 "); });
  EXPECT_FALSE(s.stopped) << s.message;
  EXPECT_NE(s.screen.find("***  END OF REMESH NUMBER 3\n"), std::string::npos) << s.screen;
  mm::r_meshmo(2) = true;
  s = tk::catch_stop([] { remesh("3"); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.screen.find("Remesh: Required set not found."), std::string::npos) << s.screen;
  EXPECT_EQ(s.screen.find("END OF REMESH"), std::string::npos) << s.screen;
}
