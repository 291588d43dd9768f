// The size limit of a marking (triangles of areas 1 and 2, worked by hand)
// and the marks from per-triangle codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/refine_criteria.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Nodes (0,0), (2,0), (0,1), (2,2) at height z; triangles (1,2,3) of area 1
// and (2,4,3) of area 2; the fourth node moved onto the line of 2 and 3
// makes the second degenerate.
struct two_tris {
  imat lnods = imat(3, 2);
  rmat x = rmat(3, 4);
  explicit two_tris(bool degenerate = false) {
    const double p[4][2] = {{0, 0}, {2, 0}, {0, 1}, {-2, 2}};
    for (int n = 1; n <= 4; ++n) {
      x(1, n) = p[n - 1][0];
      x(2, n) = p[n - 1][1];
      x(3, n) = 0.5;
    }
    if (!degenerate) {
      x(1, 4) = 2.0;
      x(2, 4) = 2.0;
    }
    const int t[2][3] = {{1, 2, 3}, {2, 4, 3}};
    for (int e = 1; e <= 2; ++e)
      for (int j = 1; j <= 3; ++j) lnods(j, e) = t[e - 1][j - 1];
  }
};

}  // namespace

TEST(Cminsz, SizeLimitAndLabelBase) {
  struct row {
    double eminsz;
    int levmax;
    double msize;  // the caller passes 0
    int minlbl;    // for 1000 nodes
  };
  // k = levmax / 2: 2^k below 15 gives 15 per node, 2^5 = 32 beyond.
  for (const row& r : {row{0.0, 2, 1.0 / 16.0, 15000}, row{0.0, 4, 1.0 / 256.0, 15000},
                       row{0.0, 10, 1.0 / 1048576.0, 32000}, row{0.3, 10, 0.3, 32000}, row{0.0, 0, 0.0, 15000}}) {
    SCOPED_TRACE(r.levmax);
    tk::card_deck deck("");
    ctrl_db::npoin = 1000;
    meshmo_db::minlbl = 0;
    const two_tris m;
    double msize = 0.0;
    cminsz(2, m.lnods, m.x, r.eminsz, r.levmax, msize);
    EXPECT_NEAR(msize, r.msize, 1e-15);
    EXPECT_EQ(meshmo_db::minlbl, r.minlbl);
  }
  // A base already set stays.
  tk::card_deck deck("");
  ctrl_db::npoin = 1000;
  meshmo_db::minlbl = 7;
  const two_tris m;
  double msize = 0.0;
  cminsz(2, m.lnods, m.x, 0.0, 2, msize);
  EXPECT_EQ(meshmo_db::minlbl, 7);
}

TEST(Cminsz, ADegenerateTriangleOrABaseBeyondTheLabelsStops) {
  {
    tk::card_deck deck("");
    ctrl_db::npoin = 4;
    const two_tris m(true);
    double msize = 0.0;
    const tk::stop_info s = tk::catch_stop([&] { cminsz(2, m.lnods, m.x, 0.0, 2, msize); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "CMINSZ ERROR: Neg. area");
  }
  {
    // 2^15 per node for 100000 nodes is beyond 2^31 - 1.
    tk::card_deck deck("");
    ctrl_db::npoin = 100000;
    meshmo_db::minlbl = 0;
    const two_tris m;
    double msize = 0.0;
    const tk::stop_info s = tk::catch_stop([&] { cminsz(2, m.lnods, m.x, 0.0, 30, msize); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "CMINSZ: the label base of the refined nodes exceeds the integer range");
  }
}

TEST(Mrcrt0, MarksTheTrianglesWhoseCodeIsZero) {
  ivec codes(4);
  codes(2) = 3;
  codes(4) = -1;
  lvec marks(4);
  marks(2) = true;  // a stale mark is rewritten
  int newele = -1;
  mrcrt0(4, codes, newele, marks);
  EXPECT_EQ(newele, 2);
  EXPECT_EQ((std::vector<bool>{marks(1), marks(2), marks(3), marks(4)}), (std::vector<bool>{true, false, true, false}));
}
