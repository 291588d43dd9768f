// The patch fit and its evaluation at new Gauss points, and the transfer of
// Gauss-point values from an old mesh to a new one: polynomial fields
// reproduced, skipped patches, the mean of several patches against least
// squares fits worked out independently, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "input/fmt.h"
#include "mainp/ctrl_db.h"
#include "remesh/spr_constants.h"
#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_lib.h"
#include "remesh/spr_type_db.h"
#include "remesh/transf_g.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace sc = vosk::spr_constants;
namespace et = vosk::spr_elem_type_db;
namespace st = vosk::spr_type_db;

namespace {

const double gq = 1.0 / std::sqrt(3.0);

struct pmesh {
  imat nodes;
  rmat x;
  int nnode() const { return int(nodes.size(1)); }
  int nelem() const { return int(nodes.size(2)); }
  int npoin() const { return int(x.size(2)); }
};

// nx x ny cells over [0, w] x [0, h], inner nodes moved by up to jitter of a
// cell in each direction (fixed seed); cells as counter-clockwise
// quadrilaterals, or each split along a diagonal (alternating) into two
// counter-clockwise triangles.
pmesh pgrid(int nx, int ny, double w, double h, double jitter, unsigned seed, bool triangles) {
  pmesh m;
  m.x.allocate(2, (nx + 1) * (ny + 1));
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool inner = i > 0 && i < nx && j > 0 && j < ny;
      const double dx = inner ? u(gen) : 0.0, dy = inner ? u(gen) : 0.0;
      m.x(1, j * (nx + 1) + i + 1) = (i + dx) * w / nx;
      m.x(2, j * (nx + 1) + i + 1) = (j + dy) * h / ny;
    }
  m.nodes.allocate(triangles ? 3 : 4, triangles ? 2 * nx * ny : nx * ny);
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      if (!triangles) {
        ++e;
        m.nodes(1, e) = a, m.nodes(2, e) = b, m.nodes(3, e) = c, m.nodes(4, e) = d;
      } else if ((i + j) % 2 == 0) {
        ++e, m.nodes(1, e) = a, m.nodes(2, e) = b, m.nodes(3, e) = c;
        ++e, m.nodes(1, e) = a, m.nodes(2, e) = c, m.nodes(3, e) = d;
      } else {
        ++e, m.nodes(1, e) = a, m.nodes(2, e) = b, m.nodes(3, e) = d;
        ++e, m.nodes(1, e) = b, m.nodes(2, e) = c, m.nodes(3, e) = d;
      }
    }
  return m;
}

// The Gauss points of element e: the centroid of a triangle; for a
// quadrilateral the bilinear map at (-g,-g), (-g,g), (g,-g), (g,g).
std::vector<std::array<double, 2>> mesh_gauss_points(const pmesh& m, int e) {
  auto X = [&](int k, int j) { return m.x(j, m.nodes(k, e)); };
  if (m.nnode() == 3) return {{(X(1, 1) + X(2, 1) + X(3, 1)) / 3, (X(1, 2) + X(2, 2) + X(3, 2)) / 3}};
  std::vector<std::array<double, 2>> p;
  const double rs[4][2] = {{-gq, -gq}, {-gq, gq}, {gq, -gq}, {gq, gq}};
  const double cr[4] = {-1, 1, 1, -1}, cs[4] = {-1, -1, 1, 1};
  for (const auto& q : rs) {
    std::array<double, 2> v{0, 0};
    for (int k = 0; k < 4; ++k) {
      const double n = (1 + cr[k] * q[0]) * (1 + cs[k] * q[1]) / 4;
      v[0] += n * X(k + 1, 1);
      v[1] += n * X(k + 1, 2);
    }
    p.push_back(v);
  }
  return p;
}

using pfield = std::function<double(double, double)>;

// Old values from the fields at the old Gauss points, transferred to the new
// mesh; the screen of the transfer.
struct transfer_result {
  rmat sg_new;
  std::string screen;
  bool stopped = false;
};
transfer_result run_transfer(const pmesh& old_m, const pmesh& new_m, const std::vector<pfield>& f) {
  const int ngaus = old_m.nnode() == 3 ? 1 : 4, nvarg = int(f.size());
  ctrl_db::ndime = 2;
  ctrl_db::npoin = old_m.npoin();
  rarr3 sg_old(nvarg, ngaus, old_m.nelem());
  for (int e = 1; e <= old_m.nelem(); ++e) {
    const auto gp = mesh_gauss_points(old_m, e);
    for (int ig = 1; ig <= ngaus; ++ig)
      for (int iv = 1; iv <= nvarg; ++iv) sg_old(iv, ig, e) = f[iv - 1](gp[ig - 1][0], gp[ig - 1][1]);
  }
  transfer_result t;
  t.sg_new.allocate(nvarg, ngaus * new_m.nelem());
  const auto r = tk::catch_stop(
      [&] { transf_g(new_m.npoin(), new_m.x, old_m.x, old_m.nodes, sg_old, new_m.nodes, t.sg_new); });
  t.screen = r.screen;
  t.stopped = r.stopped;
  return t;
}

// Largest relative error of the transferred values against the fields at
// the new Gauss points.
double worst_error(const pmesh& new_m, const transfer_result& t, const std::vector<pfield>& f) {
  const int ngaus = new_m.nnode() == 3 ? 1 : 4;
  double worst = 0.0;
  for (int e = 1; e <= new_m.nelem(); ++e) {
    const auto gp = mesh_gauss_points(new_m, e);
    for (int ig = 1; ig <= ngaus; ++ig)
      for (int iv = 1; iv <= int(f.size()); ++iv) {
        const double want = f[iv - 1](gp[ig - 1][0], gp[ig - 1][1]);
        worst = std::max(worst, std::abs(t.sg_new(iv, (e - 1) * ngaus + ig) - want) / std::abs(want));
      }
  }
  return worst;
}

const std::vector<pfield> lin_fields = {[](double x, double y) { return 10 + 2 * x - 5 * y; },
                                   [](double x, double y) { return -20 + 3 * x + 4 * y; }};
const std::vector<pfield> quad_fields = {[](double x, double y) { return 20 + x * x - 3 * x * y + 2 * y * y; },
                                      [](double x, double y) { return -8 + 0.5 * x - y * y + 4 * x * y; }};

class SprTransfer : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  void SetUp() override {
    sc::scp_n_default = 6;
    sc::scp_shap_default = 2;
  }
};

}  // namespace

TEST_F(SprTransfer, PolynomialsInTheBasisAreReproduced) {
  struct repro_case {
    const char* name;
    bool triangles;
    int shape;
    const std::vector<pfield>* f;
  };
  const repro_case cases[] = {{"triangles, linear", true, 2, &lin_fields},
                              {"triangles, quadratic", true, 2, &quad_fields},
                              {"quadrilaterals (QUADRI), linear", false, 3, &lin_fields},
                              {"quadrilaterals (QUADRI), quadratic", false, 3, &quad_fields}};
  for (const auto& c : cases) {
    sc::scp_shap_default = c.shape;
    // An old and a new mesh of the same rectangle, both distorted.
    const pmesh old_m = pgrid(7, 6, 2.0, 1.5, 0.3, 11, c.triangles);
    const pmesh new_m = pgrid(6, 8, 2.0, 1.5, 0.25, 12, c.triangles);
    const auto t = run_transfer(old_m, new_m, *c.f);
    ASSERT_FALSE(t.stopped) << c.name << t.screen;
    EXPECT_LT(worst_error(new_m, t, *c.f), 1e-10) << c.name;
    // Corner patches of the triangles are too small and skipped; no point is
    // left without a fitted patch.
    EXPECT_EQ(t.screen.find("in no fitted patch"), std::string::npos) << c.name;
  }
}

TEST_F(SprTransfer, TwoQuadrilateralsSufficeForTheQuadraticBasis) {
  // Two distorted quadrilaterals: 8 equations for 6 unknowns; the new mesh
  // splits each into four, so its points are not the sampled ones.
  pmesh old_m;
  old_m.x.allocate(2, 6);
  const double xy[12] = {0, 0, 1.1, 0.1, 2, 0, 2.1, 1.3, 0.9, 1, 0, 0.8};
  for (int k = 0; k < 12; ++k) old_m.x.flat(k) = xy[k];
  old_m.nodes.allocate(4, 2);
  const int c[8] = {1, 2, 5, 6, 2, 3, 4, 5};
  for (int k = 0; k < 8; ++k) old_m.nodes.flat(k) = c[k];
  // New nodes: per old element its corners, edge midpoints and centre.
  pmesh new_m;
  new_m.x.allocate(2, 18);
  new_m.nodes.allocate(4, 8);
  int nn = 0, ne = 0;
  for (int e = 1; e <= 2; ++e) {
    double p[9][2];  // corners 0-3, mid-sides 4-7 (side k from corner k), centre 8
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 2; ++j) p[k][j] = old_m.x(j + 1, old_m.nodes(k + 1, e));
    for (int k = 0; k < 4; ++k)
      for (int j = 0; j < 2; ++j) p[4 + k][j] = (p[k][j] + p[(k + 1) % 4][j]) / 2;
    for (int j = 0; j < 2; ++j) p[8][j] = (p[0][j] + p[1][j] + p[2][j] + p[3][j]) / 4;
    const int base = nn;
    for (auto& q : p) {
      ++nn;
      new_m.x(1, nn) = q[0];
      new_m.x(2, nn) = q[1];
    }
    const int quads[4][4] = {{0, 4, 8, 7}, {4, 1, 5, 8}, {8, 5, 2, 6}, {7, 8, 6, 3}};
    for (const auto& q : quads) {
      ++ne;
      for (int k = 0; k < 4; ++k) new_m.nodes(k + 1, ne) = base + q[k] + 1;
    }
  }
  sc::scp_shap_default = 3;
  const auto t = run_transfer(old_m, new_m, lin_fields);
  ASSERT_FALSE(t.stopped) << t.screen;
  EXPECT_EQ(t.screen.find("skipped"), std::string::npos) << t.screen;
  EXPECT_LT(worst_error(new_m, t, lin_fields), 1e-10);
}

TEST_F(SprTransfer, PointsOfSkippedPatchesTakeTheirOldElementsValues) {
  // Five triangles around a centre node: every one neighbours the four
  // others, so each patch has 5 equations for 6 unknowns and is skipped. The
  // new mesh halves each old triangle from the centre.
  pmesh old_m, new_m;
  old_m.x.allocate(2, 6);
  new_m.x.allocate(2, 11);
  old_m.nodes.allocate(3, 5);
  new_m.nodes.allocate(3, 10);
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 5; ++k) {
    old_m.x(1, k + 2) = new_m.x(1, k + 2) = std::cos(2 * pi * k / 5);
    old_m.x(2, k + 2) = new_m.x(2, k + 2) = std::sin(2 * pi * k / 5);
  }
  for (int k = 0; k < 5; ++k) {
    const int a = k + 2, b = (k + 1) % 5 + 2, mid = 7 + k;
    old_m.nodes(1, k + 1) = 1, old_m.nodes(2, k + 1) = a, old_m.nodes(3, k + 1) = b;
    new_m.x(1, mid) = (old_m.x(1, a) + old_m.x(1, b)) / 2;
    new_m.x(2, mid) = (old_m.x(2, a) + old_m.x(2, b)) / 2;
    new_m.nodes(1, 2 * k + 1) = 1, new_m.nodes(2, 2 * k + 1) = a, new_m.nodes(3, 2 * k + 1) = mid;
    new_m.nodes(1, 2 * k + 2) = 1, new_m.nodes(2, 2 * k + 2) = mid, new_m.nodes(3, 2 * k + 2) = b;
  }
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 6;
  rarr3 sg_old(2, 1, 5);
  for (int e = 1; e <= 5; ++e) {
    sg_old(1, 1, e) = 10.0 * e;
    sg_old(2, 1, e) = -1.0 * e * e;
  }
  rmat sg_new(2, 10);
  const auto r = tk::catch_stop([&] { transf_g(11, new_m.x, old_m.x, old_m.nodes, sg_old, new_m.nodes, sg_new); });
  ASSERT_FALSE(r.stopped) << r.screen;
  std::string want;
  for (int ip = 1; ip <= 5; ++ip) want += fmt::ld("Warning: skipped patch ", ip, " with only ", 5, " equations") + "\n";
  want += fmt::ld("Warning: ", 10, " new Gauss points in no fitted patch take their old element's values") + "\n";
  EXPECT_EQ(r.screen, want);
  for (int e = 1; e <= 10; ++e) {
    const int old_e = (e + 1) / 2;
    EXPECT_EQ(sg_new(1, e), 10.0 * old_e) << e;
    EXPECT_EQ(sg_new(2, e), -1.0 * old_e * old_e) << e;
  }
}

namespace {

// Least squares fit of a + b x + c y to values at points (normal equations,
// Cramer's rule), evaluated at (px, py).
double ls_linear(const std::vector<std::array<double, 2>>& pts, const std::vector<double>& v, double px, double py) {
  double a[3][3] = {}, r[3] = {};
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const double row[3] = {1, pts[i][0], pts[i][1]};
    for (int p = 0; p < 3; ++p) {
      r[p] += row[p] * v[i];
      for (int q = 0; q < 3; ++q) a[p][q] += row[p] * row[q];
    }
  }
  auto det = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const double d = det(a);
  double c[3];
  for (int k = 0; k < 3; ++k) {
    double m[3][3];
    for (int p = 0; p < 3; ++p)
      for (int q = 0; q < 3; ++q) m[p][q] = q == k ? r[p] : a[p][q];
    c[k] = det(m) / d;
  }
  return c[0] + c[1] * px + c[2] * py;
}

}  // namespace

TEST_F(SprTransfer, APointTakesThePlainMeanOfThePatchesThatReachIt) {
  // Three unit squares in a row, linear basis (scp_n 3), hand-made
  // neighbour lists: patch 1 = {1, 2}, patch 2 = {2, 3, 3} (element 3 listed
  // twice), patch 3 = {3, 2}. Points in element 1 are reached by patch 1,
  // in element 2 by all three, in element 3 by patches 2 and 3 (patch 2 once,
  // with the warning).
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 8;
  et::set_elem_type_info(2);
  sc::scp_n_default = 3;
  sc::scp_shap_default = 3;
  sc::nelem = sc::n_patch = 3;
  sc::nvarg = 2;
  sc::neigh_l = 2;
  pmesh m = pgrid(3, 1, 3.0, 1.0, 0.0, 0, false);
  imat l_neigh(2, 3);
  l_neigh(1, 1) = 2;
  l_neigh(1, 2) = 3, l_neigh(2, 2) = 3;
  l_neigh(1, 3) = 2;
  rarr3 coogp(2, 4, 3), strsg(2, 4, 3);
  std::vector<std::array<double, 2>> gp[4];
  std::vector<double> val[4][2];
  for (int e = 1; e <= 3; ++e) {
    gp[e] = mesh_gauss_points(m, e);
    for (int iq = 1; iq <= 4; ++iq) {
      coogp(1, iq, e) = gp[e][iq - 1][0];
      coogp(2, iq, e) = gp[e][iq - 1][1];
      strsg(1, iq, e) = double((e * 4 + iq) * (e * 4 + iq) % 7);  // nothing lin_fields
      strsg(2, iq, e) = std::sin(double(e * iq));
      for (int iv = 0; iv < 2; ++iv) val[e][iv].push_back(strsg(iv + 1, iq, e));
    }
  }
  // New points (ne_new 2, four each) and the old elements that hold them;
  // one point in none.
  const double pts[8][2] = {{0.3, 0.4}, {1.5, 0.5}, {2.7, 0.2}, {1.2, 0.9},
                            {0.5, 0.5}, {2.2, 0.6}, {0.9, 0.1}, {1.9, 0.3}};
  const int owner[8] = {1, 2, 3, 2, 0, 3, 1, 2};
  rarr3 cgp_new(2, 4, 2);
  imat l_proj(4, 2);
  for (int k = 0; k < 8; ++k) {
    cgp_new(1, k % 4 + 1, k / 4 + 1) = pts[k][0];
    cgp_new(2, k % 4 + 1, k / 4 + 1) = pts[k][1];
    l_proj(k % 4 + 1, k / 4 + 1) = owner[k];
  }
  rmat sg_new(2, 8);
  const auto r = tk::catch_stop(
      [&] { spr_lib::calc_scp_ave_gp_fluxes(m.nodes, m.x, l_neigh, sg_new, strsg, coogp, cgp_new, l_proj, 2); });
  ASSERT_FALSE(r.stopped) << r.screen;
  // One warning for each of element 3's two points.
  std::string want;
  for (int k = 0; k < 2; ++k) want += fmt::ld("warning node_done should not be true") + "\n";
  EXPECT_EQ(r.screen, want);

  auto join = [&](std::initializer_list<int> els, int iv, std::vector<std::array<double, 2>>& p,
                  std::vector<double>& v) {
    for (int e : els) {
      p.insert(p.end(), gp[e].begin(), gp[e].end());
      v.insert(v.end(), val[e][iv].begin(), val[e][iv].end());
    }
  };
  for (int k = 0; k < 8; ++k)
    for (int iv = 0; iv < 2; ++iv) {
      std::vector<std::array<double, 2>> p1, p2, p3;
      std::vector<double> v1, v2, v3;
      join({1, 2}, iv, p1, v1);
      join({2, 3, 3}, iv, p2, v2);
      join({3, 2}, iv, p3, v3);
      const double f1 = ls_linear(p1, v1, pts[k][0], pts[k][1]);
      const double f2 = ls_linear(p2, v2, pts[k][0], pts[k][1]);
      const double f3 = ls_linear(p3, v3, pts[k][0], pts[k][1]);
      double want_v = 0.0;
      switch (owner[k]) {
        case 1: want_v = f1; break;
        case 2: want_v = (f1 + f2 + f3) / 3; break;
        case 3: want_v = (f2 + f3) / 2; break;
        default: want_v = 0.0;
      }
      EXPECT_NEAR(sg_new(iv + 1, k + 1), want_v, 1e-12) << "point " << k + 1 << " variable " << iv + 1;
    }
  EXPECT_FALSE(st::patch_alloc_status);
}

TEST_F(SprTransfer, InvertedPointListsAreAscendingPerOldElement) {
  imat l_proj(2, 4);
  const int lp[8] = {3, 1, 0, 3, 1, 1, 3, 0};  // points 1..8
  for (int k = 0; k < 8; ++k) l_proj.flat(k) = lp[k];
  spr_lib::gp_index at;
  spr_lib::invert_l_proj(l_proj, 2, 4, 3, at);
  auto list = [&](int e) {
    std::vector<int> v;
    for (int k = at.first(e); k < at.first(e + 1); ++k) v.push_back(at.pts(k));
    return v;
  };
  EXPECT_EQ(list(1), (std::vector<int>{2, 5, 6}));
  EXPECT_EQ(list(2), std::vector<int>{});
  EXPECT_EQ(list(3), (std::vector<int>{1, 4, 7}));
}

TEST_F(SprTransfer, NodalEvaluationGivesEachNodeOneValuePerPatch) {
  // Two unit squares; a lin_fields fit set by hand: with box coordinates (r, s)
  // and the three-node basis 1 - r - s, r, s, coefficients (1, 2, 3) give
  // 1 + r + 2 s.
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 6;
  et::set_elem_type_info(2);
  const pmesh m = pgrid(2, 1, 2.0, 1.0, 0.0, 0, false);
  st::scp_n = 3;
  st::scp_shap = 3;
  st::allocate_patch_arrays(8, 1);
  st::patch_fit(1, 1) = 1, st::patch_fit(2, 1) = 2, st::patch_fit(3, 1) = 3;
  const double lo[2] = {-0.5, -0.5}, hi[2] = {2.5, 1.5};
  const int members[2] = {1, 2};
  rmat avg(1, 6);
  ivec counts(6);
  lvec done(6);
  spr_lib::eval_scp_fit_at_patch_nodes(1, m.nodes, m.x, 2, members, lo, hi, st::patch_fit, avg, counts, done);
  for (int n = 1; n <= 6; ++n) {
    const double r = (2 * m.x(1, n) - 2.0) / 3.0, s = (2 * m.x(2, n) - 1.0) / 2.0;
    EXPECT_NEAR(avg(1, n), 1 + r + 2 * s, 1e-14) << n;
    EXPECT_EQ(counts(n), 1) << n;
    EXPECT_FALSE(done(n)) << n;
  }
  const auto r = tk::catch_stop([&] {
    spr_lib::eval_pt_flux_in_scp_patch(7, m.x.data(), lo, hi, st::patch_fit, avg, counts, done, 6);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.message, "eval_pt_flux_in_scp_patch: np_sys > max_np");
}

// A set of one old element has no patch to fit: every new point takes the
// element's own values (the mean of its points), whichever points the new
// mesh has.
TEST_F(SprTransfer, AOneElementSetGivesEveryNewPointItsOwnValues) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangle" : "quadrilateral");
    tk::card_deck fresh("");
    ctrl_db::ndime = 2;
    const pmesh m = pgrid(1, 1, 1, 1, 0, 0, triangles);
    pmesh one;
    one.x = m.x;
    const int nn = triangles ? 3 : 4, ng = triangles ? 1 : 4;
    one.nodes.allocate(nn, 1);
    for (int k = 1; k <= nn; ++k) one.nodes(k, 1) = m.nodes(k, 1);
    ctrl_db::npoin = 4;
    rarr3 sg_old(2, ng, 1);
    for (int g = 1; g <= ng; ++g) sg_old(1, g, 1) = 3.5 + (triangles ? 0.0 : g - 2.5), sg_old(2, g, 1) = -1.25;
    rmat sg_new(2, ng);
    const auto r = tk::catch_stop([&] { transf_g(4, one.x, one.x, one.nodes, sg_old, one.nodes, sg_new); });
    ASSERT_FALSE(r.stopped) << r.message;
    for (int p = 1; p <= ng; ++p) {
      EXPECT_DOUBLE_EQ(sg_new(1, p), 3.5) << p;
      EXPECT_DOUBLE_EQ(sg_new(2, p), -1.25) << p;
    }
  }
}

TEST_F(SprTransfer, StopsWithTheirTexts) {
  struct stop_case {
    const char* name;
    std::function<void()> call;
    std::string message;
    std::string screen;
  };
  const std::vector<stop_case> cases = {
      {"six-node elements",
       [] {
         ctrl_db::ndime = 2;
         ctrl_db::npoin = 6;
         imat l_old(6, 1);
         rmat x(2, 6);
         rarr3 sg_old(1, 1, 1);
         rmat sg_new(1, 1);
         transf_g(6, x, x, l_old, sg_old, l_old, sg_new);
       },
       "Transfer of data: wrong nnode value", ""},
      {"point number",
       [] {
         ctrl_db::ndime = 2;
         et::set_elem_type_info(1);
         rmat avg(1, 3);
         ivec counts(3);
         lvec done(3);
         const double x[8] = {}, lo[2] = {0, 0}, hi[2] = {1, 1};
         spr_lib::eval_gp_flux_in_scp_patch(4, x, lo, hi, st::patch_fit, avg, counts, done, 3, 1);
       },
       "eval_pt_flux_in_scp_patch: np_sys > ne_new", ""},
      {"old element out of range",
       [] {
         imat l_proj(1, 2);
         l_proj(1, 2) = 4;
         spr_lib::gp_index at;
         spr_lib::invert_l_proj(l_proj, 1, 2, 3, at);
       },
       "old element out of range, invert_l_proj", ""},
  };
  for (const auto& c : cases) {
    tk::card_deck fresh("");  // a stop closes the run log: a fresh one each
    const auto r = tk::catch_stop(c.call);
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.screen.find(c.screen), std::string::npos) << c.name << ": " << r.screen;
  }
}

TEST_F(SprTransfer, ASecondTransferSetsTheSettingsFromItsOwnArrays) {
  // Triangles first (3 x 2 cells, 12 triangles, two values), then four
  // quadrilaterals round one inner node (three values): the shared settings
  // follow each call.
  const pmesh tri = pgrid(3, 2, 3.0, 2.0, 0.0, 0, true);
  auto t = run_transfer(tri, tri, lin_fields);
  ASSERT_FALSE(t.stopped);
  // The largest neighbour count, 10, is that of the triangles with both
  // inner nodes (counted by hand from the alternating split).
  EXPECT_EQ(et::nnode, 3);
  EXPECT_EQ(sc::nelem, 12);
  EXPECT_EQ(sc::n_patch, 12);
  EXPECT_EQ(sc::nvarg, 2);
  EXPECT_EQ(sc::neigh_l, 10);

  sc::scp_shap_default = 3;
  const pmesh quad = pgrid(2, 2, 2.0, 1.0, 0.2, 5, false);
  std::vector<pfield> three = lin_fields;
  three.push_back([](double x, double y) { return 1 + x + y; });
  t = run_transfer(quad, quad, three);
  ASSERT_FALSE(t.stopped);
  EXPECT_EQ(et::nnode, 4);
  EXPECT_EQ(sc::nelem, 4);
  EXPECT_EQ(sc::n_patch, 4);
  EXPECT_EQ(sc::nvarg, 3);
  EXPECT_EQ(sc::neigh_l, 3);
  EXPECT_LT(worst_error(quad, t, three), 1e-10);
}
