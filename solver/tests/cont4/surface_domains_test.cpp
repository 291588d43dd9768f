// The named box domains of a contact surface: replacing and deleting by
// name, the per-step check for translating, rigid and deformable surfaces,
// and the marking for auto-closing, auto-normals and refinement.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;
using a3 = std::array<double, 3>;

namespace {

// Fixture for the tests below: a flat 1 by 5 rectangle in z = 0, cut into two triangles over four
// nodes. A test gives the surface a kind of motion, creates domains on it, moves the nodes with
// step() and then checks what the domain calls return and leave behind. The databases are global,
// so they are reset both before and after each test.
class SurfaceDomains : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::reset_all();
    testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 5, 0}, {1, 5, 0}});
    // Previous and current coordinates start equal, so a check made before the first step() sees
    // no travel.
    npo_db::coorc = npo_db::coora;
    s = testkit::surface_of("S1", {{1, 2, 3}, {2, 4, 3}});
  }
  void TearDown() override { testkit::reset_all(); }

  // One step: every node moves by d, node 3 by d3 (when given).
  void step(const a3& d, std::optional<a3> d3 = std::nullopt) {
    // Saved before the move, so that coora minus coorc is the increment of this step alone and not
    // the sum of all steps so far.
    npo_db::coorc = npo_db::coora;
    for (int n = 1; n <= 4; ++n) {
      // d3 replaces d for node 3 and is not added to it: step({0, 0, 0}, a3{0, 0, 0.5}) moves node
      // 3 only.
      const a3 m = (n == 3 && d3) ? *d3 : d;
      for (int k = 1; k <= 3; ++k) npo_db::coora(k, n) += m[k - 1];
    }
  }
  // Names in list order from the head, so a comparison also checks where a replaced domain ends
  // up.
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (domain_* d = s->domainhead.get(); d; d = d->next.get()) v.push_back(d->name);
    return v;
  }
  // Numbers of the marked cells; cells count from 1 to nposhexa.
  std::set<int> marked(const domain_& d) const {
    std::set<int> c;
    for (int i = 1; i <= d.info.nposhexa; ++i)
      if (d.hashexainfo(i)) c.insert(i);
    return c;
  }
  std::unique_ptr<surf3_db> s;
};

TEST_F(SurfaceDomains, CreatingANameTwiceLeavesOneAtTheTailAndDeleteReportsWhatItFound) {
  EXPECT_TRUE(s->createdomain("AUTOCLOSING", "S1_CLO", {1, 1, 1}, 1));
  EXPECT_TRUE(s->createdomain("AUTOREFINEMENT", "S1_REF_0", {1, 1, 1}, 1));
  // The blanks around the name are ignored, so this replaces the first S1_CLO. The new one goes to
  // the tail behind S1_REF_0, and its sides of 0.5 tell it from the old one.
  EXPECT_TRUE(s->createdomain("AUTOREFINEMENT", "  S1_CLO  ", {0.5, 0.5, 0.5}, 1));
  EXPECT_EQ(names(), (std::vector<std::string>{"S1_REF_0", "S1_CLO"}));
  EXPECT_EQ(s->domaintail->getname(), "S1_CLO");
  EXPECT_EQ(s->domaintail->getsides(), (a3{0.5, 0.5, 0.5}));
  EXPECT_EQ(s->domaintail->getid(), -1);

  EXPECT_FALSE(s->deletedomain("S1_SWP"));
  EXPECT_EQ(names().size(), 2u);
  EXPECT_TRUE(s->deletedomain(" S1_CLO"));
  EXPECT_EQ(names(), (std::vector<std::string>{"S1_REF_0"}));
  // Deleting the last entry must move the tail back too; with one domain left, head and tail are
  // the same.
  EXPECT_EQ(s->domaintail, s->domainhead.get());
}

TEST_F(SurfaceDomains, TranslatingSurfaceShiftsItsDomainWithTheMarksAndNeverAsksForARebuild) {
  s->setmovement("TRANSLATION");
  s->createdomain("", "S1_SWP", {1, 1, 1}, 1);
  // The word SWP finds the domain S1_SWP: the surface name, an underscore and the word.
  s->markdomain("SWP", "ALL");
  domain_& d = *s->domainhead;
  // Corner and marks are copied here because d refers to the live domain, which the checks shift.
  const a3 lo = d.pmin;
  const std::set<int> cells = marked(d);
  ASSERT_FALSE(cells.empty());
  step({0.25, 0, 0.5}, a3{9, 9, 9});  // only the first node's step counts
  EXPECT_FALSE(s->checkupdatedomain(d));
  step({0.5, -1, 0}, a3{9, 9, 9});
  EXPECT_FALSE(s->checkupdatedomain(d));
  // The shifts of both steps add up: 0.25 + 0.5 in x, 0 - 1 in y, 0.5 + 0 in z.
  EXPECT_DOUBLE_EQ(d.pmin[0], lo[0] + 0.75);
  EXPECT_DOUBLE_EQ(d.pmin[1], lo[1] - 1.0);
  EXPECT_DOUBLE_EQ(d.pmin[2], lo[2] + 0.5);
  // Marks go by cell number, so moving the corner carries them along without marking again.
  EXPECT_EQ(marked(d), cells);
  // The first node, moved with the box, is still in a marked cell.
  EXPECT_TRUE(d.hashexainfo(d.locatepointindomain(npo_db::coora.ptr(1, 1))));
}

TEST_F(SurfaceDomains, FixedAndUnknownSurfacesNeverMoveOrRebuild) {
  for (const char* m : {"FIXED", "UNKNOWN"}) {
    s->setmovement(m);
    // On the second pass this replaces the domain of the first, built around nodes that have moved
    // by 3, so the corner is read anew.
    s->createdomain("", "S1_CLO", {1, 1, 1}, 1);
    const a3 lo = s->domainhead->pmin;
    step({3, 3, 3});
    EXPECT_FALSE(s->checkupdatedomain(*s->domainhead)) << m;
    EXPECT_EQ(s->domainhead->pmin, lo) << m;
  }
}

TEST_F(SurfaceDomains, DeformableSurfaceAsksFirstThenAfterTravelAboveTheSmallestSideThenAfterAHundredChecks) {
  s->setdeformable(true);
  s->createdomain("", "S1_REF_0", {2, 1, 3}, 1);  // threshold 1
  domain_& d = *s->domainhead;
  step({0.5, 0, 0}, a3{0, 0.7, 0});
  EXPECT_TRUE(s->checkupdatedomain(d));  // reference node not chosen yet
  // nodemaxdist is a position in the surface's own node list; lcnod turns it into the node number.
  EXPECT_EQ(s->lcnod(s->nodemaxdist), 3);  // the node that travelled furthest
  EXPECT_EQ(s->ifreq, 1);
  // Steps of 0.5 for the reference node: 0.5, 1.0 (not above 1), 1.5.
  const bool expected[] = {false, false, true, false};
  for (bool e : expected) {
    step({0, 0, 0}, a3{0, 0, 0.5});
    EXPECT_EQ(s->checkupdatedomain(d), e);
  }
  EXPECT_DOUBLE_EQ(s->dist, 0.5);
  // One from the first check plus four more: a rebuild caused by travel does not restart this
  // count.
  EXPECT_EQ(s->ifreq, 5);
  // Sets the count directly instead of making a hundred checks. The next one asks for a rebuild
  // without any travel and restarts both count and distance.
  s->ifreq = 101;
  step({0, 0, 0}, a3{0, 0, 0});
  EXPECT_TRUE(s->checkupdatedomain(d));
  EXPECT_EQ(s->ifreq, 1);
  EXPECT_DOUBLE_EQ(s->dist, 0.0);
}

// The reference node and its summed travel belong to the surface, not to a domain. The first check
// chooses the node for both, and later each check adds the same step again, so the order of the
// checks decides which domain is told to rebuild.
TEST_F(SurfaceDomains, TwoDomainsCheckedInOneStepAddTheTravelTwice) {
  s->setdeformable(true);
  s->createdomain("", "S1_REF_0", {2, 1, 3}, 1);
  s->createdomain("", "S1_REF_1", {2, 1, 3}, 1);
  domain_& a = *s->domainhead;
  domain_& b = *a.next;
  EXPECT_TRUE(s->checkupdatedomain(a));
  EXPECT_FALSE(s->checkupdatedomain(b));
  step({0.6, 0, 0});
  EXPECT_FALSE(s->checkupdatedomain(a));  // 0.6
  EXPECT_TRUE(s->checkupdatedomain(b));   // 1.2 > 1
  EXPECT_DOUBLE_EQ(s->dist, 0.0);
}

TEST_F(SurfaceDomains, RotatingSurfaceChoosesItsNodeWithoutARebuildThenWatchesItsTravel) {
  s->setmovement("ROTATION");
  s->createdomain("", "S1_CLO", {1, 1, 1}, 1);
  domain_& d = *s->domainhead;
  // Unlike a deformable surface, a rotating one returns false from the check that chooses the
  // node.
  EXPECT_FALSE(s->checkupdatedomain(d));
  EXPECT_EQ(s->nodemaxdist, 1);  // no travel yet: the first node
  step({0.6, 0, 0});
  EXPECT_FALSE(s->checkupdatedomain(d));
  step({0.6, 0, 0});
  EXPECT_TRUE(s->checkupdatedomain(d));
  EXPECT_EQ(s->ifreq, 0);
}

TEST_F(SurfaceDomains, UpdateRebuildsInPlaceAroundTheMovedSurfaceAndIgnoresUnknownNames) {
  s->setdeformable(true);
  s->createdomain("", "S1_REF_0", {1, 1, 1}, 1);
  s->createdomain("", "S1_CLO", {1, 1, 1}, 1);
  s->markdomain("CLO", "ALL");
  s->createdomain("", "S1_REF_0", {1, 1, 1}, 1);  // now: S1_CLO, S1_REF_0
  domain_* clo = s->domainhead.get();
  ASSERT_GT(clo->info.nhexa, 0);
  step({10, 0, 0});
  // The result is false even though the domain was rebuilt, so it does not tell a rebuild from an
  // unknown name. The object stays the same but loses its marks, which have to be set again.
  EXPECT_FALSE(s->updatedomain("S1_CLO", 1));  // first check: rebuilt
  EXPECT_EQ(s->domainhead.get(), clo);
  EXPECT_EQ(clo->info.nhexa, 0);  // marks gone
  EXPECT_TRUE(clo->ispointindomain(npo_db::coora.ptr(1, 4)));
  EXPECT_FALSE(s->updatedomain("NOSUCH", 1));
  EXPECT_EQ(names(), (std::vector<std::string>{"S1_CLO", "S1_REF_0"}));
}

TEST_F(SurfaceDomains, ClosingMarksTheSweepCellsWidenedByOneAndOtherWordsMarkNothing) {
  s->createdomain("", "S1_CLO", {0.5, 0.5, 0.5}, 3);
  s->createdomain("", "S1_SWP", {0.5, 0.5, 0.5}, 3);
  // Wrong criteria, lower case and unknown words are passed over silently.
  for (auto [stra, crit] : {std::pair{"CLO", "BORDER"}, {"clo", "ALL"}, {"SWP", "CURVE"}, {"XXX", "ALL"}})
    s->markdomain(stra, crit);
  for (domain_* d = s->domainhead.get(); d; d = d->next.get()) EXPECT_EQ(d->info.nhexa, 0);

  s->markdomain("CLO", "ALL");
  s->markdomain("SWP  ", "ALL  ");
  const domain_& clo = *s->domainhead;
  const domain_& swp = *clo.next;
  // Cell numbers of the two domains can be compared only if their grids have the same divisions.
  ASSERT_EQ(clo.ndiv, swp.ndiv);
  const std::set<int> sweep = marked(swp);
  // Every node's own cell is among the swept cells.
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(sweep.count(swp.locatepointindomain(npo_db::coora.ptr(1, n))));
  // The swept cells dilated by one cell on every axis.
  const int nx = swp.ndiv[0], ny = swp.ndiv[1], nz = swp.ndiv[2];
  std::set<int> widened;
  for (int c : sweep) {
    // Undoes c = 1 + ix + nx * iy + nx * ny * iz. With nx = 3, ny = 4 and c = 18: ix = 17 % 3 = 2,
    // iy = 5 % 4 = 1, iz = 17 / 12 = 1.
    const int ix = (c - 1) % nx, iy = (c - 1) / nx % ny, iz = (c - 1) / (nx * ny);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (ix + dx >= 0 && ix + dx < nx && iy + dy >= 0 && iy + dy < ny && iz + dz >= 0 && iz + dz < nz)
            widened.insert(1 + ix + dx + nx * (iy + dy) + nx * ny * (iz + dz));
  }
  EXPECT_EQ(marked(clo), widened);
  // Guards against an empty comparison: the widening must really add cells.
  EXPECT_GT(widened.size(), sweep.size());
}

TEST_F(SurfaceDomains, RefinementEdgesTakeTheSmallestOfStartAndNodeFactorsInTheDomainsThatExist) {
  auto& ar = mautorefinement::autorefinement;
  s->edgescurved.allocate(2, 2);
  s->edgescurved(1, 1) = 1, s->edgescurved(2, 1) = 2;  // local nodes of (0,0,0)-(1,0,0)
  s->edgescurved(1, 2) = 3, s->edgescurved(2, 2) = 4;  // (0,5,0)-(1,5,0)
  s->createdomain("", "S1_REF_1", {0.5, 0.5, 0.5}, 1);

  // Switched off: nothing marked, node factors not made.
  ar.domainnumbers = 2;
  ar.domains = {{"REF_0", 0, 0.0, {}}, {"REF_1", 0, 0.0, {}}};
  s->markdomain("REF", "CURVE");
  EXPECT_EQ(s->domainhead->info.nhexa, 0);
  EXPECT_FALSE(s->reflengthtargetfactoratnodes.allocated());

  // Mesh density "MEDIUM": bands 12, 6, 3, 1.5; start factor (curvature 0)
  // 12. Nodes 1 and 2 of curvature 2000 and 6000 get 3.0 and 1.5; sharp
  // angles keep every node out of the smoothing.
  ar.activate();
  mautorefinement::labeloffinestmeshdentity = 3;
  s->curvatureatnodes.compute(4, [](int i) { return i == 1 ? 2000.0 : i == 2 ? 6000.0 : 0.0; });
  s->angleatnodes.compute(4, [](int) { return 90.0; });
  s->markdomain("REF", "CURVE");
  ASSERT_TRUE(s->reflengthtargetfactoratnodes.allocated());
  EXPECT_EQ(s->reflengthtargetfactoratnodes(1), 3.0);
  EXPECT_EQ(s->reflengthtargetfactoratnodes(2), 1.5);
  const domain_& d = *s->domainhead;  // REF_0 is missing: skipped
  double f = 0.0;
  // The edge from node 1 to node 2 takes min(12, 3.0, 1.5) = 1.5 along its length, so even the
  // cell at node 1 gets the factor of node 2.
  EXPECT_TRUE(d.ishexacurved_domain_(d.locatepointindomain(npo_db::coora.ptr(1, 1)), f));
  EXPECT_EQ(f, 1.5);
  EXPECT_TRUE(d.ishexacurved_domain_(d.locatepointindomain(npo_db::coora.ptr(1, 4)), f));
  EXPECT_EQ(f, 12.0);
  EXPECT_FALSE(d.ishexaborderwithoutreflength_domain_(d.locatepointindomain(npo_db::coora.ptr(1, 4))));

  // No border edges: the border pass marks nothing more.
  const int before = d.info.nhexa;
  s->markdomain("REF", "BORDER");
  EXPECT_EQ(d.info.nhexa, before);
}

}  // namespace
