// Nodal assembly through the degree-of-freedom codes (masses and vectors,
// masters without an equation, fixed codes) and the closing of result
// units that were opened only on request.
#include <gtest/gtest.h>

#include <vector>

#include "input/fio.h"
#include "mainp/close1.h"
#include "mainp/ensmal.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Slave 1 on equation 1 (factor 2) and on a degree of freedom without
// equation (code 0, factor 5); slave 2 on a prescribed row only (factor 3).
struct tables {
  ivec npsdf = ivec(3), nesdf = ivec(4);
  rvec ftsdf = rvec(4);
  tables() {
    npsdf(1) = 1, npsdf(2) = 3, npsdf(3) = 4;
    nesdf(1) = 1, nesdf(2) = 0, nesdf(3) = -10000002;
    ftsdf(1) = 2.0, ftsdf(2) = 5.0, ftsdf(3) = 3.0;
  }
};

const int lm[5] = {2, -1, -2, -10000000, -10000001};
const double local[5] = {1.0, 1.0, 10.0, 4.0, 6.0};

}  // namespace

TEST(NodalAssembly, OnlyEquationsReceive) {
  tk::card_deck deck("");
  const tables t;
  outp_db::iwrit = 0;
  for (auto* assemble : {&ensmal, &ensma2}) {
    rvec glost(3);
    assemble(5, 3, lm, local, glost, t.npsdf, t.nesdf, t.ftsdf);
    // Equation 1: the slave's mass times the squared factor; equation 3
    // receives nothing and gets the large value, without a warning at this
    // output level.
    EXPECT_EQ(std::vector<double>(glost.begin(), glost.end()), (std::vector<double>{4.0, 1.0, 1e20}));
  }
  rvec glovc(3);
  ensvec(5, lm, local, glovc, t.npsdf, t.nesdf, t.ftsdf);
  EXPECT_EQ(std::vector<double>(glovc.begin(), glovc.end()), (std::vector<double>{2.0, 1.0, 0.0}));
  EXPECT_TRUE(deck.listing().empty());
}

TEST(NodalAssembly, Close1ClosesOnlyOnRequest) {
  tk::tmpdir dir;
  const std::string f = dir.file("hist.p11");
  ASSERT_EQ(fio::open(11, f, {fio::form::formatted, fio::status::replace}), 0);
  close1(0, 11);
  EXPECT_TRUE(fio::is_open(11));
  close1(2, 11);
  EXPECT_FALSE(fio::is_open(11));
  EXPECT_TRUE(std::filesystem::exists(f));
  close1(0, 12);  // a unit never opened
  EXPECT_FALSE(fio::is_open(12));
}
