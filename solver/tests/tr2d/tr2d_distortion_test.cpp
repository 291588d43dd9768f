// The distortion check of the plane triangles: references and ratios of the
// three criteria on triangles worked out by hand, the trigger and the zone
// marking with side neighbours, the growth of the zone around a pinch node,
// the per-step remesh check of a TR2D set through the distortion task, and
// the stop on an unknown criterion at the stage start.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "remesh/mshcri.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "tr2d/ele20_remesh.h"
#include "tr2d/elem20.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/elem19.h"

using namespace vosk;
namespace tk = vosk::testkit;
using ele20_db::ele20;

namespace {

struct dm_mesh {
  std::vector<ele20> elems;
  imat eside;
};

// The triangles on the points pts (1-based), with their neighbours and
// area1 the area of each.
dm_mesh dm_make(const std::vector<tk::point2>& pts, const std::vector<std::array<int, 3>>& tris) {
  tk::quad4_nodes(pts, 2);
  dm_mesh m;
  m.elems.resize(tris.size());
  for (std::size_t e = 0; e < tris.size(); ++e) {
    ele20& el = m.elems[e];
    el.numel = int(e) + 1;
    for (int k = 0; k < 3; ++k) el.lnods[std::size_t(k)] = tris[e][std::size_t(k)];
    const tk::point2 &a = pts[std::size_t(tris[e][0] - 1)], &b = pts[std::size_t(tris[e][1] - 1)],
                     &c = pts[std::size_t(tris[e][2] - 1)];
    el.area1 = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
  }
  m.eside = imat(3, int(tris.size()));
  bool lside = false;
  ele20_db::toar20(m.elems, lside, false, m.eside);
  return m;
}

void dm_settings(int crit, double lim, double upp, bool zone) {
  meshmo_db::r_crit = crit;
  meshmo_db::r_l_dist = lim;
  meshmo_db::r_b_dist = upp;
  meshmo_db::r_elm_zone = zone;
}

std::vector<bool> dm_marks(const dm_mesh& m) {
  std::vector<bool> r;
  for (const ele20& e : m.elems) r.push_back(e.repla);
  return r;
}

const double pi3 = std::numbers::pi / 3.0;

}  // namespace

// Seeding on an equilateral triangle stores its three angles (pi/3) or its
// side lengths (2), and q = 1 with criterion 3; a check on the unchanged
// shape then gives ratio 1 everywhere, no trigger, and leaves beta and repla.
// A right isosceles triangle with legs 1 has q = 4 sqrt 3 0.5 / 4 = 0.866.
TEST(Tr2dDistortion, SeedsAndQuietChecks) {
  tk::card_deck deck("");
  const double h = std::sqrt(3.0);
  struct c {
    int crit;
    std::array<double, 3> beta;
  };
  for (const c& k : {c{1, {pi3, pi3, pi3}}, c{2, {2.0, 2.0, 2.0}}, c{3, {1.0, 1.0, 1.0}}}) {
    dm_mesh m = dm_make({{0, 0}, {2, 0}, {1, h}}, {{1, 2, 3}});
    dm_settings(k.crit, 0.6, 0.8, true);
    meshmo_db::r_z_actv = true;
    ele20_db::dist20(m.elems, m.eside, npo_db::coord, false);
    EXPECT_FALSE(meshmo_db::r_z_actv);
    for (int s = 0; s < 3; ++s) EXPECT_NEAR(m.elems[0].beta[std::size_t(s)], k.beta[std::size_t(s)], 1e-14) << k.crit;
    const std::array<double, 3> seeded = m.elems[0].beta;
    // slightly moved: still no trigger, nothing changes
    npo_db::coora(1, 3) = 1.05;
    ele20_db::dist20(m.elems, m.eside, npo_db::coora, true);
    EXPECT_FALSE(meshmo_db::r_z_actv) << k.crit;
    EXPECT_EQ(m.elems[0].beta, seeded) << k.crit;
    EXPECT_FALSE(m.elems[0].repla);
  }
  // q is taken on the measured triangle, also before the geometry of the
  // set is computed (area1 still 0 at the first stage start)
  dm_mesh r = dm_make({{0, 0}, {1, 0}, {0, 1}}, {{1, 2, 3}});
  r.elems[0].area1 = 0.0;
  dm_settings(3, 0.6, 0.8, false);
  ele20_db::dist20(r.elems, r.eside, npo_db::coord, false);
  EXPECT_NEAR(r.elems[0].beta[0], 0.8660254037844386, 1e-14);
  // flattened to a sliver of height 0.1: q = 4 sqrt 3 0.05 / 1.52 = 0.228, ratio 0.263: triggers
  npo_db::coora(1, 3) = 0.5;
  npo_db::coora(2, 3) = 0.1;
  meshmo_db::r_z_actv = false;
  ele20_db::dist20(r.elems, r.eside, npo_db::coora, true);
  EXPECT_TRUE(meshmo_db::r_z_actv);
  EXPECT_TRUE(r.elems[0].repla);
}

// Criterion 2 is free of the length unit: the same shape at ten times the
// size, seeded and then sheared alike, gives the same ratios and the same
// answer.
TEST(Tr2dDistortion, SideLengthRatioIsScaleFree) {
  tk::card_deck deck("");
  for (const double scale : {1.0, 10.0}) {
    dm_mesh m = dm_make({{0, 0}, {scale, 0}, {0, scale}}, {{1, 2, 3}});
    dm_settings(2, 0.6, 0.8, false);
    ele20_db::dist20(m.elems, m.eside, npo_db::coord, false);
    // side 2 (vertices 1-3) shrinks to 0.5 of its length
    npo_db::coora(2, 3) = 0.5 * scale;
    meshmo_db::r_z_actv = false;
    ele20_db::dist20(m.elems, m.eside, npo_db::coora, true);
    EXPECT_TRUE(meshmo_db::r_z_actv) << scale;
    EXPECT_TRUE(m.elems[0].repla);
    EXPECT_NEAR(m.elems[0].beta[1], scale, 1e-14 * scale);  // kept: the reference length of side 2
  }
}

// A centre triangle (1, 2, 3) with neighbours across its three sides and one
// more triangle beyond a neighbour. The centre's angle at vertex 1 stands at
// 0.55 of its reference: the check triggers (0.55 <= 0.6); without ZONE every
// element is marked; with ZONE and RATUPP 0.8 the centre and its three side
// neighbours, each beta then the current ratio; with RATUPP 0.5 the trigger
// is set and nothing is marked.
TEST(Tr2dDistortion, TriggerAndZoneMarking) {
  tk::card_deck deck("");
  const double h = std::sqrt(3.0);
  const std::vector<tk::point2> pts = {{0, 0}, {2, 0}, {1, h}, {1, -h}, {3, h}, {-1, h}, {2, -2 * h}};
  const std::vector<std::array<int, 3>> tris = {{1, 2, 3}, {2, 1, 4}, {3, 2, 5}, {1, 3, 6}, {4, 7, 2}};
  struct c {
    bool zone;
    double upp;
    std::vector<bool> marks;
  };
  for (const c& k : {c{false, 0.8, {true, true, true, true, true}}, c{true, 0.8, {true, true, true, true, false}},
                     c{true, 0.5, {false, false, false, false, false}}}) {
    dm_mesh m = dm_make(pts, tris);
    dm_settings(1, 0.6, k.upp, k.zone);
    ele20_db::dist20(m.elems, m.eside, npo_db::coord, false);
    m.elems[0].beta[2] = pi3 / 0.55;  // the reference angle at vertex 1
    meshmo_db::r_z_actv = false;
    ele20_db::dist20(m.elems, m.eside, npo_db::coora, true);
    EXPECT_TRUE(meshmo_db::r_z_actv);
    EXPECT_EQ(dm_marks(m), k.marks) << k.zone << " " << k.upp;
    if (k.zone) {
      EXPECT_NEAR(m.elems[0].beta[2], 0.55, 1e-14);
      EXPECT_NEAR(m.elems[0].beta[0], 1.0, 1e-14);
    } else {
      EXPECT_NEAR(m.elems[0].beta[2], pi3 / 0.55, 1e-14);
    }
  }
}

// Four triangles around the inner node N (1): (N, A, B) and (N, C, D) are
// marked only as neighbours of the distorted triangles beyond their sides
// A-B and C-D; (N, B, C) and (N, D, A) are not. Around N the marked and
// unmarked elements alternate, and (N, A, B) has its side opposite N against
// a marked element: N is a pinch, so the closure marks the whole fan, and the
// zone's boundary no longer touches itself at N.
TEST(Tr2dDistortion, PinchNodeClosesTheFan) {
  tk::card_deck deck("");
  // N, A, B, C, D, E, F
  const std::vector<tk::point2> pts = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}};
  const std::vector<std::array<int, 3>> tris = {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 5, 2}, {2, 6, 3}, {4, 7, 5}};
  dm_mesh m = dm_make(pts, tris);
  dm_settings(1, 0.6, 0.8, true);
  ele20_db::dist20(m.elems, m.eside, npo_db::coord, false);
  for (int e : {4, 5})
    for (int s = 0; s < 3; ++s) m.elems[std::size_t(e)].beta[std::size_t(s)] *= 2.0;  // ratios 0.5
  meshmo_db::r_z_actv = false;
  ele20_db::dist20(m.elems, m.eside, npo_db::coora, true);
  EXPECT_TRUE(meshmo_db::r_z_actv);
  EXPECT_EQ(dm_marks(m), std::vector<bool>(6, true));

  // one distorted triangle alone: its neighbour is marked, no pinch, the
  // rest stays
  dm_mesh one = dm_make(pts, tris);
  ele20_db::dist20(one.elems, one.eside, npo_db::coord, false);
  for (int s = 0; s < 3; ++s) one.elems[4].beta[std::size_t(s)] *= 2.0;
  ele20_db::dist20(one.elems, one.eside, npo_db::coora, true);
  EXPECT_EQ(dm_marks(one), (std::vector<bool>{true, false, false, false, true, false}));
}

// CRIT 0 does nothing in either mode.
TEST(Tr2dDistortion, NoCriterionDoesNothing) {
  tk::card_deck deck("");
  const double h = std::sqrt(3.0);
  dm_mesh m = dm_make({{0, 0}, {2, 0}, {1, h}}, {{1, 2, 3}});
  dm_settings(0, 0.6, 0.8, false);
  m.elems[0].beta = {0.1, 0.1, 0.1};
  ele20_db::dist20(m.elems, m.eside, npo_db::coora, true);
  EXPECT_FALSE(meshmo_db::r_z_actv);
  EXPECT_FALSE(m.elems[0].repla);
  EXPECT_EQ(m.elems[0].beta[0], 0.1);

}

// CRIT 4 stops the first stage start of a set of either type.
TEST(Tr2dDistortion, UnknownCriterionStopsAtTheStageStart) {
  const double h = std::sqrt(3.0);
  const ivec nelms(30);
  for (const int type : {20, 19}) {
    tk::card_deck deck("");
    dm_mesh m = dm_make({{0, 0}, {2, 0}, {1, h}}, {{1, 2, 3}});
    meshmo_db::r_crit = 4;
    tk::stop_info st;
    if (type == 20) {
      auto s = std::make_unique<ele20_db::ele20_set>();
      s->sname = "A";
      s->elems = m.elems;
      s->nelem = 1;
      s->eside = imat(3, 1);
      ele20_db::head = std::move(s);
      ele20_db::tail = ele20_db::head.get();
      st = tk::catch_stop([&] {
        elem20(etask::NEW, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      });
    } else {
      auto s = std::make_unique<ele19_db::ele19_set>();
      s->sname = "B";
      s->elems.resize(1);
      s->elems[0].lnods = {1, 2, 3, 0, 0, 0};
      s->nelem = 1;
      s->eside = imat(3, 1);
      ele19_db::head = std::move(s);
      ele19_db::tail = ele19_db::head.get();
      st = tk::catch_stop([&] {
        elem19(etask::NSTRA1, nelms, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr);
      });
    }
    EXPECT_EQ(st.message, "DIST" + std::to_string(type) + ": wrong distortion remeshing criteria");
  }
}

// The per-step check of a remesh set with CRIT 1 and SFREQ 1 asks the TR2D
// set through the distortion task: an undistorted set is not flagged, and
// once the apex of the equilateral triangle moves from (1, sqrt 3) to
// (1, 0.5) its angle at vertex 1 is atan(0.5) against pi/3 (ratio 0.443,
// below RATLIM 0.6), which flags the set and asks for the mesh modification
// at the next step that is checked.
TEST(Tr2dDistortion, TheStepCheckFlagsADistortedSet) {
  tk::card_deck deck("");
  const double h = std::sqrt(3.0);
  dm_mesh m = dm_make({{0, 0}, {2, 0}, {1, h}}, {{1, 2, 3}});
  dm_settings(1, 0.6, 0.8, false);
  ele20_db::dist20(m.elems, m.eside, npo_db::coord, false);
  auto s = std::make_unique<ele20_db::ele20_set>();
  s->sname = "A";
  s->elems = m.elems;
  s->nelem = 1;
  s->eside = m.eside;
  ele20_db::head = std::move(s);
  ele20_db::tail = ele20_db::head.get();
  esets_db::nelms(20) = 1;
  esets_db::elsets();
  namespace mm = meshmo_db;
  mm::r_nrfset = 1;
  mm::r_refset.allocate(1);
  mm::r_refset(1) = "A";
  mm::r_meshmo.allocate(1);
  mm::r_last.allocate(1);
  mm::r_s_freq = 1;
  mm::r_t_freq = 1.0e9;
  npo_db::coora = npo_db::coord;

  bool act = true, end = true;
  mshcri(1, 0.1, 0.1, act, end);
  EXPECT_FALSE(act);
  EXPECT_FALSE(end);
  EXPECT_FALSE(mm::r_meshmo(1));

  // Checked at step 1: step 2 is skipped, distorted as the set now is.
  npo_db::coora(2, 3) = 0.5;
  mshcri(2, 0.2, 0.1, act, end);
  EXPECT_FALSE(act);
  EXPECT_FALSE(mm::r_meshmo(1));
  mshcri(3, 0.3, 0.1, act, end);
  EXPECT_TRUE(act);
  EXPECT_FALSE(end);
  EXPECT_TRUE(mm::r_meshmo(1));
  mshcri(4, 0.4, 0.1, act, end);
  EXPECT_FALSE(act);
}
