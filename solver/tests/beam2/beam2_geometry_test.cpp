// BEAM2 neighbours, branching nodes and initial geometry, the activation
// of the degrees of freedom, the lumped masses and the critical time step,
// each run through the set's dispatcher on small plane models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam2_model.h"
#include "mainp/kinc_db.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;
using std::numbers::pi;

namespace {

using Beam2Geometry = tk::beam2_model;


}  // namespace

TEST_F(Beam2Geometry, ABranchingNodeTakesTheElementsThatMeetThere) {
  // A T: element 1 from node 1 to the junction 2 (length 1), element 2
  // from 2 to 3 (length 2), element 3 from 4 down to 2 (length 4), all of
  // one section.
  build({{-1.0, 0.0}, {0.0, 0.0}, {2.0, 0.0}, {0.0, 4.0}}, "NREQS = 0\n1 1 1 2\n2 1 2 3\n3 1 4 2\nENDELE\n");
  ele11_set& s = set();
  EXPECT_TRUE(s.lside);
  EXPECT_EQ(s.nbn, 1);
  ASSERT_NE(s.nhead, nullptr);
  const nodei& b = *s.nhead;
  EXPECT_EQ(b.nn, 3);
  EXPECT_EQ(b.lnods(0), 2);
  // The far nodes in element order.
  EXPECT_EQ(b.lnods(1), 1);
  EXPECT_EQ(b.lnods(2), 3);
  EXPECT_EQ(b.lnods(3), 4);
  EXPECT_EQ(element(1).lnods, (std::array<int, 6>{0, 1, 2, -1, 0, -2}));
  EXPECT_EQ(element(2).lnods, (std::array<int, 6>{-1, 2, 3, 0, -2, 0}));
  EXPECT_EQ(element(3).lnods, (std::array<int, 6>{0, 4, 2, -1, 0, -2}));
  // Weights EI / length (1, 1/2, 1/4) over their sum; the branch angles.
  EXPECT_NEAR(b.fc(1), 4.0 / 7.0, 1e-15);
  EXPECT_NEAR(b.fc(2), 2.0 / 7.0, 1e-15);
  EXPECT_NEAR(b.fc(3), 1.0 / 7.0, 1e-15);
  EXPECT_NEAR(b.fc(1) + b.fc(2) + b.fc(3), 1.0, 1e-15);
  EXPECT_NEAR(b.alph0(1), pi, 1e-15);
  EXPECT_NEAR(b.alph0(2), 0.0, 1e-15);
  EXPECT_NEAR(b.alph0(3), pi / 2, 1e-15);
}

TEST_F(Beam2Geometry, TwoEndsAtANodePairTheirElementsInListOrder) {
  // A line 1-2-3-4 whose elements are listed 2-3, 1-2, 3-4; the last one
  // on the stiffer section 8 (E I 4000 against 2000).
  build({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}}, "NREQS = 0\n1 1 2 3\n2 1 1 2\n3 8 3 4\nENDELE\n");
  EXPECT_EQ(set().nbn, 0);
  EXPECT_EQ(set().nhead, nullptr);
  EXPECT_EQ(element(1).lnods, (std::array<int, 6>{1, 2, 3, 4, 2, 3}));
  EXPECT_EQ(element(2).lnods, (std::array<int, 6>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(element(3).lnods, (std::array<int, 6>{2, 3, 4, 0, 1, 0}));
  // Weights 2 (EI_n / l_n) / (EI_n / l_n + EI_e / l_e): equal neighbours
  // 1, a stiffer one 4/3 and its counterpart 2/3; free ends 1. A straight
  // line has no reference angle.
  EXPECT_DOUBLE_EQ(element(1).cab[0][3], 1.0);
  EXPECT_DOUBLE_EQ(element(2).cab[1][3], 1.0);
  EXPECT_DOUBLE_EQ(element(1).cab[1][3], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(element(3).cab[0][3], 2.0 / 3.0);
  EXPECT_EQ(element(2).cab[0][3], 1.0);
  EXPECT_EQ(element(3).cab[1][3], 1.0);
  for (int e = 1; e <= 3; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(element(e).cab[0][0], 0.0);
    EXPECT_EQ(element(e).cab[1][0], 0.0);
    EXPECT_EQ(element(e).cab[0][2], 0.0);
    EXPECT_EQ(element(e).cab[1][2], 0.0);
  }
  EXPECT_DOUBLE_EQ(element(1).l0[0], 1.0);
  EXPECT_DOUBLE_EQ(element(1).l0[2], 1.0);

  // A single element: two free ends.
  build({{0.0, 0.0}, {1.0, 0.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n");
  EXPECT_EQ(element(1).lnods, (std::array<int, 6>{0, 1, 2, 0, 0, 0}));
  EXPECT_EQ(element(1).cab[0][3], 1.0);
  EXPECT_EQ(element(1).cab[1][3], 1.0);
  EXPECT_EQ(element(1).cab[0][2], 0.0);
  EXPECT_EQ(element(1).cab[1][2], 0.0);
}

TEST_F(Beam2Geometry, AnArcHasItsReferenceAnglesUnlessItsShapeIsStraight) {
  // Nodes on a circle of radius 10 at 0, 10, 20 and 30 degrees: each
  // element turns by 10 degrees from the one before.
  std::vector<std::array<double, 2>> arc;
  for (int k = 0; k <= 3; ++k) arc.push_back({10.0 * std::cos(k * pi / 18), 10.0 * std::sin(k * pi / 18)});
  const std::string elems = "1 1 1 2\n2 1 2 3\n3 1 3 4\nENDELE\n";
  build(arc, "NREQS = 0\n" + elems);
  const double turn = pi / 18;
  EXPECT_NEAR(element(2).cab[0][0], -turn, 1e-14);  // from the element to the one before
  EXPECT_NEAR(element(2).cab[1][0], -turn, 1e-14);  // from the one after to the element
  EXPECT_NEAR(element(2).cab[0][2], 0.0, 1e-14);
  EXPECT_NEAR(element(2).cab[1][2], 0.0, 1e-14);
  // ZEROCU: no reference angle, so the arc starts bent.
  build(arc, "NREQS = 0, ZEROCU\n" + elems);
  EXPECT_EQ(element(2).cab[0][0], 0.0);
  EXPECT_EQ(element(2).cab[1][0], 0.0);
  EXPECT_NEAR(element(2).cab[0][2], -turn, 1e-14);
  EXPECT_NEAR(element(2).cab[1][2], -turn, 1e-14);
}

TEST_F(Beam2Geometry, EndsWithoutNeighbourTakeTheirReferenceAngles) {
  struct row {
    const char* what;
    double dx, dy;
    bool zerocu;
    int code;  // boundary code of both nodes
    double want;
  };
  const std::vector<row> rows = {
      {"free, all but level, ZEROCU", 1.0, 0.029, true, 0, 0.0},
      {"clamped, all but level to the left, ZEROCU", -1.0, 0.029, true, 1, pi},
      {"clamped, all but level downwards to the left, ZEROCU", -1.0, -0.02, true, 1, pi},
      {"clamped, inclined beyond the bound, ZEROCU", 1.0, 0.031, true, 1, std::atan2(0.031, 1.0)},
      {"clamped, all but level", 1.0, 0.02, false, 1, std::atan2(0.02, 1.0)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build({{0.0, 0.0}, {r.dx, r.dy}}, std::string("NREQS = 0") + (r.zerocu ? ", ZEROCU" : "") + "\n1 1 1 2\nENDELE\n",
          1, {{1, r.code}, {2, r.code}});
    EXPECT_DOUBLE_EQ(element(1).cab[0][0], r.want);
    EXPECT_DOUBLE_EQ(element(1).cab[1][0], r.want);
    if (r.want == 0.0 || r.want == pi) {
      EXPECT_EQ(element(1).cab[0][0], r.want);  // exactly
    }
    EXPECT_EQ(element(1).lnods[4], r.code == 0 ? 0 : -1);
    EXPECT_EQ(element(1).lnods[5], r.code == 0 ? 0 : -1);
  }
}

TEST_F(Beam2Geometry, AnEndClampedToADirectionKeepsItsAngleToThatDirection) {
  // Node 1 clamped to the direction of row 1 of the dependent-node table:
  // nodes 3 (5, 0) and 4 (5, 1) turned by -90 degrees give (1, 0); the
  // element leaves node 1 at 0.3 rad.
  const double a = 0.3;
  build({{0.0, 0.0}, {std::cos(a), std::sin(a)}, {5.0, 0.0}, {5.0, 1.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n", 1,
        {{1, -1}}, false);
  reference_direction(3, 4);
  task(etask::GAUSSC);
  EXPECT_NEAR(element(1).cab[0][0], a, 1e-15);
  EXPECT_EQ(element(1).lnods[4], -1);
  EXPECT_EQ(element(1).lnods[5], 0);

  // A code that names no row stops.
  build({{0.0, 0.0}, {1.0, 0.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n", 1, {{2, -2}}, false);
  kinc_db::nndpd = imat(3, 1);
  const tk::stop_info st = tk::catch_stop([&] { task(etask::GAUSSC); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "BEAM2: THE BOUNDARY CODE -2 OF NODE 2 NAMES NO REFERENCE DIRECTION");
}

TEST_F(Beam2Geometry, AnAxisymmetricElementStartsWithItsRadiiAndNoHoopBending) {
  // A cone element from r = 2 to r = 3, rising by 1, two points.
  build({{2.0, 0.0}, {3.0, 1.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n", 3);
  const ele11& e = element(1);
  const double g = 1.0 / std::sqrt(3.0);
  EXPECT_NEAR(e.ro(1, 1), 2.5 - 0.5 * g, 1e-8);
  EXPECT_NEAR(e.ro(1, 2), 2.5 + 0.5 * g, 1e-8);
  EXPECT_NEAR(e.ro(2, 1), 1.0 / std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(e.ro(2, 2), 1.0 / std::sqrt(2.0), 1e-14);
  // The measures of the initial shape are those of no strain.
  pair2 pff{}, curv{};
  double t[2], n[2];
  std::array<double, 3> lambd = e.lambd;
  std::array<std::array<double, 4>, 2> cab = e.cab;
  const pair2 r0{{{e.ro(1, 1), e.ro(2, 1)}, {e.ro(1, 2), e.ro(2, 2)}}};
  slots4 x{};
  x[1] = {2.0, 0.0};
  x[2] = {3.0, 1.0};
  stra11(3, 2, x, nullptr, nullptr, {false, false}, {0, 1, 2, 0}, e.l0, cab, r0, lambd, pff, curv, t, n, set().shap);
  for (int p = 0; p < 2; ++p) {
    EXPECT_NEAR(pff[std::size_t(p)][1], 1.0, 1e-15);
    EXPECT_NEAR(curv[std::size_t(p)][1], 0.0, 1e-15);
  }
  EXPECT_NEAR(lambd[1], 1.0, 1e-15);
  EXPECT_NEAR(lambd[2], 1.0, 1e-15);
}

TEST_F(Beam2Geometry, ElementsWithoutGeometryAreReported) {
  struct row {
    const char* what;
    std::vector<std::array<double, 2>> nodes;
    int ntype;
    std::string line;
  };
  const std::vector<row> rows = {
      {"no length", {{1.0, 1.0}, {1.0, 1.0}, {2.0, 1.0}}, 1, " null Length at beam/shell element (11):       7"},
      {"a point on the axis", {{-1.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}, 3,
       " Integration point on the axis at beam/shell element (11):       7"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build(r.nodes, "NREQS = 0, NGAUS = 1\n7 1 1 2\n8 1 2 3\nENDELE\n", r.ntype);
    EXPECT_EQ(istop, 1);
    const std::vector<std::string> l = deck->listing();
    EXPECT_EQ(std::count(l.begin(), l.end(), r.line), 1);
    EXPECT_TRUE(set().gauss);
    EXPECT_GT(element(2).l0[1], 0.0);  // the other element is set up
  }
}

TEST_F(Beam2Geometry, ActivationFreesTheTwoTranslationsOfTheElementNodes) {
  build({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}}, "NREQS = 0\n1 1 1 2\nENDELE\n", 1, {}, false);
  EXPECT_EQ(npo_db::ifpre(1, 1), 0);
  EXPECT_EQ(npo_db::ifpre(2, 1), 0);
  EXPECT_EQ(npo_db::ifpre(1, 2), 0);
  EXPECT_EQ(npo_db::ifpre(2, 2), 0);
  EXPECT_EQ(npo_db::ifpre(1, 3), 1);  // in no element
  // A later strategy keeps the neighbours: a changed list is not searched.
  set().head->lnods[0] = 77;
  task(etask::NSTRA1);
  EXPECT_EQ(set().head->lnods[0], 77);

  npo_db::ifpre = imat(1, 3);
  const tk::stop_info st = tk::catch_stop([&] { task(etask::NSTRA2); });
  EXPECT_EQ(st.message, "ACVD11: BEAM2 ELEMENTS NEED TWO TRANSLATIONS A NODE (NDOFN >= 2)");
}

TEST_F(Beam2Geometry, MassesAndTimeStepByProblemType) {
  struct row {
    const char* what;
    int ntype;
    std::array<double, 2> a, b;  // the element's nodes
    double node_mass;
  };
  // Section 1: rho 2, thickness 2, area 6.
  const std::vector<row> rows = {
      {"plane stress: rho A L / 2", 1, {0.0, 0.0}, {2.0, 0.0}, 2.0 * 6.0 * 1.0},
      {"plane strain: rho t L / 2", 2, {0.0, 0.0}, {0.0, 2.0}, 2.0 * 2.0 * 1.0},
      {"axisymmetry: rho t L 2 pi (ra + rb) / 4", 3, {1.0, 0.0}, {3.0, 0.0}, 2.0 * 2.0 * 2.0 * 2.0 * pi * 1.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    build({r.a, r.b}, "NREQS = 0\n1 1 1 2\nENDELE\n", r.ntype);
    outp_db::sumat = 1.0;
    task(etask::LUMASS);
    for (int n = 1; n <= 2; ++n)
      for (int i = 1; i <= 2; ++i) EXPECT_NEAR(npo_db::emass(i, n), r.node_mass, 1e-12 * r.node_mass);
    EXPECT_NEAR(outp_db::sumat, 1.0 + 2.0 * r.node_mass, 1e-12 * r.node_mass);
  }

  // Length 1, E 1, rho 1 (section 9), mass scaling 4: L sqrt(rho 4 / E) = 2;
  // the current length counts.
  build({{0.0, 0.0}, {0.6, 0.8}}, "NREQS = 0\n1 9 1 2\nENDELE\n");
  ctrl_db::mscal = 4.0;
  double dt = 1.0e9;
  task(etask::INCDLT, 0.0, &dt);
  EXPECT_DOUBLE_EQ(dt, 2.0);
  npo_db::coora(1, 2) = 0.9;
  npo_db::coora(2, 2) = 1.2;
  task(etask::INCDLT, 0.0, &dt);
  EXPECT_DOUBLE_EQ(dt, 2.0);  // only ever lowered
  dt = 1.0e9;
  task(etask::INCDLT, 0.0, &dt);
  EXPECT_DOUBLE_EQ(dt, 3.0);
}
