// The BST force loop on several threads: the residual, the surfaces, their
// counters and every element's state come out with one thread's bits on 2,
// 4 and 8 threads (the elements a thread at a time, so that every node's
// sum mixes the threads' elements), for both approaches, a clamped side,
// free sides and plastic layers; the mending rows built on threads are one
// thread's, and a triangle of zero area stops it as on one thread.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sheet_fixture.h"
#include "testkit/cards.h"

namespace {

using namespace vosk;
namespace tk = vosk::testkit;

// The state after three calls of a jittered 7 x 5 sheet, stretched, bent
// and twisted past yield, on `threads` threads.
std::vector<double> sheet_state(int threads, bool quad, std::vector<int>& counts, double& ep) {
  tk::reset_all();
  tk::bst_section(tk::bst_material(true), 0.8, 5);
  tk::bst_sheet sh(7, 5, 10.0, 1, 5, 4, quad);
  ctrl_db::top = ctrl_db::bottom = true;
  for (int i = 0; i <= 7; ++i) npo_db::iffix(sh.node(i, 0)) = 1;  // the side y = 0 clamped
  omp_set_num_threads(threads);
  for (int call = 1; call <= 3; ++call) {
    npo_db::coorc = npo_db::coora;
    sh.move([&](const double* x) {
      const double s = 1.0e-3 * call;
      const double j = 1.0e-3 * std::sin(0.7 * x[0] + 1.3 * x[1]);  // no two elements alike
      return std::array<double, 3>{x[0] * (1 + s) + j, x[1] * (1 - 0.3 * s) - j,
                                   s * (0.01 * x[0] * x[0] + 0.02 * x[0] * x[1]) + j};
    });
    EXPECT_EQ(sh.forces(), 0);
  }
  std::vector<double> st(npo_db::resid.begin(), npo_db::resid.end());
  st.insert(st.end(), npo_db::coort.begin(), npo_db::coort.end());
  st.insert(st.end(), npo_db::coorb.begin(), npo_db::coorb.end());
  ep = 0.0;
  for (const auto& e : sh.set.elems) {
    for (int l = 1; l <= 5; ++l) ep = std::max(ep, e.gausv(4, l));
    st.insert(st.end(), e.gausv.begin(), e.gausv.end());
    st.insert(st.end(), e.elvar.begin(), e.elvar.end());
  }
  counts.assign(npo_db::ifact.begin(), npo_db::ifact.end());
  ctrl_db::top = ctrl_db::bottom = false;
  return st;
}

TEST(BstThreads, EveryThreadCountGivesOneThreadsBits) {
  const tk::small_grains grains;  // an element a thread at a time
  const int most = omp_get_max_threads();
  for (bool quad : {false, true}) {
    std::vector<int> c1;
    double ep = 0.0;
    const std::vector<double> one = sheet_state(1, quad, c1, ep);
    // the sheet yields, and every node of it has its surfaces
    EXPECT_GT(ep, 0.0);
    for (int n : c1) EXPECT_GT(n, 0);
    for (int threads : {2, 4, 8}) {
      std::vector<int> cn;
      const std::vector<double> many = sheet_state(threads, quad, cn, ep);
      ASSERT_EQ(many.size(), one.size());
      EXPECT_EQ(std::memcmp(many.data(), one.data(), one.size() * sizeof(double)), 0)
          << threads << " threads, quad " << quad;
      EXPECT_TRUE(cn == c1) << threads << " threads, quad " << quad;
    }
  }
  omp_set_num_threads(most);
}

// The mending rows of a 6 x 4 sheet with two clamped sides (the images
// across them) and one node off the grid, built on `threads` threads an
// element a thread at a time.
std::vector<ele14_db::stencil14_row> mending_rows(int threads, std::vector<char>& unmended) {
  tk::reset_all();
  tk::bst_section(tk::bst_material(true), 0.8, 5);
  tk::bst_sheet sh(6, 4, 10.0, 1, 5, 4);
  for (int i = 0; i <= 6; ++i) npo_db::iffix(sh.node(i, 0)) = 1;
  for (int j = 0; j <= 4; ++j) npo_db::iffix(sh.node(6, j)) = 1;
  const int moved = sh.node(2, 2);
  npo_db::coord(1, moved) += 1.5;
  npo_db::coord(2, moved) -= 0.8;
  omp_set_num_threads(threads);
  ele12_db::bend12(sh.set, npo_db::coord, npo_db::iffix);
  unmended = sh.set.bend_void;
  return sh.set.bend;
}

TEST(BstThreads, TheMendingRowsOfEveryThreadCountAreOneThreads) {
  const tk::small_grains grains;
  const int most = omp_get_max_threads();
  std::vector<char> void1;
  const std::vector<ele14_db::stencil14_row> one = mending_rows(1, void1);
  // rows that mend and rows with further nodes (the moved node's patches)
  int mending = 0, further = 0;
  for (std::size_t k = 0; k < one.size(); ++k) {
    mending += void1[k] == 0;
    further += one[k].node[0] != 0;
  }
  EXPECT_GT(mending, 0);
  EXPECT_GT(further, 0);
  for (int threads : {2, 3, 8}) {
    std::vector<char> voidn;
    const std::vector<ele14_db::stencil14_row> many = mending_rows(threads, voidn);
    ASSERT_EQ(many.size(), one.size());
    EXPECT_TRUE(voidn == void1) << threads << " threads";
    for (std::size_t k = 0; k < one.size(); ++k) {
      EXPECT_EQ(std::memcmp(many[k].q, one[k].q, sizeof(one[k].q)), 0) << threads << " threads, row " << k + 1;
      EXPECT_EQ(std::memcmp(many[k].node, one[k].node, sizeof(one[k].node)), 0) << threads << " threads, row " << k + 1;
      EXPECT_EQ(many[k].c0, one[k].c0) << threads << " threads, row " << k + 1;
    }
  }
  omp_set_num_threads(most);
}

// Two spots of zero area in a 6 x 4 sheet, near its first and its last
// elements (a node on top of another): on any thread count the mending's
// setup stops at the first in element order, with its corners in the run
// log.
TEST(BstThreads, TheFirstTriangleOfZeroAreaStopsTheMendingOnAnyThreadCount) {
  const tk::small_grains grains;
  const int most = omp_get_max_threads();
  const auto run = [](int threads) {
    tk::card_deck deck("");
    tk::bst_section(tk::bst_material(true), 0.8, 5);
    tk::bst_sheet sh(6, 4, 10.0, 1, 5, 4);
    for (int d = 1; d <= 3; ++d) {
      npo_db::coord(d, sh.node(1, 1)) = npo_db::coord(d, sh.node(0, 0));
      npo_db::coord(d, sh.node(5, 3)) = npo_db::coord(d, sh.node(6, 4));
    }
    omp_set_num_threads(threads);
    const tk::stop_info s = tk::catch_stop([&] { ele12_db::bend12(sh.set, npo_db::coord, npo_db::iffix); });
    EXPECT_TRUE(s.stopped) << threads << " threads";
    EXPECT_EQ(s.message, "AXEP12: ELEMENT DISTORTION OCCURRED") << threads << " threads";
    return deck.run_log();
  };
  const std::string one = run(1);
  // the corners of a triangle at the sheet's first corner: (0, 0) twice
  // and (10, 0) or (0, 10); none at the far corner (60, 40)
  EXPECT_NE(one.find("ERROR: AREA2 == 0 "), std::string::npos) << one;
  EXPECT_EQ(one.find("0.600000E+02"), std::string::npos) << one;
  for (int threads : {2, 8}) EXPECT_EQ(run(threads), one) << threads << " threads";
  omp_set_num_threads(most);
}

}  // namespace
