// The two operations of the refinement object that drive the cycle, seen
// from the element dispatcher: the check asks the SOLAG sets and keeps the
// answer as the request, the refinement sends its four tasks in order only
// for a due request and clears it; and the stage names of a stage refined
// twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "input/name_db.h"
#include "input/openfi.h"
#include "mainp/brontal.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
using mautorefinement::autorefinement;

namespace {

// The SOLAG type replaced by a recorder of the tasks it is sent.
std::vector<std::string> sent;
bool answer = false;  // the sets' answer to a check and a refinement

void recorder(etask task, const elemnt_args& a) {
  std::string w(elemnt_word(task));
  if (a.istop) w += " istop " + std::to_string(*a.istop);
  sent.push_back(w);
  if ((task == etask::AUTOREFINEMENT_CHECK || task == etask::AUTOREFINEMENT_REFINE) && answer && a.flag1)
    *a.flag1 = true;
}

class RefinementCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    answer = false;
    esets_db::nelms(18) = 1;
    esets_db::elsets();
    elemnt_table::elem(18) = &recorder;
    autorefinement.activate();
  }
  void TearDown() override {
    elemnt_table::reset();
    tk::reset_all();
  }
  tk::card_deck deck{"NEW_STRATEGY\nTITLE: Next\n"};
};

TEST_F(RefinementCycle, TheCheckKeepsTheSetsAnswerAsTheRequest) {
  for (bool a : {true, false}) {
    answer = a;
    EXPECT_EQ(autorefinement.check(), a);
    EXPECT_EQ(autorefinement.isrequired(), a);
    EXPECT_EQ(ctrl_db::isrequiredrefinement, a);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"AUTOREFINEMENT_CHECK", "AUTOREFINEMENT_CHECK"}));
  // Checks switched off: the request is cleared and nobody is asked.
  answer = true;
  autorefinement.isrequiredrefinement = ctrl_db::isrequiredrefinement = true;
  autorefinement.isrequiredcheckforrefinement = false;
  EXPECT_FALSE(autorefinement.check());
  EXPECT_FALSE(autorefinement.isrequired());
  EXPECT_FALSE(ctrl_db::isrequiredrefinement);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(RefinementCycle, TheRefinementSendsItsFourTasksOnlyForADueRequest) {
  int istop = 0;
  EXPECT_FALSE(autorefinement.refine(istop));  // nothing due
  autorefinement.isrequiredrefinement = true;
  autorefinement.deactivate();
  EXPECT_FALSE(autorefinement.refine(istop));  // refinement off
  EXPECT_TRUE(sent.empty());

  autorefinement.activate();
  answer = true;
  istop = 3;
  ctrl_db::isrequiredrefinement = true;
  EXPECT_TRUE(autorefinement.refine(istop));
  EXPECT_EQ(sent, (std::vector<std::string>{"GSPEFF istop 3", "AUTOREFINEMENT_REFINE", "GAUCUT istop 3",
                                            "GSP0 istop 3"}));
  EXPECT_FALSE(autorefinement.isrequired());
  EXPECT_FALSE(ctrl_db::isrequiredrefinement);
  // A refinement that refined no set answers false and still clears the
  // request.
  answer = false;
  autorefinement.isrequiredrefinement = true;
  EXPECT_FALSE(autorefinement.refine(istop));
  EXPECT_FALSE(autorefinement.isrequired());
}

TEST_F(RefinementCycle, TwoRefinementsOfStageThreeNameItsFilesAndANewStageStartsWithout) {
  ctrl_db::nstra = 3;
  ctrl_db::ptype = "EXPLCT";
  for (int k = 1; k <= 2; ++k) {
    autorefinement.isrequiredrefinement = true;
    std::string actio = "MESHMO";
    const tk::stop_info s = tk::catch_stop([&] { newstr(actio); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(ctrl_db::nstra, 3);
    EXPECT_EQ(name_db::output, "deck.@3_rm" + std::to_string(k));
    // The refinement clears the request; the name stays.
    autorefinement.isrequiredrefinement = false;
  }
  std::string name = name_db::output;
  defnam(name, 3);
  EXPECT_EQ(name, "deck.@3_rm2");
  // A mesh modification that is not a refinement of SOLAG sets counts none.
  std::string actio = "MESHMO";
  tk::catch_stop([&] { newstr(actio); });
  EXPECT_EQ(name_db::output, "deck.@3_rm2");

  actio = "NSTRA0";
  const tk::stop_info s = tk::catch_stop([&] { newstr(actio); });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(ctrl_db::nstra, 4);
  EXPECT_EQ(autorefinement.numberofrefinementinstrategy, 0);
  EXPECT_EQ(name_db::output, "deck.@4");
}

}  // namespace
