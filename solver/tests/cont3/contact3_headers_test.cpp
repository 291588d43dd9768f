// The headers of the contact-3 history files and the surfaces appended to
// ".f18" (task "WRTSUR"), fresh and reopened, and the surface that holds a
// node.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cont3/cont3_db.h"
#include "cont3/conta3.h"
#include "cont4/surface_fixture.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface3_fixture.h"
#include "testkit/cards.h"
#include "testkit/contact4_files.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// A blank (nodes 1..4, labels 10..40) under a die (5..8, labels 50..80),
// read from the deck (c3h_deck) that is open.
void c3h_read() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
  bool top = false, bottom = false;
  cont3_db::cinpu3(1000, 0, ctrl_db::npoin, npo_db::coord, top, bottom);
}

// Pairs P1 (blank on die) and P2 (blank on punch) with the extra words
// given, after the control card given; the die and the punch are saved.
std::string c3h_deck(const std::string& control, const std::string& p1, const std::string& p2) {
  const std::string values = "INDCON = 0, NPENAL = 1, TPENAL = 1, /\nSTATIC = 0, KINET = 0, CUTOFF = 0";
  return control + "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE, /\n" + values + p1 +
         "\nIPAIR = P2, SLAVE = BLANK1, MASTER = PUNCH, /\n" + values + p2 +
         "\nEND_PAIR_INFO\nISURF = BLANK1\nDENSIT = 0\nNODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\n"
         "END_SURFACE\nISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\n"
         "ISURF = PUNCH\nDENSIT = 0\nELEMENTS\n 60 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";
}

void c3h_wrtsur(int flag) {
  double dt = 0.0, tt = 0.0;
  int maxve = 1000;
  conta3(ctask::WRTSUR, &dt, &tt, flag, nullptr, nullptr, &maxve, nullptr);
}

}  // namespace

TEST(Contact3Headers, TwoPairsWithoutPressureOrWear) {
  tk::card_deck deck(c3h_deck("", "", ""));
  c3h_read();
  c3h_wrtsur(0);
  EXPECT_FALSE(fio::is_open(44));
  EXPECT_FALSE(fio::is_open(45));
  EXPECT_FALSE(fio::is_open(18));
  fio::close(41);
  const rs::ctc_file ctc = rs::read_ctc(deck.dir().file("deck.ctc"));
  EXPECT_EQ(ctc.npair, 2);
  EXPECT_EQ(ctc.nvals, 3);
  EXPECT_EQ(ctc.index, (std::vector<int>{1, 2}));
  EXPECT_EQ(ctc.masters, (std::vector<std::string>{pad("DIE", 30), pad("PUNCH", 30)}));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.fc4")));
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.fw4")));

  // ".f18": both saved masters, their triangles by node labels.
  const std::vector<rs::rec> f18 = rs::records(deck.dir().file("deck.f18"));
  ASSERT_EQ(f18.size(), 6u);
  const struct {
    const char* name;
    std::vector<int> labels;
  } want[] = {{"DIE", {50, 60, 70, 50, 70, 80}}, {"PUNCH", {60, 70, 80}}};
  for (int k = 0; k < 2; ++k) {
    rs::rec m1 = f18[std::size_t(3 * k)], m2 = f18[std::size_t(3 * k + 1)], m3 = f18[std::size_t(3 * k + 2)];
    EXPECT_EQ(m1.i4(), int(want[k].labels.size() / 3));
    EXPECT_EQ(m1.s(30), pad(want[k].name, 30));
    EXPECT_EQ(m1.left(), 0u);
    EXPECT_EQ(m2.i4(), 3);
    std::vector<int> got;
    while (m3.left() >= 4) got.push_back(m3.i4());
    EXPECT_EQ(got, want[k].labels) << want[k].name;
  }
}

TEST(Contact3Headers, PressureGapsAndWearFreshAndReopened) {
  tk::card_deck deck(c3h_deck("CONTROL: WEARINFO\n", ", PRESS", ", WRINKLE"));
  c3h_read();
  c3h_wrtsur(0);
  for (int u : {41, 44, 45}) {
    EXPECT_TRUE(fio::is_open(u)) << u;
    fio::close(u);
  }
  // Both pairs write the blank's nodes, by internal number, each with its
  // own flags.
  const rs::fc4_file fc4 = rs::read_fc4(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.pairs.size(), 2u);
  EXPECT_TRUE(fc4.pairs[0].press && !fc4.pairs[0].wrink);
  EXPECT_TRUE(!fc4.pairs[1].press && fc4.pairs[1].wrink);
  for (const rs::fc4_pair& p : fc4.pairs) {
    EXPECT_EQ(p.slave, pad("BLANK1", 30));
    EXPECT_EQ(p.lcnod, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(p.nsegm, 0);
  }
  // Wear: every surface with triangles, internal numbers.
  const rs::fw4_file fw4 = rs::read_fw4(deck.dir().file("deck.fw4"), 8);
  ASSERT_EQ(fw4.surfaces.size(), 2u);
  EXPECT_FALSE(fw4.surfaces[0].iscod);
  EXPECT_EQ(fw4.surfaces[0].lcseg, (std::vector<int>{5, 6, 7, 5, 7, 8}));
  EXPECT_EQ(fw4.surfaces[1].lcseg, (std::vector<int>{6, 7, 8}));

  // A continued run opens the three history files and writes nothing.
  const auto size = [&](const char* f) { return std::filesystem::file_size(deck.dir().file(f)); };
  const auto ctc = size("deck.ctc"), fc4s = size("deck.fc4"), fw4s = size("deck.fw4"), f18 = size("deck.f18");
  c3h_wrtsur(1);
  EXPECT_TRUE(fio::is_open(41) && fio::is_open(44) && fio::is_open(45));
  for (int u : {41, 44, 45}) fio::close(u);
  EXPECT_EQ(size("deck.ctc"), ctc);
  EXPECT_EQ(size("deck.fc4"), fc4s);
  EXPECT_EQ(size("deck.fw4"), fw4s);
  EXPECT_EQ(size("deck.f18"), f18);
}

TEST(Contact3Headers, TheSurfaceThatHoldsANode) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}});
  // M: triangles only; S: node list 3, 4 over triangles with node 5 too.
  auto m = tk::surface3("M", {{1, 2, 3}});
  m->lcnod.deallocate();
  auto s = tk::surface3("S", {{3, 4, 5}});
  s->lcnod.allocate(2);
  s->lcnod(1) = 3, s->lcnod(2) = 4;
  s->ncnod = 2;
  cont3_db::add3_srf(std::move(m), cont3_db::shead, cont3_db::stail);
  cont3_db::add3_srf(std::move(s), cont3_db::shead, cont3_db::stail);
  const struct {
    int node;
    bool found;
    const char* name;
  } rows[] = {{3, true, "M"}, {1, true, "M"}, {4, true, "S"}, {5, false, ""}, {6, false, ""}};
  for (const auto& r : rows) {
    std::string name = "junk";
    bool found = !r.found;
    cont3_db::srch_nod_in_srf3(r.node, name, found);
    EXPECT_EQ(found, r.found) << r.node;
    EXPECT_EQ(name, r.name) << r.node;
  }
}
