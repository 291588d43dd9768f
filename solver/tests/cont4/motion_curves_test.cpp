// Motion curves of tool surfaces: attaching "VELS" and "LOAD" curves to the
// surfaces of their sets, the trapezoidal profile's travel and its inverse,
// the rigid translation with spot welds, and the two list queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cont4/cont4_db.h"
#include "loads/loa_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/curv_db.h"
#include "mainp/npo_db.h"
#include "mainp/rve_db.h"
#include "spot/ele01_db.h"
#include "surface_fixture.h"
#include "testkit/testkit.h"

using namespace vosk;

namespace {

constexpr double curves_huge = std::numeric_limits<double>::max();

// A curve of the given parameters; type 3 profiles use t0 1, t1 3, t2 5,
// t3 6 and vmax 2 (values of the other points are not used).
std::unique_ptr<curv_db::curpar> curves_curve(const std::string& name, std::vector<double> v) {
  auto c = std::make_unique<curv_db::curpar>();
  c->name = name;
  c->dim = int(v.size());
  c->vec.allocate(c->dim);
  for (int i = 1; i <= c->dim; ++i) c->vec(i) = v[std::size_t(i - 1)];
  return c;
}
const std::vector<double> curves_profile = {3, -1, 0, 10, 0, 1, 0, 3, 2, 5, 2, 6, 0};

void curves_add(const std::string& name, std::vector<double> v = curves_profile) {
  curv_db::add_cur(curves_curve(name, v), curv_db::headcp, curv_db::tailcp);
}

void curves_velocity_set(const std::string& lc, int label, double factor, std::array<double, 3> v) {
  auto s = std::make_unique<rve_db::rve_set>();
  s->lc = lc;
  s->factor = factor;
  s->head = std::make_unique<rve_db::rve_nod>();
  s->head->node = label;
  s->head->v = {v[0], v[1], v[2], 0, 0, 0};
  std::unique_ptr<rve_db::rve_set>* p = &rve_db::headv;
  while (*p) p = &(*p)->next;
  *p = std::move(s);
}

// A load set: gravity, without loads (label 0) or with one point load.
void curves_load_set(const std::string& lbl, int label, int igrav = 0) {
  auto s = std::make_unique<loa_db::loa_set>();
  s->lbl = lbl;
  s->igrav = igrav;
  if (label > 0) {
    s->headn = std::make_unique<loa_db::loa_nod>();
    s->headn->node = label;
  }
  std::unique_ptr<loa_db::loa_set>* p = &loa_db::headls;
  while (*p) p = &(*p)->next;
  *p = std::move(s);
}

class MotionCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::reset_all();
    testkit::surface_nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    ctrl_db::begtm = 0.0;
    ctrl_db::endtm = 10.0;
    // S1 and S2 share nodes 1 and 2; node 6 is on S3 only.
    add("S1", {{1, 2, 3}});
    add("S2", {{2, 4, 1}});
    add("S3", {{4, 5, 6}});
  }
  void TearDown() override { testkit::reset_all(); }
  void add(const std::string& name, const std::vector<testkit::tri3>& t) {
    cont4_db::add3_srf(testkit::surface_of(name, t), cont4_db::shead, cont4_db::stail);
  }
  surf3_db& surf(const std::string& name) {
    surf3_db* s = nullptr;
    cont4_db::getpointertosurface_surf3_db(name, s);
    return *s;
  }
};

TEST_F(MotionCurves, VelocityCurveGoesToTheFirstSurfaceOfItsNodeWithItsDirectionAndProfile) {
  curves_velocity_set("VELS1", 10, 2.0, {0, 3, 4});
  curves_add("VELS1");
  cont4_db::computecurvesofsurfaces_surf3_db();
  EXPECT_EQ(surf("S1").curparname, "VELS1");
  EXPECT_EQ(surf("S2").curparname, "NONE");
  const surfacemovementcurve& c = surf("S1").movementcurve;
  EXPECT_EQ(c.gettype(), 3);
  EXPECT_EQ(c.getrepresents(), -1);
  EXPECT_EQ(c.getnumberpoints(), 4);
  EXPECT_TRUE(c.isanycurveactive);
  EXPECT_DOUBLE_EQ(c.vectordirector[0], 0.0);
  EXPECT_DOUBLE_EQ(c.vectordirector[1], 0.6);
  EXPECT_DOUBLE_EQ(c.vectordirector[2], 0.8);
  EXPECT_EQ(c.getstarttime(), 1.0);
  EXPECT_EQ(c.getendtime(), 6.0);
  EXPECT_FALSE(surf("S2").movementcurve.isanycurveactive);
}

TEST_F(MotionCurves, ProfileTravelAndItsInverse) {
  surfacemovementcurve c;
  c.setmovement(*curves_curve("VELS1", curves_profile));
  // t0 1, t1 3, t2 5, t3 6, vmax 2: travel 2 at t1, 6 at t2, 7 at t3.
  const struct {
    double t, s;
  } rows[] = {{0.5, 0.0}, {1.0, 0.0}, {2.0, 0.5}, {3.0, 2.0}, {4.0, 4.0},
              {5.0, 6.0}, {5.5, 6.75}, {6.0, 7.0}, {6.5, curves_huge}};
  for (auto r : rows) EXPECT_DOUBLE_EQ(c.getdistance(r.t), r.s) << r.t;
  for (double t = 1.0; t <= 6.0; t += 0.25) EXPECT_NEAR(c.gettime(c.getdistance(t)), t, 1e-12) << t;
  EXPECT_EQ(c.gettime(7.5), curves_huge);
  // Points (1,0) (3,2) (5,2) (6,0): interpolated values, velocity 0 at the ends.
  EXPECT_DOUBLE_EQ(c.getvelocity(2.0), 1.0);
  EXPECT_DOUBLE_EQ(c.getvelocity(5.5), 1.0);
  EXPECT_EQ(c.getvelocity(1.0), 0.0);
  EXPECT_EQ(c.getvelocity(6.0), 0.0);

  surfacemovementcurve other;
  other.setmovement(*curves_curve("VELS2", {1, 0, 0, 10, 0, 0, 1}));
  EXPECT_EQ(other.gettype(), 1);
  EXPECT_EQ(other.gettime(1.0), 0.0);

  // Fewer than four points: no profile; more: the first four.
  surfacemovementcurve shorter, longer;
  shorter.setmovement(*curves_curve("VELS3", {3, 0, 0, 10, 0, 1, 0, 3, 2, 5, 2}));
  EXPECT_EQ(shorter.getnumberpoints(), 0);
  EXPECT_EQ(shorter.getdistance(4.0), 0.0);
  std::vector<double> more = curves_profile;
  more.insert(more.end(), {8.0, 0.0});
  longer.setmovement(*curves_curve("VELS4", more));
  EXPECT_EQ(longer.getnumberpoints(), 4);
  EXPECT_DOUBLE_EQ(longer.getdistance(4.0), 4.0);

  c.deletemovement();
  EXPECT_EQ(c.gettype(), -1);
  EXPECT_EQ(c.getnumberpoints(), 0);
  EXPECT_FALSE(c.movementcurve.allocated());
}

TEST_F(MotionCurves, LoadCurvesNeverOverrideVelocityCurvesButVelocityCurvesOverrideLoads) {
  curves_velocity_set("VELS1", 10, 1.0, {0, 0, -1});
  curves_velocity_set("VELS2", 40, 1.0, {1, 0, 0});
  curves_load_set("LOAD2", 10);  // node 1: S1, already moved by VELS1
  curves_load_set("LOAD1", 40);  // node 4: S2
  curves_load_set("LOAD3", 10, 1);  // gravity: skipped
  curves_load_set("LOAD3", 0);      // no loads: skipped
  curves_load_set("LOAD3", 60);     // node 6: S3
  curves_add("VELS1");
  curves_add("LOAD2");
  curves_add("LOAD1");
  curves_add("VELS2");
  curves_add("LOAD3");
  curves_velocity_set("VELS5", 60, 1.0, {1, 0, 0});
  curves_add("VELS5", {3, 0, 20, 30, 0, 21, 0, 23, 2, 25, 2, 26, 0});  // active only after the strategy
  cont4_db::computecurvesofsurfaces_surf3_db();
  EXPECT_EQ(surf("S1").curparname, "VELS1");
  EXPECT_EQ(surf("S2").curparname, "VELS2");
  EXPECT_EQ(surf("S3").curparname, "LOAD3");
  // A load curve keeps type, use and point count only.
  const surfacemovementcurve& c = surf("S3").movementcurve;
  EXPECT_EQ(c.gettype(), 3);
  EXPECT_EQ(c.getnumberpoints(), 4);
  EXPECT_FALSE(c.movementcurve.allocated());
  EXPECT_DOUBLE_EQ(surf("S2").movementcurve.vectordirector[0], 1.0);
}

TEST_F(MotionCurves, ZeroVelocityLeavesTheCurveWithoutDirectionOrPoints) {
  curves_velocity_set("VELS1", 10, 0.0, {1, 2, 3});
  curves_add("VELS1");
  cont4_db::computecurvesofsurfaces_surf3_db();
  const surfacemovementcurve& c = surf("S1").movementcurve;
  EXPECT_EQ(c.vectordirector, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(c.getnumberpoints(), 0);
}

// The spot welds of one set, as internal node numbers.
void curves_welds(const std::vector<std::vector<int>>& welds) {
  auto set = std::make_unique<ele01_db::ele01_set>();
  std::unique_ptr<ele01_db::ele01>* p = &set->head;
  for (const auto& w : welds) {
    *p = std::make_unique<ele01_db::ele01>();
    (*p)->lnods.allocate(int(w.size()));
    for (int i = 1; i <= int(w.size()); ++i) (*p)->lnods(i) = w[std::size_t(i - 1)];
    p = &(*p)->next;
  }
  ele01_db::head = std::move(set);
}

TEST_F(MotionCurves, FreePadCarriesItsWeldsOnceAndALinkedPadLeavesThem) {
  surf3_db& pad = surf("S1");  // nodes 1, 2, 3
  pad.surfacetype = "PAD";
  const rmat x0 = npo_db::coora;
  const struct {
    std::vector<std::vector<int>> welds;
    std::string linkedto;
    double moved[6];
  } rows[] = {
      // Weld (2, 5) touches the pad, weld (5, 6) does not.
      {{{2, 5}, {5, 6}}, "NONE", {2, 2, 2, 0, 2, 0}},
      // A six-node weld with three pad nodes: every node moves once.
      {{{1, 2, 3, 4, 5, 6}}, "NONE", {2, 2, 2, 2, 2, 2}},
      // A pad linked to another surface leaves its welds.
      {{{2, 5}}, "S3", {2, 2, 2, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    npo_db::coora = x0;
    curves_welds(r.welds);
    pad.linkedto = r.linkedto;
    pad.translate(4.0, {0.5, 0, 0});
    for (int n = 1; n <= 6; ++n) {
      EXPECT_DOUBLE_EQ(npo_db::coora(1, n) - x0(1, n), r.moved[n - 1]) << n;
      EXPECT_EQ(npo_db::coora(2, n), x0(2, n));
    }
  }
}

TEST_F(MotionCurves, ThickSheetsMoveTheirTopAndBottomToo) {
  npo_db::coort = npo_db::coora;
  npo_db::coorb = npo_db::coora;
  surf("S3").translate(0.5, {0, 0, 2});
  for (const rmat* x : {&npo_db::coora, &npo_db::coort, &npo_db::coorb}) {
    EXPECT_DOUBLE_EQ((*x)(3, 6), 1.0);
    EXPECT_DOUBLE_EQ((*x)(3, 1), 0.0);
  }
}

TEST_F(MotionCurves, ContactSurfacesOfASurfaceAndTheSurfaceOfANode) {
  const auto pair = [](const char* slave, const char* master) {
    auto p = std::make_unique<pair3_db>();
    p->slave = slave;
    p->master = master;
    cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  };
  pair("S1", "S2");
  pair("S3", "S1");
  pair("S2", "S1");
  pair("S1", "S1");
  std::vector<std::string> list{"stale"};
  cont4_db::findcontactsurfaces_cont4_db(surf("S1"), list);
  EXPECT_EQ(list, (std::vector<std::string>{"S2", "S3", "S1"}));
  surf3_db lone;
  lone.sname = "LONE";
  cont4_db::findcontactsurfaces_cont4_db(lone, list);
  EXPECT_TRUE(list.empty());

  std::string name;
  cont4_db::searchnodeinsurfaces_surf3_db(0, name);
  EXPECT_EQ(name, "NONE");
  cont4_db::searchnodeinsurfaces_surf3_db(4, name);
  EXPECT_EQ(name, "S2");
  cont4_db::searchnodeinsurfaces_surf3_db(2, name);
  EXPECT_EQ(name, "S1");
}

}  // namespace
