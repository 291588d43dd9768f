// The contact block (conini), the hand-over of a definition to its algorithm
// (coninp), the routing of contact tasks by the codes defined and in use
// (contac), and the surface dispatcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/conini.h"
#include "mainp/contac.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/surface.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct call {
  int code;
  ctask task;
  std::string card;  // first word of the definition card the algorithm read
  bool flag1;        // flag1 was passed
  int maxve;
  bool operator==(const call&) const = default;
};
std::vector<call> calls;

// A double of an algorithm: for the input it reads its definition card (one
// card) and makes one pair; every task is recorded.
template <int K>
void algorithm(ctask task, int, const contac_args& a) {
  std::string card;
  if (contact_input(task)) {
    c_input::listen("TEST");
    card = lispa0::words(1);
    ++ctrl_db::nconp(K);
  }
  calls.push_back({K, task, card, a.flag1 != nullptr, a.maxve ? *a.maxve : -1});
}

void install() {
  contac_table::conta(1) = &algorithm<1>;
  contac_table::conta(2) = &algorithm<2>;
  contac_table::conta(3) = &algorithm<3>;
  contac_table::conta(4) = &algorithm<4>;
  contac_table::conta(5) = &algorithm<5>;
}

class ContactDispatch : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { tk::reset_all(); }
  // A deck, with the doubles in place and a 3-D model.
  std::unique_ptr<tk::card_deck> deck(const std::string& text) {
    auto d = std::make_unique<tk::card_deck>(text);
    install();
    ctrl_db::ndime = 3;
    ctrl_db::memo = 4096;
    return d;
  }
  std::string actio = "NEW";
};

TEST_F(ContactDispatch, TheBlockHandsEachDefinitionToItsCode) {
  auto d = deck(
      "CONTACT\n"
      "NCONT = 4\n"
      "C4_PAIR\n"
      "DRAWBEAD: NAME = BEAD1\n"
      "NCONT = 2\n"
      "C2_PAIR\n"
      "SURFACE_PAIR\n"
      "NCONT = 5\n"
      "OTHER_C4\n"
      "END_CONTACT\n"
      "NEXT_CARD\n");
  conini(actio);
  // NCONT 4 and 5 are contact 4; a DRAWBE card is the drawbeads; any other
  // card goes to the algorithm of the model's dimension, which reads it.
  EXPECT_EQ(calls, (std::vector<call>{{5, ctask::NEW, "C4PAIR", false, 4096},
                                      {4, ctask::NEW, "DRAWBEAD", false, 4096},
                                      {2, ctask::NEW, "C2PAIR", false, 4096},
                                      {3, ctask::NEW, "SURFACEPAIR", false, 4096},
                                      {5, ctask::NEW, "OTHERC4", false, 4096}}));
  EXPECT_EQ(ctrl_db::cactive(1), false);
  for (int k = 2; k <= 5; ++k) EXPECT_TRUE(ctrl_db::cactive(k)) << k;
  EXPECT_EQ(ctrl_db::numct, 4);
  EXPECT_EQ(ctrl_db::ctype(1), 2);
  EXPECT_EQ(ctrl_db::ctype(2), 3);
  EXPECT_EQ(ctrl_db::ctype(3), 4);
  EXPECT_EQ(ctrl_db::ctype(4), 5);
  EXPECT_EQ(ctrl_db::ndimc, 3);
  const std::vector<std::string> l = d->listing();
  EXPECT_NE(std::find(l.begin(), l.end(), "  C O N T A C T   P A R A M E T E R S "), l.end());
  // The block ends at END_CONTACT: the next card is the caller's.
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXTCARD");
}

TEST_F(ContactDispatch, LineContactMakesFourContactForceComponents) {
  auto d = deck("CONTACT\nNCONT = 1\nLINES\nEND_CONTACT\n");
  conini(actio);
  EXPECT_EQ(ctrl_db::numct, 1);
  EXPECT_EQ(ctrl_db::ctype(1), 1);
  EXPECT_EQ(ctrl_db::ctype(2), 0);
  EXPECT_EQ(ctrl_db::ndimc, 4);
}

TEST_F(ContactDispatch, ATwoDimensionalModelGivesItsCardsToContactTwo) {
  auto d = deck("CONTACT\nSLAVE_SURFACE\nEND_CONTACT\n");
  ctrl_db::ndime = 2;
  std::string actio2 = "NSTRA2";
  conini(actio2);
  EXPECT_EQ(calls, (std::vector<call>{{2, ctask::NSTRA2, "SLAVESURFACE", false, 4096}}));
  EXPECT_EQ(ctrl_db::ndimc, 2);
}

TEST_F(ContactDispatch, NcontOutsideTheCodesStops) {
  struct row {
    const char* value;
    const char* message;
  };
  for (const row& r : {row{"6", "INPDAT:NCONT MUST BE 1-5"}, row{"-1", "INPDAT:NCONT MUST BE 1-5"},
                       row{"0", " Wrong contact algorithm code"}}) {
    auto d = deck("CONTACT\nNCONT = " + std::string(r.value) + "\nPAIR\nEND_CONTACT\n");
    const tk::stop_info s = tk::catch_stop([&] { conini(actio); });
    EXPECT_TRUE(s.stopped) << r.value;
    EXPECT_EQ(s.message, r.message) << r.value;
    EXPECT_TRUE(calls.empty()) << r.value;
  }
}

TEST_F(ContactDispatch, WithoutABlockThereIsNoContact) {
  auto d = deck("INITIAL_CONDITIONS\n");
  outp_db::nreqc = 3;
  outp_db::nprqc = ivec(3);
  conini(actio);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ctrl_db::numct, 0);
  ASSERT_TRUE(npo_db::fcont.allocated());
  EXPECT_EQ(npo_db::fcont.size(1), 1);
  EXPECT_EQ(npo_db::fcont.size(2), 1);
  // No contact forces, so no history of them.
  EXPECT_EQ(outp_db::nreqc, 0);
  EXPECT_EQ(outp_db::nprqc.size(), 1);
  // The card is the caller's.
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "INITIALCONDITIONS");
}

TEST_F(ContactDispatch, AnExistingContactForceArrayIsKept) {
  auto d = deck("END_STRATEGY\n");
  npo_db::fcont = rmat(3, 5);
  conini(actio);
  EXPECT_EQ(npo_db::fcont.size(2), 5);
}

// The pairs of the defined codes, for the task routing.
void pairs(std::initializer_list<int> active, std::initializer_list<int> with_pairs) {
  install();
  for (int k : active) ctrl_db::cactive(k) = true;
  for (int k : with_pairs) ctrl_db::nconp(k) = 1;
  contact_codes();
}

TEST_F(ContactDispatch, TasksGoToTheCodesWithPairsInAscendingOrder) {
  tk::reset_all();
  pairs({2, 5}, {5, 2});
  double dt = 1e-6, t = 0.5;
  bool flag1 = false;
  contac("FORCES", 0, {.dtcal = &dt, .ttime = &t, .flag1 = &flag1});
  EXPECT_EQ(calls, (std::vector<call>{{2, ctask::FORCES, "", true, -1}, {5, ctask::FORCES, "", true, -1}}));

  // A word no algorithm answers reaches every code in use all the same.
  calls.clear();
  contac("NOTASK", 0);
  EXPECT_EQ(calls, (std::vector<call>{{2, ctask::unknown, "", false, -1}, {5, ctask::unknown, "", false, -1}}));
}

TEST_F(ContactDispatch, DumpsRestartsAndRenumberingsReachEveryDefinedCode) {
  tk::reset_all();
  // Codes 1 and 3 were defined; only 3 still has pairs.
  pairs({1, 3}, {3});
  bool flag1 = true;
  for (const char* w : {"DUMPIN", "RESTAR"}) {
    calls.clear();
    contac(w, 0, {.flag1 = &flag1});
    const ctask t = contac_task(w);
    EXPECT_EQ(calls, (std::vector<call>{{1, t, "", false, -1}, {3, t, "", false, -1}})) << w;
    EXPECT_TRUE(ctrl_db::cactive(1)) << w;
  }
  calls.clear();
  contac("LUMASS", 0);
  EXPECT_EQ(calls, (std::vector<call>{{3, ctask::LUMASS, "", false, -1}}));
}

TEST_F(ContactDispatch, ARenumberingKeepsOnlyTheCodesWithPairs) {
  tk::reset_all();
  pairs({1, 3, 4}, {1, 3, 4});
  ctrl_db::nconp(1) = 0;  // the renumbering removed the pairs of code 1
  contact_codes();
  ctrl_db::top = ctrl_db::bottom = true;
  outp_db::nreqc = 2;
  outp_db::nprqc = ivec(2);
  contac("UPDLON", 0);
  EXPECT_EQ(calls.size(), 3u);  // 1, 3, 4: all that were defined
  EXPECT_FALSE(ctrl_db::cactive(1));
  EXPECT_TRUE(ctrl_db::cactive(3));
  EXPECT_TRUE(ctrl_db::cactive(4));
  EXPECT_EQ(ctrl_db::numct, 2);
  EXPECT_EQ(ctrl_db::ctype(1), 3);
  EXPECT_EQ(ctrl_db::ctype(2), 4);
  EXPECT_EQ(ctrl_db::ndimc, ctrl_db::ndime);
  EXPECT_TRUE(ctrl_db::top);  // contact is left: the surfaces stay tracked
  EXPECT_EQ(outp_db::nreqc, 2);

  // A renumbering that removes every pair ends contact altogether.
  ctrl_db::nconp(3) = ctrl_db::nconp(4) = 0;
  calls.clear();
  contac("UPDLON", 0);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(ctrl_db::numct, 0);
  EXPECT_FALSE(ctrl_db::cactive(3));
  EXPECT_FALSE(ctrl_db::top);
  EXPECT_FALSE(ctrl_db::bottom);
  EXPECT_EQ(outp_db::nreqc, 0);
  EXPECT_EQ(outp_db::nprqc.size(), 1);
  // And no forces are asked for any more.
  calls.clear();
  contac("FORCES", 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ContactDispatch, TheProgramsOwnAlgorithmsAreNotAvailableForInput) {
  struct row {
    const char* deck;
    int ndime;
    const char* message;
  };
  const row rows[] = {
      // Contact 1 reads its own block: here the file ends inside it.
      {"CONTACT\nNCONT = 1\n", 3, "RDFRRE: END OF FILE DETECTED"},
      // Contact 2 reads the block of a plane model and leaves a card that
      // is none of its own to the block, as contact 3 does in space.
      {"CONTACT\nSLAVE\n", 2, "CONINI: CARD NOT RECOGNISED IN CONTACT BLOCK"},
      // Contact 3 reads its block: NCONT = 3 reaches it in a plane model
      // too, where it stops; in space a card of no block is left unread.
      {"CONTACT\nNCONT = 3\n", 2, "CINPU3: CONTACT 3 NEEDS THREE COORDINATE DIMENSIONS (NDIME = 3)"},
      {"CONTACT\nSLAVE\n", 3, "CONINI: CARD NOT RECOGNISED IN CONTACT BLOCK"},
  };
  for (const row& r : rows) {
    tk::card_deck d(r.deck);  // the program's own algorithms
    ctrl_db::ndime = r.ndime;
    const tk::stop_info s = tk::catch_stop([&] { conini(actio); });
    EXPECT_TRUE(s.stopped) << r.message;
    EXPECT_EQ(s.message, r.message);
  }
  // Their other tasks do nothing without pairs (contact 3 is not asked for
  // its forces). Contacts 1, 2 and 3, the drawbeads (code 4) and contact 4
  // (code 5) dump sections of their own and are left out of the dump here.
  tk::reset_all();
  for (int k = 1; k <= 5; ++k) ctrl_db::cactive(k) = k < 4, ctrl_db::nconp(k) = k != 3;
  contact_codes();
  contac("FORCES", 0);
  ctrl_db::cactive(1) = ctrl_db::cactive(2) = ctrl_db::cactive(3) = false;
  contac("DUMPIN", 0);
  EXPECT_EQ(ctrl_db::numct, 4);
}

TEST_F(ContactDispatch, SurfaceWordsAreItsThreeTasksOnly) {
  EXPECT_EQ(surface_task("CREATE_DOMAINS_AUTOREFINEMENT"), stask::CREATE_DOMAINS_AUTOREFINEMENT);
  EXPECT_EQ(surface_task("UPDATE_DOMAINS_AUTOREFINEMENT "), stask::UPDATE_DOMAINS_AUTOREFINEMENT);
  EXPECT_EQ(surface_task("UPDATE_SURFACES"), stask::UPDATE_SURFACES);
  EXPECT_EQ(surface_task("UPDATE"), stask::unknown);
  surface("NOTASK", 0);  // does nothing
  EXPECT_EQ(contac_task("FORCES  "), ctask::FORCES);
  EXPECT_EQ(contac_task("FORCE"), ctask::unknown);
}

}  // namespace

TEST_F(ContactDispatch, ACardNoAlgorithmReadsStopsTheBlock) {
  // An algorithm that pushes its card back unread (as contact 4 does with a
  // card of none of its blocks) would be handed it again for ever.
  auto d = deck("CONTACT\nSTRAY_CARD\nEND_CONTACT\n");
  contac_table::conta(3) = [](ctask, int, const contac_args&) {
    c_input::listen("TEST");
    c_input::backs = true;
  };
  const tk::stop_info s = tk::catch_stop([&] { conini(actio); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "CONINI: CARD NOT RECOGNISED IN CONTACT BLOCK");
}
