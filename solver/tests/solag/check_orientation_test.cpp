// The orientation check of a SOLAG element: elements whose nodes run round
// another axis than the local one are renumbered, in order ones are left
// alone, and a skew one is reported and left alone.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solag/ele18_db.h"
#include "solag_fixture.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

TEST(SolagOrientation, ElementsAreTurnedToTheirLocalAxis) {
  const double r = 0.70710678118654757;  // cos 45 degrees: off the 0.866 limit
  struct row {
    std::string what;
    int locax;
    tk::point3 e12, e14, e15;
    std::array<int, 8> order;  // new node k is old node order[k - 1]
    std::string log;
  };
  const std::string corrected = "ORIENTATION IN SOLAG ELEMENT    17 HAS BEEN CORRECTED";
  const std::array<int, 8> same{1, 2, 3, 4, 5, 6, 7, 8};
  const row rows[] = {
      {"thickness along z, axis z", 3, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.1}, same, ""},
      {"thickness along x, axis x", 1, {0, 1, 0}, {0, 0, 1}, {0.1, 0, 0}, same, ""},
      // The axis along edge 1-2 (node 5 across x): edge 1-2 becomes 1-5.
      {"edge 1-2 along z, axis z", 3, {0, 0, 0.1}, {0, -1, 0}, {1, 0, 0}, {1, 4, 8, 5, 2, 3, 7, 6}, corrected},
      {"edge 1-2 along y, axis y", 2, {0, 0.1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 4, 8, 5, 2, 3, 7, 6}, corrected},
      // The axis along edge 1-4 (node 5 across y): edge 1-4 becomes 1-5.
      {"edge 1-4 along z, axis z", 3, {1, 0, 0}, {0, 0, 0.1}, {0, -1, 0}, {1, 5, 6, 2, 4, 8, 7, 3}, corrected},
      // A locax out of 1 to 3 stands for z.
      {"edge 1-4 along z, axis 0", 0, {1, 0, 0}, {0, 0, 0.1}, {0, -1, 0}, {1, 5, 6, 2, 4, 8, 7, 3}, corrected},
      {"skew", 3, {r, 0, r}, {0, 1, 0}, {-0.1, 0, 0.1}, same,
       "WARNING: ORIENTATION IN    17ELEMENT COULD NOT BE CORRECTED     11    12    13    14    15    16    17    18"},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    tk::card_deck deck("");
    const std::array<tk::point3, 8> box = tk::solag_box({1, 2, 3}, w.e12, w.e14, w.e15);
    fvec<int, 8> lnods{{11, 12, 13, 14, 15, 16, 17, 18}};
    fmat<double, 3, 8> x{};
    for (int k = 1; k <= 8; ++k)
      for (int j = 1; j <= 3; ++j) x(j, k) = box[std::size_t(k - 1)][std::size_t(j - 1)];
    check_orientation18(lnods, x, w.locax, 17);
    for (int k = 1; k <= 8; ++k) {
      const int old = w.order[std::size_t(k - 1)];
      EXPECT_EQ(lnods(k), 10 + old) << k;
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(x(j, k), box[std::size_t(old - 1)][std::size_t(j - 1)]) << k;
    }
    const std::string log = deck.run_log();
    if (w.log.empty())
      EXPECT_EQ(log, "");
    else
      EXPECT_EQ(log, w.log + "\n");
  }
}
