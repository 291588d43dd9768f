// The SOLAG dispatcher, mostly through the element dispatcher: no sets, the
// named-set protocol, the results tasks with the skip list, the tasks that
// do nothing until their operations are built, the relabelling that
// deletes an emptied set, the thickness and ratio queries, the activation
// and skip weights, the rigid movement of a set, the sections in use, the
// neighbour search and the selective-mass-scaling look-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/sms_db.h"
#include "solag/ele18_db.h"
#include "solag/elem18.h"
#include "solag_fixture.h"
#include "tester/tester_db.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Sets named A, B, C, ...: set k holds one unit hexahedron on the nodes
// 8 (k - 1) + 1 to 8 k (labels ten times the numbers), box k at x = 2 (k - 1).
class SolagDispatch : public ::testing::Test {
 protected:
  void sets(int n) {
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (int k = 0; k < n; ++k) {
      const auto box = tk::solag_box({2.0 * k, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
      for (int i = 0; i < 8; ++i) {
        labels.push_back(10 * (8 * k + i + 1));
        pts.push_back(box[std::size_t(i)]);
      }
    }
    tk::solag_nodes(labels, pts);
    npo_db::coora = npo_db::coord;
    for (int k = 0; k < n; ++k) {
      std::vector<std::array<int, 8>> e(1);
      for (int i = 0; i < 8; ++i) e[0][std::size_t(i)] = 8 * k + i + 1;
      add(std::string(1, char('A' + k)), e);
    }
  }
  // A set of the given elements (internal node numbers), appended and
  // counted.
  ele18_set& add(const std::string& name, const std::vector<std::array<int, 8>>& elems) {
    ele18_set& r = tk::solag_hex_set(name, elems);
    esets_db::nelms(18) += 1;
    esets_db::elsets();
    return r;
  }
  // A fresh deck: the modules reset, the run log open again (a stop ends
  // the run's files).
  void fresh() {
    deck.reset();
    deck = std::make_unique<tk::card_deck>("");
  }
  void SetUp() override { fresh(); }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(SolagDispatch, WithoutSetsEveryTaskReturnsAtOnce) {
  esets_db::nelms(18) = 1;  // a SOLAG type in use whose list is empty
  esets_db::elsets();
  ivec nelms(28);
  for (int k = 0; k <= int(etask::CLOSEF); ++k)
    for (bool f : {true, false}) {
      bool flag1 = true, flag2 = f;
      int istop = 7;
      double raux1 = 3.0, dtime = 1.0;
      const tk::stop_info st = tk::catch_stop([&] {
        elem18(etask(k), nelms, "A", &dtime, nullptr, &istop, nullptr, nullptr, &flag1, &flag2, nullptr, &raux1,
               nullptr, nullptr);
      });
      EXPECT_FALSE(st.stopped) << k;
      EXPECT_EQ(istop, 7) << k;
      EXPECT_EQ(flag2, f) << k;
      EXPECT_EQ(raux1, 3.0) << k;
      EXPECT_EQ(dtime, 1.0) << k;
    }
}

TEST_F(SolagDispatch, NamedTasksAnswerForTheFirstSetOfTheName) {
  sets(2);
  const rmat before = npo_db::coora;
  bool found = true;
  int istop = 5, type = 0;
  elemnt(etask::SEARCH, {.name = "X", .istop = &istop, .igrav = &type, .flag2 = &found});
  EXPECT_FALSE(found);
  elemnt(etask::SEARCH, {.name = "B  ", .istop = &istop, .igrav = &type, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(type, 18);
  EXPECT_EQ(istop, 5);
  EXPECT_EQ(ele18_db::head->next->sname, "B");
  EXPECT_EQ(ele18_db::head->next->nelem, 1);

  // With flag2 already true (an earlier type answered) no set is touched.
  ivec nelms(28);
  double raux1 = -1.0, disp = 2.0;
  double vector[3] = {1, 0, 0};
  for (etask t : {etask::MOVE_SET, etask::GET_INIMINTHICKNESS, etask::INIGAU, etask::EXPORT}) {
    bool flag2 = true;
    const tk::stop_info st = tk::catch_stop([&] {
      elem18(t, nelms, "B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &flag2, nullptr, &raux1, &disp,
             vector);
    });
    EXPECT_FALSE(st.stopped);
    EXPECT_TRUE(flag2);
  }
  EXPECT_EQ(raux1, -1.0);
  for (std::ptrdiff_t i = 0; i < before.size(); ++i) EXPECT_EQ(npo_db::coora.flat(i), before.flat(i));
}

TEST_F(SolagDispatch, ResultsTasksReachTheWritersAndFollowTheSkipList) {
  sets(2);
  tk::solag_section(1, 0, &tk::add_elastic1(1, 210000, 0.3));
  for (ele18_set* s = ele18_db::head.get(); s; s = s->next.get()) s->ngaus = 8;
  ele18_set& a = *tk::solag_set("A");
  a.nreqs = 1;
  a.ngrqs = ivec(1);
  a.ngrqs(1) = 3;
  name_db::input_path = deck->dir().path().string();
  name_db::output = "m";
  for (int u : {16, 17})
    ASSERT_EQ(fio::open(u, deck->dir().file("m.f" + std::to_string(u)),
                        {.f = fio::form::unformatted, .st = fio::status::replace}),
              0);
  for (int u : {500, tester_db::gettesterwriteunit()})
    ASSERT_EQ(fio::open(u, deck->dir().file("m." + std::to_string(u)), {.st = fio::status::replace}), 0);

  bool f1 = false, f2 = false;
  double t = 0.25;
  elemnt(etask::OUTDYN, {.ttime = &t, .flag1 = &f1, .flag2 = &f2});  // nothing due
  elemnt(etask::WRTPOS);
  EXPECT_EQ(a.narch, 21);
  EXPECT_EQ(tk::solag_set("B")->narch, 0);
  f1 = f2 = true;
  elemnt(etask::OUTDYN, {.ttime = &t, .flag1 = &f1, .flag2 = &f2});
  // A set in the skip list writes no results; the output-variables and
  // regression-test files take every set.
  outp_db::nskip = 1;
  outp_db::skipnames = farray<std::string, 1>(1);
  outp_db::skipnames(1) = "A";
  f1 = false;
  elemnt(etask::OUTDYN, {.ttime = &t, .flag1 = &f1, .flag2 = &f2});
  elemnt(etask::OUTPUTVARIABLES);
  elemnt(etask::TESTER);
  for (int u : {16, 17, 21, 500, tester_db::gettesterwriteunit()}) fio::close(u);

  EXPECT_EQ(rs::records(deck->dir().file("m.f17")).size(), 2u * 6u);  // M1, M2, M5 to M8 of each set
  EXPECT_EQ(rs::records(deck->dir().file("m.f16")).size(), 3u * 8u);  // A and B, then B
  std::vector<rs::rec> h = rs::records(deck->dir().file("m.p21"));
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[2].r8(), 0.25);
  EXPECT_EQ(h[3].size(), 72u);
  const std::string opv = tk::slurp(deck->dir().file("m.500"));
  EXPECT_NE(opv.find("   NAME=A\n"), std::string::npos);
  EXPECT_NE(opv.find("   NAME=B\n"), std::string::npos);
  const std::string tst = tk::slurp(deck->dir().file("m." + std::to_string(tester_db::gettesterwriteunit())));
  EXPECT_NE(tst.find(" SOLAG A "), std::string::npos);
  EXPECT_NE(tst.find(" SOLAG B "), std::string::npos);
}

TEST_F(SolagDispatch, TasksWithNothingToDoLeaveTheSetAlone) {
  sets(1);
  // These go on without touching the set (a set that no check marked is
  // not refined): no time step is lowered, no mass added.
  npo_db::emass = rmat(3, 8);
  for (const char* word : {"THICKN", "AUTOREFINEMENT_REFINE", "NO_SUCH_TASK"}) {
    double dtime = 1.0;
    int istop = 0;
    bool f1 = false;
    const tk::stop_info st = tk::catch_stop([&] { elemnt(word, {.deltc = &dtime, .istop = &istop, .flag1 = &f1}); });
    EXPECT_FALSE(st.stopped) << word;
    EXPECT_EQ(dtime, 1.0) << word;
    EXPECT_EQ(istop, 0) << word;
    EXPECT_FALSE(f1) << word;
  }
  for (double m : npo_db::emass) EXPECT_EQ(m, 0.0);
  // The three words the table lacked are known by their whole text only.
  EXPECT_EQ(elemnt_task("GET_MAX_LENGTH_THICKNESS_RATIO"), etask::GET_MAX_LENGTH_THICKNESS_RATIO);
  EXPECT_EQ(elemnt_task("GET_INIMINTHICKNESS "), etask::GET_INIMINTHICKNESS);
  EXPECT_EQ(elemnt_task("AUTOREFINEMENT_ELEMENTS_REFLEVEL"), etask::AUTOREFINEMENT_ELEMENTS_REFLEVEL);
  EXPECT_EQ(elemnt_task("GET_INIMIN"), etask::unknown);
}

TEST_F(SolagDispatch, RelabellingDeletesAnEmptiedSetAndGoesOn) {
  sets(3);
  ASSERT_EQ(esets_db::nelms(18), 3);
  // The nodes of the middle set are gone: the 16 kept are renumbered 1 .. 16.
  npo_db::oldlb = npo_db::label;
  ivec kept(16);
  for (int n = 1; n <= 8; ++n) {
    kept(n) = 10 * n;
    kept(n + 8) = 10 * (n + 16);
  }
  npo_db::label = kept;
  ctrl_db::npoin = 16;
  elemnt(etask::UPDLON);
  EXPECT_EQ(esets_db::nelms(18), 2);
  ASSERT_NE(tk::solag_set("A"), nullptr);
  EXPECT_EQ(tk::solag_set("B"), nullptr);
  ele18_set* c = tk::solag_set("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ele18_db::head->next.get(), c);
  EXPECT_EQ(ele18_db::tail, c);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(c->head->lnods(i), 8 + i);
  EXPECT_TRUE(c->head->active);
  // Its node-to-element table follows the new numbers.
  EXPECT_EQ(c->ic_minlabel, 8);
  EXPECT_EQ(c->ic_nrow, 8);
  EXPECT_EQ(c->ic_inverseconnectivity(3, 1), 1);
  EXPECT_EQ(c->ic_positionnodeinelement(1, 8), 8);

  // The last set emptied: deleted, the walk ends at the list's end.
  npo_db::oldlb = npo_db::label;
  ivec first(8);
  for (int n = 1; n <= 8; ++n) first(n) = 10 * n;
  npo_db::label = first;
  ctrl_db::npoin = 8;
  elemnt(etask::UPDLON);
  EXPECT_EQ(esets_db::nelms(18), 1);
  EXPECT_EQ(tk::solag_set("C"), nullptr);
  EXPECT_EQ(ele18_db::tail, ele18_db::head.get());
}

TEST_F(SolagDispatch, ThicknessAndRatioQueries) {
  sets(2);
  ele18_set& a = *tk::solag_set("A");
  ele18_set& b = *tk::solag_set("B");
  a.initialmaxlengththicknessratio = 2.0;
  b.initialmaxlengththicknessratio = 5.0;
  a.initialminthickness = 0.8;
  b.initialminthickness = 0.3;
  double raux1 = 3.0;
  elemnt(etask::GET_MAX_LENGTH_THICKNESS_RATIO, {.raux1 = &raux1});
  EXPECT_EQ(raux1, 5.0);
  raux1 = 9.0;
  elemnt(etask::GET_MAX_LENGTH_THICKNESS_RATIO, {.raux1 = &raux1});
  EXPECT_EQ(raux1, 9.0);

  bool found = false;
  elemnt(etask::GET_INIMINTHICKNESS, {.name = "A", .flag2 = &found, .raux1 = &raux1});
  EXPECT_TRUE(found);
  EXPECT_EQ(raux1, 0.8);

  ctrl_db::initialminthickness = 0.5;
  elemnt(etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS);
  EXPECT_EQ(ctrl_db::initialminthickness, 0.3);
  // Measured once per set: B's unit box gives 1, A keeps what it has.
  a.iscomputedinitialminthickness = true;
  elemnt(etask::COMPUTE_INIMINTHICKNESS);
  EXPECT_EQ(a.initialminthickness, 0.8);
  EXPECT_EQ(b.initialminthickness, 1.0);
  EXPECT_TRUE(b.iscomputedinitialminthickness);
  for (int n = 1; n <= 16; ++n) npo_db::coora(3, n) *= 2.0;
  elemnt(etask::COMPUTE_INIMINTHICKNESS);
  EXPECT_EQ(b.initialminthickness, 1.0);
}

TEST_F(SolagDispatch, ActivationFreesTheNodesAndAddsTheSkipWeights) {
  sets(2);
  npo_db::ifpre(1, 3) = -1;  // node 3 fixed in x
  elemnt(etask::NEW);
  for (int n = 1; n <= 16; ++n) {
    EXPECT_EQ(npo_db::skipnodes(n), 0) << n;
    EXPECT_EQ(npo_db::ifpre(2, n), n == 3 ? 1 : 0) << n;
  }
  outp_db::nskip = 1;
  outp_db::skipnames = farray<std::string, 1>(1);
  outp_db::skipnames(1) = "B";
  elemnt(etask::NSTRA2);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(npo_db::skipnodes(n), n <= 8 ? -8 : 1) << n;
}

TEST_F(SolagDispatch, MoveSetShiftsTheCurrentCoordinatesOfItsNodesOnly) {
  sets(2);
  const rmat x0 = npo_db::coora;
  double disp = 0.0;
  double vector[3] = {1, 0, 0};
  bool found = false;
  elemnt(etask::MOVE_SET, {.name = "B", .flag2 = &found, .disp = &disp, .vector = vector});
  EXPECT_TRUE(found);
  for (std::ptrdiff_t i = 0; i < x0.size(); ++i) EXPECT_EQ(npo_db::coora.flat(i), x0.flat(i));
  disp = 2.5;
  elemnt(etask::MOVE_SET, {.name = "B", .flag2 = &found, .disp = &disp, .vector = vector});
  for (int n = 1; n <= 16; ++n)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(npo_db::coora(j, n), x0(j, n) + (n > 8 && j == 1 ? 2.5 : 0.0)) << n << " " << j;
      EXPECT_EQ(npo_db::coord(j, n), x0(j, n));
    }
}

TEST_F(SolagDispatch, SectionsNodesAndNeighboursOfASet) {
  sets(1);
  // Four elements on sections 2, 3, 2, 3 in a second set; two of them share
  // a face.
  ele18_set& s = add("SEC", {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}, {1, 2, 3, 4, 5, 6, 7, 8},
                             {1, 2, 3, 4, 5, 6, 7, 8}});
  const int secs[4] = {2, 3, 2, 3};
  int k = 0;
  for (ele18* e = s.head.get(); e; e = e->next.get()) e->matno = secs[k++];
  ivec list(5);
  list.fill(-1);
  bool found = false;
  elemnt(etask::SECDAT, {.name = "SEC", .ivect = &list, .flag2 = &found});
  EXPECT_TRUE(found);
  EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{2, 3, -1, -1, -1}));

  elemnt(etask::NODSET, {.name = "A", .flag2 = &found});
  EXPECT_TRUE(found);

  // NEIGELE: the first two elements of SEC are linked (the copies of the
  // first element share its faces too and take the first matches).
  tk::solag_set("A")->iscomputedneighbor = true;  // searched before: left alone
  elemnt("NEIGELE");
  EXPECT_TRUE(s.iscomputedneighbor);
  EXPECT_EQ(s.pelems(2).p->neighbors(1, 5), 1);
  EXPECT_EQ(s.pelems(2).p->neighbors(2, 5), 3);
}

TEST_F(SolagDispatch, SelectiveMassScalingLookUpByTrimmedName) {
  solag_sms m = elem18_sms("B");
  EXPECT_FALSE(m.sms);
  sms_db::sms_ns = 2;
  sms_db::sms_name = {"A", "B   "};
  sms_db::sms_alp = rvec(2);
  sms_db::sms_thl = rvec(2);
  sms_db::sms_alp(1) = 0.1;
  sms_db::sms_alp(2) = 0.2;
  sms_db::sms_thl(1) = 1.0;
  sms_db::sms_thl(2) = 2.0;
  m = elem18_sms("B");
  EXPECT_FALSE(m.sms);  // the scaling is off
  sms_db::selective_mass_scaling = true;
  m = elem18_sms("B ");
  EXPECT_TRUE(m.sms);
  EXPECT_EQ(m.alp, 0.2);
  EXPECT_EQ(m.thl, 2.0);
  m = elem18_sms("C");
  EXPECT_FALSE(m.sms);
  EXPECT_EQ(m.thl, 0.0);
  sms_db::selective_mass_scaling = false;
}
