// SHELT results: the mesh records and the history header, the history and
// result records of the eleven values a point (the hardening values of an
// elastic, a resultant-plastic and a layered element), the point codes, the
// stop for a requested point of an element the set does not hold, and the
// zeros of one that a renumbering has dropped since.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "shelt/ele07_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele07_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// One set of three six-node elements on a shared section. Stresses are a formula of element, point
// and component, so a value written in the wrong place fails against expected(). The arrays an
// element has allocated set the three kinds apart.
class SheltResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrl_db::npoin = 9;
    npo_db::label = ivec(9);
    for (int n = 1; n <= 9; ++n) npo_db::label(n) = 10 * n;
    mat_dba::mater& m = tk::add_elastic1(1, 210000, 0.3);
    auto sec = mat_dba::ini_sect();
    // The number 4 differs from the section's position 1, which matno holds below, so the mesh
    // record shows which of the two was written.
    sec->secno = 4;
    sec->secty = 14;
    sec->mtbas = &m;
    mat_dba::add_sect(std::move(sec), mat_dba::shead, mat_dba::stail);
    ++mat_dba::nusect;
    mat_dba::set_psecs();
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
    // elements 1 resultant plastic, 2 elastic, 3 layered, three points each
    auto s = std::make_unique<ele07_set>();
    s->sname = "SHELL";
    s->angdf = 5.0;
    for (int k = 1; k <= 3; ++k) {
      auto e = std::make_unique<ele07>();
      e->numel = k;
      e->matno = 1;
      e->angle = 10.0 * k;
      e->lnods.allocate(6);
      // Element k holds nodes k to k+5, which leaves node 9 in no element.
      for (int i = 1; i <= 6; ++i) e->lnods(i) = i + k - 1;
      e->strsg.allocate(8, 3);
      e->ambda.allocate(2, 3);
      for (int g = 1; g <= 3; ++g) {
        // No two entries of the set are equal: element 2, point 3 holds 231 to 238.
        for (int i = 1; i <= 8; ++i) e->strsg(i, g) = 100.0 * k + 10.0 * g + i;
        e->ambda(2, g) = 1.0 - 0.01 * g;
      }
      if (k != 2) {
        e->ehist.allocate(5, 3);
        for (int g = 1; g <= 3; ++g) {
          e->ehist(1, g) = 0.01 * g;
          // Kept as a square: the results give its root, so 22500 at point 3 comes out as 150.
          e->ehist(2, g) = 2500.0 * g * g;
          e->ehist(4, g) = 0.1 * g;
          e->ehist(5, g) = 300.0 + g;
        }
      }
      // Elements 1 and 3 both have ehist. The layer stresses mark element 3 as layered, and its
      // hardening values then come from rows 4 and 5 in place of 1 and 2.
      if (k == 3) e->stres.allocate(5, 2, 3);
      add_ele07e(std::move(e), s->head, s->tail);
      ++s->nelem;
    }
    // The next line gives the set to the list and leaves s null, so the plain pointer has to be
    // taken first.
    set = s.get();
    add_ele07(std::move(s), head, tail);
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
  // The eleven values of point g of element k, worked out from SetUp.
  static std::vector<double> expected(int k, int g) {
    // The order is that of the records. Element 1, point 2 gives 121 to 128, then 0.02, 100 and
    // 0.98.
    std::vector<double> v;
    for (int i = 1; i <= 8; ++i) v.push_back(100.0 * k + 10.0 * g + i);
    if (k == 1) {
      v.push_back(0.01 * g);
      v.push_back(50.0 * g);
    } else if (k == 3) {
      v.push_back(0.1 * g);
      v.push_back(300.0 + g);
    } else {
      v.push_back(0.0);
      v.push_back(0.0);
    }
    v.push_back(1.0 - 0.01 * g);
    return v;
  }
  tk::card_deck deck{""};
  ele07_set* set = nullptr;
};

// Each read moves the record's position on, so the reals are taken in order. A failed size check
// leaves just this helper, and the calling test goes on. The tolerance is relative above 1 and
// absolute below.
void expect_reals(rs::rec& r, const std::vector<double>& want) {
  ASSERT_EQ(r.size(), 8 * want.size());
  for (double w : want) EXPECT_NEAR(r.r8(), w, 1e-12 * std::max(1.0, std::abs(w)));
}

}  // namespace

TEST_F(SheltResults, MeshRecordsHistoryHeaderAndRecords) {
  const std::string mesh = open(17, "m.f17");
  set->nreqs = 2;
  set->ngrqs = ivec(2);
  set->ngrqs(1) = 1;  // element 1, point 1
  // A point code is 3 (element - 1) + point, here 3 x 1 + 3.
  set->ngrqs(2) = 6;  // element 2, point 3
  int narch = 0;
  // Besides the mesh records this opens the history file and hands its unit back in narch. outdy7
  // writes to that unit, so it has to come later.
  masel7(set->nreqs, set->nelem, set->head.get(), set->ngrqs, narch, set->angdf, set->sname, 3, set->reqel);
  fio::close(17);
  EXPECT_GT(narch, 20);
  auto recs = rs::records(mesh);
  // Two header records, three of element nodes and three of angles.
  ASSERT_EQ(recs.size(), 8u);
  EXPECT_EQ(recs[0].i4(), 7);
  EXPECT_EQ(recs[0].i4(), 3);
  EXPECT_EQ(recs[0].s(30), "SHELL" + std::string(25, ' '));
  for (int v : {6, 3, 11}) EXPECT_EQ(recs[1].i4(), v);
  for (int k = 1; k <= 3; ++k) {
    // Seven four-byte integers: the section and six node labels.
    ASSERT_EQ(recs[std::size_t(1 + k)].size(), 28u);
    EXPECT_EQ(recs[std::size_t(1 + k)].i4(), 4);  // the section's number
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(recs[std::size_t(1 + k)].i4(), 10 * (i + k - 1));
    // The set's angdf of 5 is added to each element's own angle, giving 15, 25 and 35.
    EXPECT_EQ(recs[std::size_t(4 + k)].r8(), 10.0 * k + 5.0);
  }

  const std::string f16 = open(16, "m.f16");
  // The first flag asks for the history of the requested points, the second for the records of all
  // points on unit 16.
  outdy7(true, true, set->nreqs, set->head.get(), narch, 0, set->ngrqs, 0.25, 3, set->reqel);
  fio::close(16);
  fio::close(narch);
  auto hist = rs::records(deck.dir().file("m.p" + std::to_string(narch)));
  // Two header records from masel7, then the time and one record a request from outdy7.
  ASSERT_EQ(hist.size(), 5u);
  for (int v : {2, 11, 1, 6}) EXPECT_EQ(hist[0].i4(), v);
  EXPECT_EQ(hist[1].i4(), 7);
  EXPECT_EQ(hist[1].s(30), "SHELL" + std::string(25, ' '));
  // Eleven names of five columns fill the 55 characters, so the last three, EPS_B, EPS_T and
  // Th_rt, run together.
  EXPECT_EQ(hist[1].s(55), "N_xx N_yy N_xy M_xx M_yy M_xy Q_x  Q_y  EPS_BEPS_TTh_rt");
  EXPECT_EQ(hist[2].r8(), 0.25);
  expect_reals(hist[3], expected(1, 1));
  expect_reals(hist[4], expected(2, 3));

  auto res = rs::records(f16);
  // One record a point with no time record before them, so a point stands at its code less one.
  ASSERT_EQ(res.size(), 9u);
  for (int k = 1; k <= 3; ++k)
    for (int g = 1; g <= 3; ++g) expect_reals(res[std::size_t(3 * (k - 1) + g - 1)], expected(k, g));
}

TEST_F(SheltResults, AfterARenumberingThatDropsARequestedElementItsRecordsAreZeros) {
  open(17, "m.f17");
  set->nreqs = 2;
  set->ngrqs = ivec(2);
  set->ngrqs(1) = 1;  // element 1, point 1
  set->ngrqs(2) = 9;  // element 3, point 3
  int narch = 0;
  masel7(set->nreqs, set->nelem, set->head.get(), set->ngrqs, narch, set->angdf, set->sname, 3, set->reqel);
  fio::close(17);
  // node 8 (label 80), which element 3 alone holds, is gone
  const ivec oldlb = npo_db::label;
  ctrl_db::npoin = 8;
  npo_db::label = ivec(8);
  for (int n = 1; n <= 8; ++n) npo_db::label(n) = n < 8 ? 10 * n : 90;
  // The new labels must be in place by now: old node numbers are followed through oldlb to a label
  // and from there to the new number.
  updlo7(*set, oldlb);
  ASSERT_EQ(set->nelem, 2);
  outdy7(true, false, set->nreqs, set->head.get(), narch, 0, set->ngrqs, 0.5, 3, set->reqel);
  fio::close(narch);
  auto hist = rs::records(deck.dir().file("m.p" + std::to_string(narch)));
  // The header has announced two requests, so the dropped element still takes up its record.
  ASSERT_EQ(hist.size(), 5u);
  EXPECT_EQ(hist[2].r8(), 0.5);
  expect_reals(hist[3], expected(1, 1));
  // The last value is zero too, where a point still held gives 0.97 to 0.99.
  expect_reals(hist[4], std::vector<double>(11, 0.0));
}

TEST_F(SheltResults, ARequestedPointOfAMissingElementStops) {
  open(17, "m.f17");
  set->nreqs = 1;
  set->ngrqs = ivec(1);
  // The set's nine points end at code 9, so this is the first code outside it.
  set->ngrqs(1) = 10;  // element 4, point 1
  int narch = 0;
  const tk::stop_info st = tk::catch_stop(
      [&] { masel7(set->nreqs, set->nelem, set->head.get(), set->ngrqs, narch, set->angdf, set->sname, 3, set->reqel); });
  EXPECT_TRUE(st.stopped);
  EXPECT_EQ(st.message, "WRTPOS: SHELT SET SHELL: REQUESTED POINT 10 NAMES ELEMENT 4, WHICH THE SET DOES NOT HOLD");
  fio::close(17);
}

TEST_F(SheltResults, ListingOfTheResults) {
  open(16, "m.f16");
  // No history is asked for, so the request count and unit are 0. The 1 after them turns the
  // listing on.
  outdy7(false, true, 0, set->head.get(), 0, 1, set->ngrqs, 0.0, 3, set->reqel);
  fio::close(16);
  const std::vector<std::string> l = deck.listing();
  const int at = tk::line_at(l, "      Element No.    1");
  ASSERT_GE(at, 1);
  // The eleven values are split over two tables: point 1 shows 111 to 113 with its hardening
  // values and factor in the first, 114 to 118 in the second.
  const std::vector<std::string> want = {
      "      ----------------",
      " g.p.      N-xx         N-yy         N-xy        Eepd      Equi.Stres   Lambda",
      "  1     0.11100E+03  0.11200E+03  0.11300E+03  0.10000E-01 0.50000E+02 0.99000",
      "  2     0.12100E+03  0.12200E+03  0.12300E+03  0.20000E-01 0.10000E+03 0.98000",
      "  3     0.13100E+03  0.13200E+03  0.13300E+03  0.30000E-01 0.15000E+03 0.97000",
      " G.p.     M-xx           M-yy           M-xy           Q-x            Q-y",
      "  1    0.114000E+03   0.115000E+03   0.116000E+03   0.117000E+03   0.118000E+03"};
  // Keeps the indexing below inside the listing when it ends early.
  ASSERT_LE(std::size_t(at) + want.size(), l.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(l[std::size_t(at) + 1 + k], want[k]) << k;
  EXPECT_TRUE(tk::has_line(l, "     STRESSES FOR SHELL ELEMENTS"));
}
