// The NBST dispatcher: no sets, the named-set protocol, the output-skip code
// of the activation, the history units, the words that change nothing, and
// the set operations reached through it (sections
// used, surface, relabelling).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "mainp/surf_db.h"
#include "nbst/ele13_db.h"
#include "nbst/elem13.h"
#include "nbst_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

// Six nodes (labels 1..6); sections 1 to 5 of one elastic material.
class NbstDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    model();
  }
  void TearDown() override { tk::reset_all(); }
  void model() {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    npo_db::skipnodes = ivec(6);
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
    for (int k = 1; k <= 5; ++k) tk::lbst_section(m, 12, 3, 0.1 * k);
  }
  // Elements of (label, section position, vertices).
  struct triangle {
    int label, matno;
    std::array<int, 3> v;
  };
  static ele13_set& add_set(const std::string& name, const std::vector<triangle>& elems) {
    std::vector<tk::nbst_elem> es;
    for (const triangle& t : elems) es.push_back({t.label, {t.v[0], t.v[1], t.v[2], 0, 0, 0}, t.matno});
    return tk::nbst_set(name, es);
  }
  static void run(etask task, const std::string& name = "", bool* flag1 = nullptr, bool* flag2 = nullptr,
                  ivec* ivect = nullptr) {
    ivec nelms(28);
    elem13(task, nelms, name, nullptr, nullptr, nullptr, ivect, flag1, flag2, nullptr);
  }
  static std::vector<std::array<int, 4>> segments() {
    std::vector<std::array<int, 4>> out;
    for (const srf_seg* g = surf_db::surfa->head.get(); g; g = g->next.get())
      out.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    return out;
  }
};

}  // namespace

TEST_F(NbstDispatch, WithoutSetsEveryTaskReturnsAtOnce) {
  // Even the tasks that stop for a set, and flag2 stays as it came.
  for (int k = 0; k <= int(etask::CLOSEF); ++k) {
    for (bool f : {true, false}) {
      bool flag1 = true, flag2 = f;
      const tk::stop_info st = tk::catch_stop([&] { run(etask(k), "A", &flag1, &flag2); });
      EXPECT_FALSE(st.stopped) << k;
      EXPECT_EQ(flag2, f) << k;
    }
  }
}

TEST_F(NbstDispatch, NamedTasksAnswerForTheFirstSetOfTheName) {
  add_set("A", {{1, 1, {1, 2, 3}}});
  add_set("B", {{2, 1, {2, 5, 6}}, {3, 1, {2, 6, 3}}});
  add_set("B", {{4, 1, {1, 3, 4}}});

  bool flag2 = false;
  run(etask::SEARCH, "C", nullptr, &flag2);
  EXPECT_FALSE(flag2);
  run(etask::SEARCH, "B  ", nullptr, &flag2);
  EXPECT_TRUE(flag2);

  // A name of no NBST set builds nothing and leaves flag2 false.
  surf_db::surfa = surf_db::new_srf();
  flag2 = false;
  run(etask::SURFAC, "SOLID", nullptr, &flag2);
  EXPECT_FALSE(flag2);
  EXPECT_EQ(surf_db::surfa->head, nullptr);
  EXPECT_EQ(surf_db::surfa->nelem, 0);

  // With flag2 already true no set is looked at.
  flag2 = true;
  run(etask::SURFAC, "B", nullptr, &flag2);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(surf_db::surfa->head, nullptr);

  // The first set B only, replacing what the surface held; node 4 repeats
  // node 3.
  for (int pass = 1; pass <= 2; ++pass) {
    flag2 = false;
    run(etask::SURFAC, "B", nullptr, &flag2);
    EXPECT_TRUE(flag2);
    EXPECT_EQ(surf_db::surfa->nelem, 2);
    EXPECT_EQ(segments(), (std::vector<std::array<int, 4>>{{2, 5, 6, 6}, {2, 6, 3, 3}})) << pass;
  }
  flag2 = false;
  run(etask::SURFAC, "A", nullptr, &flag2);
  EXPECT_EQ(segments(), (std::vector<std::array<int, 4>>{{1, 2, 3, 3}}));
  surf_db::dalloc_srf(surf_db::surfa);
}

TEST_F(NbstDispatch, SectionsOfASetInOrderOfFirstUse) {
  add_set("A", {{1, 3, {1, 2, 3}}, {2, 3, {1, 3, 4}}, {3, 5, {2, 5, 6}}, {4, 3, {2, 6, 3}}});
  add_set("E", {});
  ivec secs(6);
  secs.fill(-1);  // the export's marker after the last section
  bool flag2 = false;
  run(etask::SECDAT, "A", nullptr, &flag2, &secs);
  EXPECT_TRUE(flag2);
  const int want[6] = {3, 5, -1, -1, -1, -1};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(secs(k), want[k - 1]) << k;

  // More sections than the list holds: the list grows.
  add_set("F", {{5, 1, {1, 2, 3}}, {6, 2, {1, 2, 3}}, {7, 4, {1, 2, 3}}, {8, 1, {1, 2, 3}}});
  ivec two(2);
  flag2 = false;
  run(etask::SECDAT, "F", nullptr, &flag2, &two);
  ASSERT_EQ(two.size(), 3);
  EXPECT_EQ(two(1) * 100 + two(2) * 10 + two(3), 124);

  // An empty set writes nothing.
  secs.fill(-1);
  flag2 = false;
  run(etask::SECDAT, "E", nullptr, &flag2, &secs);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(secs(1), -1);
}

TEST_F(NbstDispatch, ActivationAddsTheSkipCodeOfEachSet) {
  // Set A uses nodes 1 2 3 and 1 3 4; set B node 2 5 6.
  struct row {
    std::vector<std::string> skip;
    int a, b;  // the code of each set
  };
  for (const row& r : {row{{}, 0, 0}, row{{"OTHER"}, -8, -8}, row{{"OTHER", "A"}, 1, -8}}) {
    SCOPED_TRACE(r.skip.size());
    SetUp();
    add_set("A", {{1, 1, {1, 2, 3}}, {2, 1, {1, 3, 4}}});
    add_set("B", {{3, 1, {2, 5, 6}}});
    outp_db::nskip = int(r.skip.size());
    outp_db::skipnames = farray<std::string, 1>(std::max(outp_db::nskip, 1));
    for (int i = 1; i <= outp_db::nskip; ++i) outp_db::skipnames(i) = r.skip[std::size_t(i - 1)];
    run(etask::NEW);
    // Uses per node: A 2, 1, 2, 1, 0, 0; B 0, 1, 0, 0, 1, 1.
    const int ua[6] = {2, 1, 2, 1, 0, 0}, ub[6] = {0, 1, 0, 0, 1, 1};
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(npo_db::skipnodes(n), ua[n - 1] * r.a + ub[n - 1] * r.b) << n;
      EXPECT_EQ(npo_db::ifpre(1, n), 0) << n;
    }
    EXPECT_TRUE(head->lside);
    EXPECT_EQ(head->pelems(1).p->lside(2), 2);  // the side pass ran: 1-3 shared
  }
}

TEST_F(NbstDispatch, HistoryUnitsAreClosedForSetsWithRequests) {
  tk::card_deck deck("");
  model();
  ele13_set& a = add_set("A", {{1, 1, {1, 2, 3}}});
  ele13_set& b = add_set("B", {{2, 1, {1, 3, 4}}});
  a.nreqs = 1;
  a.narch = 21;
  b.nreqs = 0;
  b.narch = 22;
  for (int u : {21, 22}) ASSERT_EQ(fio::open(u, deck.dir().file("h" + std::to_string(u)), {}), 0);
  run(etask::CLOSEF);
  EXPECT_FALSE(fio::is_open(21));
  EXPECT_TRUE(fio::is_open(22));
  fio::close(22);
}

TEST_F(NbstDispatch, WordsForOtherSetsOrWithoutFlagsChangeNothing) {
  // An output without its flags, a named task for another set and the
  // words of other families change nothing.
  tk::card_deck deck("");
  model();
  add_set("A", {{1, 1, {1, 2, 3}}});
  for (etask t : {etask::OUTDYN, etask::INIGAU, etask::NODSET, etask::THICKN, etask::TRESID, etask::unknown}) {
    bool flag1 = false, flag2 = false;
    EXPECT_FALSE(tk::catch_stop([&] { run(t, "B", &flag1, &flag2); }).stopped) << int(t);
    EXPECT_FALSE(flag2);
  }
  EXPECT_FALSE(head->lside);
  EXPECT_EQ(head->head->lnods(1), 1);
}

TEST_F(NbstDispatch, GeometryMassAndIncrementReachTheirOperations) {
  // The right triangle 1-2-3 of legs 1 (area 1/2) on section 1 (t 0.1) of
  // density 7.8e-9.
  tk::reset_all();
  tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  npo_db::skipnodes = ivec(3);
  tk::lbst_shell2(tk::add_elastic1(1, 210000, 0.3, 7.8e-9), 3, 0.1, 0, 0.0);  // a whole SHELL2 section
  ele13_set& s = add_set("A", {{1, 1, {1, 2, 3}}});
  run(etask::NEW);
  int istop = 0;
  ivec nelms(28);
  elem13(etask::GAUSSC, nelms, "", nullptr, nullptr, &istop, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(istop, 0);
  EXPECT_TRUE(s.gauss);
  EXPECT_NEAR(s.head->area1, 0.5, 1e-15);

  npo_db::emass = rmat(3, 3);
  outp_db::sumat = 0.0;
  run(etask::LUMASS);
  EXPECT_NEAR(outp_db::sumat, 0.5 * 0.1 * 7.8e-9, 1e-24);
  EXPECT_NEAR(npo_db::emass(2, 3), 0.5 * 0.1 * 7.8e-9 / 3, 1e-24);

  double dtime = 1.0e30;
  ctrl_db::rleng = 1.0;  // known: no statistics line
  ctrl_db::aemsc = false;
  ctrl_db::mscal = 1.0;
  elem13(etask::INCDLT, nelms, "", &dtime, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // a = h = 1, b = 0: the largest eigenvalue (2 + sqrt(1 + 3 nu^2)) E / (rho
  // (1 - nu^2)), the increment sqrt(2 / it).
  EXPECT_NEAR(dtime, 1.4703251360249064e-07, 1e-9 * 1.4703251360249064e-07);

  static_db::smass = rmat(3, 3);
  ctrl_db::dtscal = 1.0;
  run(etask::SLUMAS);
  EXPECT_GT(static_db::smass(1, 1), 0.0);
  EXPECT_EQ(static_db::smass(1, 1), static_db::smass(3, 3));
}
