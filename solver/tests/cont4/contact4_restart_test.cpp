// The contact-4 section of the restart file: the records and their lengths,
// a dump read back and dumped again byte for byte, the search state that a
// continued run needs, the optional records and a damaged section.
#include <gtest/gtest.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "../mainp/restart_section.h"
#include "autoRefinement/mautorefinement.h"
#include "cont4/cont4_db.h"
#include "cont4/cont4_search.h"
#include "cont4/ini_cont4.h"
#include "input/c_input.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "surface_fixture.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Blank (nodes 1..4) and die (nodes 5..8) squares.
void c4r_model() {
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  ctrl_db::nconp.allocate(5);
}

// One pair with pressure and wrinkle control on a die used from its
// reverse side; wear on.
const char* const c4r_deck =
    "CONTROL: WEARINFO\n"
    "PAIR_INFO\nIPAIR = P1, SLAVE = BLANK1, MASTER = DIE REVERSE, INDCON = 0, /\n"
    "NPENAL = 1, TPENAL = 1, STATIC = 0.1, CUTOFF = 0.002, PRESS, WRINKLE\nEND_PAIR_INFO\n"
    "ISURF = BLANK1\nDENSIT = 0\nNODE_DESCRIPTION\n 10 20 30 40\nEND_NODE_DESCRIPTION\nEND_SURFACE\n"
    "ISURF = DIE\nDENSIT = 0\nELEMENTS\n 50 60 70\n 50 70 80\nEND_ELEMENTS\nEND_SURFACE\nEND_CONTACT\n";

void c4r_read_deck() {
  c4r_model();
  bool top = false, bottom = false;
  cont4_db::cinpu4(1000, 0, ctrl_db::npoin, npo_db::coord, top, bottom);
}

// What a run leaves in the search: node records, a grid of two cubes,
// penalty state, a refreshed cache entry and the shared search memory.
void c4r_run_state() {
  pair3_db& p = *cont4_db::headp;
  for (int i = 1; i <= 4; ++i) {
    p.issdb(1, i) = i % 3;
    p.issdb(4, i) = 11;
    p.rssdb(2, i) = 0.25 * i;
    p.prdat(7, i) = 11.0;
    p.dn(i) = 0.01 * i;
    p.cutoffnodal(i) = -0.003;
    p.presn(i) = 2.0 * i;
    p.mingp(i) = -0.5;
  }
  p.isabletocontact(2) = false;
  p.nodeborderintersection(2, 3) = 7;
  p.cutoffborders = -0.004;
  p.gapdisabledmax = 0.001;
  p.autopnlt = {-0.1, 0.2, 3.0, 1.0, 9.0, 0.05, 0.5};
  p.ifreq = 4;
  p.nodemaxd = 6;
  p.rmck = false;
  p.nx = 2;
  p.ny = 2;
  p.nz = 2;
  p.ncubes = 8;
  p.cubposl = 8;
  p.ncubfill = 2;
  p.ri = 0.7;
  p.cubpos.allocate(8);
  p.cubpos(3) = 1;
  p.cubpos(8) = 2;
  p.ceblock.allocate(3);
  p.ceblock(1) = 1;
  p.ceblock(2) = 1;
  p.ceblock(3) = 2;
  p.ce.allocate(2);
  p.ce(1).id = 3;
  p.ce(1).nelem = p.ce(1).count = 1;
  p.ce(1).elems = p.ceblock.data();
  p.ce(2).id = 8;
  p.ce(2).nelem = p.ce(2).count = 2;
  p.ce(2).elems = p.ceblock.data() + 1;
  cont4_db::surtf(2, 1) = 5.5;
  npo_db::wwear(3) = 0.125;
  surf3_db* die = nullptr;
  cont4_db::getpointertosurface_surf3_db("DIE", die);
  die->normalatsegments.laststepupdated(2) = 3;
  die->normalatsegments.value(2) = {0.0, 0.6, 0.8};
  die->ifreq = 2;
  cont4_db::searchrandom_state = 0x0123456789ABCDEFull;
  cont4_db::lkpedges = 5;
  cont4_db::lkedges = 72;
  ini_cont4::set_cont4 = true;
  ini_cont4::ncubesmax = 1234;
}

}  // namespace

TEST(Contact4Restart, RecordsRoundTripByteForByte) {
  tk::card_deck deck(c4r_deck);
  c4r_read_deck();
  ctrl_db::flag_autopnlt = true;
  c4r_run_state();
  const std::string f1 = deck.dir().file("a.rst"), f2 = deck.dir().file("b.rst");
  tk::write_section(f1, [] { cont4_db::cdump4(ctrl_db::npoin); });

  const std::vector<int> len = tk::record_lengths(f1);
  ASSERT_GE(len.size(), 20u);
  // Module 1 and the wear of the 8 nodes; then the first pair: 266 (its
  // normal damping last), the
  // penalty, issdb and rssdb of 4 nodes, presn and mingp.
  EXPECT_EQ(len[0], 28);
  EXPECT_EQ(len[1], 64);
  const std::vector<int> pair{266, 32, 64, 160, 32, 32};
  EXPECT_EQ(std::vector<int>(len.begin() + 3, len.begin() + 9), pair);
  // The search state after the pair: prdat, cutoffnodal, the flags, the
  // border intersections, dn, cubpos (8), the two cube records, the block.
  EXPECT_EQ(std::vector<int>(len.begin() + 10, len.begin() + 18), (std::vector<int>{352, 32, 16, 32, 32, 32, 64, 12}));
  // The blank: record 1 (180), its 4 nodes, no triangles, the properties.
  EXPECT_EQ(std::vector<int>(len.begin() + 18, len.begin() + 24), (std::vector<int>{180, 16, 30, 30, 4, 30}));

  cont4_db::reset();
  cont4_db::resetsearch();
  npo_db::wwear.deallocate();
  ctrl_db::istep = 40;  // the rebuild stamps what it computes with this step
  tk::read_section(f1, [] { cont4_db::crest4(ctrl_db::npoin); });

  ASSERT_EQ(cont4_db::npair, 1);
  ASSERT_EQ(cont4_db::nsurf, 2);
  const pair3_db& p = *cont4_db::headp;
  EXPECT_EQ(p.pname, "P1");
  EXPECT_EQ(p.cutoff, -0.002);
  EXPECT_EQ(p.mtsur, -1);
  EXPECT_TRUE(p.press && p.wrink);
  EXPECT_EQ(p.issdb(4, 2), 11);
  EXPECT_EQ(p.presn(3), 6.0);
  EXPECT_EQ(p.dn(2), 0.02);
  EXPECT_FALSE(p.isabletocontact(2));
  EXPECT_EQ(p.cutoffborders, -0.004);
  EXPECT_EQ(p.autopnlt.amax, 9.0);
  EXPECT_EQ(p.ifreq, 4);
  EXPECT_FALSE(p.rmck);
  ASSERT_EQ(p.ce.size(), 2);
  EXPECT_EQ(p.ce(2).elem(2), 2);
  EXPECT_EQ(p.ce(2).elems, p.ceblock.data() + 1);
  EXPECT_EQ(cont4_db::surtf(2, 1), 5.5);
  EXPECT_EQ(npo_db::wwear(3), 0.125);
  EXPECT_EQ(cont4_db::searchrandom_state, 0x0123456789ABCDEFull);
  EXPECT_EQ(cont4_db::lkedges, 72);
  EXPECT_EQ(ini_cont4::ncubesmax, 1234);
  EXPECT_TRUE(ini_cont4::set_cont4);

  const surf3_db& b = *cont4_db::shead;
  const surf3_db& d = *b.next;
  EXPECT_EQ(b.sname, "BLANK1");
  EXPECT_EQ(b.surfacetype, "BLANK");
  EXPECT_FALSE(b.lcseg.allocated());
  EXPECT_EQ(b.nr(4), 4);
  EXPECT_TRUE(d.bottom);
  EXPECT_EQ(tk::column3(d.nhseb, 1), (tk::tri3{d.nhseg(1, 1), d.nhseg(3, 1), d.nhseg(2, 1)}));
  EXPECT_EQ(d.normalatsegments.laststepupdated(2), 3);
  EXPECT_EQ(d.normalatsegments.value(2)[1], 0.6);
  EXPECT_EQ(d.normalatsegments.laststepupdated(1), 0);  // as dumped, not 40
  EXPECT_EQ(d.ifreq, 2);

  tk::write_section(f2, [] { cont4_db::cdump4(ctrl_db::npoin); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST(Contact4Restart, OptionalRecords) {
  // A model of 4 nodes: a square of two triangles, nodes 1..4.
  struct row {
    const char* what;
    bool refine, required;
    const char* type;
    std::vector<int> lengths;  // the whole section
  };
  // Surface records after S1..S9 without refinement: S13 (40 bytes) and
  // the six caches (switch and count, then value and stamp per entry).
  const std::vector<int> caches2 = {40, 8 + 2 * 28, 8 + 4 * 12, 8, 8 + 4 * 28, 8 + 4 * 8, 8};
  const auto join = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<int> m = {28, 84};
  const std::vector<int> tool = {180, 16, 24, 30, 30, 4, 30};
  const row rows[] = {
      {"no pairs, no surfaces", false, false, "TOOL", m},
      {"one tool surface", false, false, "TOOL", join(join(m, tool), caches2)},
      // With the refinement on, the blank's marks and target lengths are
      // always there, and every surface ends with its edge and domain
      // records: no curved edge, five border edges (every edge between two
      // border nodes: the four sides and the diagonal), no domain.
      {"blank, refinement", true, false, "BLANK", join(join(join(join(m, tool), {8, 16, 32}), caches2), {12, 0, 40})},
      {"blank, refinement asked", true, true, "BLANK",
       join(join(join(join(m, tool), {8, 16, 32}), caches2), {12, 0, 40})},
      // Not "BLANK": a tool, with its curvature at nodes.
      {"lower-case blank", true, true, "blank",
       join(join(m, tool), {40, 8 + 2 * 28, 8 + 4 * 12, 8 + 4 * 12, 8 + 4 * 28, 8 + 4 * 8, 8, 12, 0, 40})},
  };
  for (const row& r : rows) {
    tk::card_deck deck("");
    tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ctrl_db::isactiveautorefinement = r.refine;
    ctrl_db::isrequiredrefinement = r.required;
    mautorefinement::autorefinement.statusautorefinement = r.refine;
    npo_db::reflevel.allocate(4);
    if (std::string(r.what) != "no pairs, no surfaces") {
      auto s = tk::surface_of("S", {{1, 2, 3}, {1, 3, 4}});
      s->surfacetype = r.type;
      cont4_db::setupsurface_surf3_db(*s, {.coord = &npo_db::coora});
      cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
      cont4_db::nsurf = 1;
    }
    const std::string f1 = deck.dir().file("a.rst"), f2 = deck.dir().file("b.rst");
    tk::write_section(f1, [] { cont4_db::cdump4(ctrl_db::npoin); });
    const std::vector<int> len = tk::record_lengths(f1);
    EXPECT_EQ(len, r.lengths) << r.what;
    cont4_db::reset();
    tk::read_section(f1, [] { cont4_db::crest4(ctrl_db::npoin); });
    tk::write_section(f2, [] { cont4_db::cdump4(ctrl_db::npoin); });
    EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2)) << r.what;
  }
  ctrl_db::isactiveautorefinement = ctrl_db::isrequiredrefinement = false;
  mautorefinement::autorefinement.statusautorefinement = false;
}

TEST(Contact4Restart, EmptySlaveAndNodeOnlyReversedSurface) {
  tk::card_deck deck("");
  tk::surface_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // A master of two triangles, and a slave surface of two nodes without
  // triangles that carries (empty) reversed copies.
  auto m = tk::surface_of("M", {{1, 2, 3}, {1, 3, 4}});
  m->imcod = true;
  cont4_db::setupsurface_surf3_db(*m, {.coord = &npo_db::coora});
  auto s = std::make_unique<surf3_db>();
  s->sname = "S";
  s->iscod = true;
  s->ncnod = 2;
  s->lcnod.allocate(2);
  s->lcnod(1) = 1;
  s->lcnod(2) = 2;
  s->lcseg.allocate(3, 0);
  s->nhseg.allocate(3, 0);
  s->nhsegside.allocate(3, 0);
  cont4_db::setupsurface_surf3_db(*s, {.orient = false});
  s->lcseg.deallocate();
  s->bottom = true;
  s->lcseb.allocate(3, 0);
  cont4_db::add3_srf(std::move(m), cont4_db::shead, cont4_db::stail);
  cont4_db::add3_srf(std::move(s), cont4_db::shead, cont4_db::stail);
  cont4_db::nsurf = 2;
  // The pair's slave lost its nodes: ncnod 0, arrays with no entries.
  auto p = std::make_unique<pair3_db>();
  p->pname = "P";
  p->master = "M";
  p->slave = "S";
  p->imast = 1;
  p->islav = 2;
  p->nvisco = 1.5;
  cont4_db::slavearrays_pair3_db(*p, 0, -1.0e9);
  cont4_db::add_pair3(std::move(p), cont4_db::headp, cont4_db::tailp);
  cont4_db::npair = 1;

  const std::string f1 = deck.dir().file("a.rst"), f2 = deck.dir().file("b.rst");
  tk::write_section(f1, [] { cont4_db::cdump4(ctrl_db::npoin); });
  const std::vector<int> len = tk::record_lengths(f1);
  EXPECT_EQ(len[2], 266);
  EXPECT_EQ(len[3], 0);  // issdb
  EXPECT_EQ(len[4], 0);  // rssdb

  // A dump written before the pair record ended with its normal damping
  // (258 bytes) reads as a pair without damping.
  {
    std::string old = tk::slurp(f1);
    const std::size_t at = std::size_t(len[0] + 8 + len[1] + 8);  // the pair record's framing
    const std::int32_t n = 258;
    std::string framed(reinterpret_cast<const char*>(&n), 4);
    framed += old.substr(at + 4, 258) + framed;
    old.replace(at, 266 + 8, framed);
    const std::string f0 = deck.dir().file("old.rst");
    tk::spit(f0, old);
    cont4_db::reset();
    tk::read_section(f0, [] { cont4_db::crest4(ctrl_db::npoin); });
    EXPECT_EQ(cont4_db::headp->nvisco, 0.0);
  }

  cont4_db::reset();
  tk::read_section(f1, [] { cont4_db::crest4(ctrl_db::npoin); });
  const pair3_db& q = *cont4_db::headp;
  EXPECT_EQ(q.nvisco, 1.5);
  EXPECT_TRUE(q.issdb.allocated());
  EXPECT_EQ(q.issdb.size(), 0);
  const surf3_db& r = *cont4_db::stail;
  EXPECT_FALSE(r.lcseg.allocated());
  EXPECT_TRUE(r.lcseb.allocated());
  EXPECT_EQ(r.lcseb.size(), 0);
  tk::write_section(f2, [] { cont4_db::cdump4(ctrl_db::npoin); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST(Contact4Restart, DamagedSectionsStop) {
  // A node of the blank (record S2) beyond the model, and a section cut
  // short; each read in a fresh deck (a stop closes the run's files).
  for (int damage = 1; damage <= 2; ++damage) {
    tk::card_deck deck(c4r_deck);
    c4r_read_deck();
    const std::string f = deck.dir().file("a.rst");
    tk::write_section(f, [] { cont4_db::cdump4(ctrl_db::npoin); });
    std::string bad = tk::slurp(f);
    if (damage == 1) {
      // The first entry of S2 follows the 180 bytes of S1 and the framing.
      const std::vector<int> len = tk::record_lengths(f);
      std::size_t at = 0;
      for (std::size_t k = 0; len[k] != 180; ++k) at += 8 + std::size_t(len[k]);
      bad[at + 8 + 180 + 4] = char(99);
    } else {
      bad.resize(bad.size() - 20);
    }
    { std::ofstream(f, std::ios::binary) << bad; }
    cont4_db::reset();
    tk::stop_info st;
    tk::read_section(f, [&] { st = tk::catch_stop([] { cont4_db::crest4(ctrl_db::npoin); }); });
    EXPECT_TRUE(st.stopped) << damage;
    if (damage == 1)
      EXPECT_NE(st.message.find("LCNOD 99 IN S2"), std::string::npos) << st.message;
    else
      EXPECT_EQ(st.message.rfind("CREST4: ERROR WHILE READING THE RESTART FILE", 0), 0u) << st.message;
  }
}
