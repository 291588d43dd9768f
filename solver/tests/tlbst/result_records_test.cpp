// The records of TLBST sets in the post-processing files, read by the
// result-file reader: the mesh block (element code 14, an M2 of five
// integers, no post-process groups even when the section has some), the
// history header beginning with 24, the history records, and the result
// records of 13 reals whose plastic strains are the last internal variable
// of the first and of the last layer, with the listing line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Nodes labelled 10, 20, 30, 40; section position 1 (number 7, SHELL2 on a
// type-4 material, three layers of five internal variables, with one group
// of five output values that TLBST does not write).
class TlbstResults : public ::testing::Test {
 protected:
  tk::card_deck deck{""};
  ele24_set* set = nullptr;
  void SetUp() override {
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (int k = 1; k <= 4; ++k) npo_db::label(k) = 10 * k;
    mat_dba::section& s = tk::lbst_section(tk::add_thermal4(1, 210000, 0.3, 7.8e-9), 12, 3, 1.0, 7);
    s.iprop(2) = 5;
    s.secdef(4) = 1;
    s.secdef(5) = 5;
    s.postp = std::make_unique<mat_dba::postv>();
    s.postp->type = 1;
    s.postp->dim = 5;
    name_db::input_path = deck.dir().path().string();
    name_db::output = "m";
    set = &tk::tlbst_set("SHEET", {{1, {1, 2, 3}}, {2, {1, 3, 4}}});
    for (int k = 1; k <= 2; ++k) {
      ele24& e = *set->pelems(k).p;
      for (int i = 1; i <= 10; ++i) e.stint(i) = 10.0 * k + i;
      e.lb = 0.9;
    }
    // Element 2 holds internal variables: the fourth of each layer is what
    // an LBST record would give, the fifth what TLBST gives.
    ele24& p = *set->pelems(2).p;
    p.gausv.allocate(5, 3);
    p.gausv.fill(7.0);
    p.gausv(5, 1) = 0.01;
    p.gausv(5, 3) = 0.03;
  }
  std::string open(int unit, const std::string& name) {
    const std::string path = deck.dir().file(name);
    EXPECT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    return path;
  }
};

std::vector<double> reals(rs::rec& r) {
  std::vector<double> v;
  while (r.left() >= 8) v.push_back(r.r8());
  return v;
}

std::string text(rs::rec& r, int n) {
  std::string t = r.s(n);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12 * (1 + std::abs(want[k]))) << k;
}

}  // namespace

TEST_F(TlbstResults, MeshBlockAndHistoryHeader) {
  const std::string path = open(17, "m.f17");
  set->pelems(2).p->lnods(6) = 2;
  set->pelems(2).p->angle = 30.0;
  set->nreqs = 1;
  set->ngrqs = ivec(1);
  set->ngrqs(1) = 2;
  set->locax = 2;
  int narch = 0;
  mase24(set->nreqs, set->nelem, set->head.get(), set->ngrqs, narch, 15.0, set->sname, set->locax);
  fio::close(17);
  EXPECT_EQ(narch, 21);
  fio::close(narch);

  auto recs = rs::records(path);
  ASSERT_EQ(recs.size(), 6u);  // M1, M2, two of M5, two of M6: no M3, M4
  EXPECT_EQ(recs[0].i4(), 14);
  EXPECT_EQ(recs[0].i4(), 2);
  EXPECT_EQ(text(recs[0], 30), "SHEET");
  ASSERT_EQ(recs[1].size(), 20u);
  for (int v : {3, 1, 13, 3, 2}) EXPECT_EQ(recs[1].i4(), v);
  ASSERT_EQ(recs[3].size(), 28u);
  for (int v : {7, 10, 30, 40, 0, 0, 20}) EXPECT_EQ(recs[3].i4(), v);
  EXPECT_EQ(recs[4].r8(), 15.0);
  EXPECT_EQ(recs[5].r8(), 45.0);

  auto hist = rs::records(deck.dir().file("m.p21"));
  ASSERT_EQ(hist.size(), 2u);
  for (int v : {1, 8, 2}) EXPECT_EQ(hist[0].i4(), v);
  ASSERT_EQ(hist[1].size(), 74u);
  EXPECT_EQ(hist[1].i4(), 24);
  EXPECT_EQ(text(hist[1], 30), "SHEET");
  EXPECT_EQ(text(hist[1], 5), "N_xx");

  // Without requests: no history file.
  open(17, "n.f17");
  narch = 0;
  mase24(0, set->nelem, set->head.get(), set->ngrqs, narch, 0.0, set->sname, 3);
  fio::close(17);
  EXPECT_EQ(narch, 0);
  EXPECT_EQ(rs::records(deck.dir().file("n.f17")).size(), 6u);
}

TEST_F(TlbstResults, HistoryAndResultRecordsWithTheListing) {
  open(16, "r.f16");
  open(21, "h.p21");
  ivec req(2);
  req(1) = 2, req(2) = 1;
  outd24(true, true, false, 1, set->head.get(), 2, 21, req, 0.5);
  fio::close(16);
  fio::close(21);

  auto hist = rs::records(deck.dir().file("h.p21"));
  ASSERT_EQ(hist.size(), 3u);
  expect_near(reals(hist[0]), {0.5});
  expect_near(reals(hist[1]), {21, 22, 23, 24, 25, 26, 27, 28});
  expect_near(reals(hist[2]), {11, 12, 13, 14, 15, 16, 17, 18});
  // Always 13 reals, whatever the section's groups declare.
  auto recs = rs::records(deck.dir().file("r.f16"));
  ASSERT_EQ(recs.size(), 2u);
  expect_near(reals(recs[0]), {11, 12, 13, 14, 15, 16, 17, 18, 0.9, 0, 0, 19, 20});
  expect_near(reals(recs[1]), {21, 22, 23, 24, 25, 26, 27, 28, 0.9, 0.01, 0.03, 29, 30});

  const std::vector<std::string> l = deck.listing();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "     STRESSES FOR SHELL ELEMENTS");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2],
            "   ELEM   N-XX         N-YY         N-XY         M-XX         M-YY         M-XY         Q-X          "
            "Q-Y          Th-rat");
  EXPECT_EQ(l[4],
            "      2  0.2100E+02  0.2200E+02  0.2300E+02  0.2400E+02  0.2500E+02  0.2600E+02  0.2700E+02  0.2800E+02"
            "  0.9000E+00  0.1000E-01  0.3000E-01");

  // Neither flag: nothing written.
  open(16, "s.f16");
  outd24(false, false, false, 1, set->head.get(), 2, 21, req, 0.5);
  fio::close(16);
  EXPECT_TRUE(rs::records(deck.dir().file("s.f16")).empty());
}
