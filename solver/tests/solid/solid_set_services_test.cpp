// SOLID set services against values worked out by hand: the critical step
// of boxes, the reorientation of elements by their shortest edge with their
// Gauss points, the node list, relabelling after a renumbering, the section
// list and the activation of the nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "solid/ele05_db.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;

namespace {

// One box as the only element of a model: nodes 1 to 8 labelled 1 to 8.
void sv_one_box(double a, double b, double c) {
  tk::solid_nodes({1, 2, 3, 4, 5, 6, 7, 8}, tk::solid_box({0.3, -0.2, 0.1}, a, b, c));
}

const std::array<int, 8> sv_first8 = {1, 2, 3, 4, 5, 6, 7, 8};

// Point g of the rules at (s, t, q): eight points with s slowest, then the
// four alternate corners, a = 1/sqrt(3).
std::array<double, 3> sv_rule_point(int ngaus, int g) {
  const double a = 1.0 / std::sqrt(3.0);
  if (ngaus == 8) return {g <= 4 ? -a : a, (g - 1) % 4 < 2 ? -a : a, g % 2 == 1 ? -a : a};
  const double p[4][3] = {{a, a, a}, {-a, -a, a}, {-a, a, -a}, {a, -a, -a}};
  return {p[g - 1][0], p[g - 1][1], p[g - 1][2]};
}

// Where natural point xi of element e lies, from the trilinear map of its
// nodes in the reference coordinates.
std::array<double, 3> sv_place(const imat& lnods, int e, const std::array<double, 3>& xi) {
  const int c[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  std::array<double, 3> x{0, 0, 0};
  for (int n = 0; n < 8; ++n) {
    const double w = (1 + c[n][0] * xi[0]) * (1 + c[n][1] * xi[1]) * (1 + c[n][2] * xi[2]) / 8.0;
    for (int i = 0; i < 3; ++i) x[std::size_t(i)] += w * npo_db::coord(i + 1, lnods(n + 1, e));
  }
  return x;
}

double sv_volume_sign(const imat& lnods, int e) {
  // (x2 - x1) x (x4 - x1) . (x5 - x1) of the element's corner 1
  auto d = [&](int k, int i) { return npo_db::coord(i, lnods(k, e)) - npo_db::coord(i, lnods(1, e)); };
  const double u[3] = {d(2, 1), d(2, 2), d(2, 3)}, v[3] = {d(4, 1), d(4, 2), d(4, 3)};
  const double w[3] = {d(5, 1), d(5, 2), d(5, 3)};
  return (u[1] * v[2] - u[2] * v[1]) * w[0] + (u[2] * v[0] - u[0] * v[2]) * w[1] + (u[0] * v[1] - u[1] * v[0]) * w[2];
}

}  // namespace

// A box of an isotropic material steps within [0.85, 0.95] of its own
// stable increment (btscal times it), 2 / omega_max of the trilinear
// hexahedron with its lumped masses worked out by a small script at E = 1,
// rho = 1 (scaled by sqrt(rho mscal / E)): 0.4 for the 1 x 1 x 0.4 box at
// nu = 0, 0.587236 and 0.583401 for the 0.7 x 0.9 x 1.3 box at nu = 0.25
// and -0.4; a cube of edge a at nu = 0 exactly the margin 0.95 times a /
// sqrt(E / rho). Under selective mass scaling the increment grows as the
// shortest length does, the edges 1-5 to 4-8 (along z) and the height
// across counting c / sqrt(alp). A code with the +1000 takes its section at
// the position; an element without length never lowers the step. The
// rubber-like material keeps its length estimate, h sqrt(rho mscal / (6
// K)) btscal, h its shortest edge.
TEST(SolidSetServices, CriticalStepOfBoxes) {
  struct row {
    const char* what;
    double a, b, c;
    int code;
    bool sms;
    double alp, figure, grow;  // the stable increment at E = 1, rho = 1 and the growth of the scaling
  };
  const double mscal = 1.5, btscal = 0.8;
  const double rho[4] = {2.0, 8.0, 3.0, 1.0}, young[4] = {1000.0, 200.0, 500.0, 100.0};
  const std::vector<row> table = {
      {"cube, nu 0", 0.5, 0.5, 0.5, 1, false, 1.0, 0.5, 1.0},
      {"flat box", 1.0, 1.0, 0.4, 1, false, 1.0, 0.4, 1.0},
      {"flat box, alp 0.25", 1.0, 1.0, 0.4, 1, true, 0.25, 0.4, 2.0},
      {"flat box, alp 1", 1.0, 1.0, 0.4, 1, true, 1.0, 0.4, 1.0},
      {"flat box, alp 0.01", 1.0, 1.2, 0.4, 1, true, 0.01, 0.4, 2.5},  // the unit edges then the shortest
      {"point-wise code, nu 0.25", 0.7, 0.9, 1.3, 1002, false, 1.0, 0.587236, 1.0},
      {"nu -0.4", 0.7, 0.9, 1.3, 3, false, 1.0, 0.583401, 1.0},
  };
  for (const row& r : table) {
    tk::reset_all();
    tk::solid_section(1, 1000.0, 0.0, rho[0]);
    tk::solid_section(2, 200.0, 0.25, rho[1]);
    tk::solid_section(3, 500.0, -0.4, rho[2]);
    ctrl_db::mscal = mscal;
    sv_one_box(r.a, r.b, r.c);
    const int s = r.code % 1000 - 1;
    const double limit = btscal * r.figure * std::sqrt(rho[s] * mscal / young[s]);
    double deltc = 1e30;
    codelt5(0, deltc, {}, {}, npo_db::coora, btscal, r.sms, r.alp, 99.0);  // no element
    EXPECT_EQ(deltc, 1e30);
    imat lnods(8, 1);
    ivec matno(1);
    for (int k = 1; k <= 8; ++k) lnods(k, 1) = k;
    matno(1) = r.code;
    codelt5(1, deltc, lnods, matno, npo_db::coora, btscal, false, 1.0, 99.0);
    EXPECT_LE(deltc, 0.95 * limit * (1.0 + 1e-6)) << r.what;
    EXPECT_GE(deltc, 0.85 * limit) << r.what;
    const double plain = deltc;
    deltc = 1e30;
    codelt5(1, deltc, lnods, matno, npo_db::coora, btscal, r.sms, r.alp, 99.0);
    EXPECT_NEAR(deltc, r.grow * plain, 1e-12 * plain) << r.what;
    double low = 1e-9;
    codelt5(1, low, lnods, matno, npo_db::coora, btscal, r.sms, r.alp, 99.0);
    EXPECT_EQ(low, 1e-9) << r.what;  // a smaller step stays
  }
  {
    tk::reset_all();
    tk::solid_section(1, 1000.0, 0.0, rho[0]);
    tk::solid_section(2, 200.0, 0.25, rho[1]);
    tk::solid_section(3, 500.0, -0.4, rho[2]);
    mat_dba::mater& rubber = *tk::solid_section(4, 100.0, 0.3, rho[3]).mtbas;
    rubber.mtype = 12;
    rubber.prope(3) = 80.0;  // the reader's sum of alpha_i mu_i, twice the shear modulus
    rubber.prope(4) = 40.0;  // K: the pressure K (J^2 - 1), of the bulk modulus 2 K
    ctrl_db::mscal = mscal;
    sv_one_box(0.7, 0.6, 1.3);
    imat lnods(8, 1);
    ivec matno(1);
    for (int k = 1; k <= 8; ++k) lnods(k, 1) = k;
    matno(1) = 4;
    double deltc = 1e30;
    codelt5(1, deltc, lnods, matno, npo_db::coora, btscal, false, 1.0, 99.0);
    // Its initial tangent, mu = 80 / 2 and lambda = 2 K - 2 mu / 3,
    // in the bound of the box's centre gradients: each of the eight is
    // (+-1/(4 a), +-1/(4 b), +-1/(4 c)), so G = diag(1/(2 a^2), 1/(2 b^2),
    // 1/(2 c^2)); its trace s1 and largest entry g (the side 0.6) give
    // dt^2 = 4 rho / (8 (lambda s1 + 2 mu g)), times the margin 0.95.
    const double mu = 40.0, lambda = 80.0 - 2.0 * mu / 3.0;
    const double s1 = 0.5 * (1 / 0.49 + 1 / 0.36 + 1 / 1.69), g = 0.5 / 0.36;
    const double want = 0.95 * btscal * std::sqrt(4.0 * rho[3] * mscal / (8.0 * (lambda * s1 + 2.0 * mu * g)));
    EXPECT_NEAR(deltc, want, 1e-13 * want);
  }
  // A unit cube sheared by 30 degrees (x += tan 30 z), nu = 0: its edges are
  // 1 and 1/cos 30, its faces x = const cos 30 apart; its own stable
  // increment, 0.752158 sqrt(rho / E) by the script, is shorter still (its
  // shear mode), and the estimate is the margin times it. A cube tending to
  // a tetrahedron (its bottom face narrowed to half its width along y, its
  // top face to a tenth along x), nu = 0.3: its bound grows by its
  // distortion (5.217) to 0.1690604 sqrt(rho / E), below its own stable
  // increment 0.3144624 sqrt(rho / E) (isotropic_step_values.py in
  // tests/solag); without the growth 0.3861451, above it.
  const struct {
    const char* what;
    bool sheared;
    double nu, want;
  } shapes[] = {{"sheared", true, 0.0, 0.95 * 0.752158}, {"tending to a tetrahedron", false, 0.3, 0.1690604}};
  for (const auto& r : shapes) {
    tk::reset_all();
    tk::solid_section(1, 1000.0, r.nu, 2.0);
    ctrl_db::mscal = 1.0;
    std::vector<tk::point3> x = tk::solid_box({0, 0, 0}, 1, 1, 1);
    for (int n = 0; n < 8; ++n) {
      tk::point3& p = x[std::size_t(n)];
      if (r.sheared) p[0] += std::tan(M_PI / 6) * p[2];
      else if (n < 4) p[1] = 0.25 + 0.5 * p[1];
      else p[0] = 0.45 + 0.1 * p[0];
    }
    tk::solid_nodes({1, 2, 3, 4, 5, 6, 7, 8}, x);
    imat lnods(8, 1);
    ivec matno(1);
    for (int k = 1; k <= 8; ++k) lnods(k, 1) = k;
    matno(1) = 1;
    double deltc = 1e30;
    codelt5(1, deltc, lnods, matno, npo_db::coora, 1.0, false, 1.0, 0.0);
    const double want = r.want * std::sqrt(2.0 / 1000.0);
    EXPECT_NEAR(deltc, want, 1e-6 * want) << r.what;
  }
  // all eight nodes in one place
  tk::reset_all();
  tk::solid_section(1, 1000.0, 0.3, 2.0);
  ctrl_db::mscal = 1.0;
  tk::solid_nodes({1}, {{1, 2, 3}});
  imat lnods(8, 1);
  lnods.fill(1);
  ivec matno(1);
  matno(1) = 1;
  double deltc = 1e30;
  codelt5(1, deltc, lnods, matno, npo_db::coora, 1.0, false, 1.0, 0.0);
  EXPECT_EQ(deltc, 1e30);
}

// Reorientation: the shortest of the edges 1-2, 2-3, 2-6 becomes the 1-5
// direction, the volume stays positive, the set keeps the new connectivity
// and every Gauss point of the element keeps its state at its place; ties
// take 1-2; without reorder nothing moves.
TEST(SolidSetServices, ReorientationByTheShortestEdge) {
  struct row {
    const char* what;
    double a, b, c;  // along x (1-2), y (2-3), z (2-6)
    int ngaus;
    int dir;  // axis of the shortest edge: 0 x, 1 y, 2 z
  };
  const std::vector<row> table = {{"z shortest", 1.0, 1.0, 0.5, 8, 2},
                                  {"x shortest", 0.5, 1.0, 1.2, 8, 0},
                                  {"y shortest", 1.0, 0.4, 0.9, 8, 1},
                                  {"x and y tie", 0.5, 0.5, 1.0, 8, 0},
                                  {"x shortest, four points", 0.5, 1.0, 1.2, 4, 0}};
  for (const row& r : table) {
    tk::reset_all();
    tk::solid_section(1, 100.0, 0.3, 1.0);
    sv_one_box(r.a, r.b, r.c);
    tk::solid_set("S", {sv_first8}, {}, r.ngaus);
    ele05_set& s = *head;
    for (int g = 1; g <= r.ngaus; ++g)
      for (int row_ = 1; row_ <= 25; ++row_) s.strsg(row_, g) = 100.0 * g + row_;
    std::vector<std::array<double, 3>> where;  // old point g's place
    for (int g = 1; g <= r.ngaus; ++g) where.push_back(sv_place(s.lnods, 1, sv_rule_point(r.ngaus, g)));

    imat l_old(3, 3);  // wrong shape: made again
    slno05(1, s.lnods, l_old, true, r.ngaus, s.strsg);
    ASSERT_EQ(l_old.size(1), 8);
    ASSERT_EQ(l_old.size(2), 1);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(s.lnods(k, 1), l_old(k, 1)) << r.what;
    EXPECT_GT(sv_volume_sign(s.lnods, 1), 0.0) << r.what;
    for (int i = 1; i <= 3; ++i) {
      const double d = npo_db::coord(i, s.lnods(5, 1)) - npo_db::coord(i, s.lnods(1, 1));
      const double len = i == 1 ? r.a : i == 2 ? r.b : r.c;
      EXPECT_NEAR(std::abs(d), i - 1 == r.dir ? len : 0.0, 1e-15) << r.what << " " << i;
    }
    if (r.dir == 2) {
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(s.lnods(k, 1), k) << r.what;
    }
    for (int g = 1; g <= r.ngaus; ++g) {
      const int from = int(std::lround(s.strsg(1, g) - 1.0) / 100);
      ASSERT_GE(from, 1) << r.what;
      ASSERT_LE(from, r.ngaus) << r.what;
      for (int row_ = 1; row_ <= 25; ++row_) EXPECT_EQ(s.strsg(row_, g), 100.0 * from + row_);
      const std::array<double, 3> now = sv_place(s.lnods, 1, sv_rule_point(r.ngaus, g));
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(now[std::size_t(i)], where[std::size_t(from - 1)][std::size_t(i)], 1e-14) << r.what << " " << g;
    }
  }
  // without reorder: a copy only
  tk::reset_all();
  sv_one_box(0.5, 1.0, 1.2);
  tk::solid_set("S", {sv_first8});
  imat l_old;
  slno05(1, head->lnods, l_old, false, 8, head->strsg);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(head->lnods(k, 1), k);
    EXPECT_EQ(l_old(k, 1), k);
  }
}

// The node list holds every node once, ascending in internal number.
TEST(SolidSetServices, NodeListOfElementsThatShareNodes) {
  tk::reset_all();
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int k = 1; k <= 13; ++k) {
    labels.push_back(10 * k);
    pts.push_back({double(k), 0, 0});
  }
  tk::solid_nodes(labels, pts);
  imat lnods(8, 2);
  const int e1[8] = {9, 10, 11, 12, 1, 2, 3, 4}, e2[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 1; k <= 8; ++k) {
    lnods(k, 1) = e1[k - 1];
    lnods(k, 2) = e2[k - 1];
  }
  int numpo = 0;
  ivec nodset;
  nods05(13, 2, numpo, nodset, lnods, npo_db::label);
  ASSERT_EQ(numpo, 12);
  ASSERT_EQ(nodset.size(), 12);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(nodset(k), 10 * k);
}

// After a renumbering that removes a node of element 2 of three: element 3
// moves to position 2 with its code, Gauss points and requests, the requests
// of element 2 go, and the listing says so; a renumbering that removes
// nothing changes nothing and writes nothing.
TEST(SolidSetServices, RelabellingDropsElementsThatLostANode) {
  tk::card_deck deck("");
  // old nodes 1..24 labelled 1..24; the new model lacks label 12 (element 2)
  ivec oldlb(24);
  for (int k = 1; k <= 24; ++k) oldlb(k) = k;
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  for (int k = 1; k <= 24; ++k)
    if (k != 12) {
      labels.push_back(k);
      pts.push_back({0, 0, 0});
    }
  tk::solid_nodes(labels, pts);
  imat lnods(8, 3);
  ivec matno(3);
  const int ngaus = 4;
  rmat strsg(25, 3 * ngaus);
  for (int e = 1; e <= 3; ++e) {
    matno(e) = 1000 * (e == 3) + e;
    for (int k = 1; k <= 8; ++k) lnods(k, e) = 8 * (e - 1) + k;
    for (int c = (e - 1) * ngaus + 1; c <= e * ngaus; ++c)
      for (int r = 1; r <= 25; ++r) strsg(r, c) = 1000.0 * c + r;
  }
  ivec ngrqs(3);
  ngrqs(1) = 11;  // element 3, point 3
  ngrqs(2) = 6;   // element 2
  ngrqs(3) = 4;   // element 1, point 4
  int nelem = 3, nreqs = 3;
  updlo5(nelem, lnods, oldlb, matno, strsg, ngrqs, ngaus, nreqs);
  ASSERT_EQ(nelem, 2);
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(lnods(k, 1), k);           // labels 1..8 are nodes 1..8
    EXPECT_EQ(lnods(k, 2), 16 + k - 1);  // labels 17..24 are nodes 16..23
  }
  EXPECT_EQ(matno(1), 1);
  EXPECT_EQ(matno(2), 1003);
  for (int g = 1; g <= ngaus; ++g) {
    EXPECT_EQ(strsg(13, g), 1000.0 * g + 13);
    EXPECT_EQ(strsg(13, ngaus + g), 1000.0 * (2 * ngaus + g) + 13);
  }
  ASSERT_EQ(nreqs, 2);
  EXPECT_EQ(ngrqs(1), 7);
  EXPECT_EQ(ngrqs(2), 4);
  EXPECT_TRUE(tk::has_line(deck.listing(), "         1 elements deleted         2 remaining"));

  const std::size_t lines = deck.listing().size();
  ivec same(23);
  for (int k = 1; k <= 23; ++k) same(k) = npo_db::label(k);
  updlo5(nelem, lnods, same, matno, strsg, ngrqs, ngaus, nreqs);
  EXPECT_EQ(nelem, 2);
  EXPECT_EQ(nreqs, 2);
  EXPECT_EQ(lnods(1, 2), 16);
  EXPECT_EQ(deck.listing().size(), lines);
}

// Section positions in order of first appearance, codes taken mod 1000, the
// caller's entries after them untouched; an empty set lists nothing.
TEST(SolidSetServices, SectionList) {
  ivec matno(7);
  const int codes[7] = {2, 1002, 1, 2, 3, 1001, 3};
  for (int e = 1; e <= 7; ++e) matno(e) = codes[e - 1];
  ivec secs(100);
  secs.fill(-1);
  secd05(matno, 7, secs);
  EXPECT_EQ(secs(1), 2);
  EXPECT_EQ(secs(2), 1);
  EXPECT_EQ(secs(3), 3);
  EXPECT_EQ(secs(4), -1);
  ivec none(100);
  none.fill(-1);
  secd05(matno, 0, none);
  EXPECT_EQ(none(1), -1);
}

// Activation makes every translation of the set's nodes active, a fixity
// code included; the fourth code of a node and the nodes of no element keep
// theirs; fewer than three translations a node stop the run.
TEST(SolidSetServices, ActivationOfTheNodes) {
  tk::card_deck deck("");
  imat ifpre(4, 9);
  ifpre.fill(1);
  ifpre(2, 3) = -10000000;
  imat lnods(8, 1);
  for (int k = 1; k <= 8; ++k) lnods(k, 1) = k;
  acvdf5(3, 1, ifpre, lnods);
  for (int n = 1; n <= 8; ++n) {
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ifpre(i, n), 0) << n;
    EXPECT_EQ(ifpre(4, n), 1);
  }
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(ifpre(i, 9), 1);
  imat two(2, 8);
  const tk::stop_info s = tk::catch_stop([&] { acvdf5(2, 1, two, lnods); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("ACVDF5"), std::string::npos) << s.message;
}
