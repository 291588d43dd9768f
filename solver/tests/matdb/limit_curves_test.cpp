// Forming-limit and triaxiality-fracture curves: the lists, the FLCDEF and
// TFCDEF blocks with their label rules and strain kinds, the fracture-strain
// evaluation and the stress triaxiality.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "matdb/flc_db.h"
#include "matdb/tfc_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The angle limit is entered in degrees and stored in radians. Most checks compare it with
// EXPECT_EQ, so the expected value has to be built so that it rounds like the stored one, as in pi
// * 5 / 180.
constexpr double pi = 3.141592653589793;

// Compares whole lines, padding included: the label numbers in the warnings stand in fixed-width
// columns, so a changed column width makes the lookup fail as surely as changed words.
bool has_line(const std::vector<std::string>& l, const std::string& s) {
  for (const auto& x : l)
    if (x == s) return true;
  return false;
}

}  // namespace

// The curve list lives in namespace variables that outlast a test. It is reset first so that the
// count of 1 is really this call's work, and again at the end so that no curve is left for the
// next test.
TEST(LimitCurves, BuiltInCurve) {
  tk::reset_all();
  flc_db::ini_flc_db();
  ASSERT_EQ(flc_db::nflc, 1);
  const flc_db::flc_tp& f = *flc_db::hpflc;
  EXPECT_EQ(flc_db::tpflc, &f);
  EXPECT_EQ(f.lbl, 0);
  EXPECT_EQ(f.sttyp, 1);
  ASSERT_EQ(f.npt, 7);
  const double minor[7] = {-0.2, -0.1, 0.0, 0.05, 0.1, 0.2, 0.4};
  const double major[7] = {0.53, 0.44, 0.34, 0.28, 0.33, 0.38, 0.47};
  for (int j = 1; j <= 7; ++j) {
    EXPECT_EQ(f.cv(1, j), minor[j - 1]);
    EXPECT_EQ(f.cv(2, j), major[j - 1]);
  }
  // The limits are stored as fractions and radians. A percent card "10 5 0.5 20" would give the
  // same four values: 10/100, 5 degrees, 0.5/100 and 20/100.
  EXPECT_EQ(f.lmm, 0.1);
  EXPECT_EQ(f.lmps, pi / 36);
  EXPECT_EQ(f.lmls, 0.005);
  EXPECT_EQ(f.lmt, 0.2);
  tk::reset_all();
}

TEST(LimitCurves, ListOperations) {
  tk::reset_all();
  bool found = true;
  // Starts from a made-up non-null address, which is never dereferenced, so the nullptr check
  // below proves that an unsuccessful search clears the pointer.
  flc_db::flc_tp* f = reinterpret_cast<flc_db::flc_tp*>(1);
  flc_db::srch_flc(flc_db::hpflc, 3, found, f);
  EXPECT_FALSE(found);
  EXPECT_EQ(f, nullptr);

  // delete the only curve, then append
  auto a = flc_db::new_flc();
  a->lbl = 3;
  // The list takes ownership: the head and the next links own the curves, while the tail is a
  // plain pointer. The curve is therefore looked up again below, as `a` is empty after the move.
  flc_db::add_flc(std::move(a), flc_db::hpflc, flc_db::tpflc);
  flc_db::srch_flc(flc_db::hpflc, 3, found, f);
  ASSERT_TRUE(found);
  // Deleting destroys the curve, so the caller's pointer has to be cleared too. With the only
  // curve gone, a tail left as it was would dangle and the next append would write through it.
  flc_db::del_flc(f, flc_db::hpflc, flc_db::tpflc);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(flc_db::hpflc, nullptr);
  EXPECT_EQ(flc_db::tpflc, nullptr);
  auto b = flc_db::new_flc();
  b->lbl = 4;
  // The address is taken before the move, since b no longer holds the curve afterwards.
  flc_db::flc_tp* braw = b.get();
  flc_db::add_flc(std::move(b), flc_db::hpflc, flc_db::tpflc);
  EXPECT_EQ(flc_db::hpflc.get(), braw);
  EXPECT_EQ(flc_db::tpflc, braw);

  // delete the tail of three: the tail moves back
  for (int l : {5, 6}) {
    auto c = flc_db::new_flc();
    c->lbl = l;
    flc_db::add_flc(std::move(c), flc_db::hpflc, flc_db::tpflc);
  }
  // The list is now 4, 5, 6. Removing 6 has to find its predecessor, make it the tail and leave
  // its next link empty.
  flc_db::srch_flc(flc_db::hpflc, 6, found, f);
  flc_db::del_flc(f, flc_db::hpflc, flc_db::tpflc);
  ASSERT_NE(flc_db::tpflc, nullptr);
  EXPECT_EQ(flc_db::tpflc->lbl, 5);
  EXPECT_EQ(flc_db::tpflc->next, nullptr);

  // the same for fracture curves: delete the head
  tfc_db::tfc_tp* t = nullptr;
  for (int l : {1, 2}) {
    auto c = tfc_db::new_tfc();
    c->lbl = l;
    tfc_db::add_tfc(std::move(c), tfc_db::hptfc, tfc_db::tptfc);
  }
  tfc_db::srch_tfc(tfc_db::hptfc, 1, found, t);
  ASSERT_TRUE(found);
  tfc_db::del_tfc(t, tfc_db::hptfc, tfc_db::tptfc);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(tfc_db::hptfc->lbl, 2);
  EXPECT_EQ(tfc_db::tptfc, tfc_db::hptfc.get());
  tfc_db::srch_tfc(tfc_db::hptfc, 2, found, t);
  tfc_db::del_tfc(t, tfc_db::hptfc, tfc_db::tptfc);
  EXPECT_EQ(tfc_db::hptfc, nullptr);
  EXPECT_EQ(tfc_db::tptfc, nullptr);
  tk::reset_all();
}

TEST(LimitCurves, FlcBlocksLabelsAndStrainKinds) {
  tk::card_deck deck(
      "FLCDEF, LABEL = 3, PORCEN\n"   // the section said 2
      "-20 53\n"
      "0 34\n"
      "10 5 2 20\n"
      "END_FLC\n"
      "FLCDEF, LOGARI\n"              // no LABEL: the caller's
      "0 0.4\n"
      "10 5 0.1 20\n"
      "END_FLC\n"
      "FLCDEF, LABEL = 3\n"           // replaces the first curve
      "10 5 0.02 20\n"
      "END_FLC\n"
      "NEXT\n");
  flc_db::ini_flc_db();
  int lbl = 2;
  // The label goes in as the caller's and comes back as the one on the card. A mismatch, here 2
  // against 3, is only a warning and the card wins.
  rdflc(lbl);
  EXPECT_EQ(lbl, 3);
  EXPECT_EQ(flc_db::nflc, 2);
  const flc_db::flc_tp* f = flc_db::tpflc;
  EXPECT_EQ(f->lbl, 3);
  // The strain kind is 1 without a word, 2 for PORCEN (strains divided by 100) and 3 for LOGARI
  // (strains turned into exp(e) - 1).
  EXPECT_EQ(f->sttyp, 2);
  ASSERT_EQ(f->npt, 2);
  EXPECT_EQ(f->cv(1, 1), -0.2);
  EXPECT_EQ(f->cv(2, 1), 0.53);
  EXPECT_EQ(f->cv(1, 2), 0.0);
  EXPECT_EQ(f->lmm, 0.1);
  EXPECT_EQ(f->lmps, pi * 5 / 180);
  EXPECT_EQ(f->lmls, 0.02);
  EXPECT_EQ(f->lmt, 0.2);

  int l7 = 7;
  rdflc(l7);
  EXPECT_EQ(l7, 7);
  EXPECT_EQ(flc_db::nflc, 3);
  f = flc_db::tpflc;
  EXPECT_EQ(f->sttyp, 3);
  ASSERT_EQ(f->npt, 1);
  EXPECT_EQ(f->cv(1, 1), 0.0);
  EXPECT_EQ(f->cv(2, 1), std::exp(0.4) - 1);
  // This limit follows the strain kind of the block, so 0.1 becomes about 0.105. The first limit
  // does not: 10 is divided by 100 here just as in the percent block.
  EXPECT_EQ(f->lmls, std::exp(0.1) - 1);
  EXPECT_EQ(f->lmm, 0.1);

  int l3 = 3;
  rdflc(l3);
  EXPECT_EQ(flc_db::nflc, 3);  // replaced, not added
  std::vector<int> order;
  // The list was 0, 3 and then 0, 3, 7. Replacing removes the old 3 and appends the new one, hence
  // 0, 7, 3 with the count still 3.
  for (const flc_db::flc_tp* g = flc_db::hpflc.get(); g; g = g->next.get()) order.push_back(g->lbl);
  EXPECT_EQ(order, (std::vector<int>{0, 7, 3}));  // the replacement went to the tail
  EXPECT_EQ(flc_db::tpflc->npt, 0);               // a limit card alone: no points
  EXPECT_EQ(flc_db::tpflc->sttyp, 1);
  EXPECT_EQ(flc_db::tpflc->lmls, 0.02);

  int l9 = 9;
  rdflc(l9);  // no block: nothing changes, the card is handed back
  EXPECT_EQ(flc_db::nflc, 3);
  // The flag marks the card as handed back: the next listen yields the same card instead of
  // reading a new one.
  EXPECT_TRUE(c_input::backs);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");

  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "Warning: Non coincident FLC labels     2    3"));
  EXPECT_TRUE(has_line(l, "Warning: FLC with label 3 exists and old curve will be deleted."));
}

TEST(LimitCurves, BlockWithoutLimitCardStops) {
  // Both readers get a block that closes at once. The first letter of the deck selects the reader
  // and the message expected from it.
  for (std::string d : {"FLCDEF\nEND_FLC\n", "TFCDEF\nENDTFC\n"}) {
    tk::card_deck deck(d);
    int lbl = 0;
    auto st = tk::catch_stop([&] {
      if (d[0] == 'F')
        rdflc(lbl);
      else
        rdtfc(lbl);
    });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, d[0] == 'F' ? "RDFLC: LIMIT CARD EXPECTED BEFORE ENDFLC"
                                      : "RDTFC: LIMIT CARD EXPECTED BEFORE ENDTFC");
  }
}

TEST(LimitCurves, TfcBlocks) {
  tk::card_deck deck(
      "TFCDEF, LABEL = 4\n"
      "-0.33 2.0\n"
      "0.33 0.5\n"
      "10 5 0.3 20\n"
      "END_TFC\n"
      "TFCDEF\n"
      "0 1\n"
      "1 2 3 4\n"
      "END_TFC\n");
  int lbl = 1;
  rdtfc(lbl);
  EXPECT_EQ(lbl, 4);
  EXPECT_EQ(tfc_db::ntfc, 1);
  const tfc_db::tfc_tp* t = tfc_db::tptfc;
  ASSERT_EQ(t->npt, 2);
  EXPECT_EQ(t->npth, 0);
  EXPECT_EQ(t->cv(1, 1), -0.33);
  EXPECT_EQ(t->cv(2, 1), 2.0);
  EXPECT_EQ(t->lmm, 0.1);
  EXPECT_EQ(t->lmps, pi * 5 / 180);
  EXPECT_EQ(t->lmls, 0.3);  // no percent for fracture curves
  EXPECT_EQ(t->lmt, 0.2);
  // The label is now 4 from the first block, and this block has no LABEL, so it takes the caller's
  // 4 and replaces that curve.
  rdtfc(lbl);  // same label: replaced
  EXPECT_EQ(tfc_db::ntfc, 1);
  EXPECT_EQ(tfc_db::hptfc.get(), tfc_db::tptfc);
  EXPECT_EQ(tfc_db::tptfc->npt, 1);
  EXPECT_EQ(tfc_db::tptfc->lmls, 3.0);
  const std::vector<std::string> l = deck.listing();
  EXPECT_TRUE(has_line(l, "Warning: Non coincident TFC labels     1    4"));
  EXPECT_TRUE(has_line(l, "Warning: TFC with label 4 exists and old curve will be deleted."));
}

TEST(LimitCurves, FractureStrainAlongTheCurve) {
  tfc_db::tfc_tp t;
  t.npt = 3;
  t.cv.allocate(2, 3);
  const double p[3][2] = {{0, 1.0}, {0.33, 0.5}, {0.66, 0.3}};
  for (int j = 1; j <= 3; ++j) {
    t.cv(1, j) = p[j - 1][0];
    t.cv(2, j) = p[j - 1][1];
  }
  double y = -1;
  tfc_db::eval_depst_tfd(-0.5, y, t);
  EXPECT_EQ(y, 1.0);
  tfc_db::eval_depst_tfd(0.5, y, t);
  // 0.5 lies 0.17 into the segment from 0.33 to 0.66, over which the strain falls by 0.2: 0.5 -
  // 0.103 = 0.397. Outside the curve, as at -0.5 and 2.0, the end strain holds without
  // extrapolation.
  EXPECT_NEAR(y, 0.5 - 0.2 * 0.17 / 0.33, 1e-15);
  tfc_db::eval_depst_tfd(2.0, y, t);
  EXPECT_EQ(y, 0.3);
  tfc_db::eval_depst_tfd(0.33, y, t);
  EXPECT_NEAR(y, 0.5, 1e-15);
  tfc_db::eval_depst_tfd(0.1, y, t);
  EXPECT_NEAR(y, 1.0 - 0.5 * 0.1 / 0.33, 1e-15);

  // a vertical step inside the curve: x at the step takes the segment that
  // ends there; the vertical segment itself gives the smaller strain
  tfc_db::tfc_tp s;
  s.npt = 4;
  s.cv.allocate(2, 4);
  const double q[4][2] = {{0, 1.0}, {0.3, 0.8}, {0.3, 0.4}, {0.6, 0.2}};
  for (int j = 1; j <= 4; ++j) {
    s.cv(1, j) = q[j - 1][0];
    s.cv(2, j) = q[j - 1][1];
  }
  tfc_db::eval_depst_tfd(0.3, y, s);
  EXPECT_NEAR(y, 0.8, 1e-15);
  // The order is x1, x2, y1, y2. With x1 equal to x2 there is no slope to interpolate with, so the
  // smaller of 0.8 and 0.4 is returned.
  const double seg[4] = {0.3, 0.3, 0.8, 0.4};
  tfc_db::extract_y(seg, 0.3, y);
  EXPECT_EQ(y, 0.4);

  // one point: its strain everywhere; no points: 0
  tfc_db::tfc_tp one;
  one.npt = 1;
  one.cv.allocate(2, 1);
  one.cv(1, 1) = 0.2;
  one.cv(2, 1) = 0.7;
  for (double x : {-1.0, 0.2, 3.0}) {
    tfc_db::eval_depst_tfd(x, y, one);
    EXPECT_EQ(y, 0.7) << x;
  }
  // The point table is never allocated here, so the evaluation has to test the number of points
  // before it reads one.
  tfc_db::tfc_tp none;
  tfc_db::eval_depst_tfd(0.5, y, none);
  EXPECT_EQ(y, 0.0);
}

TEST(LimitCurves, StressTriaxiality) {
  const double big = std::numeric_limits<double>::max();
  struct row {
    // The three normal stresses come first, then the shears. The expected value is mean stress
    // over von Mises stress: 300 alone gives 100/300, and 200 with 200 gives 133.3/200.
    double s[6];
    double eta;
  };
  const row rows[] = {
      {{300, 0, 0, 0, 0, 0}, 1.0 / 3.0},       // uniaxial tension
      {{-300, 0, 0, 0, 0, 0}, -1.0 / 3.0},     // uniaxial compression
      {{10, 10, 10, 0, 0, 0}, big},            // hydrostatic tension: the largest double
      {{-10, -10, -10, 0, 0, 0}, -big},
      {{1.5, 0, 0, 500, 0, 0}, 0.0},           // mean stress 0.5: 0 whatever the deviator
      {{200, 200, 0, 0, 0, 0}, 2.0 / 3.0},     // equibiaxial
      {{0, 0, 0, 100, 0, 0}, 0.0},             // pure shear
  };
  for (const row& r : rows) {
    double eta = -7;
    tfc_db::eval_triax_6(r.s, eta);
    EXPECT_DOUBLE_EQ(eta, r.eta) << r.s[0];
    // A hydrostatic state has no deviator and would divide by zero. The result is capped at the
    // largest double with the sign of the mean stress, never infinity or NaN.
    EXPECT_TRUE(std::isfinite(eta));
  }
}
