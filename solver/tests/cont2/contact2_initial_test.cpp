// The contact-2 initial check through "INITIA": which pairs it examines,
// the strict threshold of a penetration, the search distance from the
// cut-off, and the thermal set-up (inverse tributary lengths, temperature
// rows).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cont2/cont2_db.h"
#include "cont2/conta2.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c2 = vosk::cont2_db;

namespace {

class Contact2Initial : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
};

// Nodes at the points given, labels 10, 20, ...
void c2k_nodes(const std::vector<std::array<double, 2>>& x) {
  ctrl_db::ndime = ctrl_db::ndofn = 2;
  ctrl_db::npoin = int(x.size());
  npo_db::coora.allocate(2, ctrl_db::npoin);
  npo_db::label.allocate(ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) {
    npo_db::label(n) = 10 * n;
    for (int k = 1; k <= 2; ++k) npo_db::coora(k, n) = x[std::size_t(n - 1)][std::size_t(k - 1)];
  }
  npo_db::coorb = npo_db::coora;
  npo_db::coort = npo_db::coora;
}

c2::surf2_db* c2k_surface(const char* name, const std::vector<int>& segs, const std::vector<int>& nodes) {
  auto s = std::make_unique<c2::surf2_db>();
  s->sname = name;
  s->nsegm = int(segs.size()) / 2;
  s->ncnod = int(nodes.size());
  if (s->ncnod > 0) {
    s->iscod = true;
    s->lcnod.allocate(s->ncnod);
    for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[std::size_t(i - 1)];
  }
  if (s->nsegm > 0) {
    s->imcod = s->bottom = true;
    s->lcseg.allocate(2, s->nsegm);
    for (std::size_t i = 0; i < segs.size(); ++i) s->lcseg.data()[i] = segs[i];
    s->lcseb.allocate(2, s->nsegm);
    for (int j = 1; j <= s->nsegm; ++j) s->lcseb(1, j) = s->lcseg(2, j), s->lcseb(2, j) = s->lcseg(1, j);
    c2::mastdb(s->nsegm, 2, s->lcseg, s->nhseg);
    c2::mastdb(s->nsegm, 2, s->lcseb, s->nhseb);
    s->xc.allocate(2, s->nsegm);
  }
  c2::surf2_db* p = s.get();
  c2::add2_srf(std::move(s), c2::shead, c2::stail);
  ++c2::nsurf;
  return p;
}

c2::pair2_db* c2k_pair(int imast, int islav, int ncnod, double cutoff) {
  auto p = std::make_unique<c2::pair2_db>();
  p->pname = "P" + std::to_string(c2::npair + 1);
  p->master = c2::surface_at(imast)->sname;
  p->slave = c2::surface_at(islav)->sname;
  p->imast = imast, p->islav = islav, p->ncnod = ncnod;
  p->mtsur = p->slsur = 1;
  p->freq = 10000;
  p->npenal = p->tpenal = 1.0;
  p->cutoff = cutoff, p->gapinc = -1.0e-9;
  p->start = 0.5, p->end = 1.0;
  p->issdb.allocate(3, ncnod);
  p->rssdb.allocate(2, ncnod);
  c2::pair2_db* q = p.get();
  c2::add_pair2(std::move(p), c2::headp, c2::tailp);
  ++c2::npair;
  return q;
}

void c2k_check(double ttime) {
  conta2(ctask::INITIA, nullptr, &ttime, 0, nullptr, nullptr, nullptr, nullptr);
}

// A master line (nodes 1, 2) along y = 0 from 0 to 4 and a slave of three
// nodes 1e-6, 1.5e-6 inside it and 0.6 outside.
void c2k_model(double cutoff) {
  c2k_nodes({{0, 0}, {4, 0}, {1, -1.0e-6}, {2, -1.5e-6}, {3, 0.6}});
  c2k_surface("M", {1, 2}, {});
  c2k_surface("S", {}, {3, 4, 5});
  c2k_pair(1, 2, 3, cutoff);
}

}  // namespace

TEST_F(Contact2Initial, WhichPairsTheThresholdAndTheSearchDistance) {
  const int asleep = -(10000000 + 1);
  const struct {
    const char* what;
    double ttime;
    bool prev;
    double cutoff;
    bool examined;
    int far_node;  // issdb(1) of the node 0.6 away
  } rows[] = {
      {"window opens now, CUTOFF 0.05: disma 0.5", 0.5, false, -0.05, true, asleep},
      {"CUTOFF 2.0: disma 1.0", 0.5, false, -2.0, true, 1},
      {"no cut-off: disma 1.0", 0.5, false, -1.0e9, true, 1},
      {"window opens later", 0.45, false, -0.05, false, 0},
      {"active before", 0.5, true, -0.05, false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    tk::reset_all();
    tk::card_deck deck("");
    c2k_model(r.cutoff);
    c2::pair2_db& p = *c2::headp;
    p.prev = r.prev;
    c2k_check(r.ttime);
    EXPECT_EQ(p.prev, r.examined || r.prev);
    EXPECT_EQ(p.issdb(1, 3), r.far_node);
    const std::string log = deck.run_log();
    if (r.examined) {
      // Gaps as found (no growth limit): -1e-6 is not below the threshold,
      // -1.5e-6 is; the deepest is node 40, 1000 x 1.5e-6 mm.
      EXPECT_DOUBLE_EQ(p.rssdb(2, 2), -1.5e-6);
      EXPECT_NE(log.find("   Number of penetrated nodes:        1\n"), std::string::npos) << log;
      EXPECT_NE(log.find("   Max penetration found:   1.5000E-06  in node:      40\n"), std::string::npos)
          << log;
    } else {
      EXPECT_EQ(p.rssdb(2, 2), 0.0);
      EXPECT_EQ(log.find("Initial penetrations"), std::string::npos) << log;
    }
  }
  // Examined once only: the next strategy's check passes it by.
  tk::card_deck deck("");
  c2k_check(0.6);
  EXPECT_EQ(deck.run_log().find("Initial penetrations"), std::string::npos);
}

TEST_F(Contact2Initial, ThermalLengthsAndTemperatureRows) {
  // A slave of two segments of lengths 2 and 4 (nodes 3, 4, 5) above the
  // master line: inverse tributary lengths 1, 1/3 and 1/2. Three
  // temperature rows; the first master node has rows 2 and 3, the first
  // slave node row 2 only.
  const struct {
    int mtsur;
    int mtdof;
  } rows[] = {{1, 3}, {-1, 2}};
  for (const auto& r : rows) {
    tk::reset_all();
    tk::card_deck deck("");
    c2k_nodes({{0, 0}, {8, 0}, {0, 1}, {2, 1}, {6, 1}});
    c2k_surface("M", {1, 2}, {});
    c2::surf2_db* s = c2k_surface("S", {3, 4, 4, 5}, {3, 4, 5});
    s->area.allocate(3);
    c2::pair2_db* p = c2k_pair(1, 2, 3, -1.0e9);
    p->mtsur = r.mtsur;
    ctrl_db::therm = true;
    ctrl_db::ndoft = 3;
    npo_db::iftmp.allocate(3, 5);
    npo_db::iftmp(2, 1) = npo_db::iftmp(3, 1) = 1;
    npo_db::iftmp(2, 3) = 1;
    c2k_check(0.5);
    EXPECT_DOUBLE_EQ(s->area(1), 1.0);
    EXPECT_DOUBLE_EQ(s->area(2), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(s->area(3), 0.5);
    EXPECT_EQ(p->mtdof, r.mtdof) << r.mtsur;
    EXPECT_EQ(p->sldof, 2);
  }
}

TEST_F(Contact2Initial, GapPlotsOfASelfContactAndOfATwoSurfacePair) {
  tk::card_deck deck("");
  c2::print_data = true;
  // U: segment 1-2 facing up and 3-4 facing down 0.5 above it, in self
  // contact; then a slave line S (nodes 5, 6, one segment) over the master
  // line M (segment 7-8) read without a node list.
  c2k_nodes({{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}, {0, 1.0}, {1, 1.0}, {-1, 0.9}, {2, 0.9}});
  c2::surf2_db* u = c2k_surface("U", {1, 2, 3, 4}, {1, 2, 3, 4});
  u->auto_ = true;
  u->tn.allocate(2, 4);
  u->tc.allocate(2, 2);
  c2::pair2_db* self = c2k_pair(1, 1, 4, -1.0e9);
  self->pname = "SELF";
  self->auto_ = true;
  c2::surf2_db* m = c2k_surface("M", {7, 8}, {});
  c2k_surface("S", {5, 6}, {5, 6});
  c2k_pair(2, 3, 2, -1.0e9)->pname = "TWO";
  c2k_check(0.5);
  const auto meshes = [&](const char* pair) {
    int n = 0;
    for (const std::string& line : tk::lines_of(deck.dir().file(std::string("-PAIR-") + pair + ".msh")))
      n += line.rfind(" MESH ", 0) == 0;
    return n;
  };
  EXPECT_EQ(meshes("SELF"), 1);
  EXPECT_EQ(meshes("TWO"), 2);
  // The master's nodes were listed for its block only.
  EXPECT_FALSE(m->lcnod.allocated());
  EXPECT_TRUE(self->prev && c2::headp->next->prev);
}
