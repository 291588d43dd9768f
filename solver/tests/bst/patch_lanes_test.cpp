// The BST force loop takes its elements in groups: the patch geometry, the
// bending operator, the strains, the layers' resultants and the nodal
// forces of a group in lanes, one patch a lane, whose every value is that
// of the patch alone, bit for bit; an element's forces and
// state do not depend on the elements it was grouped with; and a stencil
// row that mends nothing, which the loop leaves out, changes no bit.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "auxil/lane_select.h"
#include "bst/operators12.h"
#include "bst/patch12.h"
#include "matdb/stre11.h"
#include "sheet_fixture.h"

namespace {

using namespace vosk;
namespace tk = vosk::testkit;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

using side_kinds = std::array<std::array<int, 3>, 7>;  // per patch and side: 1 neighbour, 0 free, 2 clamped

// Seven tilted, uneven patches, each with its own sides (mixed: all with a
// neighbour, free ones, clamped ones; or every side with a neighbour, the
// case the lanes form alone); a missing patch node gives zeros, as the
// loop's gather does.
class BstPatchLaneSides : public ::testing::TestWithParam<side_kinds> {};

INSTANTIATE_TEST_SUITE_P(Sides, BstPatchLaneSides,
                         ::testing::Values(side_kinds{{{1, 1, 1}, {0, 1, 1}, {1, 2, 1}, {0, 1, 0}, {0, 0, 0},
                                                       {0, 1, 2}, {2, 2, 2}}},
                                           side_kinds{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1},
                                                       {1, 1, 1}, {1, 1, 1}}}));

TEST_P(BstPatchLaneSides, EachLaneIsItsPatchAlone) {
  const side_kinds& kinds = GetParam();
  auto L = std::make_unique<ele12_db::patch12_lanes>();
  const int n = int(kinds.size());
  std::vector<std::array<double, 18>> xs(n);
  for (int p = 0; p < n; ++p) {
    const double base[6][2] = {{0, 0}, {1, 0}, {0.3, 0.9}, {1.1, 1.0}, {-0.6, 0.8}, {0.6, -0.9}};
    for (int k = 0; k < 6; ++k) {
      const double u = base[k][0] + 0.07 * std::sin(1.3 * p + k), v = base[k][1] + 0.05 * std::cos(0.7 * p + 2 * k);
      const double w = 0.2 * u - 0.1 * v + 0.03 * (u * u - v * v) * (p + 1);
      const bool present = k < 3 || kinds[p][k - 3] == 1;
      xs[p][3 * k] = present ? 2.0 + 0.8 * u - 0.3 * v : 0.0;
      xs[p][3 * k + 1] = present ? -1.0 + 0.5 * u + 0.9 * v : 0.0;
      xs[p][3 * k + 2] = present ? w + 0.4 * u : 0.0;
    }
    for (int k = 0; k < 18; ++k) L->x[k][p] = xs[p][k];
    for (int i = 0; i < 3; ++i) {
      L->sides[i][p] = lane_mask(kinds[p][i] == 1);
      L->clamped[i][p] = lane_mask(kinds[p][i] == 2);
    }
  }
  ele12_db::axep12_lanes(n, *L);
  ele12_db::bfle12_lanes(n, *L);
  for (int p = 0; p < n; ++p) {
    fvec<bool, 3> sides, clamped;
    for (int i = 1; i <= 3; ++i) {
      sides(i) = kinds[p][i - 1] == 1;
      clamped(i) = kinds[p][i - 1] == 2;
    }
    double t[18] = {}, a[12] = {}, b[12] = {}, area2[4] = {}, bb[54];
    ASSERT_EQ(ele12_db::axep12_patch(xs[p].data(), t, a, b, area2, sides), 0);
    ele12_db::bfle12(a, b, sides, clamped, bb, t + 6);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(bits(L->t[k][p]), bits(t[k])) << "patch " << p << " t " << k;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(bits(L->a[k][p]), bits(a[k])) << "patch " << p;
      EXPECT_EQ(bits(L->b[k][p]), bits(b[k])) << "patch " << p;
    }
    EXPECT_EQ(bits(L->area2[0][p]), bits(area2[0]));
    for (int i = 1; i <= 3; ++i) {
      if (!sides(i)) continue;
      EXPECT_EQ(bits(L->area2[i][p]), bits(area2[i])) << "patch " << p << " side " << i;
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bits(L->t[3 * (2 + i) + k][p]), bits(t[3 * (2 + i) + k])) << "patch " << p << " side " << i;
        EXPECT_EQ(bits(L->a[3 * i + k][p]), bits(a[3 * i + k])) << "patch " << p << " side " << i;
        EXPECT_EQ(bits(L->b[3 * i + k][p]), bits(b[3 * i + k])) << "patch " << p << " side " << i;
      }
    }
    for (int k = 0; k < 54; ++k) EXPECT_EQ(bits(L->bb[k][p]), bits(bb[k])) << "patch " << p << " entry " << k;
  }
}

// The strains, trial stresses, resultants and nodal forces of seven lanes
// against each lane's values alone (S = 1, pred11), bit for bit, for 3 and
// 6 membrane nodes and 1, 5 and 7 layers; the inputs hold signed zeros, whose sign a changed
// order or a dropped +0 would show.
TEST(BstLaneKernels, EachLaneIsItsElementAlone) {
  auto L = std::make_unique<ele12_db::patch12_lanes>();
  const int n = 7;
  // A value of lane p, entry k, set v: some exact zeros of either sign.
  const auto val = [](int p, int k, int v) {
    const int r = (7 * p + 3 * k + 5 * v) % 11;
    return r == 0 ? 0.0 : r == 1 ? -0.0 : std::sin(0.37 * p + 1.1 * k + 2.3 * v) * (1 + k % 4);
  };
  for (int p = 0; p < n; ++p) {
    for (int k = 0; k < 18; ++k) {
      L->t[k][p] = val(p, k, 1);
      L->du[k][p] = val(p, k, 2);
    }
    for (int k = 0; k < 12; ++k) {
      L->a[k][p] = val(p, k, 3);
      L->b[k][p] = val(p, k, 4);
    }
    for (int k = 0; k < 54; ++k) L->bb[k][p] = val(p, k, 5);
    for (int c = 0; c < 3; ++c) L->dm[c][p] = val(p, c, 6);
  }
  ele12_db::strain12_lanes(n, *L);
  for (int p = 0; p < n; ++p) {
    double a[12], b[12], t[18], du[18], bb[54], dm[3], bm[54] = {}, de[3], dk[3];
    for (int k = 0; k < 12; ++k) a[k] = L->a[k][p], b[k] = L->b[k][p];
    for (int k = 0; k < 18; ++k) t[k] = L->t[k][p], du[k] = L->du[k][p];
    for (int k = 0; k < 54; ++k) bb[k] = L->bb[k][p];
    for (int c = 0; c < 3; ++c) dm[c] = L->dm[c][p];
    ele12_db::bmem12_core<1>(a, b, t, bm);
    ele12_db::strains12_core<1, 3>(bm, bb, du, dm, de, dk);
    ele12_db::green12_core<1>(a, b, du, de);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 9; ++k) EXPECT_EQ(bits(L->bm[18 * c + k][p]), bits(bm[18 * c + k])) << "lane " << p;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(bits(L->de[c][p]), bits(de[c])) << "lane " << p;
      EXPECT_EQ(bits(L->dk[c][p]), bits(dk[c])) << "lane " << p;
    }
  }

  // The trial stresses against pred11 on each layer alone.
  for (int nl : {1, 5, 7}) {
    const double zeta[7] = {-0.45, -0.3, -0.1, 0.0, 0.2, 0.35, 0.5}, cm[4] = {2.3e5, 6.9e4, 2.2e5, 8.1e4};
    double s[3][64], was[3][64];
    for (int q = 0; q < 64; ++q)
      for (int c = 0; c < 3; ++c) was[c][q] = s[c][q] = val(q, c, 12) * 200.0;
    for (int p = 0; p < n; ++p) L->h[p] = 0.8 + 0.01 * p;
    ele12_db::trial12_lanes(n, nl, zeta, cm, s[0], s[1], s[2], *L);
    for (int p = 0; p < n; ++p)
      for (int l = 0; l < nl; ++l) {
        const int q = p * nl + l;
        const double zl = zeta[l] * L->h[p];
        const double de[3] = {L->de[0][p] + zl * L->dk[0][p], L->de[1][p] + zl * L->dk[1][p],
                              L->de[2][p] + zl * L->dk[2][p]};
        const double old[3] = {was[0][q], was[1][q], was[2][q]};
        double strial[3];
        pred11(cm, de, old, strial);
        EXPECT_EQ(bits(L->zl[l][p]), bits(zl)) << nl << " layers, lane " << p;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(bits(s[c][q]), bits(strial[c])) << nl << " layers, lane " << p;
      }
  }

  for (int nl : {1, 5, 7}) {
    double weight[7], s[3][64];
    for (int l = 0; l < 7; ++l) weight[l] = 0.1 + 0.05 * l;
    for (int q = 0; q < 64; ++q)
      for (int c = 0; c < 3; ++c) s[c][q] = val(q, c, 7) * 300.0;
    for (int p = 0; p < n; ++p) {
      L->h[p] = 0.8 + 0.01 * p;
      for (int l = 0; l < nl; ++l) L->zl[l][p] = (l - 0.5 * (nl - 1)) * 0.13 * L->h[p];
    }
    ele12_db::resultants12_lanes(n, nl, weight, s[0], s[1], s[2], *L);
    for (int p = 0; p < n; ++p)
      for (int c = 0; c < 3; ++c) {
        double sn = 0.0, sm = 0.0;
        for (int l = 0; l < nl; ++l) {
          sn += weight[l] * s[c][p * nl + l];
          sm += weight[l] * L->zl[l][p] * s[c][p * nl + l];
        }
        EXPECT_EQ(bits(L->sn[c][p]), bits(sn * L->h[p])) << nl << " layers, lane " << p;
        EXPECT_EQ(bits(L->sm[c][p]), bits(sm * L->h[p])) << nl << " layers, lane " << p;
      }
  }

  for (int nmem : {3, 6}) {
    for (int p = 0; p < n; ++p) {
      for (int k = 0; k < 54; ++k) L->bm[k][p] = val(p, k, 8);
      for (int c = 0; c < 3; ++c) {
        L->sn[c][p] = val(p, c, 9);
        L->sm[c][p] = val(p, c, 10);
      }
      for (int k = 0; k < 6; ++k) L->fm[k][p] = val(p, k, 11);
      L->area[p] = 0.5 + 0.1 * p;
    }
    ele12_db::forces12_lanes(n, nmem, *L);
    for (int p = 0; p < n; ++p) {
      double bm[54], bb[54], t3[3], sn[3], sm[3], fm[6], f[18];
      for (int k = 0; k < 54; ++k) bm[k] = L->bm[k][p], bb[k] = L->bb[k][p];
      for (int c = 0; c < 3; ++c) t3[c] = L->t[6 + c][p], sn[c] = L->sn[c][p], sm[c] = L->sm[c][p];
      for (int k = 0; k < 6; ++k) fm[k] = L->fm[k][p];
      if (nmem == 3)
        ele12_db::forces12_core<1, 3>(bm, bb, t3, sn, sm, fm, L->area[p], f);
      else
        ele12_db::forces12_core<1, 6>(bm, bb, t3, sn, sm, fm, L->area[p], f);
      for (int k = 0; k < 18; ++k)
        EXPECT_EQ(bits(L->f[k][p]), bits(f[k])) << nmem << " membrane nodes, lane " << p << " entry " << k;
    }
  }
}

// The residual, surfaces and every element's state after two plastic calls
// of a 6 x 4 sheet, stretched and bent, with a clamped side and one node of
// its initial mesh moved off the grid (so that some stencil rows mend and
// most do not); on_sections(k) is the section of element k (1 or 2, equal
// sections), and with all_mended every row is taken as mending.
std::vector<double> grouped_sheet(int (*on_section)(int), bool all_mended, int& unmended) {
  tk::reset_all();
  mat_dba::mater& m = tk::bst_material(true);
  tk::bst_section(m, 0.8, 5);
  tk::bst_section(m, 0.8, 5);
  tk::bst_sheet sh(6, 4, 10.0, 1, 5, 4);
  for (int k = 1; k <= sh.set.nelem; ++k) sh.set.elem(k).matno = on_section(k);
  for (int i = 0; i <= 6; ++i) npo_db::iffix(sh.node(i, 0)) = 1;
  const int moved = sh.node(4, 2);
  npo_db::coord(1, moved) += 1.5;
  npo_db::coord(2, moved) -= 0.8;
  npo_db::coora = npo_db::coorc = npo_db::coord;
  ctrl_db::top = ctrl_db::bottom = true;
  ele12_db::bend12(sh.set, npo_db::coord, npo_db::iffix);
  unmended = 0;
  for (char v : sh.set.bend_void) unmended += v;
  if (all_mended) sh.set.bend_void.assign(sh.set.bend_void.size(), 0);
  for (int call = 1; call <= 2; ++call) {
    npo_db::coorc = npo_db::coora;
    sh.move([&](const double* x) {
      const double s = 2.0e-3 * call;
      return std::array<double, 3>{x[0] * (1 + s), x[1] * (1 - 0.4 * s), s * 0.01 * (x[0] * x[0] + 0.5 * x[0] * x[1])};
    });
    EXPECT_EQ(sh.forces(), 0);
  }
  std::vector<double> st(npo_db::resid.begin(), npo_db::resid.end());
  st.insert(st.end(), npo_db::coort.begin(), npo_db::coort.end());
  double ep = 0.0;
  for (const auto& e : sh.set.elems) {
    st.insert(st.end(), e.gausv.begin(), e.gausv.end());
    st.insert(st.end(), e.elvar.begin(), e.elvar.end());
    ep = std::max(ep, e.gausv(4, 1));
  }
  EXPECT_GT(ep, 0.0);  // the layers flowed
  ctrl_db::top = ctrl_db::bottom = false;
  return st;
}

TEST(BstPatchLanes, GroupsAndUnmendedRowsChangeNoBit) {
  int unmended = 0, unused = 0;
  // one section: groups of eight elements; the sections alternating: every
  // element a group of its own
  const std::vector<double> grouped = grouped_sheet([](int) { return 1; }, false, unmended);
  const std::vector<double> alone = grouped_sheet([](int k) { return 1 + k % 2; }, false, unused);
  const std::vector<double> mended = grouped_sheet([](int) { return 1; }, true, unused);
  const int nelem = 6 * 4 * 2;
  EXPECT_GT(unmended, 0);
  EXPECT_LT(unmended, nelem);
  ASSERT_EQ(grouped.size(), alone.size());
  ASSERT_EQ(grouped.size(), mended.size());
  for (std::size_t k = 0; k < grouped.size(); ++k) {
    EXPECT_EQ(bits(grouped[k]), bits(alone[k])) << "entry " << k;
    EXPECT_EQ(bits(grouped[k]), bits(mended[k])) << "entry " << k;
  }
}

}  // namespace
