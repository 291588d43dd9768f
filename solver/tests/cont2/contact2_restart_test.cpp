// The contact-2 section of the restart file: the records a state with the
// optional records present and absent writes (lengths worked out by hand
// from the record layout), the state read back and dumped again byte for
// byte, and damaged sections that stop the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../mainp/restart_section.h"
#include "cont2/cont2_db.h"
#include "cont2/conta2.h"
#include "mainp/ctrl_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c2 = vosk::cont2_db;

namespace {

class Contact2Restart : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

imat c2r_imat(int rows, const std::vector<int>& v) {
  imat a(rows, int(v.size()) / rows);
  for (std::size_t i = 0; i < v.size(); ++i) a.data()[i] = v[i];
  return a;
}

rmat c2r_rmat(int rows, int cols, double base) {
  rmat a(rows, cols);
  for (int i = 0; i < rows * cols; ++i) a.data()[i] = base + 0.125 * i;
  return a;
}

void c2r_add(std::unique_ptr<c2::surf2_db> s) { c2::add2_srf(std::move(s), c2::shead, c2::stail); }

// Six nodes; surfaces 1 SLAVE (two nodes, no segments, thermal areas), 2
// EMPTY (a master without segments), 3 CURV (a curved master with its
// reversed tables, no slave, area never filled), 4 SELF (self contact, two
// segments). Pairs PA (master 3 reversed, slave 1 on the bottom side, wrink
// without press, one node asleep), PB (no nodes, press) and PS (self
// contact on 4). Names carry trailing blanks; DTIME was given as 0.
void c2r_state() {
  ctrl_db::npoin = 6;
  ctrl_db::therm = true;
  c2::oldis = 0.25;
  c2::ctime = -1.0;
  c2::wear = true;
  c2::wwear = rvec(6);
  c2::wwear(4) = 0.5;
  c2::istep = 37;
  c2::timpr = 0.0125;
  {
    std::unique_ptr<c2::surf2_db> s;
    c2::new_surf2(s);
    s->sname = "SLAVE   ";
    s->iscod = s->press = true;
    s->ncnod = 2;
    s->lcnod = ivec(2);
    s->lcnod(1) = 5;
    s->lcnod(2) = 6;
    s->area = rvec(2);
    s->area(1) = 1.0 / 3.0;
    s->area(2) = 0.5;
    c2r_add(std::move(s));
  }
  {
    std::unique_ptr<c2::surf2_db> s;
    c2::new_surf2(s);
    s->sname = "EMPTY";
    s->imcod = true;
    s->nhseg = imat(2, 0);
    s->xc = rmat(2, 0);
    c2r_add(std::move(s));
  }
  {
    std::unique_ptr<c2::surf2_db> s;
    c2::new_surf2(s);
    s->sname = "CURV";
    s->imcod = s->curved = s->bottom = s->iwrit = true;
    s->density = 7.5;
    s->nsegm = 1;
    s->lcseg = c2r_imat(2, {1, 2});
    s->lcseb = c2r_imat(2, {2, 1});
    s->nhseg = s->nhseb = c2r_imat(2, {0, 0});
    s->xc = c2r_rmat(2, 1, 0.5);
    s->cu = rvec(1);
    s->cu(1) = -0.25;
    c2r_add(std::move(s));
  }
  {
    std::unique_ptr<c2::surf2_db> s;
    c2::new_surf2(s);
    s->sname = "SELF";
    s->imcod = s->iscod = s->auto_ = s->cxc = true;
    s->ncnod = 3;
    s->nsegm = 2;
    s->lcnod = ivec(3);
    for (int i = 1; i <= 3; ++i) s->lcnod(i) = i + 1;
    s->lcseg = c2r_imat(2, {2, 3, 3, 4});
    s->nhseg = c2r_imat(2, {0, 2, 1, 0});
    s->xc = c2r_rmat(2, 2, 1.0);
    s->tc = c2r_rmat(2, 2, 2.0);
    s->tn = c2r_rmat(2, 3, 3.0);
    c2r_add(std::move(s));
  }
  const auto pair = [](const char* name, int imast, int islav, int ncnod) {
    std::unique_ptr<c2::pair2_db> p;
    c2::new_pair2(p);
    p->pname = name;
    p->imast = imast;
    p->islav = islav;
    p->ncnod = ncnod;
    p->mtsur = p->slsur = 1;
    p->freq = 10000;
    p->npenal = 0.5;
    p->cutoff = -0.3;
    p->gapinc = -0.001;
    p->end = 1e20;
    p->issdb = imat(3, ncnod);
    p->rssdb = c2r_rmat(2, ncnod, 4.0);
    return p;
  };
  auto pa = pair("PA    ", 3, 1, 2);
  pa->master = "CURV";
  pa->slave = "SLAVE   ";
  pa->mtsur = -1;
  pa->slsur = -2;
  pa->wrink = pa->prev = true;
  pa->issdb(1, 1) = 1;
  pa->issdb(2, 1) = 1;
  pa->issdb(3, 1) = 2;
  pa->issdb(1, 2) = -(3 * 1000000 + 1);
  pa->issdb(3, 2) = -3;
  pa->mingp = rvec(2);
  pa->mingp(1) = -0.01;
  pa->flast = 3.25;
  pa->fref = 2.5;
  pa->pscal = 0.625;
  pa->pleft = 17;
  pa->psnod = rvec(2);
  pa->psnod(1) = 2.5;
  auto pb = pair("PB", 2, 1, 0);
  pb->press = pb->cpress = true;
  pb->presn = rvec(0);
  auto ps = pair("PS", 4, 4, 3);
  ps->auto_ = true;
  ps->issdb(1, 3) = 2;
  c2::add_pair2(std::move(pa), c2::headp, c2::tailp);
  c2::add_pair2(std::move(pb), c2::headp, c2::tailp);
  c2::add_pair2(std::move(ps), c2::headp, c2::tailp);
  c2::nsurf = 4;
  c2::npair = 3;
  c2::surtf = c2r_rmat(2, 3, 9.0);
}

void c2r_dump(const std::string& f) {
  tk::write_section(f, [] { conta2(ctask::DUMPIN, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr); });
}

// Reads f into emptied lists.
void c2r_read(const std::string& f) {
  const int npoin = ctrl_db::npoin;
  const bool therm = ctrl_db::therm;
  c2::reset();
  ctrl_db::npoin = npoin;
  ctrl_db::therm = therm;
  tk::read_section(f, [] { conta2(ctask::RESTAR, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr); });
}

}  // namespace

TEST_F(Contact2Restart, RecordsOfEveryConditionReadBackByteForByte) {
  tk::tmpdir dir;
  c2r_state();
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c2r_dump(a);
  // H1 (4 + 4 + 8 + 8 + 4), H2 (6 reals); P1 = 3 x 30 + 9 x 4 + 12 x 8 +
  // 5 x 4 + 3 x 8 + 4 + 4 = 274; PA: P1, issdb 3 x 2 ints, rssdb 2 x 2 reals, mingp,
  // psnod; PB: P1
  // and empty issdb, rssdb and presn; PS: P1, issdb, rssdb. S1 = 30 + 3 x 4
  // + 4 + 4 + 4 + 4 x 4 + 8 + 4 = 82. SLAVE: S1, lcnod, area; EMPTY: S1,
  // empty nhseg and xc (no lcseg); CURV: S1, lcseg, nhseg, xc, lcseb,
  // nhseb, cu (no tn); SELF: S1, lcnod, lcseg, nhseg, xc, tn, tc; X1 =
  // 4 + 8 + 2 x 3 reals.
  const std::vector<int> expected{28,  48,                                //
                                  274, 24, 32, 16, 16, 274, 0, 0, 0,      //
                                  274, 36, 48,                            //
                                  82,  8,  16,                            //
                                  82,  0,  0,                             //
                                  82,  8,  8,  16, 8,   8, 8,             //
                                  82,  12, 16, 16, 32,  48, 32,           //
                                  60};
  EXPECT_EQ(tk::record_lengths(a), expected);

  c2r_read(a);
  ASSERT_EQ(c2::npair, 3);
  ASSERT_EQ(c2::nsurf, 4);
  const c2::pair2_db& pa = *c2::headp;
  EXPECT_EQ(pa.pname, "PA");
  EXPECT_EQ(pa.master, "CURV");
  EXPECT_EQ(pa.mtsur, -1);
  EXPECT_EQ(pa.slsur, -2);
  // Positions name the same surfaces as at the dump.
  EXPECT_EQ(c2::surface_at(pa.imast)->sname, "CURV");
  EXPECT_EQ(c2::surface_at(pa.islav)->sname, "SLAVE");
  EXPECT_EQ(pa.issdb(1, 2), -3000001);
  EXPECT_EQ(pa.rssdb(2, 2), 4.375);
  EXPECT_EQ(pa.gapinc, -0.001);
  EXPECT_TRUE(pa.wrink && pa.prev && !pa.press);
  EXPECT_FALSE(pa.presn.allocated());
  EXPECT_EQ(pa.mingp(1), -0.01);
  EXPECT_EQ(pa.flast, 3.25);
  EXPECT_EQ(pa.fref, 2.5);
  EXPECT_EQ(pa.pscal, 0.625);
  EXPECT_EQ(pa.pleft, 17);
  ASSERT_TRUE(pa.psnod.allocated());
  EXPECT_EQ(pa.psnod(1), 2.5);
  EXPECT_EQ(pa.psnod(2), 0.0);
  const c2::pair2_db& pb = *pa.next;
  EXPECT_EQ(pb.issdb.size(2), 0);
  EXPECT_TRUE(pb.presn.allocated() && pb.cpress);
  EXPECT_EQ(pb.presn.size(), 0);
  const c2::surf2_db* curv = c2::surface_at(3);
  EXPECT_FALSE(curv->tn.allocated() || curv->lcnod.allocated() || curv->area.allocated() || curv->tc.allocated());
  EXPECT_EQ(curv->lcseb(1, 1), 2);
  EXPECT_EQ(curv->cu(1), -0.25);
  EXPECT_EQ(curv->density, 7.5);
  EXPECT_FALSE(curv->confor);
  EXPECT_EQ(curv->initialminthickness, std::numeric_limits<double>::max());
  EXPECT_EQ(c2::surface_at(2)->xc.size(2), 0);
  EXPECT_FALSE(c2::surface_at(2)->lcseg.allocated());
  EXPECT_EQ(c2::surface_at(1)->area(1), 1.0 / 3.0);
  EXPECT_TRUE(c2::surface_at(4)->cxc);
  EXPECT_EQ(c2::surface_at(4)->tc(2, 2), 2.375);
  EXPECT_EQ(c2::wwear(4), 0.5);
  EXPECT_EQ(c2::ctime, -1.0);
  EXPECT_EQ(c2::oldis, 0.25);
  // The search renewals and the open history record go on.
  EXPECT_EQ(c2::istep, 37);
  EXPECT_EQ(c2::timpr, 0.0125);
  EXPECT_EQ(c2::surtf(2, 3), 9.0 + 0.125 * 5);

  c2r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));

  // Outside a thermal run no surface writes its areas, and none has them
  // after the restart.
  ctrl_db::therm = false;
  c2r_dump(b);
  std::vector<int> cold = expected;
  cold.erase(cold.begin() + 16);
  EXPECT_EQ(tk::record_lengths(b), cold);
  c2r_read(b);
  EXPECT_FALSE(c2::surface_at(1)->area.allocated());
}

// A dump of the earlier pair record (270 bytes: the force across a rebuild
// without the flag of the node penalty factors) reads into the same state.
TEST_F(Contact2Restart, TheEarlierPairRecordReads) {
  tk::tmpdir dir;
  c2r_state();
  c2::headp->psnod.deallocate();
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c2r_dump(a);
  const std::string bytes = tk::slurp(a);
  std::string earlier;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + at, 4);
    std::string body = bytes.substr(at + 4, std::size_t(n));
    at += std::size_t(n) + 8;
    if (n == 274) body.resize(270);
    const std::int32_t m = std::int32_t(body.size());
    earlier.append(reinterpret_cast<const char*>(&m), 4).append(body).append(reinterpret_cast<const char*>(&m), 4);
  }
  ASSERT_EQ(earlier.size() + 3 * 4, bytes.size());
  tk::spit(b, earlier);
  c2r_read(b);
  const c2::pair2_db& pa = *c2::headp;
  EXPECT_EQ(pa.flast, 3.25);
  EXPECT_EQ(pa.pscal, 0.625);
  EXPECT_EQ(pa.pleft, 17);
  EXPECT_FALSE(pa.psnod.allocated());
  c2r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
}

TEST_F(Contact2Restart, NoPairsNoSurfaces) {
  tk::tmpdir dir;
  ctrl_db::npoin = 3;
  c2::istep = 3;
  const std::string a = dir.file("a.rst"), b = dir.file("b.rst");
  c2r_dump(a);
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{28, 12}));
  c2r_read(a);
  EXPECT_FALSE(c2::headp || c2::shead);
  EXPECT_EQ(c2::istep, 3);
  EXPECT_TRUE(c2::surtf.allocated());
  EXPECT_EQ(c2::surtf.size(1), 2);
  EXPECT_EQ(c2::surtf.size(2), 0);
  c2r_dump(b);
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
  // With wear the nodal wear follows H1.
  c2::wear = true;
  c2r_dump(b);
  EXPECT_EQ(tk::record_lengths(b), (std::vector<int>{28, 24, 12}));
}

TEST_F(Contact2Restart, ADamagedSectionStopsTheRun) {
  const struct {
    const char* what;
    std::function<void()> damage;
    int npoin;  // node count of the reading run
    const char* message;
  } cases[] = {
      {"position", [] { c2::headp->imast = 5; }, 6, "IMAST 5 IN P1 IS NOT IN 1 TO 4"},
      {"side code", [] { c2::headp->slsur = 3; }, 6, "THE SLAVE SIDE CODE IS NOT"},
      {"segment", [] { c2::headp->issdb(1, 1) = 2; }, 6, "SEGMENT 2 IN P2 IS NOT IN 0 TO 1"},
      {"sleep code", [] { c2::headp->issdb(1, 2) = -(3 * 1000000 + 3); }, 6, "SEGMENT 3 IN P2"},
      {"stick segment", [] { c2::headp->issdb(2, 1) = -1; }, 6, "STICK SEGMENT -1 IN P2"},
      {"node penalty factor", [] { c2::headp->psnod(2) = -0.5; }, 6, "A NODE PENALTY FACTOR IS OUT OF RANGE"},
      {"factors not returning", [] { c2::headp->pleft = 0; }, 6, "NODE PENALTY FACTORS WITHOUT STEPS TO RETURN"},
      {"node", [] { c2::surface_at(1)->lcnod(2) = 7; }, 6, "LCNOD 7 IN S2 IS NOT IN 1 TO 6"},
      {"segment node", [] { c2::surface_at(4)->lcseg(2, 2) = 0; }, 6, "NODE 0 IN S3 IS NOT IN 1 TO 6"},
      {"neighbour", [] { c2::surface_at(4)->nhseg(2, 1) = 3; }, 6, "NEIGHBOUR 3 IN S4"},
      {"reversed side", [] { c2::surface_at(3)->bottom = false; }, 6, "REVERSED MASTER"},
      {"slave nodes", [] { c2::headp->islav = 2; }, 6, "DO NOT FIT ITS SLAVE"},
      {"node count", [] { c2::surface_at(1)->ncnod = 9; }, 6, "NCNOD 9 IN S1 IS NOT IN 0 TO 6"},
      {"pair count", [] { c2::npair = 4; }, 6, "CREST2: THE RESTART FILE IS DAMAGED"},
      {"fewer nodes", [] {}, 5, "THE RECORD LENGTH DOES NOT FIT ITS COUNTS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tk::reset_all();
    tk::card_deck deck("");
    c2r_state();
    c.damage();
    const std::string f = deck.dir().file("a.rst");
    c2r_dump(f);
    ctrl_db::npoin = c.npoin;
    const tk::stop_info s = tk::catch_stop([&] { c2r_read(f); });
    EXPECT_TRUE(s.stopped);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}
