// The contact-1 task dispatcher: the time records of "OUTDY1" and "OUTDY2",
// the bookkeeping of "FORCES" around the contact step, the history headers
// of "WRTSUR", the line masses of "LUMASS", and the restart section
// (lengths worked out by hand from the record layout, a state read back and
// dumped again byte for byte, damaged sections that stop the run).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../mainp/restart_section.h"
#include "cont1/cont1_db.h"
#include "cont1/conta1.h"
#include "input/fio.h"
#include "input/openfi.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;
namespace c1 = vosk::cont1_db;

namespace {

void c1d_task(const char* word, double dt, double t, int iwrit = 0) {
  conta1(contac_task(word), &dt, &t, iwrit, nullptr, nullptr, nullptr, nullptr);
}

std::vector<std::vector<double>> c1d_reals(const std::string& path) {
  std::vector<std::vector<double>> out;
  for (rs::rec r : rs::records(path)) {
    std::vector<double> v;
    while (r.left() >= 8) v.push_back(r.r8());
    out.push_back(v);
  }
  return out;
}

std::unique_ptr<c1::pair1_db> c1d_pair(const char* name, int imast, int islav, int ncnod, bool press) {
  std::unique_ptr<c1::pair1_db> p;
  c1::new_pair1(p);
  p->pname = name;
  p->master = "TUBE";
  p->slave = "WIRE";
  p->imast = imast;
  p->islav = islav;
  p->ncnod = ncnod;
  p->npenal = 2.5;
  p->tpenal = 0.5;
  p->static_ = 0.3;
  p->kinet = 0.2;
  p->start = 0.0;
  p->end = 1.0e6;
  p->press = press;
  p->issdb.allocate(3, ncnod);
  p->rssdb.allocate(2, ncnod);
  if (press) p->presn.allocate(ncnod);
  return p;
}

std::unique_ptr<c1::surf1_db> c1d_surf(const char* name, const std::vector<int>& nodes, bool slave) {
  std::unique_ptr<c1::surf1_db> s;
  c1::new_surf1(s);
  s->sname = name;
  s->imcod = true;
  s->iscod = slave;
  s->iwrit = true;
  s->ncnod = int(nodes.size());
  s->nsegm = s->ncnod - 1;
  s->density = 0.75;
  s->diam = 0.125;
  if (slave) {
    s->lcnod.allocate(s->ncnod);
    for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[i - 1];
  }
  s->lcseg.allocate(2, s->nsegm);
  for (int j = 1; j <= s->nsegm; ++j) {
    s->lcseg(1, j) = nodes[j - 1];
    s->lcseg(2, j) = nodes[j];
  }
  return s;
}

// Five nodes: TUBE a master-only line 1-2-3, WIRE a master-and-slave line
// 4-5. Pair PA (TUBE on WIRE, two nodes with segment and friction records,
// press) and PB (no nodes). DTIME was given negative.
void c1r_state() {
  ctrl_db::npoin = 5;
  c1::ctime = -1.0;
  c1::timpr = 0.0125;
  c1::add1_srf(c1d_surf("TUBE    ", {1, 2, 3}, false), c1::shead, c1::stail);
  c1::add1_srf(c1d_surf("WIRE", {4, 5}, true), c1::shead, c1::stail);
  auto pa = c1d_pair("PA  ", 1, 2, 2, true);
  pa->prev = true;
  pa->issdb(1, 1) = 2, pa->issdb(2, 1) = 1, pa->issdb(3, 1) = 2;
  pa->issdb(1, 2) = 1, pa->issdb(3, 2) = 1;
  pa->rssdb(1, 1) = 0.375, pa->rssdb(2, 1) = -0.001;
  pa->rssdb(2, 2) = 4.375;
  pa->presn(1) = 1.5, pa->presn(2) = -0.25;
  c1::add_pair1(std::move(pa), c1::headp, c1::tailp);
  c1::add_pair1(c1d_pair("PB", 2, 2, 0, false), c1::headp, c1::tailp);
  c1::nsurf = 2;
  c1::npair = 2;
  c1::surtf.allocate(3, 2);
  for (int i = 0; i < 6; ++i) c1::surtf.data()[i] = 9.0 + 0.125 * i;
}

void c1r_dump(const std::string& f) {
  tk::write_section(f, [] { conta1(ctask::DUMPIN, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr); });
}

void c1r_read(const std::string& f) {
  const int npoin = ctrl_db::npoin;
  c1::reset();
  ctrl_db::npoin = npoin;
  tk::read_section(f, [] { conta1(ctask::RESTAR, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr); });
}

class Contact1Restart : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

}  // namespace

TEST(Contact1History, MeanForcesAndPressures) {
  tk::card_deck deck("");
  ctrl_db::npoin = 4;
  c1::add_pair1(c1d_pair("P1", 1, 2, 3, true), c1::headp, c1::tailp);
  c1::add_pair1(c1d_pair("P2", 1, 2, 3, false), c1::headp, c1::tailp);
  c1::npair = 2;
  for (int u : {41, 44}) c_input::openfi(u);
  // Before any force step the history holds zero vectors.
  c1d_task("OUTDY1", 0.1, 0.0);
  // 0.5 of contact time with the totals (1, 2, 3) and (0.5, -1, 0), and the
  // impulses (2, 4, 6) of the first pair.
  c1::timpr = 0.5;
  const double tot[6] = {1.0, 2.0, 3.0, 0.5, -1.0, 0.0};
  for (int i = 0; i < 6; ++i) c1::surtf.data()[i] = tot[i];
  c1::pair1_db& p1 = *c1::headp;
  for (int i = 1; i <= 3; ++i) p1.presn(i) = 2.0 * i;
  c1d_task("OUTDY1", 0.1, 7.0);
  // The impulses become their share of one increment: 2i / (0.5 + 0.1) * 0.1.
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(p1.presn(i), 2.0 * i / 6.0, 1e-15);
  EXPECT_EQ(c1::timpr, 0.0);
  c1d_task("OUTDY2", 0.1, 7.0);  // no contact time since: over one increment
  c1d_task("OUTDY2", 0.1, 7.5);  // nothing starts again at OUTDY2
  for (int u : {41, 44}) fio::close(u);
  EXPECT_EQ(c1d_reals(deck.dir().file("deck.ctc")),
            (std::vector<std::vector<double>>{{0.0}, {0, 0, 0}, {0, 0, 0}, {7.0}, {2, 4, 6}, {1, -2, 0}}));
  const auto fc4 = c1d_reals(deck.dir().file("deck.fc4"));
  ASSERT_EQ(fc4.size(), 2u);  // the pair without PRESS writes nothing
  for (const auto& rec : fc4) {
    ASSERT_EQ(rec.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(rec[i], 2.0 * double(i + 1) / 6.0 / 0.1, 1e-14);
  }
  const tk::stop_info s = tk::catch_stop([] { c1d_task("OUTDY1", 0.1, 9.0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("conta1: writing error."), std::string::npos) << s.message;
}

TEST(Contact1Forces, ANegativeIncrementTakesTheFirstStepsForTheRun) {
  tk::card_deck deck("");
  auto p = c1d_pair("P1", 1, 2, 0, false);
  p->end = 0.0;  // not active after time 0: no contact work
  c1::add_pair1(std::move(p), c1::headp, c1::tailp);
  c1::npair = 1;
  c1::ctime = -1.0;
  c1d_task("FORCES", 0.2, 1.0);
  c1d_task("FORCES", 0.3, 1.2);
  EXPECT_EQ(c1::ctime, 0.2);
  EXPECT_NEAR(c1::timpr, 0.4, 1e-15);
  // A zero increment follows the step's.
  c1::ctime = 0.0;
  c1d_task("FORCES", 0.3, 1.5);
  EXPECT_NEAR(c1::timpr, 0.7, 1e-15);
}

TEST(Contact1Headers, ForceHeaderSurfacesAndPressurePairs) {
  {
    tk::card_deck deck("");
    c1d_task("WRTSUR", 0.0, 0.0);
    for (int u : {41, 18}) fio::close(u);
    // No pairs: C1 alone, holding 0 pairs of 3 components.
    EXPECT_EQ(tk::record_lengths(deck.dir().file("deck.ctc")), (std::vector<int>{8}));
    const std::string b = tk::slurp(deck.dir().file("deck.ctc"));
    EXPECT_EQ(b.substr(4, 8), std::string("\0\0\0\0\3\0\0\0", 8));
  }
  tk::card_deck deck("");
  c1::add1_srf(c1d_surf("TUBE", {1, 2, 3}, false), c1::shead, c1::stail);
  c1::add1_srf(c1d_surf("WIRE", {4, 5}, true), c1::shead, c1::stail);
  c1::nsurf = 2;
  c1::add_pair1(c1d_pair("PA", 1, 2, 2, true), c1::headp, c1::tailp);
  c1::add_pair1(c1d_pair("PB", 1, 2, 2, false), c1::headp, c1::tailp);
  c1::npair = 2;
  c1d_task("WRTSUR", 0.0, 0.0);
  for (int u : {41, 44}) fio::close(u);
  // C1, C2 (4 + 30) per pair; S1 (4 + 30), S2, S3 per surface; P1 (30 + 3 x
  // 4), P2, P3, P4 for the pressure pair and the end record P5.
  EXPECT_EQ(tk::record_lengths(deck.dir().file("deck.ctc")), (std::vector<int>{8, 34, 34}));
  EXPECT_EQ(tk::record_lengths(deck.dir().file("deck.f18")), (std::vector<int>{34, 4, 16, 34, 4, 8}));
  EXPECT_EQ(tk::record_lengths(deck.dir().file("deck.fc4")), (std::vector<int>{42, 8, 8, 8, 42}));
  // A continued run only reopens its files.
  const std::string ctc = tk::slurp(deck.dir().file("deck.ctc"));
  c1d_task("WRTSUR", 0.0, 0.0, 1);
  for (int u : {41, 44}) fio::close(u);
  EXPECT_EQ(tk::slurp(deck.dir().file("deck.ctc")), ctc);
  EXPECT_EQ(tk::record_lengths(deck.dir().file("deck.fc4")).size(), 5u);
}

TEST(Contact1Mass, HalfTheLineMassToEveryFreedomOfBothEnds) {
  tk::card_deck deck("");
  ctrl_db::ndime = 3;
  ctrl_db::npoin = 4;
  // Segments 1-2 and 2-3 of length 2 (the second oblique: 1.2, 1.6), density
  // 3: 3 to every freedom of nodes 1 and 3, 6 at the shared node 2. A line
  // without density (node 4) adds nothing.
  npo_db::coord.allocate(3, 4);
  const double x[12] = {0, 0, 0, 2, 0, 0, 2, 1.2, 1.6, 5, 5, 5};
  for (int i = 0; i < 12; ++i) npo_db::coord.data()[i] = x[i];
  auto s = c1d_surf("WIRE", {1, 2, 3}, true);
  s->density = 3.0;
  c1::add1_srf(std::move(s), c1::shead, c1::stail);
  auto t = c1d_surf("BARE", {3, 4}, false);
  t->density = 0.0;
  c1::add1_srf(std::move(t), c1::shead, c1::stail);
  c1::nsurf = 2;
  npo_db::emass.allocate(6, 4);
  npo_db::emass.fill(0.0);
  c1d_task("LUMASS", 0.0, 0.0);
  const double expected[4] = {3.0, 6.0, 3.0, 0.0};
  for (int n = 1; n <= 4; ++n)
    for (int k = 1; k <= 6; ++k) EXPECT_NEAR(npo_db::emass(k, n), expected[n - 1], 1e-14) << k << " " << n;
}

TEST_F(Contact1Restart, RecordsReadBackByteForByte) {
  tk::tmpdir dir;
  c1r_state();
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c1r_dump(a);
  // H1 4 + 4 + 8; P1 3 x 30 + 4 x 4 + 6 x 8 + 2 x 4 + 8 = 170; PA: issdb 3 x 2
  // ints, rssdb 2 x 2 reals, presn 2 reals; PB: empty issdb and rssdb. S1
  // 30 + 2 x 4 + 3 x 4 + 2 x 8 = 66; TUBE: lcseg 2 x 2 (no node list); WIRE:
  // lcnod 2, lcseg 2. X1 8 + 2 x 3 reals.
  const std::vector<int> expected{16, 170, 24, 32, 16, 170, 0, 0, 66, 16, 66, 8, 8, 56};
  EXPECT_EQ(tk::record_lengths(a), expected);

  c1r_read(a);
  ASSERT_EQ(c1::npair, 2);
  ASSERT_EQ(c1::nsurf, 2);
  const c1::pair1_db& pa = *c1::headp;
  EXPECT_EQ(pa.pname, "PA");
  EXPECT_EQ(c1::surface_at(pa.imast)->sname, "TUBE");
  EXPECT_EQ(pa.issdb(3, 1), 2);
  EXPECT_EQ(pa.rssdb(2, 2), 4.375);
  EXPECT_EQ(pa.presn(2), -0.25);
  EXPECT_TRUE(pa.prev && pa.press);
  EXPECT_EQ(pa.kinet, 0.2);
  EXPECT_EQ(pa.next->issdb.size(2), 0);
  EXPECT_FALSE(pa.next->presn.allocated());
  EXPECT_FALSE(c1::surface_at(1)->lcnod.allocated());
  EXPECT_EQ(c1::surface_at(1)->lcseg(2, 2), 3);
  EXPECT_EQ(c1::surface_at(2)->lcnod(2), 5);
  EXPECT_EQ(c1::surface_at(2)->diam, 0.125);
  EXPECT_EQ(c1::ctime, -1.0);
  // The open history record goes on.
  EXPECT_EQ(c1::timpr, 0.0125);
  EXPECT_EQ(c1::surtf(3, 2), 9.0 + 0.125 * 5);

  c1r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));

  // No pairs, no surfaces: the header and an X1 of the contact time alone.
  tk::reset_all();
  c1r_dump(a);
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{16, 8}));
  c1r_read(a);
  EXPECT_EQ(c1::surtf.size(1), 3);
  EXPECT_EQ(c1::surtf.size(2), 0);
}

TEST_F(Contact1Restart, ADamagedSectionStopsTheRun) {
  const struct {
    const char* what;
    std::function<void()> damage;
    int npoin;  // node count of the reading run
    const char* message;
  } cases[] = {
      {"position", [] { c1::headp->imast = 5; }, 5, "IMAST 5 IN P1 IS NOT IN 1 TO 2"},
      {"force code", [] { c1::headp->indcon = 3; }, 5, "INDCON 3 IN P1"},
      {"segment", [] { c1::headp->issdb(1, 1) = 3; }, 5, "SEGMENT 3 IN P2 IS NOT IN 0 TO 2"},
      {"friction state", [] { c1::headp->issdb(3, 2) = 3; }, 5, "FRICTION STATE 3 IN P2"},
      {"node", [] { c1::surface_at(2)->lcnod(2) = 6; }, 5, "LCNOD 6 IN S2 IS NOT IN 1 TO 5"},
      {"slave nodes", [] { c1::headp->islav = 1; }, 5, "DO NOT FIT ITS SLAVE"},
      {"node count", [] { c1::surface_at(1)->ncnod = 9; }, 5, "NCNOD 9 IN S1 IS NOT IN 0 TO 5"},
      {"pair count", [] { c1::npair = 3; }, 5, "CREST1"},
      {"fewer nodes", [] {}, 4, "LCNOD 5 IN S2 IS NOT IN 1 TO 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tk::reset_all();
    tk::card_deck deck("");
    c1r_state();
    c.damage();
    const std::string f = deck.dir().file("a.rst");
    c1r_dump(f);
    ctrl_db::npoin = c.npoin;
    const tk::stop_info s = tk::catch_stop([&] { c1r_read(f); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}

// The state of c1r_state renumbered: labels 10..50 become the given ones.
void c1u_renumber(const std::vector<int>& labels) {
  npo_db::label.allocate(5);
  for (int n = 1; n <= 5; ++n) npo_db::label(n) = 10 * n;
  ctrl_db::npoio = 5;
  npo_db::oldlb = npo_db::label;
  const int n = int(labels.size());
  ctrl_db::npoin = n;
  npo_db::label.allocate(n);
  for (int i = 1; i <= n; ++i) npo_db::label(i) = labels[std::size_t(i - 1)];
  c1d_task("UPDLON", 0.0, 0.0);
}

TEST_F(Contact1Restart, RenumberingKeepsEverySurfaceAndPair) {
  {
    // The wire's nodes 40, 50 vanish: the wire stays, empty, and its pairs
    // are switched off; nothing is removed.
    c1r_state();
    c1u_renumber({10, 20, 30});
    ASSERT_EQ(c1::nsurf, 2);
    ASSERT_EQ(c1::npair, 2);
    const c1::surf1_db& wire = *c1::surface_at(2);
    EXPECT_EQ(wire.sname, "WIRE");
    EXPECT_EQ(wire.ncnod, 0);
    EXPECT_EQ(wire.nsegm, 0);
    EXPECT_FALSE(wire.lcseg.allocated());
    for (const c1::pair1_db* p = c1::headp.get(); p; p = p->next.get()) {
      EXPECT_EQ(p->ncnod, 0);
      EXPECT_EQ(p->end, 0.0);
    }
    EXPECT_EQ(c1::surface_at(1)->lcseg(2, 2), 3);
  }
  tk::reset_all();
  // Node 10 vanishes: the tube keeps its second segment as (1, 2), the wire
  // its nodes as 3, 4, and its pair starts afresh.
  c1r_state();
  c1u_renumber({20, 30, 40, 50});
  const c1::surf1_db& tube = *c1::surface_at(1);
  ASSERT_EQ(tube.nsegm, 1);
  EXPECT_EQ(tube.lcseg(1, 1), 1);
  EXPECT_EQ(tube.lcseg(2, 1), 2);
  const c1::surf1_db& wire = *c1::surface_at(2);
  ASSERT_EQ(wire.ncnod, 2);
  EXPECT_EQ(wire.lcnod(1), 3);
  EXPECT_EQ(wire.lcnod(2), 4);
  EXPECT_EQ(wire.lcseg(2, 1), 4);
  const c1::pair1_db& pa = *c1::headp;
  EXPECT_EQ(pa.ncnod, 2);
  EXPECT_FALSE(pa.prev);
  EXPECT_EQ(pa.end, 1.0e6);
  for (int j = 1; j <= 2; ++j) {
    EXPECT_EQ(pa.issdb(1, j), 0);
    EXPECT_EQ(pa.issdb(3, j), 0);
    EXPECT_EQ(pa.rssdb(2, j), 0.0);
    EXPECT_EQ(pa.presn(j), 0.0);
  }
}
