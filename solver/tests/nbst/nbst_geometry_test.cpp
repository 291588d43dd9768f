// NBST initial geometry, critical time step and lumped mass: axes and
// shape derivatives of flat triangles, bending weights of inner, boundary
// and branching sides, hanging sides, the curvature of a cylinder, the
// messages of bad geometry, and the increment and masses, against values
// worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/fio.h"
#include "lbst/lbst_patch_fixture.h"
#include "lbst/rf_time_step.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "nbst/geometry13.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

using pt3 = std::array<double, 3>;
using tri = std::array<int, 3>;

constexpr double YOUNG = 210000.0, POISS = 0.3, RHO = 7.8e-9, THICK = 0.2;

// An NBST set of the given triangles (label = position) on the section at
// position matno (or per element), with its patch topology; the nodes at
// pts, codes as the equation numbering leaves them.
ele13_set& g13set(const std::vector<pt3>& pts, const std::vector<tri>& elems, std::vector<int> matno = {1},
                  int locax = 3) {
  tk::lbst_nodes(pts);
  npo_db::skipnodes = ivec(int(pts.size()));
  auto s = new_ele13();
  s->sname = "NBST";
  s->locax = locax;
  for (std::size_t i = 0; i < elems.size(); ++i) {
    auto e = new_ele13e();
    e->numel = int(i) + 1;
    e->matno = matno[std::min(i, matno.size() - 1)];
    for (int k = 1; k <= 3; ++k) e->lnods(k) = elems[i][std::size_t(k - 1)];
    add_ele13e(std::move(e), s->head, s->tail);
    ++s->nelem;
  }
  ele13_set& r = *s;
  add_ele13(std::move(s), ele13_db::head, ele13_db::tail);
  updatepelems13(r);
  acvd13(npo_db::ifpre, r.head.get(), r.lside, r.nelem, r.nbs, r.bhead, r.btail, 0, npo_db::skipnodes);
  return r;
}

// An isotropic SHELL2 section of thickness t on a new elastic material.
void g13shell2(double t = THICK, double rho = RHO, double young = YOUNG, double nu = POISS) {
  const mat_dba::mater& m = tk::add_elastic1(mat_dba::nusect + 1, young, nu, rho);
  tk::lbst_shell2(m, 3, t, 0, 1.0);
}

int g13geometry(ele13_set& s) {
  int istop = 0;
  gaus13(s, npo_db::coord, npo_db::coora, npo_db::iffix, istop);
  return istop;
}

ele13& g13elem(ele13_set& s, int pos) { return *s.pelems(pos).p; }

// The unit square split along its diagonal 1-3.
const std::vector<pt3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const std::vector<tri> halves = {{1, 2, 3}, {1, 3, 4}};

class NbstGeometry : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

}  // namespace

TEST_F(NbstGeometry, FlatAxesAndShapeDerivatives) {
  // Right triangle (0,0), (1,0), (0,1): the side vectors s1 = (-1, 1),
  // s2 = (0, -1), s3 = (1, 0) over twice the area (1) along the axes.
  struct row {
    int locax;
    std::array<double, 3> a, b;  // s_i . axis 1, s_i . axis 2
  };
  const row rows[] = {
      {3, {-1, 0, 1}, {1, -1, 0}},  // axis 1 = X, axis 2 = Y
      {1, {-1, 1, 0}, {-1, 0, 1}},  // axis 1 = -Y, axis 2 = X
  };
  for (const row& r : rows) {
    tk::reset_all();
    g13shell2();
    ele13_set& s = g13set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}, {1}, r.locax);
    EXPECT_EQ(g13geometry(s), 0);
    const ele13& e = g13elem(s, 1);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_NEAR(e.a(i), r.a[std::size_t(i - 1)], 1e-14) << r.locax << " " << i;
      EXPECT_NEAR(e.b(i), r.b[std::size_t(i - 1)], 1e-14) << r.locax << " " << i;
    }
    EXPECT_NEAR(e.area1, 0.5, 1e-15);
    EXPECT_TRUE(s.gauss);
  }
}

TEST_F(NbstGeometry, FlatSheetsHaveUnitMetricAndNoCurvature) {
  // A 2 x 2 grid of squares (all sides of the middle node inner), and three
  // flat sheets meeting at the branching side from (0,0,0) to (1,0,0).
  struct sheet {
    std::string what;
    std::vector<pt3> pts;
    std::vector<tri> elems;
  };
  std::vector<pt3> grid;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) grid.push_back({0.5 * i, 0.5 * j, 0.0});
  std::vector<tri> cells;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      const int n = 3 * j + i + 1;
      cells.push_back({n, n + 1, n + 4});
      cells.push_back({n, n + 4, n + 3});
    }
  const sheet sheets[] = {
      {"grid", grid, cells},
      {"branching", {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}}, {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}}},
  };
  for (const sheet& sh : sheets) {
    tk::reset_all();
    g13shell2();
    ele13_set& s = g13set(sh.pts, sh.elems);
    EXPECT_EQ(g13geometry(s), 0);
    for (int p = 1; p <= s.nelem; ++p) {
      const ele13& e = g13elem(s, p);
      const double want[6] = {1, 1, 0, 0, 0, 0};
      for (int i = 1; i <= 6; ++i) EXPECT_NEAR(e.stra1(i), want[i - 1], 1e-13) << sh.what << " " << p << " " << i;
      EXPECT_NEAR(e.lb, 1.0, 1e-14) << sh.what << " " << p;
    }
    // A second pass leaves everything as it is, even on moved nodes.
    const fvec<double, 3> ci = g13elem(s, 1).ci;
    npo_db::coord(3, 1) = 0.25;
    EXPECT_EQ(g13geometry(s), 0);
    EXPECT_EQ(g13elem(s, 1).ci, ci);
    EXPECT_NEAR(g13elem(s, 1).stra1(1), 1.0, 1e-13);
  }
}

TEST_F(NbstGeometry, SideWeights) {
  // Two halves of a square sharing side 1-3 (side 2 of the first, side 3 of
  // the second): the neighbour's share of two equal stiffnesses is 1/2; a
  // second section on the same material keeps the weights and drops the
  // patch membrane. Boundary sides: 1 with both vertices fixed, else the
  // Poisson's ratio of the isotropic section.
  struct row {
    std::string what;
    std::vector<int> matno;
    std::vector<int> fixed;  // nodes with a boundary code
    bool mems;
    double side1;  // weight of side 1 of element 1 (nodes 2, 3)
  };
  const row rows[] = {
      {"one section, free", {1}, {}, true, POISS},
      {"two sections, side 1 fixed", {1, 2}, {2, 3}, false, 1.0},
      {"one vertex fixed", {1}, {3}, true, POISS},
  };
  for (const row& r : rows) {
    tk::reset_all();
    g13shell2();
    g13shell2();
    ele13_set& s = g13set(square, halves, r.matno);
    for (int n : r.fixed) npo_db::iffix(n) = 1;
    EXPECT_EQ(g13geometry(s), 0);
    const ele13& e1 = g13elem(s, 1);
    const ele13& e2 = g13elem(s, 2);
    EXPECT_NEAR(e1.ci(2), 0.5, 1e-14) << r.what;
    EXPECT_NEAR(e2.ci(3), 0.5, 1e-14) << r.what;
    EXPECT_EQ(e1.mems(2), r.mems) << r.what;
    EXPECT_EQ(e2.mems(3), r.mems) << r.what;
    EXPECT_NEAR(e1.ci(1), r.side1, 1e-14) << r.what;
    EXPECT_NEAR(e1.ci(3), POISS, 1e-14) << r.what;  // nodes 1, 2: 2 only fixed at most
  }
}

TEST_F(NbstGeometry, BranchingSideWeightsAnglesAndShearFactors) {
  // Three unit-height triangles on the side (0,0,0)-(1,0,0): in the XY plane
  // on both sides and in the XZ plane above.
  g13shell2();
  ele13_set& s = g13set({{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 0, 1}},
                        {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}});
  s.shear = -1;
  ASSERT_EQ(s.nbs, 1);
  EXPECT_EQ(g13geometry(s), 0);
  const sideb& b = *s.bhead;
  ASSERT_EQ(b.nn, 3);
  const int opposite[3] = {3, 4, 5};  // the element m of the side is element m
  for (int m = 1; m <= 3; ++m) {
    EXPECT_EQ(std::abs(b.lnods(m)), opposite[m - 1]);
    EXPECT_NEAR(b.fc(m, 3), 1.0 / 3.0, 1e-14) << m;
    // Height 1, the opposite vertex above the side's middle.
    EXPECT_NEAR(b.c(3, m), -1.0, 1e-14) << m;
    EXPECT_NEAR(b.c(2, m), 0.5, 1e-14) << m;
    EXPECT_NEAR(b.c(1, m), 0.5, 1e-14) << m;
    EXPECT_EQ(b.gamma(m), 0.0);
    const ele13& e = g13elem(s, m);
    for (int k = 1; k <= 3; ++k) {
      if (e.lnods(3 + k) < 0) {
        EXPECT_EQ(e.ci(k), 1.0) << m;
      }
    }
  }
  const double fc1[3] = {2.0 / 3, -1.0 / 3, -1.0 / 3}, fc2[3] = {1.0 / 3, 1.0 / 3, -2.0 / 3};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(b.fc(i, 1), fc1[i - 1], 1e-14) << i;
    EXPECT_NEAR(b.fc(i, 2), fc2[i - 1], 1e-14) << i;
  }
  // Normals t x r: +Z, -Z, -Y; angles about the side from element m to m+1.
  const double pi = 3.141592653589793;
  EXPECT_NEAR(b.alph0(1), pi, 1e-14);
  EXPECT_NEAR(b.alph0(2), -pi / 2, 1e-14);
  EXPECT_NEAR(b.alph0(3), 1.0, 1e-15);  // 1 / side length
  // NSHEAR: every node of the set numbered in order; 1/(sum of 1/area) with
  // areas 1/2, so 1/2 at the opposite vertices and 0 on the branching side.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(s.ninv(n), n);
  const double f[5] = {0, 0, 0.5, 0.5, 0.5};
  for (int n = 1; n <= 5; ++n) EXPECT_NEAR(s.factors(n), f[n - 1], 1e-15) << n;
  EXPECT_EQ(s.moments.size(1), 3);
  EXPECT_EQ(s.moments.size(2), 5);
}

TEST_F(NbstGeometry, ABentPatchGivesTheCylindersCurvatureAndFreeEdgesNoMoment) {
  // A flat structured patch (element size R/20) bent onto the cylinder of
  // radius R about the Y axis, seen from outside (normals +Z near the top):
  // the metric of a layer at height z grows as 1 + 2z/R across the axis, so
  // the elements with three neighbours measure (2/R, 0, 0); the strains of
  // the initial geometry itself are those of a flat sheet. On an element
  // with one free side (ci the Poisson's ratio) the corrected curvatures
  // carry no moment normal to it, knn + nu ktt = 0; with two free sides
  // neither has normal curvature. With material axes at 30 degrees the free
  // sides lie askew to the axes.
  const double r = 10.0, h = r / 20;
  const int n = 4;
  std::vector<pt3> flat;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) flat.push_back({(i - n / 2) * h, j * h, r});
  std::vector<tri> cells;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int c = (n + 1) * j + i + 1;
      cells.push_back({c, c + 1, c + n + 2});
      cells.push_back({c, c + n + 2, c + n + 1});
    }
  for (double angdf : {0.0, 30.0}) {
    tk::reset_all();
    g13shell2();
    ele13_set& s = g13set(flat, cells);
    s.angdf = angdf;
    EXPECT_EQ(g13geometry(s), 0);
    for (int m = 1; m <= ctrl_db::npoin; ++m) {
      const double phi = npo_db::coord(1, m) / r;
      npo_db::coora(1, m) = r * std::sin(phi);
      npo_db::coora(3, m) = r * std::cos(phi);
    }
    int counts[3] = {0, 0, 0};  // elements with 0, 1, 2 free sides
    int bent = 0;               // elements with one free side that stay bent
    for (int p = 1; p <= s.nelem; ++p) {
      ele13& e = g13elem(s, p);
      for (int i = 1; i <= 6; ++i) EXPECT_NEAR(e.stra1(i), i <= 2 ? 1.0 : 0.0, 1e-13) << p << " " << i;
      patch13 x{};
      fvec<int, 3> sides{};
      std::vector<int> free;
      for (int k = 1; k <= 3; ++k) {
        sides(k) = e.lnods(3 + k) > 0 ? 1 : 0;
        if (sides(k) == 0) free.push_back(k);
      }
      for (int k = 1; k <= 6; ++k)
        for (int d = 1; d <= 3; ++d) x(d, k) = k <= 3 || sides(k - 3) == 1 ? npo_db::coora(d, e.lnods(k)) : 0.0;
      const fvec<bool, 3> is{};
      tvec13 t{};
      fvec<double, 6> st{};
      double lb = 0.0;
      stra13(e.a, e.b, e.c, e.cd, e.ci, e.a0, e.area1, t, lb, x, sides, is, e.mems, false, &st, e.gamma);
      ++counts[free.size()];
      if (free.empty() && angdf == 0.0) {
        EXPECT_NEAR(st(4), 2.0 / r, 0.01 * 2.0 / r) << p;
        EXPECT_NEAR(st(5), 0.0, 1e-3 * 2.0 / r) << p;
        EXPECT_NEAR(st(6), 0.0, 1e-3 * 2.0 / r) << p;
        // Chords of the arc: C11 = (sin(a/2)/(a/2))^2 with a = 1/20, nearly 1.
        EXPECT_NEAR(st(1), 1.0, 1e-3) << p;
        EXPECT_NEAR(st(2), 1.0, 1e-12) << p;
        EXPECT_NEAR(lb, 1.0, 1e-3) << p;
      }
      // The curvatures (k11, k22, engineering k12): the first two measures
      // are twice them.
      const double k1 = st(4) / 2, k2 = st(5) / 2, k3 = st(6);
      double knn[2] = {0, 0}, ktt[2] = {0, 0};
      for (std::size_t f = 0; f < free.size(); ++f) {
        const int k = free[f];
        const double l = std::hypot(e.a(k), e.b(k)), nx = e.b(k) / l, ny = -e.a(k) / l;
        knn[f] = nx * nx * k1 + ny * ny * k2 + nx * ny * k3;
        ktt[f] = ny * ny * k1 + nx * nx * k2 - nx * ny * k3;
      }
      if (free.size() == 1) {
        EXPECT_NEAR(e.ci(free[0]), POISS, 1e-14);
        EXPECT_NEAR(knn[0] + POISS * ktt[0], 0.0, 1e-12 / r) << angdf << " " << p;
        // Across the axis the correction removes all curvature; along it the
        // bending across the axis stays.
        if (std::abs(k1) + std::abs(k2) > 0.5 / r) ++bent;
      } else if (free.size() == 2) {
        EXPECT_NEAR(knn[0], 0.0, 1e-12 / r) << angdf << " " << p;
        EXPECT_NEAR(knn[1], 0.0, 1e-12 / r) << angdf << " " << p;
      }
    }
    EXPECT_EQ(counts[0], 18);
    EXPECT_EQ(counts[1], 12);
    EXPECT_EQ(counts[2], 2);
    EXPECT_GE(bent, 6) << angdf;
  }
}

TEST_F(NbstGeometry, HangingSideProjectsOntoTheMastersFace) {
  // Side 3 of the element (vertices 2 and 1) hangs on a face normal to the
  // sheet: masters of node 1 at z = -1, +1 above (0,0), of node 2 above
  // (1,0). The four points half a thickness (0.2) off the side's ends fall
  // at xi = -+0.1 along Z, eta = -1 at node 1 and +1 at node 2.
  struct row {
    bool against;  // masters 2 and 3 swapped: the direction points down
  };
  for (const row r : {row{false}, row{true}}) {
    tk::card_deck deck("");
    g13shell2();
    ele13_set& s = g13set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, -1}, {1, 0, 1}},
                          {{1, 2, 3}});
    kinc_db::nndpd = imat(3, 2);
    const int lo1 = r.against ? 5 : 4, hi1 = r.against ? 4 : 5, lo2 = r.against ? 7 : 6, hi2 = r.against ? 6 : 7;
    kinc_db::nndpd(1, 1) = 1, kinc_db::nndpd(2, 1) = lo1, kinc_db::nndpd(3, 1) = hi1;
    kinc_db::nndpd(1, 2) = 2, kinc_db::nndpd(2, 2) = lo2, kinc_db::nndpd(3, 2) = hi2;
    npo_db::iffix(1) = -1;
    npo_db::iffix(2) = -2;
    const tk::stop_info st = tk::catch_stop([&] { EXPECT_EQ(g13geometry(s), 0); });
    ASSERT_FALSE(st.stopped);
    const ele13& e = g13elem(s, 1);
    // xi runs from master 2 to master 3, so swapping them turns both the
    // direction and the axis over.
    const double xi[4] = {-0.1, 0.1, 0.1, -0.1}, eta[4] = {-1, -1, 1, 1};
    for (int m = 1; m <= 4; ++m) {
      EXPECT_NEAR(e.cd(m, 1, 3), xi[m - 1], 1e-12) << m;
      EXPECT_NEAR(e.cd(m, 2, 3), eta[m - 1], 1e-12) << m;
    }
    EXPECT_EQ(e.ci(3), 1.0);
    EXPECT_FALSE(e.mems(3));
    // The reference direction is the side's outward normal: no initial
    // rotation (turned over, the side starts half a turn away).
    if (!r.against) {
      for (int i = 1; i <= 6; ++i) EXPECT_NEAR(e.stra1(i), i <= 2 ? 1.0 : 0.0, 1e-13) << i;
    }
    const std::string msg =
        " There is an error in the definition of NARIS nodes\n"
        " Check element =        1           1      2      3\n"
        " nodes :       2           7      6\n"
        " nodes :       1           5      4\n";
    const std::string screen = st.screen, log = deck.run_log();
    std::string listing;
    for (const std::string& l : deck.listing()) listing += l + "\n";
    if (r.against) {
      EXPECT_NE(log.find(msg), std::string::npos) << log;
      EXPECT_NE(screen.find(msg), std::string::npos) << screen;
      EXPECT_NE(listing.find(msg), std::string::npos) << listing;
    } else {
      EXPECT_EQ((log + screen + listing).find("NARIS"), std::string::npos);
    }
  }
}

TEST_F(NbstGeometry, BadGeometryMessages) {
  // The writer of a non-positive area on its own (axep13 stops first on a
  // real element, whose area is never negative).
  int istop = 0;
  const tk::stop_info st0 = tk::catch_stop([&] { nega13(17, -1.0, istop); });
  EXPECT_FALSE(st0.stopped);
  EXPECT_EQ(istop, 1);
  EXPECT_NE(st0.screen.find(" NEGATIVE OR NUL JACOBIAN AT SHELL ELEMENT (13)    17\n JACOBIAN =  -0.1000E+01\n"),
            std::string::npos)
      << st0.screen;

  // A collinear element, and an element whose neighbour across side 2
  // (patch node 4, then vertices 1 and 3) is collinear.
  struct row {
    std::string what;
    std::vector<pt3> pts;
    std::vector<tri> elems;
    std::string log;
  };
  const std::string z = "    0.00000E+00", one = "    0.10000E+01", two = "    0.20000E+01";
  const row rows[] = {
      {"element", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2, 3}},
       z + z + z + "\n" + one + z + z + "\n" + two + z + z + "\n"},
      {"neighbour", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {{1, 2, 3}, {1, 3, 4}},
       "3\n" + two + two + z + "\n" + z + z + z + "\n" + one + one + z + "\n"},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    g13shell2();
    ele13_set& s = g13set(r.pts, r.elems);
    const tk::stop_info st = tk::catch_stop([&] { g13geometry(s); });
    EXPECT_TRUE(st.stopped) << r.what;
    EXPECT_EQ(st.message, "AXEP13: WRONG ELEMENT DEFINITION: ELEMENT 1") << r.what;
    const std::string log = deck.run_log();
    const std::size_t at = log.find(r.what == "element" ? " ERROR: AREA2 == 0 \n" : " ERROR: AREA2 == 0, side element:");
    EXPECT_NE(at, std::string::npos) << r.what << "\n" << log;
    if (at != std::string::npos) {
      EXPECT_NE(log.find(r.log, at), std::string::npos) << r.what << "\n" << log;
    }
  }
}

// ---- time step and mass (shared with LBST) ----

namespace {

class NbstTimeStep : public NbstGeometry {
 protected:
  tk::tmpdir dir;
  void SetUp() override {
    NbstGeometry::SetUp();
    ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
  }
  std::string debug_file() {
    fio::flush(58);
    return tk::slurp(dir.file("job.deb"));
  }
  // One set of the triangles with its geometry, nodal factors 1.
  ele13_set& prepared(const std::vector<pt3>& pts, const std::vector<tri>& elems) {
    ele13_set& s = g13set(pts, elems);
    EXPECT_EQ(g13geometry(s), 0);
    npo_db::emsca = rvec(ctrl_db::npoin);
    npo_db::emsca = 1.0;
    ctrl_db::mscal = 1.0;
    return s;
  }
  double increment(const ele13_set& s) {
    double deltc = 1.0e30;
    delt13(s.nelem, s.head.get(), deltc, npo_db::coora);
    return deltc;
  }
};

}  // namespace

TEST_F(NbstTimeStep, EquilateralTriangleIncrementAndMassScaling) {
  // Side l: increment l sqrt(rho (1 - nu)/E), element factor (rleng/l)^2.
  const double l = 2.0, h = l * std::sqrt(3.0) / 2;
  const double dt = l * std::sqrt(RHO * (1 - POISS) / YOUNG);
  struct row {
    bool aemsc;
    double rleng, factor;
  };
  for (const row& r : {row{true, l, 1.0}, row{true, 2 * l, 4.0}, row{false, 2 * l, 1.0}}) {
    tk::reset_all();
    ASSERT_EQ(fio::open(58, dir.file("job.deb"), {fio::form::formatted, fio::status::replace}), 0);
    g13shell2();
    ele13_set& s = prepared({{0, 0, 0}, {l, 0, 0}, {l / 2, h, 0}}, {{1, 2, 3}});
    ctrl_db::aemsc = r.aemsc;
    ctrl_db::rleng = r.rleng;
    ctrl_db::upd_aemsc = false;
    EXPECT_NEAR(increment(s), dt * std::sqrt(r.factor), 1e-12 * dt) << r.rleng;
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(npo_db::emsca(n), r.factor, 1e-12) << n;
    EXPECT_EQ(ctrl_db::upd_aemsc, r.factor > 1.5);
    EXPECT_EQ(debug_file(), "");  // a given reference length is not reported
  }
}

TEST_F(NbstTimeStep, RightIsoscelesEigenvalues) {
  // Legs L, right angle at vertex 1, nu = 0: a = L, b = -L, h = L, r = 2/L^2,
  // s = 1/L^2: E/(rho L^2), 3E/(rho L^2), 2E/(rho L^2).
  const double l = 3.0, e = 1000.0, rho = 2.0;
  g13shell2(THICK, rho, e, 0.0);
  ctrl_db::mscal = 1.0;
  rf_time_step::section_values sv;
  sv.load(1, true, true);
  const double x1[3] = {0, 0, 0}, x2[3] = {l, 0, 0}, x3[3] = {0, l, 0};
  double eigen[3], r = 0, a = 0, h = 0;
  rf_time_step::closed_eigen(sv, x1, x2, x3, eigen, r, a, h, true);
  const double u = e / (rho * l * l);
  EXPECT_NEAR(eigen[0], u, 1e-12 * u);
  EXPECT_NEAR(eigen[1], 3 * u, 1e-12 * u);
  EXPECT_NEAR(eigen[2], 2 * u, 1e-12 * u);
  EXPECT_NEAR(r, 2 / (l * l), 1e-15);
}

TEST_F(NbstTimeStep, PerSideEstimateReadsTheElementsDerivatives) {
  // A section of its own values (type 13): surface density 2, C1111 300,
  // C1122 30, C2222 150, C1212 60, so with the reduced density 1.5
  // k11 = 200, k22 = 100, k12 = 120. Right triangle with legs 1 along X
  // and Y: the sides give (k11 + k12 + k22)/8, k22 and k11; the increment is
  // sqrt(2/200) = 0.1.
  mat_dba::mater& m = tk::add_elastic1(1, YOUNG, POISS, RHO);
  mat_dba::section& sec = tk::lbst_section(m, 13, 1, 0.01);
  sec.rprop = rvec(20);
  sec.rprop = 0.0;
  sec.rprop(1) = 0.01;
  sec.rprop(5) = 2.0;
  sec.rprop(6) = 300.0;
  sec.rprop(7) = 30.0;
  sec.rprop(9) = 150.0;
  sec.rprop(11) = 60.0;
  sec.rprop(12) = sec.rprop(15) = sec.rprop(17) = 1.0;  // some bending stiffness
  ele13_set& s = prepared({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
  ctrl_db::aemsc = false;
  ctrl_db::rleng = 1.0;
  EXPECT_NEAR(increment(s), 0.1, 1e-14);
}

TEST_F(NbstTimeStep, ReferenceLengthAndEmptySets) {
  // Identical elements: the common shortest side, reported once.
  g13shell2();
  ele13_set& s = prepared(square, halves);
  ctrl_db::rleng = 0.0;
  testing::internal::CaptureStdout();
  increment(s);
  const std::string screen = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(ctrl_db::rleng, 1.0, 1e-12);
  const std::string line = "     Reference side length:  rleng =    1.0000E+03 mm\n";
  EXPECT_EQ(debug_file(), line);
  EXPECT_NE(screen.find(line), std::string::npos) << screen;
  // An empty set: the increment and an unknown reference length stay.
  ctrl_db::rleng = 0.0;
  double deltc = 0.5;
  delt13(0, nullptr, deltc, npo_db::coora);
  EXPECT_EQ(deltc, 0.5);
  EXPECT_EQ(ctrl_db::rleng, 0.0);
  EXPECT_EQ(debug_file(), line);
}

TEST_F(NbstTimeStep, LumpedMassAThirdAtEachVertex) {
  // Two halves of a unit square, area 1/2 each: node 1 and 3 in both.
  g13shell2();
  ele13_set& s = prepared(square, halves);
  npo_db::emass = rmat(4, 4);
  npo_db::emass = 0.0;
  double sumat = 1.0e-9;  // added to
  luma13(s.head.get(), npo_db::emass, sumat);
  const double m3 = 0.5 * RHO * THICK / 3;
  EXPECT_NEAR(sumat, 1.0e-9 + RHO * THICK, 1e-22);
  const int shares[4] = {2, 1, 2, 1};
  for (int n = 1; n <= 4; ++n) {
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(npo_db::emass(d, n), shares[n - 1] * m3, 1e-24) << n;
    EXPECT_EQ(npo_db::emass(4, n), 0.0);
  }
}
