// The top and bottom surface offsets of one element: the direction chosen by
// the number of clamped sides, the thickness along it, and the counter.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "lbst/rotation_free_kernels.h"

using namespace vosk;

TEST(SurfaceOffsets, DirectionByClampedSides) {
  // Outward side normals in the plane z = 0 and a normal t3 tilted off it, so
  // that each rule gives its own direction.
  const double t3[3] = {0.6, 0.0, 0.8};
  const double phin[9] = {2, 0, 0, 0, -4, 0, -1, 1, 0};
  struct tcase {
    std::array<bool, 3> clamped;
    std::array<double, 3> d;
  };
  for (const tcase& k : {tcase{{false, false, false}, {0.6, 0.0, 0.8}},
                         tcase{{true, false, false}, {0.0, 0.0, 1.0}},       // t3 less its x part
                         tcase{{false, false, true}, {0.3 / std::sqrt(0.82), 0.3 / std::sqrt(0.82),
                                                      0.8 / std::sqrt(0.82)}},  // t3 + 0.6 r (-r, r)
                         tcase{{false, true, true}, {0.0, 0.0, -1.0}},       // (0,-1) x (-r, r)
                         tcase{{true, true, true}, {0.0, 0.0, -1.0}}}) {     // (1,0) x (0,-1); side 3 unused
    rmat coorb(3, 4), coort(3, 4);
    ivec ifact(4);
    const int lnods[3] = {4, 1, 3};
    const bool isidf[3] = {k.clamped[0], k.clamped[1], k.clamped[2]};
    gentbs(isidf, lnods, true, true, coorb, coort, ifact, t3, 0.5, phin, 3);
    for (int n : {1, 3, 4}) {
      EXPECT_EQ(ifact(n), 2);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(coort(i, n), 0.5 * k.d[i - 1], 1e-15) << "node " << n << " component " << i;
        EXPECT_NEAR(coorb(i, n), -0.5 * k.d[i - 1], 1e-15);
      }
    }
    EXPECT_EQ(ifact(2), 0);
  }
}

TEST(SurfaceOffsets, UntrackedSurfacesStillCount) {
  const double t3[3] = {0.0, 0.0, 1.0};
  const double phin[9] = {1, 0, 0, 0, 1, 0, -1, 0, 0};
  rmat coorb(3, 3), coort(3, 3);
  coorb = 1.0;
  coort = 2.0;
  ivec ifact(3);
  ifact = 4;
  const int lnods[3] = {1, 2, 3};
  const bool isidf[3] = {false, false, false};
  gentbs(isidf, lnods, false, false, coorb, coort, ifact, t3, 0.5, phin, 3);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(ifact(n), 6);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(coorb(i, n), 1.0);
      EXPECT_EQ(coort(i, n), 2.0);
    }
  }
}
