// The regression-test block of SOLAG sets against a hand-written file: a set
// of three elements with eight Gauss points (one with its plastic strains,
// one without internal variables, one whose variables stop before row 7)
// and a set without elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "solag/ele18_db.h"
#include "solag/results18.h"
#include "solag_fixture.h"
#include "tester/tester_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

TEST(SolagTester, BlocksOfASetAndOfAnEmptySet) {
  tk::card_deck deck("");
  tk::solag_nodes({1, 2, 3, 4, 5, 6, 7, 8}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  const std::array<int, 8> c{1, 2, 3, 4, 5, 6, 7, 8};
  ele18_set& s = tk::solag_hex_set("BLOCK", {c, c, c});
  s.ngaus = 8;
  std::vector<ele18*> e = tk::solag_elements(s);
  e[0]->gausv.allocate(7, 8);
  for (int g = 1; g <= 8; ++g) {
    e[0]->gausv(7, g) = 0.001 * g;
    for (int i = 1; i <= 6; ++i) e[0]->stint(i, g) = 10 * g + i;
  }
  e[1]->stint(1, 1) = -2.5;
  e[2]->gausv.allocate(5, 8);  // no row 7: written as 1.0
  e[2]->gausv.fill(0.5);
  ele18_set& empty = tk::solag_hex_set("EMPTY", {});
  empty.ngaus = 8;

  const std::string path = deck.dir().file("m.tst");
  const int u = tester_db::gettesterwriteunit();
  ASSERT_EQ(fio::open(u, path, {.st = fio::status::replace}), 0);
  test18(s);
  test18(empty);
  fio::close(u);
  EXPECT_EQ(tk::slurp(path), tk::slurp(std::string(VOSK_SOURCE_DIR) + "/solver/tests/solag/results18_block.tst"));
}
