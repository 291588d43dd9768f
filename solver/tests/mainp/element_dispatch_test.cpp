// The element dispatcher: the order in which it visits the types in use, the
// tasks that end at the first answering set, the answer flag, the thick-sheet
// surface coordinates after the internal forces, and the task words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

struct visit {
  int type;
  etask task;
  bool operator==(const visit&) const = default;
};
std::vector<visit> visits;

// The sets named SHEET exist in the types listed here.
std::vector<int> holders;

// A double of a type's dispatcher: records the visit and answers the
// name-addressed tasks when its type holds the name.
template <int T>
void type_double(etask task, const elemnt_args& a) {
  visits.push_back({T, task});
  const bool holds = std::find(holders.begin(), holders.end(), T) != holders.end();
  if (a.flag2 && holds && a.name == "SHEET") *a.flag2 = true;
}

template <int... T>
void install(std::integer_sequence<int, T...>) {
  ((elemnt_table::elem(T + 1) = &type_double<T + 1>), ...);
}

class ElementDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    visits.clear();
    holders.clear();
    install(std::make_integer_sequence<int, 28>{});
  }
  void TearDown() override { tk::reset_all(); }
  // Element sets of the given types (one each).
  static void in_use(std::initializer_list<int> types) {
    for (int t : types) esets_db::nelms(t) = 1;
    esets_db::elsets();
  }
};

TEST_F(ElementDispatch, VisitsTheTypesInUseInAscendingOrder) {
  in_use({20, 3, 12});
  elemnt("RESVPL");
  EXPECT_EQ(visits, (std::vector<visit>{{3, etask::RESVPL}, {12, etask::RESVPL}, {20, etask::RESVPL}}));

  // A word that no type answers still reaches every type in use.
  visits.clear();
  elemnt("NOTASK");
  EXPECT_EQ(visits, (std::vector<visit>{{3, etask::unknown}, {12, etask::unknown}, {20, etask::unknown}}));

  // Without sets no type is visited.
  esets_db::reset();
  visits.clear();
  elemnt("RESVPL");
  EXPECT_TRUE(visits.empty());
}

TEST_F(ElementDispatch, SearchReturnsTheLowestTypeHoldingTheName) {
  in_use({3, 5, 12, 18});
  holders = {18, 5};
  int igrav = -7;
  bool found = false;
  elemnt("SEARCH", {.name = "SHEET", .igrav = &igrav, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(igrav, 5);
  EXPECT_EQ(visits, (std::vector<visit>{{3, etask::SEARCH}, {5, etask::SEARCH}}));

  // A name no set has: every type is asked, igrav is left alone.
  holders.clear();
  visits.clear();
  igrav = -7;
  found = true;
  elemnt("SEARCH", {.name = "SHEET", .igrav = &igrav, .flag2 = &found});
  EXPECT_FALSE(found);
  EXPECT_EQ(igrav, -7);
  EXPECT_EQ(visits.size(), 4u);
}

TEST_F(ElementDispatch, TheNameTasksEndAtTheFirstAnswerTheOthersVisitAll) {
  in_use({3, 5, 12});
  holders = {3, 5, 12};
  struct row {
    const char* word;
    std::size_t visited;
  };
  const row rows[] = {{"BOUNDA", 1}, {"DELETE", 1}, {"INIGAU", 1}, {"NODSET", 1}, {"SEARCH", 1}, {"SMOOTH", 1},
                      {"SURFAC", 1}, {"SLNODS", 3}, {"EXPORT", 3}, {"INTVAR", 3}, {"REALLO", 3}, {"SECDAT", 3}};
  for (const row& r : rows) {
    visits.clear();
    bool found = false;
    elemnt(r.word, {.name = "SHEET", .flag2 = &found});
    EXPECT_TRUE(found) << r.word;
    EXPECT_EQ(visits.size(), r.visited) << r.word;
  }
  // A search without an answer flag still ends at the answering type.
  visits.clear();
  int igrav = 0;
  elemnt("SEARCH", {.name = "SHEET", .igrav = &igrav});
  EXPECT_EQ(visits.size(), 1u);
  EXPECT_EQ(igrav, 3);
}

TEST_F(ElementDispatch, EveryTaskButOutdynClearsTheAnswerFlagFirst) {
  in_use({14});
  elemnt_table::elem(14) = [](etask, const elemnt_args& a) { visits.push_back({*a.flag2 ? 1 : 0, etask::unknown}); };
  for (const char* w : {"RESVPL", "LUMASS", "NOTASK", "OUTDYN"}) {
    visits.clear();
    bool flag2 = true;
    elemnt(w, {.flag2 = &flag2});
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].type, std::string(w) == "OUTDYN" ? 1 : 0) << w;
    EXPECT_EQ(flag2, std::string(w) == "OUTDYN") << w;
  }
}

// Thick sheets: the elements add their surface offsets and count them in
// ifact during the internal forces; the dispatcher averages them.
TEST_F(ElementDispatch, TopAndBottomSurfacesAreTheMeanOffsetsAboutTheCurrentPositions) {
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 3;
  ctrl_db::top = ctrl_db::bottom = true;
  npo_db::coora = rmat(3, 3);
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 3; ++i) npo_db::coora(i, n) = 10.0 * n + i;
  // Stale values from an earlier step, which the dispatcher must clear.
  npo_db::coort = rmat(3, 3);
  npo_db::coorb = rmat(3, 3);
  npo_db::coort.fill(99.0);
  npo_db::coorb.fill(-99.0);
  npo_db::ifact = ivec(3);
  npo_db::ifact.fill(5);

  in_use({14});
  // Two elements touch node 1 (offsets 0.2 and 0.4 in z), one touches node 2
  // (offset 0.3 in z); node 3 is touched by none.
  elemnt_table::elem(14) = [](etask t, const elemnt_args&) {
    if (t != etask::RESVPL) return;
    npo_db::coort(3, 1) += 0.2 + 0.4;
    npo_db::coorb(3, 1) += -0.2 - 0.4;
    npo_db::ifact(1) += 2;
    npo_db::coort(3, 2) += 0.3;
    npo_db::coorb(3, 2) += -0.3;
    npo_db::ifact(2) += 1;
  };
  elemnt("RESVPL");
  const double top[3][3] = {{11, 12, 13.3}, {21, 22, 23.3}, {31, 32, 33}};
  const double bot[3][3] = {{11, 12, 12.7}, {21, 22, 22.7}, {31, 32, 33}};
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= 3; ++i) {
      EXPECT_DOUBLE_EQ(npo_db::coort(i, n), top[n - 1][i - 1]) << i << " " << n;
      EXPECT_DOUBLE_EQ(npo_db::coorb(i, n), bot[n - 1][i - 1]) << i << " " << n;
    }

  // Another task leaves the surfaces alone.
  npo_db::coort(1, 1) = 7.0;
  elemnt("LUMASS");
  EXPECT_EQ(npo_db::coort(1, 1), 7.0);
}

TEST_F(ElementDispatch, WithoutSetsTheTrackedSurfaceLiesOnTheCurrentPositions) {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 2;
  ctrl_db::top = true;  // the bottom is not tracked: its array is not touched
  npo_db::coora = rmat(2, 2);
  npo_db::coora(1, 1) = 1.5;
  npo_db::coora(2, 2) = -2.5;
  npo_db::coort = rmat(2, 2);
  npo_db::coort.fill(4.0);
  npo_db::ifact = ivec(2);
  elemnt("RESVPL");
  EXPECT_EQ(npo_db::coort(1, 1), 1.5);
  EXPECT_EQ(npo_db::coort(2, 1), 0.0);
  EXPECT_EQ(npo_db::coort(2, 2), -2.5);
  EXPECT_FALSE(npo_db::coorb.allocated());
}

TEST_F(ElementDispatch, SurfaceArraysThatDoNotFitTheNodesStopTheRun) {
  tk::card_deck deck("");  // the run log of the stop
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 4;
  ctrl_db::bottom = true;
  npo_db::coora = rmat(3, 4);
  npo_db::ifact = ivec(4);
  const tk::stop_info s = tk::catch_stop([] { elemnt("RESVPL"); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "ELEMNT: THE SURFACE ARRAYS OF THICK SHEETS DO NOT MATCH THE NODES");
}

TEST_F(ElementDispatch, TaskWordsAreComparedWholeWithoutTrailingBlanks) {
  EXPECT_EQ(elemnt_task("RESVPL"), etask::RESVPL);
  EXPECT_EQ(elemnt_task("RESVPL   "), etask::RESVPL);
  EXPECT_EQ(elemnt_task("RESVP"), etask::unknown);
  EXPECT_EQ(elemnt_task("resvpl"), etask::unknown);
  EXPECT_EQ(elemnt_task("AUTOREFINEMENT_CHECK"), etask::AUTOREFINEMENT_CHECK);
  EXPECT_EQ(elemnt_task("AUTOREFINEMENT_REFINE"), etask::AUTOREFINEMENT_REFINE);
  EXPECT_EQ(elemnt_task("AUTORE"), etask::unknown);
  EXPECT_EQ(elemnt_task("COMPUTE_GLOBAL_INITIALMINTHICKNESS"), etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS);
  EXPECT_EQ(elemnt_task("NSTRA0"), etask::unknown);
  EXPECT_EQ(elemnt_task("NEW"), etask::NEW);
  // Every enumerator has its own word, and the word maps back to it.
  for (int k = 1; k <= int(etask::CLOSEF); ++k) {
    const etask t = etask(k);
    EXPECT_EQ(elemnt_task(elemnt_word(t)), t) << k;
  }
}

TEST_F(ElementDispatch, TheProgramsOwnTypesAnswerNothing) {
  // With the program's own entries every type in use is visited and none of
  // the families, which are not built, changes anything.
  tk::reset_all();
  for (int t = 1; t <= 28; ++t) esets_db::nelms(t) = 1;
  esets_db::elsets();
  double deltc = 1.0e30;
  int istop = 0, igrav = -1;
  bool found = false;
  elemnt("INCDLT", {.deltc = &deltc, .istop = &istop});
  elemnt("SEARCH", {.name = "SHEET", .igrav = &igrav, .flag2 = &found});
  EXPECT_EQ(deltc, 1.0e30);
  EXPECT_EQ(istop, 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(igrav, -1);
}

}  // namespace
