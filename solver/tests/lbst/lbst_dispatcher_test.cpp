// The LBST dispatcher and the set queries: the named-set protocol, the
// thickness tasks, the rigid movement of a set, the tasks that stop until
// their operations are built, and the node, side, section and surface
// queries with the relabelling after a node renumbering.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lbst/ele14_db.h"
#include "lbst/elem14.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "mainp/static_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele14_db;
namespace tk = vosk::testkit;

namespace {

struct elem_spec {
  int label, matno;
  fvec<int, 6> lnods;
  fvec<int, 3> lside{};
};

// Nodes labelled 10, 20, ... (internal numbers 1..n); sections 1..nsec on
// one material with thicknesses 1, 2, ...: section k at position k.
class LbstDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    model();
  }
  void TearDown() override { tk::reset_all(); }

  void model() {
    ctrl_db::npoin = 8;
    npo_db::label = ivec(8);
    npo_db::coord = rmat(3, 8);
    npo_db::coora = rmat(3, 8);
    for (int n = 1; n <= 8; ++n) {
      npo_db::label(n) = 10 * n;
      for (int j = 1; j <= 3; ++j) npo_db::coord(j, n) = npo_db::coora(j, n) = 100.0 * j + n;
    }
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
    for (int k = 1; k <= 7; ++k) {
      auto s = mat_dba::ini_sect();
      s->secno = k;
      s->secty = 12;
      s->mabas = 1;
      s->mtbas = &m;
      s->iprop = ivec(4);
      s->iprop(1) = 3;
      s->rprop = rvec(3);
      s->rprop(1) = double(k);
      mat_dba::add_sect(std::move(s), mat_dba::shead, mat_dba::stail);
      ++mat_dba::nusect;
    }
    mat_dba::set_psecs();
  }

  ele14_set& add_set(const std::string& name, const std::vector<elem_spec>& elems) {
    auto s = new_ele14();
    s->sname = name;
    for (const elem_spec& es : elems) {
      auto e = new_ele14e();
      e->numel = es.label;
      e->matno = es.matno;
      e->lnods = es.lnods;
      e->lside = es.lside;
      add_ele14e(std::move(e), s->head, s->tail);
    }
    s->nelem = int(elems.size());
    updatepelems14(*s);
    ele14_set& r = *s;
    add_ele14(std::move(s), head, tail);
    return r;
  }

  void run(etask task, const std::string& name = "", bool* flag2 = nullptr, int* igrav = nullptr,
           ivec* ivect = nullptr, imat** lnod = nullptr, double* disp = nullptr, double* vector = nullptr) {
    ivec nelms(28);
    elem14(task, nelms, name, nullptr, nullptr, nullptr, igrav, ivect, lnod, nullptr, flag2, nullptr, disp, vector);
  }
};

const fvec<int, 6> t123{{1, 2, 3, 0, 0, 0}};
const fvec<int, 6> t234{{2, 3, 4, 0, 0, 0}};
const fvec<int, 6> t456{{4, 5, 6, 0, 0, 0}};

}  // namespace

TEST_F(LbstDispatch, NamedTasksStopAtTheFirstMatch) {
  add_set("A", {{1, 1, t123}});
  add_set("B", {{2, 1, t123}, {3, 1, t234}});
  add_set("B", {{4, 1, t456}});

  // The first set of the name answers.
  bool flag2 = false;
  int igrav = -1;
  run(etask::SNELEM, "B  ", &flag2, &igrav);
  EXPECT_EQ(igrav, 2);
  EXPECT_FALSE(flag2);  // SNELEM leaves the flag

  run(etask::SEARCH, "C", &flag2);
  EXPECT_FALSE(flag2);
  run(etask::SEARCH, "B", &flag2);
  EXPECT_TRUE(flag2);

  // With flag2 already true nothing is touched.
  igrav = -1;
  meshmo_db::numpo = -7;
  for (etask t : {etask::SNELEM, etask::NODSET, etask::REFINE}) {
    flag2 = true;
    run(t, "A", &flag2, &igrav);
    EXPECT_TRUE(flag2);
  }
  EXPECT_EQ(igrav, -1);
  EXPECT_EQ(meshmo_db::numpo, -7);

  // MOVE_SET moves the first set of the name only, and only the current
  // coordinates; nodes 2 and 3 are shared with set A.
  const rmat coora0 = npo_db::coora;
  double disp = 0.5, vec[3] = {1.0, -2.0, 4.0};
  flag2 = false;
  run(etask::MOVE_SET, "B", &flag2, nullptr, nullptr, nullptr, &disp, vec);
  EXPECT_TRUE(flag2);
  for (int n = 1; n <= 8; ++n) {
    const bool moved = n >= 1 && n <= 4;  // nodes of elements 2 and 3
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(npo_db::coora(j, n), coora0(j, n) + (moved ? disp * vec[j - 1] : 0.0)) << n << " " << j;
      EXPECT_EQ(npo_db::coord(j, n), 100.0 * j + n);
    }
  }
  disp = 0.0;
  const rmat coora1 = npo_db::coora;
  flag2 = false;
  run(etask::MOVE_SET, "A", &flag2, nullptr, nullptr, nullptr, &disp, vec);
  for (int n = 1; n <= 8; ++n)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(npo_db::coora(j, n), coora1(j, n));
}

TEST_F(LbstDispatch, ThicknessTasks) {
  // Set A: first element on section 3 (thickness 3), then 2 and 5; set B
  // shares nodes 3 and 4 with A and has thickness 2.
  ele14_set& a = add_set("A", {{1, 3, t123}, {2, 2, t234}, {3, 5, t234}});
  ele14_set& b = add_set("B", {{4, 2, fvec<int, 6>{{3, 4, 5, 0, 0, 0}}}});

  outp_db::nthick = std::make_shared<rvec>(8);
  outp_db::nthick->fill(-1.0);
  run(etask::THICKN);
  const double want[8] = {3, 3, 2, 2, 2, -1, -1, -1};  // B overwrites the shared nodes
  for (int n = 1; n <= 8; ++n) EXPECT_EQ((*outp_db::nthick)(n), want[n - 1]) << n;

  run(etask::COMPUTE_INIMINTHICKNESS);
  EXPECT_EQ(a.initialminthickness, 2.0);
  EXPECT_TRUE(a.iscomputedinitialminthickness);
  EXPECT_EQ(b.initialminthickness, 2.0);
  // Computed once: a thinner section afterwards changes nothing, while a
  // set read later is computed on the next call.
  mat_dba::psecs(2).p->rprop(1) = 0.5;
  ele14_set& c = add_set("C", {{5, 4, t456}, {6, 6, t456}});
  run(etask::COMPUTE_INIMINTHICKNESS);
  EXPECT_EQ(a.initialminthickness, 2.0);
  EXPECT_EQ(c.initialminthickness, 4.0);

  ctrl_db::initialminthickness = 3.0;
  run(etask::COMPUTE_GLOBAL_INITIALMINTHICKNESS);
  EXPECT_EQ(ctrl_db::initialminthickness, 2.0);
}

TEST_F(LbstDispatch, NamedTasksForOtherSetsAndWordsOfLaterStagesDoNothing) {
  // A named task for another set, an output without its flags and the tasks
  // of later stages do nothing.
  tk::card_deck deck("");
  model();
  add_set("A", {{1, 1, t123}});
  for (etask t : {etask::INIGAU, etask::OUTDYN, etask::unknown}) {
    bool flag2 = false;
    EXPECT_FALSE(tk::catch_stop([&] { run(t, "B", &flag2); }).stopped);
  }
}

TEST_F(LbstDispatch, ScaledMassesGoToThePseudoStaticMasses) {
  // An equilateral triangle of side L = 2 on section 1 (thickness 1, E, nu):
  // lambda_max = 2 E / ((1 - nu) L^2), t = 2 dtscal^2 / lambda_max, so the
  // element mass A thick / t = (sqrt(3)/4) E / (dtscal^2 (1 - nu)), a third
  // at each vertex, added to what the array holds; the height sqrt(3)
  // exceeds the thickness, so no thickness correction.
  const double s3 = std::sqrt(3.0);
  const double xyz[3][3] = {{0, 0, 0}, {2, 0, 0}, {1, s3, 0}};
  for (int n = 1; n <= 3; ++n)
    for (int j = 1; j <= 3; ++j) npo_db::coora(j, n) = xyz[n - 1][j - 1];
  ele14_set& set = add_set("A", {{1, 1, t123}});
  set.head->area1 = s3;
  set.head->lb = 1.0;
  ctrl_db::dtscal = 0.5;
  static_db::smass = rmat(4, 8);
  static_db::smass = 1.0;
  run(etask::SLUMAS);
  const double third = s3 / 4 * 210000.0 / (0.25 * 0.7) / 3;
  for (int n = 1; n <= 8; ++n)
    for (int j = 1; j <= 4; ++j)
      EXPECT_NEAR(static_db::smass(j, n), n <= 3 && j <= 3 ? 1.0 + third : 1.0, 1e-12 * third) << n << " " << j;
}

TEST_F(LbstDispatch, WithoutSetsNothingChanges) {
  bool flag2 = false;
  int igrav = 5;
  run(etask::SNELEM, "A", &flag2, &igrav);
  run(etask::RESVPL);
  EXPECT_EQ(igrav, 5);
  EXPECT_FALSE(flag2);
}

TEST_F(LbstDispatch, SideAndSectionQueries) {
  add_set("A", {{1, 2, t123, {{10, 20, 30}}},
                {2, 2, t234, {{1, 0, 2}}},
                {3, 5, t456},
                {4, 2, t123},
                {5, 7, t234}});
  head->head->ldv2sd = {{4, 5, 6}};

  imat side(3, 5), *ps = &side;
  bool flag2 = false;
  run(etask::SLSIDE, "A", &flag2, nullptr, nullptr, &ps);
  EXPECT_EQ(side(1, 1), 30);
  EXPECT_EQ(side(2, 1), 10);
  EXPECT_EQ(side(3, 1), 20);
  EXPECT_EQ(side(1, 2), 2);
  EXPECT_EQ(side(2, 2), 1);
  EXPECT_EQ(side(3, 2), 0);
  flag2 = false;
  run(etask::SDV2SD, "A", &flag2, nullptr, nullptr, &ps);
  EXPECT_EQ(side(1, 1) * 100 + side(2, 1) * 10 + side(3, 1), 645);
  EXPECT_EQ(side(1, 2) * 100 + side(2, 2) * 10 + side(3, 2), 111);

  ivec secs(8);
  secs.fill(-1);
  flag2 = false;
  run(etask::SECDAT, "A", &flag2, nullptr, &secs);
  const int want[8] = {2, 5, 7, -1, -1, -1, -1, -1};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(secs(k), want[k - 1]) << k;

  // SLNODS: an array of the right shape is refilled in place; another shape
  // is replaced.
  imat conn(3, 5), *pc = &conn;
  const int* storage = conn.data();
  flag2 = false;
  run(etask::SLNODS, "A", &flag2, nullptr, nullptr, &pc);
  EXPECT_EQ(conn.data(), storage);
  EXPECT_EQ(conn(1, 3) * 100 + conn(2, 3) * 10 + conn(3, 3), 456);
  imat wrong(2, 2), *pw = &wrong;
  flag2 = false;
  run(etask::SLNODS, "A", &flag2, nullptr, nullptr, &pw);
  EXPECT_EQ(wrong.size(1), 3);
  EXPECT_EQ(wrong.size(2), 5);
  EXPECT_EQ(wrong(1, 5) * 100 + wrong(2, 5) * 10 + wrong(3, 5), 234);
}

TEST_F(LbstDispatch, NodeListAndSurface) {
  // Node 8 appears only as a patch node; node 5 twice.
  add_set("A", {{1, 3, fvec<int, 6>{{5, 2, 7, 8, 0, 0}}}, {2, 1, fvec<int, 6>{{2, 5, 4, 0, 8, 0}}}});
  bool flag2 = false;
  run(etask::NODSET, "A", &flag2);
  ASSERT_EQ(meshmo_db::numpo, 4);
  const int want[4] = {20, 40, 50, 70};
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(meshmo_db::nodset(k), want[k - 1]);

  surf_db::surfa = surf_db::new_srf();
  for (int pass = 1; pass <= 2; ++pass) {
    flag2 = false;
    run(etask::SURFAC, "A", &flag2);
    const cont_srf& s = *surf_db::surfa;
    EXPECT_EQ(s.nelem, 2);
    EXPECT_EQ(s.initialminthickness, 3.0);  // the first element's section
    std::vector<std::vector<int>> segs;
    for (const srf_seg* g = s.head.get(); g; g = g->next.get())
      segs.push_back({g->nodes(1), g->nodes(2), g->nodes(3), g->nodes(4)});
    EXPECT_EQ(segs, (std::vector<std::vector<int>>{{5, 2, 7, 7}, {2, 5, 4, 4}})) << pass;
  }
}

TEST_F(LbstDispatch, RelabellingAfterARenumbering) {
  // A label that vanished makes chnode warn in the run log.
  // Old numbering: node k had label 10 k. New numbering: labels 20..80, the
  // node of label 10 gone; internal numbers shift down by one.
  auto renumber = [] {
    npo_db::oldlb = npo_db::label;
    ctrl_db::npoin = 7;
    npo_db::label = ivec(7);
    for (int n = 1; n <= 7; ++n) npo_db::label(n) = 10 * (n + 1);
  };

  {  // Nothing removed: every entry translated, patch nodes included.
    tk::card_deck deck("");
    model();
    ele14_set& s = add_set("A", {{1, 1, fvec<int, 6>{{2, 3, 4, 5, 0, 6}}, {{2, 0, 0}}}});
    s.lside = true;
    renumber();
    run(etask::UPDLON);
    EXPECT_EQ(s.head->lnods, (fvec<int, 6>{{1, 2, 3, 4, 0, 5}}));
    EXPECT_EQ(s.nelem, 1);
    EXPECT_TRUE(s.lside);
    EXPECT_EQ(s.head->lside, (fvec<int, 3>{{2, 0, 0}}));
  }
  {  // The first element loses node 1: removed; the rest translated, the
     // neighbour data cleared.
    tk::card_deck deck("");
    model();
    ele14_set& s = add_set("A", {{1, 1, fvec<int, 6>{{1, 2, 3, 4, 0, 0}}, {{2, 0, 0}}},
                                 {2, 1, fvec<int, 6>{{2, 4, 3, 1, 0, 0}}, {{1, 0, 0}}},
                                 {3, 1, fvec<int, 6>{{4, 5, 6, 0, 0, 0}}}});
    s.lside = true;
    renumber();
    run(etask::UPDLON);
    EXPECT_EQ(s.nelem, 2);
    EXPECT_FALSE(s.lside);
    ASSERT_EQ(s.pelems.size(), 2);
    EXPECT_EQ(s.pelems(1).p, s.head.get());
    EXPECT_EQ(s.pelems(2).p, s.tail);
    EXPECT_EQ(s.head->numel, 2);
    EXPECT_EQ(s.head->lnods, (fvec<int, 6>{{1, 3, 2, 0, 0, 0}}));
    EXPECT_EQ(s.head->lside, (fvec<int, 3>{}));
    EXPECT_EQ(s.tail->numel, 3);
    EXPECT_EQ(s.tail->lnods, (fvec<int, 6>{{3, 4, 5, 0, 0, 0}}));
  }
  {  // A refined set holds labels: they are read as such, and afterwards
     // the set holds internal numbers.
    tk::card_deck deck("");
    model();
    ele14_set& s = add_set("A", {{1, 1, fvec<int, 6>{{30, 50, 80, 0, 0, 0}}}});
    s.origl = true;
    renumber();
    run(etask::UPDLON);
    EXPECT_EQ(s.head->lnods, (fvec<int, 6>{{2, 4, 7, 0, 0, 0}}));
    EXPECT_FALSE(s.origl);
  }
}
