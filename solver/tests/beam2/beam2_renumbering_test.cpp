// Renumbering of BEAM2 sets (UPDLON). A removal of the first element: the
// walk goes on with the second, the count, the columns of stint and the
// tied nodes waiting for their line follow the kept elements, the side data
// and branching nodes go, and the next passes and step give exactly what a
// set made of the kept elements gives; a tie to the removed element stops
// the numbering. Without a removal every node number stored is translated
// once.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "beam2_model.h"
#include "mainp/eqnums.h"
#include "mainp/rfdp_db.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;

namespace {

struct Beam2Renumbering : tk::beam2_model {
  // The node table renumbered to the nodes of the given labels (kept in
  // ascending order), with their coordinates; oldlb the labels before.
  static void renumber(const std::vector<int>& labels, const std::vector<std::array<double, 2>>& x) {
    npo_db::oldlb = npo_db::label;
    const int np = int(labels.size());
    ctrl_db::npoin = np;
    npo_db::label = ivec(np);
    npo_db::coord = rmat(2, np);
    for (int n = 1; n <= np; ++n) {
      npo_db::label(n) = labels[std::size_t(n - 1)];
      npo_db::coord(1, n) = x[std::size_t(n - 1)][0];
      npo_db::coord(2, n) = x[std::size_t(n - 1)][1];
    }
    npo_db::coora = npo_db::coord;
    npo_db::resid = rmat(2, np);
    npo_db::ifpre = imat(2, np);
    npo_db::ifpre.fill(1);
    npo_db::iffix = ivec(np);
  }
  // A tie of node slave waiting for the line of the element at position
  // pos of the first BEAM2 set.
  static void tie(int slave, int pos) {
    auto r = std::make_unique<rfdp_db::rfdp_nod>();
    r->slave = slave;
    r->rfpar = rvec(2);
    r->lnods = ivec(3);
    r->lnods(1) = -1;
    r->lnods(2) = 1;
    r->lnods(3) = pos;
    rfdp_db::add_rfdp(std::move(r), rfdp_db::rfd_head, rfdp_db::rfd_tail);
  }
  struct state {
    std::vector<std::array<int, 6>> lnods;
    std::vector<std::array<std::array<double, 4>, 2>> cab;
    std::vector<std::array<double, 3>> l0;
    std::vector<double> stint, resid;
  };
  state now() {
    state s;
    for (const ele11* e = set().head.get(); e; e = e->next.get()) {
      s.lnods.push_back(e->lnods);
      s.cab.push_back(e->cab);
      s.l0.push_back(e->l0);
    }
    s.stint.assign(set().stint.begin(), set().stint.end());
    s.resid.assign(npo_db::resid.begin(), npo_db::resid.end());
    return s;
  }
};

// A bent line of four one-point elements, the first of the stiffer section
// 8, so that its removal changes the bending weight at node 2.
const std::vector<std::array<double, 2>> line_nodes = {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.2}, {3.0, 0.1}, {4.0, 0.0}};
const std::string line_cards = "NGAUS = 1\n1 8 1 2\n2 1 2 3\n3 1 3 4\n4 1 4 5\nENDELE\n";
// The moments of the kept elements' last evaluation (rows 1 to 3 of each
// column: force, moment, shear).
void set_stint(rmat& stint, int first_label) {
  for (int k = 1; k <= stint.size(2); ++k)
    for (int i = 1; i <= 3; ++i) stint(i, k) = 10.0 * (k + first_label - 1) + i;
}
// The kept nodes bent a little further for the step after the renumbering.
void bend() {
  npo_db::coora(2, 2) += 0.05;
  npo_db::coora(2, 3) -= 0.03;
}

}  // namespace

TEST_F(Beam2Renumbering, RemovingTheFirstElementLeavesTheSetOfTheKeptElements) {
  build(line_nodes, line_cards);
  set_stint(set().stint, 1);
  ASSERT_EQ(element(2).lnods[4], 1);  // paired with element 1
  tie(3, 1);  // node 3 tied to element 1, which goes
  tie(4, 3);  // node 4 tied to element 3, then at position 2
  renumber({2, 3, 4, 5}, {line_nodes.begin() + 1, line_nodes.end()});
  task(etask::UPDLON);
  EXPECT_EQ(set().nelem, 3);
  EXPECT_FALSE(set().lside);
  EXPECT_FALSE(set().gauss);
  EXPECT_EQ(set().nhead, nullptr);
  std::vector<std::array<int, 3>> kept;
  for (const ele11* e = set().head.get(); e; e = e->next.get()) kept.push_back({e->numel, e->lnods[1], e->lnods[2]});
  EXPECT_EQ(kept, (std::vector<std::array<int, 3>>{{2, 1, 2}, {3, 2, 3}, {4, 3, 4}}));
  EXPECT_EQ(set().tail, &element(3));
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(set().stint(2, k), 10.0 * (k + 1) + 2) << k;  // its own column
    EXPECT_EQ(element(k).lnods[4], 0);
    EXPECT_EQ(element(k).lnods[5], 0);
  }
  const rfdp_db::rfdp_nod& gone = *rfdp_db::rfd_head;
  const rfdp_db::rfdp_nod& later = *gone.next;
  EXPECT_EQ(gone.lnods(3), 0);
  EXPECT_EQ(later.lnods(3), 2);
  ivec line(4);
  line(2) = later.lnods(2);
  line(3) = later.lnods(3);
  ASSERT_TRUE(point_ele11e(line));
  EXPECT_EQ((std::array<int, 4>{line(1), line(2), line(3), line(4)}), (std::array<int, 4>{0, 2, 3, 0}));

  // The next passes and step.
  task(etask::NEW);
  task(etask::GAUSSC);
  bend();
  forces();
  const state renumbered = now();

  // A tie to the removed element stops the numbering, naming the node.
  pass_ivec npsdf, nesdf;
  pass_rvec ftsdf;
  npsdf(1) = 1;
  int jj = 1;
  const tk::stop_info st = tk::catch_stop([&] { rdrfdp(npsdf, nesdf, ftsdf, jj); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "RDRFDP: the master element of tied node 4 is no longer there");

  // The same elements read as a set of their own, with the same resultants.
  rfdp_db::reset();
  ele11_db::reset();
  build({line_nodes.begin() + 1, line_nodes.end()}, "NGAUS = 1\n2 1 1 2\n3 1 2 3\n4 1 3 4\nENDELE\n");
  set_stint(set().stint, 2);
  bend();
  forces();
  const state fresh = now();
  EXPECT_EQ(renumbered.lnods, fresh.lnods);
  EXPECT_EQ(renumbered.cab, fresh.cab);
  EXPECT_EQ(renumbered.l0, fresh.l0);
  EXPECT_EQ(renumbered.stint, fresh.stint);
  EXPECT_EQ(renumbered.resid, fresh.resid);
  // Element 2 has a free end now: the weight of that side is 1.
  EXPECT_EQ(fresh.cab[0][0][3], 1.0);
}

TEST_F(Beam2Renumbering, WithoutARemovalEveryStoredNodeIsTranslatedOnce) {
  // A T at node 1 (elements 1, 2, 3 meet there: a branching node) and
  // element 4 beyond node 2; the labels 10 .. 50, then a node labelled 5
  // put before them: every internal number goes up by one.
  build({{0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {2.0, 0.0}},
        "NREQS = 0\n1 1 1 2\n2 1 3 1\n3 1 1 4\n4 1 2 5\nENDELE\n");
  for (int n = 1; n <= 5; ++n) npo_db::label(n) = 10 * n;
  std::vector<std::array<int, 6>> before;
  for (const ele11* e = set().head.get(); e; e = e->next.get()) before.push_back(e->lnods);
  ASSERT_EQ(set().nbn, 1);
  const nodei& b = *set().nhead;
  const std::vector<int> branch_before(b.lnods.begin(), b.lnods.end());
  EXPECT_EQ(branch_before, (std::vector<int>{1, 2, 3, 4}));
  renumber({5, 10, 20, 30, 40, 50}, {{9.0, 9.0}, {0.0, 0.0}, {1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {2.0, 0.0}});
  task(etask::UPDLON);
  EXPECT_TRUE(set().lside);
  EXPECT_EQ(set().nbn, 1);
  std::size_t k = 0;
  for (const ele11* e = set().head.get(); e; e = e->next.get(), ++k) {
    std::array<int, 6> want = before[k];
    for (int j = 0; j < 4; ++j)
      if (want[std::size_t(j)] > 0) ++want[std::size_t(j)];  // nodes; branching indices stay
    EXPECT_EQ(e->lnods, want) << k;
  }
  EXPECT_EQ((std::vector<int>(b.lnods.begin(), b.lnods.end())), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(Beam2Renumbering, ARequestOfARemovedElementStopsAtTheNextHistoryOutput) {
  build(line_nodes, "NGAUS = 1, NREQS = 1\n1 1 1 2\n2 1 2 3\n3 1 3 4\n4 1 4 5\nENDELE\nGAUSS_POINTS\n1\n");
  renumber({2, 3, 4, 5}, {line_nodes.begin() + 1, line_nodes.end()});
  task(etask::UPDLON);
  bool f1 = true, f2 = false;
  double t = 1.0;
  const tk::stop_info st = tk::catch_stop(
      [&] { elem11(etask::OUTDYN, esets_db::nelms, "", nullptr, &t, &istop, nullptr, &f1, &f2, nullptr); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "OUTD11: THE STRESS HISTORY OF ELEMENT 1 IS REQUESTED, BUT THE BEAM2 SET BEAM HOLDS NO SUCH ELEMENT");
}
