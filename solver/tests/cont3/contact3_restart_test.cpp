// The contact-3 section of the restart file: the records a state with the
// optional records present and absent writes (lengths worked out by hand
// from the record layout), the state read back and dumped again byte for
// byte, and damaged sections that stop the run.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../mainp/restart_section.h"
#include "cont3/cont3_db.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c3 = vosk::cont3_db;

namespace {

class Contact3Restart : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

imat c3r_imat(int rows, const std::vector<int>& v) {
  imat a(rows, int(v.size()) / rows);
  for (std::size_t i = 0; i < v.size(); ++i) a.data()[i] = v[i];
  return a;
}

rmat c3r_rmat(int rows, int cols, double base) {
  rmat a(rows, cols);
  for (int i = 0; i < rows * cols; ++i) a.data()[i] = base + 0.125 * i;
  return a;
}

void c3r_add(std::unique_ptr<c3::surf3_db> s) { c3::add3_srf(std::move(s), c3::shead, c3::stail); }

// Six nodes; surfaces 1 SLAVE (two nodes, no triangles, thermal areas), 2
// EMPTY (a master without triangles), 3 CURV (a curved master with its
// reversed tables, no slave, area never filled), 4 SELF (self contact).
// Pairs PA (master 3, slave 1, wrink without press, one node far away),
// PB (no nodes, press) and PS (self contact on 4).
void c3r_state() {
  ctrl_db::npoin = 6;
  ctrl_db::therm = true;
  c3::oldis = 0.25;
  c3::ctime = -1.0;
  c3::wear = true;
  c3::wwear = rvec(6);
  c3::wwear(4) = 0.5;
  c3::istep = 37;
  c3::timpr = 0.0125;
  {
    std::unique_ptr<c3::surf3_db> s;
    c3::new_surf3(s);
    s->sname = "SLAVE";
    s->iscod = s->press = true;
    s->ncnod = 2;
    s->lcnod = ivec(2);
    s->lcnod(1) = 5;
    s->lcnod(2) = 6;
    s->area = rvec(2);
    s->area(1) = 1.0 / 3.0;
    s->area(2) = 0.5;
    c3r_add(std::move(s));
  }
  {
    std::unique_ptr<c3::surf3_db> s;
    c3::new_surf3(s);
    s->sname = "EMPTY";
    s->imcod = true;
    s->nhseg = imat(3, 0);
    s->xc = rmat(3, 0);
    c3r_add(std::move(s));
  }
  {
    std::unique_ptr<c3::surf3_db> s;
    c3::new_surf3(s);
    s->sname = "CURV";
    s->imcod = s->curved = s->bottom = s->iwrit = true;
    s->density = 7.5;
    s->nsegm = 1;
    s->lcseg = c3r_imat(3, {1, 2, 3});
    s->lcseb = c3r_imat(3, {1, 3, 2});
    s->nhseg = s->nhseb = c3r_imat(3, {0, 0, 0});
    s->xc = c3r_rmat(3, 1, 0.5);
    s->cu = c3r_rmat(3, 1, -0.25);
    c3r_add(std::move(s));
  }
  {
    std::unique_ptr<c3::surf3_db> s;
    c3::new_surf3(s);
    s->sname = "SELF";
    s->imcod = s->iscod = s->auto_ = s->cxc = true;
    s->ncnod = 3;
    s->nsegm = 1;
    s->lcnod = ivec(3);
    for (int i = 1; i <= 3; ++i) s->lcnod(i) = i + 1;
    s->lcseg = c3r_imat(3, {2, 3, 4});
    s->nhseg = c3r_imat(3, {0, 0, 0});
    s->xc = c3r_rmat(3, 1, 1.0);
    s->tc = c3r_rmat(3, 1, 2.0);
    s->tn = c3r_rmat(3, 3, 3.0);
    s->nr = ivec(6);
    for (int i = 1; i <= 3; ++i) s->nr(i + 1) = i;
    c3r_add(std::move(s));
  }
  const auto pair = [](const char* name, int imast, int islav, int ncnod) {
    std::unique_ptr<c3::pair3_db> p;
    c3::new_pair3(p);
    p->pname = name;
    p->imast = imast;
    p->islav = islav;
    p->ncnod = ncnod;
    p->freq = 10000;
    p->npenal = 0.5;
    p->cutoff = -0.3;
    p->gapinc = -0.001;
    p->nvisco = 0.75;
    p->tvisco = 0.0625;
    p->end = 1e20;
    p->issdb = imat(3, ncnod);
    p->rssdb = c3r_rmat(3, ncnod, 4.0);
    p->vscdb = c3r_rmat(2, ncnod, 5.0);
    return p;
  };
  auto pa = pair("PA", 3, 1, 2);
  pa->master = "CURV";
  pa->slave = "SLAVE";
  pa->mtsur = -1;
  pa->wrink = pa->prev = true;
  pa->issdb(1, 1) = 1;
  pa->issdb(2, 1) = 1;
  pa->issdb(3, 1) = 2;
  pa->issdb(1, 2) = -(1 + 10000000);
  pa->issdb(3, 2) = -3;
  pa->mingp = rvec(2);
  pa->mingp(1) = -0.01;
  auto pb = pair("PB", 2, 1, 0);
  pb->press = pb->cpress = true;
  pb->presn = rvec(0);
  auto ps = pair("PS", 4, 4, 3);
  ps->auto_ = true;
  ps->issdb(1, 3) = -1;
  c3::add_pair3(std::move(pa), c3::headp, c3::tailp);
  c3::add_pair3(std::move(pb), c3::headp, c3::tailp);
  c3::add_pair3(std::move(ps), c3::headp, c3::tailp);
  c3::nsurf = 4;
  c3::npair = 3;
  c3::surtf = c3r_rmat(3, 3, 9.0);
}

void c3r_dump(const std::string& f) {
  tk::write_section(f, [] { c3::cdump3(ctrl_db::npoin); });
}

// Reads f into emptied lists.
void c3r_read(const std::string& f) {
  const int npoin = ctrl_db::npoin;
  const bool therm = ctrl_db::therm;
  c3::reset();
  ctrl_db::npoin = npoin;
  ctrl_db::therm = therm;
  tk::read_section(f, [] { c3::crest3(ctrl_db::npoin); });
}

}  // namespace

TEST_F(Contact3Restart, RecordsOfEveryConditionReadBackByteForByte) {
  tk::tmpdir dir;
  c3r_state();
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c3r_dump(a);
  // H1, H2 (6 reals); PA: P1, issdb, rssdb, vscdb, mingp (no presn); PB:
  // P1, three empty arrays and an empty presn; PS: P1 and its arrays.
  // SLAVE: S1, lcnod, area; EMPTY: S1, empty nhseg and xc (no lcseg);
  // CURV: S1, lcseg, nhseg, xc, lcseb, nhseb, cu (no tn, nr); SELF: S1,
  // lcnod, lcseg, nhseg, xc, tn, nr (6 nodes), tc; X1: 12 + 24 x 3.
  const std::vector<int> expected{28, 48,                                    //
                                  258, 24, 48, 32, 16, 258, 0, 0, 0, 0,      //
                                  258, 36, 72, 48,                           //
                                  82,  8,  16,                               //
                                  82,  0,  0,                                //
                                  82,  12, 12, 24, 12, 12, 24,               //
                                  82,  12, 12, 12, 24, 72, 24, 24,           //
                                  84};
  EXPECT_EQ(tk::record_lengths(a), expected);

  c3r_read(a);
  ASSERT_EQ(c3::npair, 3);
  ASSERT_EQ(c3::nsurf, 4);
  const c3::pair3_db& pa = *c3::headp;
  EXPECT_EQ(pa.pname, "PA");
  EXPECT_EQ(pa.master, "CURV");
  EXPECT_EQ(pa.imast, 3);
  EXPECT_EQ(pa.islav, 1);
  // Positions name the same surfaces as at the dump.
  EXPECT_EQ(c3::surface_at(pa.imast)->sname, "CURV");
  EXPECT_EQ(c3::surface_at(pa.islav)->sname, "SLAVE");
  EXPECT_EQ(pa.issdb(1, 2), -10000001);
  EXPECT_EQ(pa.nvisco, 0.75);
  EXPECT_EQ(pa.tvisco, 0.0625);
  EXPECT_EQ(pa.gapinc, -0.001);
  EXPECT_TRUE(pa.wrink && pa.prev && !pa.press);
  EXPECT_FALSE(pa.presn.allocated());
  EXPECT_EQ(pa.mingp(1), -0.01);
  const c3::pair3_db& pb = *pa.next;
  EXPECT_EQ(pb.issdb.size(2), 0);
  EXPECT_TRUE(pb.presn.allocated() && pb.cpress);
  const c3::surf3_db* curv = c3::surface_at(3);
  EXPECT_FALSE(curv->nr.allocated() || curv->tn.allocated() || curv->lcnod.allocated() || curv->area.allocated());
  EXPECT_EQ(curv->lcseb(3, 1), 2);
  EXPECT_EQ(curv->cu(2, 1), -0.125);
  EXPECT_EQ(curv->density, 7.5);
  EXPECT_FALSE(curv->confor);
  EXPECT_EQ(curv->initialminthickness, std::numeric_limits<double>::max());
  EXPECT_EQ(c3::surface_at(1)->area(1), 1.0 / 3.0);
  EXPECT_TRUE(c3::surface_at(4)->cxc);
  EXPECT_EQ(c3::surface_at(4)->nr(4), 3);
  EXPECT_EQ(c3::wwear(4), 0.5);
  // The refresh schedule and the open history record go on.
  EXPECT_EQ(c3::istep, 37);
  EXPECT_EQ(c3::timpr, 0.0125);
  EXPECT_EQ(c3::surtf(3, 3), 9.0 + 0.125 * 8);

  c3r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));

  // Outside a thermal run no surface writes its areas.
  ctrl_db::therm = false;
  c3r_dump(b);
  std::vector<int> cold = expected;
  cold.erase(cold.begin() + 18);
  EXPECT_EQ(tk::record_lengths(b), cold);
}

TEST_F(Contact3Restart, WearWithoutNodesWritesAnEmptyRecord) {
  tk::tmpdir dir;
  ctrl_db::npoin = 0;
  c3::wear = true;
  c3::istep = 3;
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c3r_dump(a);
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{28, 0, 12}));
  c3r_read(a);
  EXPECT_TRUE(c3::wear);
  EXPECT_EQ(c3::wwear.size(), 0);
  c3r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
  // Without wear the first pair record follows H1.
  c3::wear = false;
  c3r_dump(b);
  EXPECT_EQ(tk::record_lengths(b), (std::vector<int>{28, 12}));
}

TEST_F(Contact3Restart, ADamagedSectionStopsTheRun) {
  const struct {
    const char* what;
    std::function<void()> damage;
    int npoin;  // node count of the reading run
    const char* message;
  } cases[] = {
      {"position", [] { c3::headp->imast = 5; }, 6, "IMAST 5 IN P1 IS NOT IN 1 TO 4"},
      {"segment", [] { c3::headp->issdb(1, 1) = 2; }, 6, "SEGMENT 2 IN P2 IS NOT IN 0 TO 1"},
      {"skip code", [] { c3::headp->issdb(1, 2) = -(3 + 10000000); }, 6, "SEGMENT 3 IN P2"},
      {"node", [] { c3::surface_at(1)->lcnod(2) = 7; }, 6, "LCNOD 7 IN S2 IS NOT IN 1 TO 6"},
      {"neighbour", [] { c3::surface_at(3)->nhseg(1, 1) = 2; }, 6, "NEIGHBOUR 2 IN S4"},
      {"node position", [] { c3::surface_at(4)->nr(2) = 2; }, 6, "A NODE POSITION DOES NOT FIT"},
      {"reversed side", [] { c3::surface_at(3)->bottom = false; }, 6, "REVERSED MASTER"},
      {"slave nodes", [] { c3::headp->islav = 2; }, 6, "DO NOT FIT ITS SLAVE"},
      {"fewer nodes", [] {}, 5, "THE RECORD LENGTH DOES NOT FIT ITS COUNTS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tk::reset_all();
    tk::card_deck deck("");
    c3r_state();
    c.damage();
    const std::string f = deck.dir().file("a.rst");
    c3r_dump(f);
    ctrl_db::npoin = c.npoin;
    const tk::stop_info s = tk::catch_stop([&] { c3r_read(f); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}
