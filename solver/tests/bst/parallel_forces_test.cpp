// The BST force loop on several threads: the residual, the surfaces, their
// counters and every element's state come out with one thread's bits on 2,
// 4 and 8 threads (the elements a thread at a time, so that every node's
// sum mixes the threads' elements), for both approaches, a clamped side,
// free sides and plastic layers.
#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sheet_fixture.h"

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

}  // namespace
