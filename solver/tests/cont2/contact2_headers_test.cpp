// The contact mass of contact-2 surfaces with a density, and the headers of
// the contact-2 history files and the surfaces appended to ".f18" (task
// "WRTSUR"), fresh and reopened.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// Internal numbers of segment (a, b) of a surface with density rho.
void c2h_surface(const char* name, int a, int b, double rho) {
  auto s = std::make_unique<cont2_db::surf2_db>();
  s->sname = name;
  s->nsegm = 1;
  s->density = rho;
  s->lcseg.allocate(2, 1);
  s->lcseg(1, 1) = a, s->lcseg(2, 1) = b;
  cont2_db::add2_srf(std::move(s), cont2_db::shead, cont2_db::stail);
}

// Four blank nodes (labels 10..40) on y = 0, three die nodes (50..70) and
// two punch nodes (80, 90) on y = 1, read from the deck that is open.
void c2h_read() {
  ctrl_db::ndime = 2;
  ctrl_db::npoin = 9;
  npo_db::label.allocate(9);
  npo_db::coord.allocate(2, 9);
  for (int n = 1; n <= 9; ++n) {
    npo_db::label(n) = 10 * n;
    npo_db::coord(1, n) = n;
    npo_db::coord(2, n) = n > 4 ? 1.0 : 0.0;
  }
  npo_db::coora = npo_db::coord;
  ctrl_db::nconp.allocate(5);
  cont2_db::cinpu2(1000, 0, ctrl_db::npoin, npo_db::coord, ctrl_db::top, ctrl_db::bottom);
}

// Pairs P1 (blank on die) and P2 (blank on punch) with the words given,
// after the control card given; the blank has segments but is not saved.
std::string c2h_deck(const std::string& control, const std::string& p1, const std::string& p2) {
  const std::string values = "INDCON = 0, NPENAL = 1, TPENAL = 1, STATIC = 0, CUTOFF = 0";
  return control + "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK, MASTER = DIE, /\n" + values + p1 +
         "\nIPAIR = P2, SLAVE = BLANK, MASTER = PUNCH, /\n" + values + p2 +
         "\nEND_PAIR_INFO\nISURF = BLANK\nNSEGM = 1\nNODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\n"
         "ELEMENTS\n 20 30\nEND_ELEMENTS\nEND_SURFACE\nISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60\n 60 70\n"
         "END_ELEMENTS\nEND_SURFACE\nISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 90 80\nEND_ELEMENTS\nEND_SURFACE\n"
         "END_CONTACT\n";
}

std::vector<int> c2h_ints(rs::rec& r) {
  std::vector<int> v;
  while (r.left() >= 4) v.push_back(r.i4());
  return v;
}

}  // namespace

TEST(Contact2Headers, SurfaceMassOfTheSegments) {
  // Density 3 on segment (0,0)-(2,0): 3 to both directions of both ends,
  // on top of the mass 1 there; in axisymmetry the segment (1,0)-(3,0)
  // sweeps a ring: 3 x pi (1 + 3) = 12 pi. Density 0 adds nothing.
  const struct {
    int ntype;
    double xa, xb, rho, add;
  } rows[] = {{1, 0.0, 2.0, 3.0, 3.0}, {3, 1.0, 3.0, 3.0, 12.0 * std::numbers::pi}, {1, 0.0, 2.0, 0.0, 0.0}};
  for (const auto& r : rows) {
    tk::reset_all();
    ctrl_db::ntype = r.ntype;
    rmat x(2, 3), emass(3, 3);
    x(1, 1) = r.xa, x(1, 2) = r.xb;
    emass.fill(1.0);
    c2h_surface("S", 1, 2, r.rho);
    cont2_db::surms2(emass, x);
    for (int n = 1; n <= 2; ++n) {
      EXPECT_DOUBLE_EQ(emass(1, n), 1.0 + r.add) << r.ntype << " " << n;
      EXPECT_DOUBLE_EQ(emass(2, n), 1.0 + r.add) << r.ntype << " " << n;
      EXPECT_EQ(emass(3, n), 1.0);
    }
    EXPECT_EQ(emass(1, 3), 1.0);
  }
  tk::reset_all();
}

TEST(Contact2Headers, TwoPairsWithoutPressureOrWear) {
  tk::card_deck deck(c2h_deck("", "", ""));
  c2h_read();
  cont2_db::prsur2(0);
  EXPECT_FALSE(fio::is_open(44));
  EXPECT_FALSE(fio::is_open(45));
  EXPECT_FALSE(fio::is_open(18));
  fio::close(41);
  // ".ctc": two pairs of two totals, each named by its master surface.
  std::vector<rs::rec> ctc = rs::records(deck.dir().file("deck.ctc"));
  ASSERT_EQ(ctc.size(), 3u);
  EXPECT_EQ(c2h_ints(ctc[0]), (std::vector<int>{2, 2}));
  EXPECT_EQ(ctc[1].i4(), 1);
  EXPECT_EQ(ctc[1].s(30), pad("DIE", 30));
  EXPECT_EQ(ctc[2].i4(), 2);
  EXPECT_EQ(ctc[2].s(30), pad("PUNCH", 30));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.fc4")));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.fw4")));

  // ".f18": the two saved masters, segments by internal number.
  std::vector<rs::rec> f18 = rs::records(deck.dir().file("deck.f18"));
  ASSERT_EQ(f18.size(), 6u);
  const struct {
    const char* name;
    std::vector<int> nodes;
  } want[] = {{"DIE", {5, 6, 6, 7}}, {"PUNCH", {9, 8}}};
  for (std::size_t k = 0; k < 2; ++k) {
    rs::rec &m1 = f18[3 * k], &m2 = f18[3 * k + 1], &m3 = f18[3 * k + 2];
    EXPECT_EQ(m1.i4(), int(want[k].nodes.size() / 2));
    EXPECT_EQ(m1.s(30), pad(want[k].name, 30));
    EXPECT_EQ(m1.left(), 0u);
    EXPECT_EQ(c2h_ints(m2), (std::vector<int>{2}));
    EXPECT_EQ(c2h_ints(m3), want[k].nodes) << want[k].name;
  }
}

TEST(Contact2Headers, PressureGapsAndWearFreshAndReopened) {
  tk::card_deck deck(c2h_deck("CONTROL: WEARINFO\n", ", CPRESS", ", WRINKLE"));
  c2h_read();
  cont2_db::prsur2(0);
  for (int u : {41, 44, 45}) {
    EXPECT_TRUE(fio::is_open(u)) << u;
    fio::close(u);
  }
  // Both pairs write the blank: its nodes and segment by internal number,
  // each with its own flags; then the end record.
  std::vector<rs::rec> fc4 = rs::records(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.size(), 9u);
  const bool flags[2][3] = {{true, false, true}, {false, true, false}};
  for (std::size_t k = 0; k < 2; ++k) {
    rs::rec& h = fc4[4 * k];
    EXPECT_EQ(h.s(30), pad("BLANK", 30));
    for (bool f : flags[k]) EXPECT_EQ(h.l4(), f) << k;
    EXPECT_EQ(c2h_ints(fc4[4 * k + 1]), (std::vector<int>{4, 1}));
    EXPECT_EQ(c2h_ints(fc4[4 * k + 2]), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(c2h_ints(fc4[4 * k + 3]), (std::vector<int>{2, 3}));
  }
  EXPECT_EQ(fc4[8].s(30), pad("NONAME", 30));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fc4[8].l4());

  // Wear: every surface with segments, saved or not, then (0, false).
  std::vector<rs::rec> fw4 = rs::records(deck.dir().file("deck.fw4"));
  ASSERT_EQ(fw4.size(), 7u);
  const struct {
    int nsegm;
    bool iscod;
    std::vector<int> nodes;
  } want[] = {{1, true, {2, 3}}, {2, false, {5, 6, 6, 7}}, {1, false, {9, 8}}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(fw4[2 * k].i4(), want[k].nsegm);
    EXPECT_EQ(fw4[2 * k].l4(), want[k].iscod);
    EXPECT_EQ(c2h_ints(fw4[2 * k + 1]), want[k].nodes);
  }
  EXPECT_EQ(fw4[6].i4(), 0);
  EXPECT_FALSE(fw4[6].l4());

  // A continued run opens the three history files and writes nothing.
  const auto size = [&](const char* f) { return std::filesystem::file_size(deck.dir().file(f)); };
  const auto ctc = size("deck.ctc"), fc4s = size("deck.fc4"), fw4s = size("deck.fw4"), f18 = size("deck.f18");
  cont2_db::prsur2(1);
  EXPECT_TRUE(fio::is_open(41) && fio::is_open(44) && fio::is_open(45));
  for (int u : {41, 44, 45}) fio::close(u);
  EXPECT_EQ(size("deck.ctc"), ctc);
  EXPECT_EQ(size("deck.fc4"), fc4s);
  EXPECT_EQ(size("deck.fw4"), fw4s);
  EXPECT_EQ(size("deck.f18"), f18);
}
