// The contact-1 step: the nearest-segment walk (the last segment, ties
// upward, strictly nearer downward), the start of each search where the
// pair's previous one ended, and the step driver on a hand-built pair: the
// forces of a wire in a tube, the impulse sum, the activity window, the
// skips of a master without segments and a slave without nodes, the
// compute-forces switch and the force cap of the two-sided pairs. Expected
// values are worked out by hand.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "auxil/loop_threads.h"
#include "cont1/cont1_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using v3 = std::array<double, 3>;

namespace {

// The run log and the output names are in place: a pair's first active
// step checks it for initial penetrations, which it reports.
class Contact1Step : public ::testing::Test {
 protected:
  std::unique_ptr<testkit::card_deck> deck;
  void SetUp() override { fresh(); }
  void TearDown() override {
    deck.reset();
    testkit::reset_all();
  }
  // Empty modules, a new deck, a model in space.
  void fresh() {
    deck.reset();
    deck = std::make_unique<testkit::card_deck>("");
    ctrl_db::ndime = 3;
  }
};

// Nodes at the points p; a master surface over the segments (n, n + 1) of
// the nodes first..last, or a slave surface of the nodes.
rmat c1s_coords(const std::vector<v3>& p) {
  rmat x(3, int(p.size()));
  for (std::size_t n = 0; n < p.size(); ++n)
    for (int k = 0; k < 3; ++k) x(k + 1, int(n) + 1) = p[n][std::size_t(k)];
  return x;
}

void c1s_add_master(const std::string& name, int first, int last, double diam) {
  std::unique_ptr<cont1_db::surf1_db> s;
  cont1_db::new_surf1(s);
  s->sname = name;
  s->imcod = true;
  s->diam = diam;
  s->nsegm = last - first;
  if (s->nsegm > 0) {
    s->lcseg.allocate(2, s->nsegm);
    for (int k = 1; k <= s->nsegm; ++k) s->lcseg(1, k) = first + k - 1, s->lcseg(2, k) = first + k;
  }
  cont1_db::add1_srf(std::move(s), cont1_db::shead, cont1_db::stail);
  ++cont1_db::nsurf;
}

void c1s_add_slave(const std::string& name, std::vector<int> nodes, double diam) {
  std::unique_ptr<cont1_db::surf1_db> s;
  cont1_db::new_surf1(s);
  s->sname = name;
  s->iscod = true;
  s->diam = diam;
  s->ncnod = int(nodes.size());
  if (!nodes.empty()) {
    s->lcnod.allocate(s->ncnod);
    for (int k = 1; k <= s->ncnod; ++k) s->lcnod(k) = nodes[std::size_t(k - 1)];
  }
  cont1_db::add1_srf(std::move(s), cont1_db::shead, cont1_db::stail);
  ++cont1_db::nsurf;
}

cont1_db::pair1_db& c1s_add_pair(const std::string& name, int imast, int islav, int ncnod) {
  std::unique_ptr<cont1_db::pair1_db> p;
  cont1_db::new_pair1(p);
  p->pname = name;
  p->imast = imast;
  p->islav = islav;
  p->ncnod = ncnod;
  p->npenal = 1.0;
  p->end = 1.0e9;
  p->issdb.allocate(3, std::max(ncnod, 1));
  p->issdb.fill(0);
  p->rssdb.allocate(2, std::max(ncnod, 1));
  p->rssdb.fill(0.0);
  cont1_db::add_pair1(std::move(p), cont1_db::headp, cont1_db::tailp);
  ++cont1_db::npair;
  cont1_db::surtf.allocate(3, cont1_db::npair);
  cont1_db::surtf.fill(0.0);
  return *cont1_db::tailp;
}

// The model arrays for np nodes of mass 1 at rest (no degree of freedom
// codes: the speeds of the force cap are 0).
void c1s_model(rmat x) {
  const int np = int(x.size(2));
  ctrl_db::npoin = np;
  ctrl_db::ndofn = 3;
  npo_db::label.allocate(np);
  for (int n = 1; n <= np; ++n) npo_db::label(n) = n;
  npo_db::coora = std::move(x);
  npo_db::emass.allocate(3, np);
  npo_db::emass.fill(1.0);
  npo_db::fcont.allocate(3, np);
  npo_db::fcont.fill(0.0);
  npo_db::velnp.allocate(3, np);
  npo_db::velnp.fill(0.0);
  npo_db::ifpre.allocate(3, np);
  npo_db::ifpre.fill(0);
}

void c1s_run(double ttime = 0.5) {
  cont1_db::celmn1(ttime, 0.01, npo_db::coora, npo_db::emass, npo_db::fcont, npo_db::velnp);
}

// The wire in the tube: master nodes 1..5 at x = 0..4 (four segments,
// diameter 2), slave nodes 6..10 (diameter 1), node 8 at radius 0.6 over
// segment 3 (xi 0.25), the others at radius 0.3.
void c1s_wire_in_tube() {
  c1s_model(c1s_coords({{0, 0, 0},
                        {1, 0, 0},
                        {2, 0, 0},
                        {3, 0, 0},
                        {4, 0, 0},
                        {0.5, 0.3, 0},
                        {1.4, 0, 0.3},
                        {2.25, 0.6, 0},
                        {3.1, -0.3, 0},
                        {3.8, 0, -0.3}}));
  c1s_add_master("TUBE", 1, 5, 2.0);
  c1s_add_slave("WIRE", {6, 7, 8, 9, 10}, 1.0);
  c1s_add_pair("PAIR1", 1, 2, 5);
}

v3 c1s_f(int n) { return {npo_db::fcont(1, n), npo_db::fcont(2, n), npo_db::fcont(3, n)}; }

void c1s_expect(v3 got, v3 want, const std::string& what) {
  for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << what << " " << k + 1;
}

}  // namespace

TEST_F(Contact1Step, NearestSegmentWalk) {
  // Four unit segments along x, midpoints at 0.5, 1.5, 2.5, 3.5.
  const rmat x = c1s_coords({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  imat lcseg(2, 4);
  for (int s = 1; s <= 4; ++s) lcseg(1, s) = s, lcseg(2, s) = s + 1;
  const struct {
    const char* what;
    double xs;
    int start, want;
  } cases[] = {
      {"a start on the last segment ends there", 0.5, 4, 4},
      {"a tie upward moves up, then no way down", 1.0, 1, 2},
      {"upward to the last segment", 3.4, 1, 4},
      {"downward to a strictly nearer one, a tie stops it", 1.0, 3, 2},
      {"downward to the first segment", 0.2, 2, 1},
      {"the start is nearest", 2.6, 3, 3},
  };
  for (const auto& c : cases) {
    int nearn = c.start;
    const double xs[3] = {c.xs, 0.7, 0};
    cont1_db::nearst(lcseg, 4, nearn, xs, x);
    EXPECT_EQ(nearn, c.want) << c.what;
  }
}

TEST_F(Contact1Step, SearchesStartWhereThePreviousEnded) {
  // A hairpin master: nodes 1 (0,0), 2 (1,0), 3 (2,0), 4 (2,1), 5 (1,1),
  // 6 (0,1): segments 1 and 2 out along y = 0, 3 up, 4 and 5 back along
  // y = 1; diameters 2 and 1. Slave node 8 (0.5, 0.6) lies 0.6 from
  // segment 1 (in contact) and 0.4 from segment 5 (not). Searched from
  // segment 1 it finds segment 1; after slave node 7 (1.5, 0.9), whose
  // search ends on segment 4, it is searched from there and finds segment
  // 5.
  const std::vector<v3> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                             {1, 1, 0}, {0, 1, 0}, {1.5, 0.9, 0}, {0.5, 0.6, 0}};
  for (const bool after_node_7 : {false, true}) {
    fresh();
    c1s_model(c1s_coords(p));
    c1s_add_master("HAIRPIN", 1, 6, 2.0);
    c1s_add_slave("WIRE", after_node_7 ? std::vector<int>{7, 8} : std::vector<int>{8}, 1.0);
    cont1_db::pair1_db& pair = c1s_add_pair("PAIR1", 1, 2, after_node_7 ? 2 : 1);
    c1s_run();
    const int j = after_node_7 ? 2 : 1;
    EXPECT_EQ(pair.issdb(1, j), after_node_7 ? 5 : 1);
    EXPECT_NEAR(pair.rssdb(2, j), after_node_7 ? 0.1 : -0.1, 1e-12);
    if (after_node_7) {
      EXPECT_EQ(pair.issdb(1, 1), 4);
    }
  }
}

TEST_F(Contact1Step, WireInATube) {
  c1s_wire_in_tube();
  cont1_db::pair1_db& pair = *cont1_db::headp;
  c1s_run();
  // k = 1 / (2 * 1e-4) = 5000: node 8 pushed towards the axis by 500 (in
  // fcont with the sign of internal forces), nodes 3 and 4 by 0.75 and
  // 0.25 of the opposite.
  c1s_expect(c1s_f(8), {0, 500, 0}, "slave 8");
  c1s_expect(c1s_f(3), {0, -375, 0}, "master 3");
  c1s_expect(c1s_f(4), {0, -125, 0}, "master 4");
  for (int n : {1, 2, 5, 6, 7, 9, 10}) c1s_expect(c1s_f(n), {0, 0, 0}, "node " + std::to_string(n));
  // The master side's impulse -k Fs dt.
  c1s_expect({cont1_db::surtf(1, 1), cont1_db::surtf(2, 1), cont1_db::surtf(3, 1)}, {0, 5, 0}, "surtf");
  EXPECT_TRUE(pair.prev);
  // Every node found its segment; the gaps are 0.2 but for node 8.
  const int seg[5] = {1, 2, 3, 4, 4};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(pair.issdb(1, j), seg[j - 1]) << j;
    EXPECT_NEAR(pair.rssdb(2, j), j == 3 ? -0.1 : 0.2, 1e-12) << j;
  }

  // With the switch off only the gaps change.
  c1s_model(npo_db::coora);
  cont1_db::surtf.fill(0.0);
  npo_db::coora(2, 8) = 0.7;
  pair.issdb(1, 3) = 0;
  cont1_db::csrfc1(1, npo_db::coora, pair, *cont1_db::surface_at(1), *cont1_db::surface_at(2), 0.01, npo_db::emass,
                   npo_db::fcont, npo_db::velnp, false);
  for (int n = 1; n <= 10; ++n) c1s_expect(c1s_f(n), {0, 0, 0}, "switch off, node " + std::to_string(n));
  c1s_expect({cont1_db::surtf(1, 1), cont1_db::surtf(2, 1), cont1_db::surtf(3, 1)}, {0, 0, 0}, "switch off, surtf");
  EXPECT_NEAR(pair.rssdb(2, 3), -0.2, 1e-12);
  EXPECT_EQ(pair.issdb(1, 3), 3);
  EXPECT_EQ(pair.issdb(2, 3), 0);  // no sticking point recorded
}

TEST_F(Contact1Step, ActivityAndSkippedPairs) {
  c1s_wire_in_tube();
  cont1_db::pair1_db& pair = *cont1_db::headp;
  pair.start = 1.0;
  pair.end = 2.0;
  // Outside the window nothing happens; both ends belong to it.
  for (const double t : {0.999, 2.001, 1.0, 2.0}) {
    c1s_model(npo_db::coora);
    pair.prev = false;
    c1s_run(t);
    const bool active = t == 1.0 || t == 2.0;
    EXPECT_EQ(pair.prev, active) << t;
    EXPECT_NEAR(npo_db::fcont(2, 8), active ? 500.0 : 0.0, 1e-9) << t;
  }

  // A master without segments: skipped, prev stays false. A slave without
  // nodes: skipped, but prev is set. Later pairs still run.
  fresh();
  c1s_wire_in_tube();
  c1s_add_master("BARE", 1, 1, 2.0);     // surface 3
  c1s_add_slave("EMPTY", {}, 1.0);       // surface 4
  cont1_db::pair1_db& no_segments = c1s_add_pair("PAIR2", 3, 2, 5);
  cont1_db::pair1_db& no_nodes = c1s_add_pair("PAIR3", 1, 4, 0);
  cont1_db::pair1_db& last = c1s_add_pair("PAIR4", 1, 2, 5);
  c1s_run();
  EXPECT_TRUE(cont1_db::headp->prev);
  EXPECT_FALSE(no_segments.prev);
  EXPECT_TRUE(no_nodes.prev);
  EXPECT_TRUE(last.prev);
  EXPECT_EQ(no_segments.issdb(1, 3), 0);
  // Handed to the pair's loop directly (as the initial check does), a
  // master without segments leaves everything as it was.
  cont1_db::csrfc1(2, npo_db::coora, no_segments, *cont1_db::surface_at(3), *cont1_db::surface_at(2), 0.01,
                   npo_db::emass, npo_db::fcont, npo_db::velnp, true);
  EXPECT_EQ(no_segments.issdb(1, 3), 0);
  EXPECT_EQ(no_segments.rssdb(2, 3), 0.0);
  // Pairs 1 and 4 each push node 8; the impulse goes to their own columns.
  EXPECT_NEAR(npo_db::fcont(2, 8), 1000.0, 1e-9);
  EXPECT_NEAR(cont1_db::surtf(2, 1), 5.0, 1e-9);
  EXPECT_EQ(cont1_db::surtf(2, 2) + cont1_db::surtf(2, 3), 0.0);
  EXPECT_NEAR(cont1_db::surtf(2, 4), 5.0, 1e-9);
}

TEST_F(Contact1Step, ForceCapOfTwoSidedPairsAndPressure) {
  // Slave node 8 moves at 10 along x (equations 1..3), the masters stand:
  // with the masses (1, 1) of the slave and of the segment's nodes the
  // bound is max(2 sqrt 2 * 10, sqrt 2 * 10) / 0.01 = 2000 sqrt 2. npenal
  // 10 gives 5000 before the cap: INDCON 0 caps the slave's force, 1 does
  // not.
  for (const int indcon : {0, 1}) {
    fresh();
    c1s_wire_in_tube();
    cont1_db::pair1_db& pair = *cont1_db::headp;
    pair.npenal = 10.0;
    pair.indcon = indcon;
    pair.press = true;
    pair.presn.allocate(5);
    pair.presn.fill(1.0);
    for (int k = 1; k <= 3; ++k) npo_db::ifpre(k, 8) = k;
    npo_db::veloc.allocate(3);
    npo_db::veloc(1) = 10.0;
    npo_db::veloc(2) = npo_db::veloc(3) = 0.0;
    c1s_run();
    EXPECT_NEAR(npo_db::fcont(2, 8), indcon == 0 ? 2000.0 * std::sqrt(2.0) : 5000.0, 1e-9) << indcon;
    EXPECT_NEAR(npo_db::fcont(2, 3), indcon == 0 ? -3750.0 : 0.0, 1e-9) << indcon;
    // The normal impulse k P dt = 50 adds to the node's pressure sum, also
    // when the force was capped; the others keep theirs.
    EXPECT_NEAR(pair.presn(3), 51.0, 1e-9) << indcon;
    EXPECT_EQ(pair.presn(1), 1.0) << indcon;
  }
}

TEST_F(Contact1Step, SearchesOnThreadsFindTheSegmentsOfOneSearchAfterTheOther) {
  // A hairpin of legs of 256 unit segments: segments 1..256 out along
  // y = 0, 257 up at x = 256, 258..513 back along y = 1 (segment 257 + k
  // over x = 256 - k .. 257 - k). The wire's first 256 nodes lie at y = 0.4
  // under the midpoints of the out leg (node s over segment s), the next
  // 256 at y = 0.6 under those of the back leg (node 256 + k under segment
  // 257 + k). Searched one after the other each node finds the segment
  // over it; a node of the back leg searched from the out leg would stop
  // on the out leg, 0.6 away. Diameters 1 and 0.4: every node presses 0.1
  // beyond its leg's wall. On 2, 4 and 8 threads the shares of the later
  // threads begin on the back leg with no node before them on a segment.
  const int leg = 256, nw = 2 * leg;
  std::vector<v3> p;
  for (int i = 0; i <= leg; ++i) p.push_back({double(i), 0, 0});
  for (int i = leg; i >= 0; --i) p.push_back({double(i), 1, 0});
  const int first_wire = int(p.size()) + 1;
  for (int s = 1; s <= leg; ++s) p.push_back({s - 0.5, 0.4, 0});
  for (int k = 1; k <= leg; ++k) p.push_back({leg - k + 0.5, 0.6, 0});
  std::vector<int> wire;
  for (int j = 0; j < nw; ++j) wire.push_back(first_wire + j);
  const int saved_grain = loop_grains::cont1, saved_threads = omp_get_max_threads();
  const bool leave = leave_busy_cores;
  loop_grains::cont1 = 1;
  leave_busy_cores = false;
  rmat one;
  for (int threads : {1, 2, 4, 8}) {
    fresh();
    c1s_model(c1s_coords(p));
    c1s_add_master("HAIRPIN", 1, 2 * leg + 2, 1.0);
    c1s_add_slave("WIRE", wire, 0.4);
    cont1_db::pair1_db& pair = c1s_add_pair("PAIR1", 1, 2, nw);
    omp_set_num_threads(threads);
    c1s_run();
    for (int j = 1; j <= nw; ++j) {
      ASSERT_EQ(pair.issdb(1, j), j <= leg ? j : j + 1) << threads << " threads, node " << j;
      EXPECT_NEAR(pair.rssdb(2, j), -0.1, 1e-12) << threads << " threads, node " << j;
    }
    if (threads == 1) one = npo_db::fcont;
    for (int n = 1; n <= int(p.size()); ++n)
      for (int k = 1; k <= 3; ++k) ASSERT_EQ(npo_db::fcont(k, n), one(k, n)) << threads << " threads, node " << n;
  }
  omp_set_num_threads(saved_threads);
  loop_grains::cont1 = saved_grain;
  leave_busy_cores = leave;
}
