// The transfer of the Gauss-point state of the plane triangles over a
// remeshing: nodal averages and transfer vectors worked out by hand, the
// state rebuilt from a vector (stretches against a series matrix
// exponential), a uniform state carried unchanged through smoothing and
// rebuilding on the same mesh, and the labels of a zone remeshing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "mainp/surf_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "tr2d/ele20_db.h"
#include "tr2d/ele20_remesh.h"
#include "tr2d/elem20.h"
#include "ttr2d/ele19_db.h"
#include "ttr2d/ele19_remesh.h"

using namespace vosk;
namespace tk = vosk::testkit;
using ele20_db::ele20;

namespace {

// E 100, nu 0.25: G 40, K 200/3.
constexpr double tx_g = 40.0, tx_k = 200.0 / 3.0;

void tx_section(int secno, mat_dba::mater& m) {
  auto s = mat_dba::ini_sect();
  s->secno = secno;
  s->secty = 0;
  s->mabas = m.matno;
  s->mtbas = &m;
  s->rprop = rvec(1);
  s->rprop(1) = 1.0;
  tk::add_section(std::move(s));
}

// Sections 1: type-1 von Mises, 2: elastic type 1, 3: type 1 with another
// yield function (code 3), 4: type-4 von Mises (TTR2D).
void tx_materials() {
  tx_section(1, tk::add_plastic1(1, 100.0, 0.25));
  tx_section(2, tk::add_elastic1(2, 100.0, 0.25));
  tx_section(3, tk::add_plastic1(3, 100.0, 0.25, {}, {{3, 3}}));
  tx_section(4, tk::add_material(4, 4, {{3, 2}}, {100.0, 0.25, tx_g, tx_k, 1.0, 0, 0, 0, 0, 0}, {0.0}));
}

ele20 tx_elem(std::array<int, 3> v, int matno, double area, std::array<double, 4> stint, int nvare) {
  ele20 e;
  e.matno = matno;
  for (int k = 0; k < 3; ++k) e.lnods[std::size_t(k)] = v[std::size_t(k)];
  e.area1 = area;
  e.stint = stint;
  if (nvare > 0) {
    e.gausv = rvec(nvare);
    e.gausv.fill(0.0);
  }
  return e;
}

// exp of the symmetric 2 x 2 matrix ((a, c), (c, b)) by its series.
std::array<double, 3> tx_exp2(double a, double b, double c) {
  std::array<double, 4> term{1, 0, 0, 1}, sum{1, 0, 0, 1};
  for (int n = 1; n < 60; ++n) {
    const std::array<double, 4> t = term;  // (11, 12, 21, 22)
    term = {(t[0] * a + t[1] * c) / n, (t[0] * c + t[1] * b) / n, (t[2] * a + t[3] * c) / n,
            (t[2] * c + t[3] * b) / n};
    for (int k = 0; k < 4; ++k) sum[std::size_t(k)] += term[std::size_t(k)];
  }
  return {sum[0], sum[1], sum[3]};
}

// The stretches (11, 12, 21, 22, 33) whose logarithm is the elastic strain of
// the stress s: deviator over 2G, mean over 3K.
std::array<double, 5> tx_stretches(const std::array<double, 4>& s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0, v = p / (3.0 * tx_k);
  const std::array<double, 3> u = tx_exp2((s[0] - p) / (2 * tx_g) + v, (s[1] - p) / (2 * tx_g) + v, s[2] / (2 * tx_g));
  return {u[0], u[1], u[1], u[2], std::exp((s[3] - p) / (2 * tx_g) + v)};
}

// The new mesh of one remeshing: its connectivity (new node numbers) and one
// transferred vector per element.
void tx_new_mesh(const std::vector<std::array<int, 3>>& l, const std::vector<std::vector<double>>& y, int maxnn) {
  meshmo_db::ne_new = int(l.size());
  meshmo_db::l_new = imat(3, int(l.size()));
  for (std::size_t e = 0; e < l.size(); ++e)
    for (int k = 0; k < 3; ++k) meshmo_db::l_new(k + 1, int(e) + 1) = l[e][std::size_t(k)];
  const int nvar = y.empty() ? 7 : int(y[0].size());
  meshmo_db::sg_new = rmat(nvar, int(l.size()));
  for (std::size_t e = 0; e < y.size(); ++e)
    for (int k = 0; k < nvar; ++k) meshmo_db::sg_new(k + 1, int(e) + 1) = y[e][std::size_t(k)];
  meshmo_db::maxnn = maxnn;
}

}  // namespace

// SMOOTH: a node between elements of areas 1 and 3 whose mean stresses are
// 10 and 20 gets (10 + 20/3) / (1 + 1/3) = 12.5; the corners of one element
// only keep its value; an elastic element adds neither value nor weight (its
// own node gets a zero column), nor does a node used by no element. Seven
// rows in the total form, six in the Eulerian one.
TEST(Tr2dTransfer, NodalAveragesByHand) {
  tk::card_deck deck("");
  tx_materials();
  const std::vector<ele20> v = {tx_elem({1, 2, 3}, 1, 1.0, {10, 10, 0, 10}, 6), tx_elem({3, 2, 4}, 1, 3.0, {20, 20, 0, 20}, 6),
                                tx_elem({1, 3, 6}, 2, 5.0, {70, 70, 0, 70}, 0)};
  ele20_db::smth20(6, v, false);
  const rmat& s = meshmo_db::strnd;
  ASSERT_EQ(s.size(1), 7);
  const double mean[6] = {10, 12.5, 12.5, 20, 0, 0};
  for (int n = 1; n <= 6; ++n) {
    EXPECT_NEAR(s(5, n), mean[n - 1], 1e-12) << n;
    for (int r : {1, 2, 3, 4, 6, 7}) EXPECT_NEAR(s(r, n), 0.0, 1e-12) << n;
  }
  ele20_db::smth20(6, v, true);
  EXPECT_EQ(meshmo_db::strnd.size(1), 6);
  ele20_db::getelv20(v, true);
  EXPECT_EQ(meshmo_db::sg_old.size(1), 7);
  // the closed-form inverse of the consistent mass matrix: M^-1 M = I
  double minv[9];
  ele20_db::smom20(2.0, minv);
  const double mm[9] = {2.0 / 6, 2.0 / 12, 2.0 / 12, 2.0 / 12, 2.0 / 6, 2.0 / 12, 2.0 / 12, 2.0 / 12, 2.0 / 6};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double p = 0.0;
      for (int k = 0; k < 3; ++k) p += minv[3 * k + i] * mm[3 * j + k];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-14);
    }
}

// INTVAR of stresses (100, 40, 30, 10) with g6 = 0.02 gives (50, -10, 30, -40,
// 50, 90, 0.02), 90 = sqrt(1.5 (2500 + 100 + 1600) + 2 900); an elastic element
// a zero column. REALLO of that vector gives the stresses back, gausv(6)
// 0.02 and the stretches of the elastic strain; halving slot 6 halves the
// deviator; a negative slot 7 leaves gausv(6) (von Mises) or gausv(5) (other
// yield functions) at 0; an elastic set gets no state.
TEST(Tr2dTransfer, VectorAndRebuildByHand) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {0, 1}}, 2);
  tx_materials();
  std::vector<ele20> v = {tx_elem({1, 2, 3}, 1, 0.5, {100, 40, 30, 10}, 6), tx_elem({1, 2, 3}, 2, 0.5, {1, 2, 3, 4}, 0)};
  v[0].gausv(6) = 0.02;
  ele20_db::getelv20(v, false);
  const double expected[7] = {50, -10, 30, -40, 50, 90, 0.02};
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NEAR(meshmo_db::sg_old(k, 1, 1), expected[k - 1], 1e-12) << k;
    EXPECT_EQ(meshmo_db::sg_old(k, 1, 2), 0.0) << k;
  }

  struct c {
    int matno;
    std::vector<double> y;
    std::array<double, 4> stint;
    int zero_slot;  // gausv slot that must be 0, 0 none
  };
  const std::vector<c> cases = {
      {1, {50, -10, 30, -40, 50, 90, 0.02}, {100, 40, 30, 10}, 0},
      {1, {50, -10, 30, -40, 50, 45, -1.0}, {75, 45, 15, 30}, 6},
      {3, {50, -10, 30, -40, 50, 45, -1.0}, {75, 45, 15, 30}, 5},
      {2, {50, -10, 30, -40, 50, 45, 1.0}, {0, 0, 0, 0}, 0},
  };
  for (const c& k : cases) {
    std::vector<ele20> set = {tx_elem({1, 2, 3}, k.matno, 0.5, {}, 0)};
    tx_new_mesh({{1, 2, 3}}, {k.y}, 0);
    ele20_db::real20(set, 0, false);
    ASSERT_EQ(set.size(), 1u);
    const ele20& e = set[0];
    EXPECT_EQ(e.numel, 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(e.stint[std::size_t(i)], k.stint[std::size_t(i)], 1e-12) << k.matno;
    if (k.matno == 2) {
      EXPECT_FALSE(e.gausv.allocated());
      continue;
    }
    ASSERT_TRUE(e.gausv.allocated());
    if (k.zero_slot) {
      EXPECT_EQ(e.gausv(k.zero_slot), 0.0) << k.matno;
    }
    if (k.matno == 1 && k.zero_slot == 0) {
      EXPECT_NEAR(e.gausv(6), 0.02, 1e-15);
      const std::array<double, 5> u = tx_stretches(k.stint);
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(e.gausv(i + 1), u[std::size_t(i)], 1e-12) << i;
    }
  }
}

// A uniform state smoothed to the nodes, interpolated at the centres of the
// same mesh and rebuilt gives the same stresses and internal variables (total
// form, the stretches consistent with the stresses) and the same metric
// (Eulerian form, six-row averages) to 1e-12.
TEST(Tr2dTransfer, UniformStateSurvivesTheRoundTrip) {
  for (const bool eulrf : {false, true}) {
    tk::card_deck deck("");
    std::vector<tk::point2> pts;
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 3; ++i) pts.push_back({i * 1.3, j + 0.2 * i});
    tk::quad4_nodes(pts, 2);
    tx_materials();
    const std::array<double, 4> sig = {100, 40, 30, 10};
    const std::array<double, 5> u = tx_stretches(sig);
    const double metric[6] = {1.01, 0.98, 0.005, 1.02, 0.0, 0.3};
    std::vector<ele20> v;
    std::vector<std::array<int, 3>> conn;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) {
        const int a = j * 4 + i + 1, b = a + 1, c = a + 5, d = a + 4;
        for (const std::array<int, 3>& t : {std::array<int, 3>{a, b, c}, std::array<int, 3>{a, c, d}}) {
          ele20 e = tx_elem(t, 1, 0.5 + 0.1 * double(conn.size()), sig, 6);
          for (int k = 0; k < 6; ++k) e.gausv(k + 1) = eulrf ? metric[k] : (k < 5 ? u[std::size_t(k)] : 0.02);
          v.push_back(e);
          conn.push_back(t);
        }
      }
    const std::vector<ele20> before = v;
    ele20_db::smth20(ctrl_db::npoin, v, eulrf);
    const rmat& s = meshmo_db::strnd;
    std::vector<std::vector<double>> y;
    for (const auto& t : conn) {
      std::vector<double> col(std::size_t(s.size(1)), 0.0);
      for (int r = 1; r <= s.size(1); ++r) col[std::size_t(r - 1)] = (s(r, t[0]) + s(r, t[1]) + s(r, t[2])) / 3.0;
      y.push_back(col);
    }
    tx_new_mesh(conn, y, 0);
    ele20_db::real20(v, 0, eulrf);
    ASSERT_EQ(v.size(), before.size());
    for (std::size_t e = 0; e < v.size(); ++e) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(v[e].lnods[std::size_t(k)], conn[e][std::size_t(k)]);
      for (int k = 1; k <= 6; ++k) {
        if (!eulrf || k != 5) {
          EXPECT_NEAR(v[e].gausv(k), before[e].gausv(k), 1e-12) << eulrf << " " << k;
        }
      }
      if (!eulrf) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[e].stint[std::size_t(k)], sig[std::size_t(k)], 1e-10) << k;
      }
    }
  }
}

// The first step on a new mesh starts from the state it was handed. A 2 x 1
// block (an inner node off centre, diagonals both ways) takes the vector of
// a uniform stress (s11, s22, s12, s33) = (-0.3, -0.8, 0.15, -0.5) times f
// with the plastic strain ep, in the total form, and goes through the tasks
// a remeshing runs (REALLO, UPDLON, NEW, GAUSSC) to its first force call on
// the unmoved nodes: every element computes that stress again, elastic
// (f 1, ep 0.02: the von Mises stress 0.507 below the yield stress 1.2) or
// on the yield surface (f 4, the yield stress 1 + 10 ep equal to the von
// Mises stress 2.030; the vector's sixth slot, its equivalent value with
// the factor 2 on the shear, is 1.939). The forces are those of the stress
// on the new geometry: they sum to zero and their moments sum_n x_j f_i =
// s_ij A over the block's area A = 2 give -0.6, -1.6 and 0.3 times f.
TEST(Tr2dTransfer, FirstStepOnTheNewMeshGivesTheTransferredStress) {
  for (const double f : {1.0, 4.0}) {
    tk::card_deck deck("");
    tk::quad4_nodes({{0, 0}, {1, 0}, {2, 0}, {0, 0.5}, {1.1, 0.55}, {2, 0.5}, {0, 1}, {1, 1}, {2, 1}}, 2);
    npo_db::oldlb = npo_db::label;
    mat_dba::mater& m = tk::add_plastic1(1, 100.0, 0.25, {{1, 1.0}, {2, 10.0}, {3, 0.0}, {4, 0.0}, {5, 1e9}});
    tx_section(1, m);
    const std::array<double, 4> sig = {-0.3 * f, -0.8 * f, 0.15 * f, -0.5 * f};
    const double p = (sig[0] + sig[1] + sig[3]) / 3.0;
    const double d[4] = {sig[0] - p, sig[1] - p, sig[2], sig[3] - p};
    const double eq = std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 2.0 * d[2] * d[2]);
    const double vm = std::sqrt(1.5 * (d[0] * d[0] + d[1] * d[1] + d[3] * d[3]) + 3.0 * d[2] * d[2]);
    const double ep = f == 1.0 ? 0.02 : (vm - 1.0) / 10.0;
    auto s = std::make_unique<ele20_db::ele20_set>();
    s->sname = "N";
    s->elems.push_back(tx_elem({1, 2, 5}, 1, 0.5, {}, 6));
    s->nelem = 1;
    ele20_db::head = std::move(s);
    ele20_db::tail = ele20_db::head.get();
    const std::vector<std::array<int, 3>> conn = {{1, 2, 5}, {1, 5, 4}, {2, 6, 5}, {2, 3, 6},
                                                  {4, 5, 8}, {4, 8, 7}, {5, 9, 8}, {5, 6, 9}};
    tx_new_mesh(conn, std::vector<std::vector<double>>(conn.size(), {d[0], d[1], d[2], d[3], p, eq, ep}), 0);
    bool found = false;
    elem20(etask::REALLO, ivec(30), "N", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
    ASSERT_TRUE(found);
    double ttime = 0.0;
    int istop = 0;
    for (const etask t : {etask::UPDLON, etask::NEW, etask::GAUSSC, etask::RESVPL})
      elem20(t, ivec(30), "", nullptr, &ttime, &istop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(istop, 0);
    const ele20_db::ele20_set& n = *ele20_db::head;
    ASSERT_EQ(n.nelem, 8);
    for (const ele20& e : n.elems) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(e.stint[std::size_t(k)], sig[std::size_t(k)], 1e-12) << f << " " << k;
      EXPECT_NEAR(e.gausv(6), ep, 1e-15);
    }
    EXPECT_NE(n.elems[1].lnods[3], 0);  // the patches reach across the inner sides
    const rmat& r = npo_db::resid;
    const rmat& x = npo_db::coord;
    double sum[2] = {}, mom[2][2] = {};
    for (int k = 1; k <= 9; ++k)
      for (int i = 0; i < 2; ++i) {
        sum[i] += r(i + 1, k);
        for (int j = 0; j < 2; ++j) mom[i][j] += x(j + 1, k) * r(i + 1, k);
      }
    EXPECT_NEAR(sum[0], 0.0, 1e-13);
    EXPECT_NEAR(sum[1], 0.0, 1e-13);
    EXPECT_NEAR(mom[0][0], -0.6 * f, 1e-12);
    EXPECT_NEAR(mom[1][1], -1.6 * f, 1e-12);
    EXPECT_NEAR(mom[0][1], 0.3 * f, 1e-12);
    EXPECT_NEAR(mom[1][0], 0.3 * f, 1e-12);
  }
}

// Zone remeshing: the marked elements go, the kept ones keep their labels
// with their vertices turned into node labels and no outer nodes, the new
// ones are labelled from the next multiple of 1000 above the largest kept
// label plus 1 (2001 after 1234, 3001 after 2000, 1001 when none is kept);
// a new node listed in nodlb with the existing label 57 (the largest of its
// entries) makes every corner on it 57, a non-positive entry keeps the new
// label. Through the dispatcher the set then holds labels, a zero side
// table and no geometry. A whole-set remeshing labels 1, 2, ...
TEST(Tr2dTransfer, ZoneLabelsAndNodeIdentification) {
  struct c {
    std::vector<int> kept;
    int first;
  };
  for (const c& k : {c{{1234, 5}, 2001}, c{{2000}, 3001}, c{{}, 1001}}) {
    tk::card_deck deck("");
    tk::quad4_nodes({100, 200, 300, 400}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2);
    npo_db::oldlb = npo_db::label;
    tx_materials();
    auto s = std::make_unique<ele20_db::ele20_set>();
    s->sname = "Z";
    ele20 gone = tx_elem({1, 2, 4}, 2, 0.5, {}, 0);
    gone.numel = 99999;
    gone.repla = true;
    s->elems.push_back(gone);
    for (int label : k.kept) {
      ele20 e = tx_elem({1, 4, 3}, 2, 0.5, {}, 0);
      e.numel = label;
      e.lnods[3] = 2;
      s->elems.push_back(e);
    }
    s->nelem = int(s->elems.size());
    s->gauss = s->lside = true;
    ele20_db::head = std::move(s);
    ele20_db::tail = ele20_db::head.get();
    meshmo_db::r_elm_zone = true;
    tx_new_mesh({{1, 2, 3}, {3, 2, 1}}, {}, 5000);
    meshmo_db::nodlb = imat(2, 3);
    const int cols[3][2] = {{5001, 12}, {5001, 57}, {5003, -4}};
    for (int j = 0; j < 3; ++j)
      for (int r = 0; r < 2; ++r) meshmo_db::nodlb(r + 1, j + 1) = cols[j][r];
    bool found = false;
    elem20(etask::REALLO, ivec(30), "Z", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
    EXPECT_TRUE(found);
    const ele20_db::ele20_set& z = *ele20_db::head;
    ASSERT_EQ(z.nelem, int(k.kept.size()) + 2);
    ASSERT_EQ(int(z.elems.size()), z.nelem);
    for (std::size_t i = 0; i < k.kept.size(); ++i) {
      EXPECT_EQ(z.elems[i].numel, k.kept[i]);
      EXPECT_EQ(z.elems[i].lnods, (std::array<int, 6>{100, 400, 300, 0, 0, 0}));
    }
    const ele20& n1 = z.elems[k.kept.size()];
    const ele20& n2 = z.elems[k.kept.size() + 1];
    EXPECT_EQ(n1.numel, k.first);
    EXPECT_EQ(n2.numel, k.first + 1);
    EXPECT_EQ(n1.lnods, (std::array<int, 6>{57, 5002, 5003, 0, 0, 0}));
    EXPECT_EQ(n2.lnods, (std::array<int, 6>{5003, 5002, 57, 0, 0, 0}));
    EXPECT_EQ(n1.beta, (std::array<double, 3>{1, 1, 1}));
    EXPECT_FALSE(n1.repla);
    EXPECT_TRUE(z.origl);
    EXPECT_FALSE(z.gauss);
    EXPECT_FALSE(z.lside);
    EXPECT_EQ(z.plstr, -1);
    ASSERT_EQ(z.eside.size(2), z.nelem);
    for (int e = 1; e <= z.nelem; ++e)
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(z.eside(i, e), 0);
  }
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {0, 1}}, 2);
  tx_materials();
  std::vector<ele20> all = {tx_elem({1, 2, 3}, 2, 0.5, {}, 0), tx_elem({1, 2, 3}, 2, 0.5, {}, 0)};
  all[1].numel = 777;
  tx_new_mesh({{1, 2, 3}, {2, 3, 4}, {4, 3, 5}}, {}, 1000);
  ele20_db::real20(all, 1, false);
  ASSERT_EQ(all.size(), 3u);
  for (int e = 0; e < 3; ++e) EXPECT_EQ(all[std::size_t(e)].numel, e + 1);
  EXPECT_EQ(all[2].lnods[0], 1004);
  const std::vector<std::string> lis = deck.listing();
  ASSERT_FALSE(lis.empty());
  EXPECT_EQ(lis.back(), "      Element   Property      Node Numbers");
}

// TTR2D: the Eulerian rebuild takes the metric back (gausv(5) stays 0) and
// forms the stresses G y1 + I, ..., here with I = K/2 (3 - 3) = 0; every new
// element gets its plastic strain increments.
TEST(Tr2dTransfer, TtrRebuildEulerian) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {0, 1}}, 2);
  tx_materials();
  std::vector<ele19_db::ele19> v(1);
  v[0].matno = 4;
  v[0].lnods = {1, 2, 3, 0, 0, 0};
  tx_new_mesh({{1, 2, 3}}, {{0.01, -0.02, 0.005, 0.01, 1.0, 0.3}}, 0);
  ele19_db::real19(v, 0, true);
  ASSERT_EQ(v.size(), 1u);
  const ele19_db::ele19& e = v[0];
  ASSERT_TRUE(e.gausv.allocated());
  ASSERT_EQ(e.gausv.size(1), 6);
  const double g[6] = {1.01, 0.98, 0.005, 1.01, 0.0, 0.3};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(e.gausv(k + 1), g[k], 1e-15) << k;
  const double st[4] = {0.4, -0.8, 0.2, 0.4};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(e.stint[std::size_t(k)], st[k], 1e-13) << k;
  ASSERT_TRUE(e.strpl.allocated());
  EXPECT_EQ(e.strpl.size(1), 5);
}

// The dispatcher runs each remeshing task on the set named, the first of
// that name only: a boundary of three segments, three nodes, the nodal
// averages, the Gauss-point values and a triggering distortion check of the
// set "D", while the set "E" before it is left alone.
TEST(Tr2dTransfer, DispatcherServesTheNamedSet) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2);
  tx_materials();
  auto e = std::make_unique<ele20_db::ele20_set>();
  e->sname = "E";
  e->elems = {tx_elem({2, 4, 3}, 1, 0.5, {1, 1, 0, 1}, 6)};
  e->nelem = 1;
  e->eside = imat(3, 1);
  auto d = std::make_unique<ele20_db::ele20_set>();
  d->sname = "D";
  d->elems = {tx_elem({1, 2, 3}, 1, 0.5, {100, 40, 30, 10}, 6)};
  d->elems[0].beta = {1.0, 1.0, 10.0};
  d->nelem = 1;
  d->eside = imat(3, 1);
  ele20_db::ele20_set* dp = d.get();
  e->next = std::move(d);
  ele20_db::head = std::move(e);
  ele20_db::tail = dp;
  meshmo_db::r_crit = 1;
  meshmo_db::r_l_dist = 0.6;
  meshmo_db::r_b_dist = 0.8;
  surf_db::surfa = surf_db::new_srf();
  auto run = [](etask t) {
    bool found = false;
    elem20(t, ivec(30), "D", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
    EXPECT_TRUE(found) << elemnt_word(t);
  };
  run(etask::BOUNDA);
  EXPECT_EQ(surf_db::surfa->nelem, 3);
  EXPECT_EQ(surf_db::surfa->head->nodes(1), 2);
  run(etask::SURFAC);
  EXPECT_EQ(surf_db::surfa->nelem, 3);
  run(etask::NODSET);
  ASSERT_EQ(meshmo_db::numpo, 3);
  EXPECT_EQ(meshmo_db::nodset(3), 3);
  run(etask::SMOOTH);
  EXPECT_NEAR(meshmo_db::strnd(5, 1), 50.0, 1e-12);
  EXPECT_EQ(meshmo_db::strnd(5, 4), 0.0);
  run(etask::INTVAR);
  ASSERT_EQ(meshmo_db::sg_old.size(3), 1);
  EXPECT_NEAR(meshmo_db::sg_old(6, 1, 1), 90.0, 1e-12);
  meshmo_db::r_z_actv = false;
  run(etask::ELMDIS);
  EXPECT_TRUE(meshmo_db::r_z_actv);
  EXPECT_TRUE(dp->elems[0].repla);
  EXPECT_FALSE(ele20_db::head->elems[0].repla);
  // a name no set has: nothing answers
  bool found = false;
  elem20(etask::NODSET, ivec(30), "X", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &found, nullptr);
  EXPECT_FALSE(found);
}

// TTR2D: only its von Mises type-4 material yields a vector, in the Eulerian
// form from the metric (mean 1, deviator (0.01, -0.02, 0.005, 0.01), slot 6
// g6); INTVAR gives slot 7 = 0 there, and a column of zeros for any other
// material.
TEST(Tr2dTransfer, TtrVectorsFromTheMetric) {
  tk::card_deck deck("");
  tk::quad4_nodes({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2);
  tx_materials();
  std::vector<ele19_db::ele19> v(2);
  v[0].matno = 4;
  v[0].lnods = {1, 2, 3, 0, 0, 0};
  v[0].area1 = 0.5;
  v[0].gausv = rvec(6);
  const double g[6] = {1.01, 0.98, 0.005, 1.01, 0.7, 0.3};
  for (int k = 0; k < 6; ++k) v[0].gausv(k + 1) = g[k];
  v[1].matno = 1;
  v[1].lnods = {2, 4, 3, 0, 0, 0};
  v[1].area1 = 0.5;
  v[1].stint = {100, 40, 30, 10};
  v[1].gausv = rvec(6);
  ele19_db::smth19(4, v, true);
  const double y[6] = {0.01, -0.02, 0.005, 0.01, 1.0, 0.3};
  ASSERT_EQ(meshmo_db::strnd.size(1), 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(meshmo_db::strnd(k + 1, 1), y[k], 1e-14) << k;
    EXPECT_NEAR(meshmo_db::strnd(k + 1, 2), y[k], 1e-14) << k;  // the other element adds nothing
    EXPECT_EQ(meshmo_db::strnd(k + 1, 4), 0.0) << k;
  }
  ele19_db::getv19(v, true);
  EXPECT_EQ(meshmo_db::sg_old(7, 1, 1), 0.0);
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(meshmo_db::sg_old(k, 1, 2), 0.0) << k;
}
