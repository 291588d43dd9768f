// The contact-1 lines after a renumbering ("UPDLON") rebuilt from BEAM
// sets of their names: a master line takes the set's segments (its table
// remade for a new count) and keeps no node list; a slave line takes the
// distinct nodes of the set's segments in ascending order, drops its
// segments (neither a master nor written), and its pair starts afresh.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "beame/beam_model.h"
#include "beame/ele08_db.h"
#include "cont1/cont1_db.h"
#include "cont1/conta1.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace c1 = vosk::cont1_db;

namespace {

using Contact1Rebuild = tk::beam_model;

void c1rb_read_set(const std::string& name) {
  const tk::stop_info s = tk::catch_stop([&] {
    int nelem = 0;
    inpda8("INPUT", nelem, npo_db::eule0, npo_db::euler, npo_db::coord, 0, name, esets_db::nelms(8));
  });
  ASSERT_FALSE(s.stopped) << s.message;
}

void c1rb_surface(const char* name, const std::vector<std::array<int, 2>>& segs, const std::vector<int>& nodes) {
  std::unique_ptr<c1::surf1_db> s;
  c1::new_surf1(s);
  s->sname = name;
  s->imcod = nodes.empty();
  s->iscod = !nodes.empty();
  s->nsegm = int(segs.size());
  s->lcseg.allocate(2, s->nsegm);
  for (int j = 1; j <= s->nsegm; ++j)
    for (int k = 1; k <= 2; ++k) s->lcseg(k, j) = segs[std::size_t(j - 1)][std::size_t(k - 1)];
  s->ncnod = int(nodes.size());
  if (s->ncnod > 0) {
    s->lcnod.allocate(s->ncnod);
    for (int i = 1; i <= s->ncnod; ++i) s->lcnod(i) = nodes[std::size_t(i - 1)];
  }
  c1::add1_srf(std::move(s), c1::shead, c1::stail);
  ++c1::nsurf;
}

}  // namespace

TEST_F(Contact1Rebuild, LinesNamedLikeBeamSetsTakeTheirSegments) {
  // Seven nodes; the BEAM set TUBE of elements (4, 5), (5, 6), (6, 7) and
  // the BEAM set WIRE of (3, 2), (2, 1). Before: the tube of two segments,
  // the wire of nodes 1, 2 and one segment, their pair with its state.
  std::vector<std::array<double, 3>> x;
  for (int n = 0; n < 7; ++n) x.push_back({double(n), 0.0, 0.0});
  open(x, "BEAM\n1 1 4 5\n2 1 5 6\n3 1 6 7\nENDELE\nBEAM\n4 1 3 2\n5 1 2 1\nENDELE\nEND_SET\n");
  c1rb_read_set("TUBE");
  c1rb_read_set("WIRE");
  esets_db::elsets();
  c1rb_surface("TUBE", {{4, 5}, {5, 6}}, {});
  c1rb_surface("WIRE", {{1, 2}}, {1, 2});
  std::unique_ptr<c1::pair1_db> p;
  c1::new_pair1(p);
  p->pname = "P1";
  p->master = "TUBE";
  p->slave = "WIRE";
  p->imast = 1;
  p->islav = 2;
  p->ncnod = 2;
  p->end = 1.0;
  p->prev = true;
  p->issdb.allocate(3, 2);
  p->issdb.fill(1);
  p->rssdb.allocate(2, 2);
  p->rssdb.fill(-0.5);
  c1::add_pair1(std::move(p), c1::headp, c1::tailp);
  c1::npair = 1;
  npo_db::oldlb = npo_db::label;
  ctrl_db::npoio = ctrl_db::npoin;

  conta1(ctask::UPDLON, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);

  const c1::surf1_db& tube = *c1::surface_at(1);
  ASSERT_EQ(tube.nsegm, 3);
  const int tube_segs[3][2] = {{4, 5}, {5, 6}, {6, 7}};
  for (int j = 1; j <= 3; ++j)
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(tube.lcseg(k, j), tube_segs[j - 1][k - 1]) << j;
  EXPECT_FALSE(tube.lcnod.allocated());

  const c1::surf1_db& wire = *c1::surface_at(2);
  ASSERT_EQ(wire.ncnod, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(wire.lcnod(i), i);
  EXPECT_EQ(wire.nsegm, 0);
  EXPECT_FALSE(wire.lcseg.allocated());

  const c1::pair1_db& pair = *c1::headp;
  EXPECT_EQ(pair.ncnod, 3);
  EXPECT_FALSE(pair.prev);
  EXPECT_EQ(pair.end, 1.0);
  ASSERT_EQ(pair.issdb.size(2), 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(pair.issdb(1, j), 0);
    EXPECT_EQ(pair.rssdb(2, j), 0.0);
  }
}
