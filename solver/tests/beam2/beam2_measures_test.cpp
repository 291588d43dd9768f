// The derivative matrices of BEAM2 elements against central differences
// of their measures: the bending rows of every side kind (neighbour,
// clamped, branching node with its rotation held), the hoop row of
// axisymmetry and the membrane rows. Across a neighbour the rows are the
// exact derivatives at any stretch; at a clamped end or a branching node
// they are those of an element at its initial length, the configurations
// used here for those sides.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "beam2_model.h"

using namespace vosk;
using namespace vosk::ele11_db;
namespace tk = vosk::testkit;

namespace {

struct Beam2Measures : tk::beam2_model {
  // The coordinates of the four slots of element e in coora.
  slots4 slots(const ele11& e) {
    slots4 x{};
    for (int k = 0; k < 4; ++k)
      if (e.lnods[std::size_t(k)] > 0)
        for (int i = 0; i < 2; ++i) x[std::size_t(k)][std::size_t(i)] = npo_db::coora(i + 1, e.lnods[std::size_t(k)]);
    return x;
  }
  // The measures of element e for the slot coordinates x, its branching
  // nodes' rotations held at their values.
  void measures(const ele11& e, const slots4& x, pair2& pff, pair2& curv) {
    const std::array<int, 4> ln{e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[3]};
    const std::array<bool, 2> fix{e.lnods[4] == -1, e.lnods[5] == -1};
    const nodei* ni = ln[0] < 0 ? set().nptr[std::size_t(-ln[0])] : nullptr;
    const nodei* nd = ln[3] < 0 ? set().nptr[std::size_t(-ln[3])] : nullptr;
    std::array<std::array<double, 4>, 2> cab = e.cab;
    std::array<double, 3> lambd = e.lambd;
    pair2 r0{};
    if (ctrl_db::ntype == 3)
      for (int g = 1; g <= set().ngaus; ++g) r0[std::size_t(g - 1)] = {e.ro(1, g), e.ro(2, g)};
    double t[2], n[2];
    stra11(ctrl_db::ntype, set().ngaus, x, ni, nd, fix, ln, e.l0, cab, r0, lambd, pff, curv, t, n, set().shap);
  }
  // Checks element e's rows at every point against central differences.
  void check(int pos) {
    // The element's own state as the force loop leaves it.
    forces();
    const ele11& e = element(pos);
    const slots4 x = slots(e);
    pair2 pff{}, curv{};
    measures(e, x, pff, curv);
    double t[2], n[2];
    {
      const double dx = x[2][0] - x[1][0], dy = x[2][1] - x[1][1], l = std::hypot(dx, dy);
      t[0] = dx / l;
      t[1] = dy / l;
      n[0] = -t[1];
      n[1] = t[0];
    }
    std::array<int, 2> fixit{};
    for (int s = 0; s < 2; ++s) {
      const int slot = e.lnods[std::size_t(3 * s)];
      fixit[std::size_t(s)] = slot > 0 ? 0 : slot < 0 ? 3 : e.lnods[std::size_t(4 + s)] == -1 ? 2 : 1;
    }
    const int ntype = ctrl_db::ntype, ngaus = set().ngaus;
    const double h = 1e-6;
    bfle_ends bn;
    for (int g = 1; g <= ngaus; ++g) {
      SCOPED_TRACE(g);
      const std::array<double, 2> r0 =
          ntype == 3 ? std::array<double, 2>{e.ro(1, g), e.ro(2, g)} : std::array<double, 2>{1.0, 0.0};
      bfle_t b;
      bfle11(ntype, fixit, e.l0, r0, e.lambd, t, n, x, e.cab, set().shap[std::size_t(g - 1)], b, g, bn);
      bmem_t m{};
      bmem11(ntype, e.l0[1], r0[0], e.lambd, t, m, set().shap[std::size_t(g - 1)]);
      for (int k = 0; k < 4; ++k) {
        if (e.lnods[std::size_t(k)] <= 0) continue;
        for (int i = 0; i < 2; ++i) {
          slots4 up = x, down = x;
          up[std::size_t(k)][std::size_t(i)] += h;
          down[std::size_t(k)][std::size_t(i)] -= h;
          pair2 pu{}, cu{}, pd{}, cd{};
          measures(e, up, pu, cu);
          measures(e, down, pd, cd);
          const std::size_t p = std::size_t(g - 1);
          // Rows of the bending measure curv / 2.
          EXPECT_NEAR(b[0][std::size_t(k)][std::size_t(i)], (cu[p][0] - cd[p][0]) / (4 * h), 1e-7)
              << "slot " << k + 1 << " component " << i + 1;
          if (ntype == 3) {
            EXPECT_NEAR(b[1][std::size_t(k)][std::size_t(i)], (cu[p][1] - cd[p][1]) / (4 * h), 1e-7)
                << "hoop, slot " << k + 1 << " component " << i + 1;
          }
          // Rows of the Green strain pff / 2 (end nodes only).
          if (k == 1 || k == 2) {
            EXPECT_NEAR(m[0][std::size_t(k - 1)][std::size_t(i)], (pu[p][0] - pd[p][0]) / (4 * h), 1e-7);
            // The hoop row takes the mean ratio of the points: the point's
            // own derivative with one point.
            if (ntype == 3 && ngaus == 1) {
              EXPECT_NEAR(m[1][std::size_t(k - 1)][std::size_t(i)], (pu[p][1] - pd[p][1]) / (4 * h), 1e-7);
            }
          }
        }
      }
    }
  }
};

using std::numbers::pi;

// Current coordinates: node n moved by (dx, dy).
void shift(int n, double dx, double dy) {
  npo_db::coora(1, n) += dx;
  npo_db::coora(2, n) += dy;
}
// Node n turned by a about node c (lengths from c kept).
void turn(int n, int c, double a) {
  const double dx = npo_db::coora(1, n) - npo_db::coora(1, c), dy = npo_db::coora(2, n) - npo_db::coora(2, c);
  npo_db::coora(1, n) = npo_db::coora(1, c) + std::cos(a) * dx - std::sin(a) * dy;
  npo_db::coora(2, n) = npo_db::coora(2, c) + std::sin(a) * dx + std::cos(a) * dy;
}

}  // namespace

TEST_F(Beam2Measures, AcrossNeighboursTheRowsAreExactAtAnyStretch) {
  for (const char* options : {"NREQS = 0", "NGAUS = 1"}) {
    SCOPED_TRACE(options);
    // The middle element of three on a bend, on two sections.
    build({{0.0, 0.0}, {1.0, 0.2}, {2.1, 0.1}, {3.0, 0.5}}, std::string(options) + "\n1 1 1 2\n2 8 2 3\n3 1 3 4\nENDELE\n");
    shift(2, 0.05, -0.03);
    shift(3, 0.12, 0.04);
    shift(4, -0.02, 0.06);
    check(2);
  }
}

TEST_F(Beam2Measures, AtAClampedEndOrABranchingNodeTheRowsHoldAtTheInitialLength) {
  // A clamped element turned about its clamped end, its neighbour bent and
  // stretched beyond it.
  build({{0.0, 0.0}, {1.0, 0.3}, {2.0, 0.2}}, "NREQS = 0\n1 1 1 2\n2 1 2 3\nENDELE\n", 1, {{1, 1}});
  turn(2, 1, 0.2);
  turn(3, 1, 0.2);
  shift(3, 0.05, 0.07);
  check(1);
  // The same element clamped at its second end.
  build({{0.0, 0.0}, {1.0, 0.3}, {2.0, 0.2}}, "NREQS = 0\n1 1 2 1\n2 1 3 2\nENDELE\n", 1, {{1, 1}});
  turn(2, 1, 0.2);
  turn(3, 1, 0.2);
  shift(3, 0.05, 0.07);
  check(1);
  // A T whose branches turn about the junction by different angles.
  build({{-1.0, 0.0}, {0.0, 0.0}, {2.0, 0.5}, {0.3, 4.0}}, "NGAUS = 1\n1 1 1 2\n2 1 2 3\n3 1 4 2\nENDELE\n");
  turn(1, 2, 0.1);
  turn(3, 2, -0.2);
  turn(4, 2, 0.05);
  for (int e = 1; e <= 3; ++e) {
    SCOPED_TRACE(e);
    check(e);
  }
}

TEST_F(Beam2Measures, TheHoopRowsOfAShellOfRevolution) {
  // A cone of three elements, the middle one checked, two points.
  build({{1.0, 0.0}, {2.0, 0.5}, {3.0, 1.5}, {3.5, 2.5}}, "NREQS = 0\n1 1 1 2\n2 1 2 3\n3 1 3 4\nENDELE\n", 3);
  shift(2, 0.05, -0.03);
  shift(3, 0.1, 0.04);
  check(2);
  // One point, whose hoop ratio is the element's.
  build({{1.0, 0.0}, {2.0, 0.5}, {3.0, 1.5}, {3.5, 2.5}}, "NGAUS = 1\n1 1 1 2\n2 1 2 3\n3 1 3 4\nENDELE\n", 3);
  shift(2, 0.05, -0.03);
  shift(3, 0.1, 0.04);
  check(2);
}
