// The restart section of RIGID sets (dumped, read back and dumped again to
// the same bytes; a damaged count stops), the mesh records of the result
// file, and the renumbering of their nodes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/elemnt.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "rigid/ele10_db.h"
#include "rigid_fixture.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace rf = vosk::rigid_fixture;

namespace {

std::vector<unsigned char> bytes_of(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Little-endian framed records, written by hand.
struct framed {
  std::vector<unsigned char> b, rec;
  framed& i4(int v) {
    for (int k = 0; k < 4; ++k) rec.push_back((unsigned char)((unsigned(v) >> (8 * k)) & 0xff));
    return *this;
  }
  framed& text(const std::string& s, std::size_t w) {
    std::string t = s;
    t.resize(w, ' ');
    rec.insert(rec.end(), t.begin(), t.end());
    return *this;
  }
  framed& end() {
    const int n = int(rec.size());
    i4(n);
    std::vector<unsigned char> head(rec.end() - 4, rec.end());
    rec.erase(rec.end() - 4, rec.end());
    b.insert(b.end(), head.begin(), head.end());
    b.insert(b.end(), rec.begin(), rec.end());
    b.insert(b.end(), head.begin(), head.end());
    rec.clear();
    return *this;
  }
};

// Twelve nodes: a unit cube and a 2 x 1 x 1 box beside it.
void twelve_nodes() {
  rf::nodes(3, 3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                   {3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}});
}

const std::vector<std::vector<int>> two_cubes = {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}};

// Dumps every set to path.
void dump_to(const std::string& path) {
  ASSERT_EQ(fio::open(50, path, {fio::form::unformatted, fio::status::replace}), 0);
  elemnt(etask::DUMPIN);
  fio::close(50);
}

// Reads the sets of path back as the element-set reader does: the first
// three records of each, then RESTAR.
void read_from(const std::string& path, int nsets) {
  ASSERT_EQ(fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
            0);
  for (int k = 0; k < nsets; ++k) {
    fio::record_in r = rrec(51, "TEST");
    ASSERT_EQ(r.text(6), "ELSET");
    r = rrec(51, "TEST");
    ASSERT_EQ(r.text(6), "RIGID");
    const std::string name = r.text(30);
    r = rrec(51, "TEST");
    const int nelem = r.i4();
    const auto st =
        tk::catch_stop([&] { inpd10("RESTAR", 3, 3, nelem, npo_db::coord, 0, name, esets_db::nelms(10)); });
    ASSERT_FALSE(st.stopped) << st.message;
  }
  fio::close(51);
}

}  // namespace

// Every kind of set goes through the dump and back unchanged: the second
// dump has the bytes of the first. The first is checked against the layout
// for a set without sections (element records of nnode integers) and a set
// without elements (records 1 to 4 only).
TEST(RigidRestart, DumpReadAndDumpAgainGiveTheSameBytes) {
  tk::card_deck deck("");
  tk::tmpdir dir;
  twelve_nodes();
  rf::section(1, 0, 2.0, 1.0, 4, 3.0, 5.0);
  rf::set(2, {{1, 2, 3, 4, 5, 6, 7, 8}}, 12, 4.0, 0, false, "TOOL");  // no sections
  ele10_set& heat = rf::set(2, two_cubes, 0, 0.0, 1, true, "HOT");
  ele10_set& none = rf::set(4, {}, 0, 0.0, 0, false, "EMPTY");
  none.nnode = 4;
  rf::set(0, {{9, 10, 11}}, 11, 1.5, 0, false, "PARTICLES");
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  ASSERT_EQ(heat.ngaus, 8);
  const rmat shape = heat.shape;
  const rarr4 cartd = heat.cartd;
  const rmat dvolu = heat.dvolu;
  dump_to(dir.file("a.rst"));

  // the sets without sections and without elements, by hand
  framed f;
  f.text("ELSET", 6).end().text("RIGID", 6).text("TOOL", 30).end().i4(1).end();
  f.i4(8).i4(120).i4(12).i4(2).i4(0);
  f.rec.insert(f.rec.end(), {0, 0, 0, 0, 0, 0, 0x10, 0x40});  // 4.0
  f.i4(0).i4(0).end();
  f.i4(1).i4(2).i4(3).i4(4).i4(5).i4(6).i4(7).i4(8).end();
  const std::vector<unsigned char> a = bytes_of(dir.file("a.rst"));
  ASSERT_GE(a.size(), f.b.size());
  EXPECT_EQ(std::vector<unsigned char>(a.begin(), a.begin() + std::ptrdiff_t(f.b.size())), f.b);
  framed g;
  g.text("ELSET", 6).end().text("RIGID", 6).text("EMPTY", 30).end().i4(0).end();
  g.i4(4).i4(0).i4(0).i4(4).i4(0);
  g.rec.insert(g.rec.end(), 8, 0);
  g.i4(0).i4(0).end();
  EXPECT_NE(std::search(a.begin(), a.end(), g.b.begin(), g.b.end()), a.end());

  ele10_db::reset();
  read_from(dir.file("a.rst"), 4);
  EXPECT_EQ(esets_db::nelms(10), 4);  // as the sets left it: RESTAR does not count
  ASSERT_TRUE(ele10_db::head);
  const ele10_set& h = *ele10_db::head->next;
  EXPECT_EQ(h.sname, "HOT");
  EXPECT_TRUE(h.heat);
  EXPECT_EQ(h.shape.size(1), 8);
  EXPECT_EQ(h.shape.size(2), 8);
  EXPECT_EQ(h.cartd.size(4), 2);
  EXPECT_EQ(h.dvolu.size(2), 2);
  for (std::ptrdiff_t k = 0; k < shape.size(); ++k) EXPECT_EQ(h.shape.data()[k], shape.data()[k]);
  for (std::ptrdiff_t k = 0; k < cartd.size(); ++k) EXPECT_EQ(h.cartd.data()[k], cartd.data()[k]);
  for (std::ptrdiff_t k = 0; k < dvolu.size(); ++k) EXPECT_EQ(h.dvolu.data()[k], dvolu.data()[k]);
  const ele10_set& p = *ele10_db::tail;
  EXPECT_EQ(p.sname, "PARTICLES");
  EXPECT_EQ(p.rbnod, 110);
  EXPECT_EQ(p.tmass, 1.5);
  EXPECT_FALSE(ele10_db::head->matno.allocated());
  EXPECT_FALSE(ele10_db::head->shape.allocated());

  dump_to(dir.file("b.rst"));
  EXPECT_EQ(bytes_of(dir.file("b.rst")), a);
}

// A count or a node that cannot be right stops the reading, naming the
// section.
TEST(RigidRestart, DamagedSectionStops) {
  struct dcase {
    const char* what;
    std::vector<int> counts;  // nnode, rbnod, nmast, ntype, flag
    std::vector<int> element;
    const char* part;
    int nelem = 1;
    bool heat = false;
  };
  const dcase cases[] = {
      {"a body kind of 7", {4, 0, 0, 7, 0}, {1, 2, 3, 4}, "BODY KIND 7"},
      {"a master beyond the nodes", {4, 0, 99, 2, 0}, {1, 2, 3, 4}, "MASTER NODE 99"},
      {"a node beyond the nodes", {4, 0, 0, 2, 0}, {1, 2, 3, 40}, "NODE 40"},
      {"a long element record", {4, 0, 0, 2, 0}, {1, 2, 3, 4, 5}, "AN ELEMENT RECORD OF ANOTHER LENGTH"},
      {"too many nodes per element", {500, 0, 0, 2, 0}, {1}, "NODES PER ELEMENT 500"},
      {"more elements than records", {4, 0, 0, 2, 0}, {1, 2, 3, 4}, "AN ELEMENT COUNT THAT THE FILE DOES NOT HOLD",
       2000000000},
      {"a heat set of particles", {4, 0, 0, 0, 0}, {1, 2, 3, 4}, "A HEAT SET THAT IS NO SOLID WITH SECTIONS", 1, true},
      {"particles without their element", {4, 0, 0, 0, 0}, {1, 2, 3, 4}, "ELEMENT COUNT 0", 0},
  };
  for (const dcase& c : cases) {
    tk::card_deck deck("");
    tk::tmpdir dir;
    twelve_nodes();
    framed f;
    for (int v : c.counts) f.i4(v);
    f.rec.insert(f.rec.end(), 8, 0);
    f.i4(c.heat ? -1 : 0).i4(c.heat ? 1 : 0).end();
    for (int v : c.element) f.i4(v);
    f.end();
    {
      std::ofstream o(dir.file("d.rst"), std::ios::binary);
      o.write(reinterpret_cast<const char*>(f.b.data()), std::streamsize(f.b.size()));
    }
    ASSERT_EQ(fio::open(51, dir.file("d.rst"), {fio::form::unformatted, fio::status::old, fio::position::asis,
                                                 fio::action::read}),
              0);
    const auto st = tk::catch_stop(
        [&] { inpd10("RESTAR", 3, 3, c.nelem, npo_db::coord, 0, "BODY", esets_db::nelms(10)); });
    fio::close(51);
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_NE(st.message.find("INPD10: THE RESTART FILE IS DAMAGED"), std::string::npos) << c.what << st.message;
    EXPECT_NE(st.message.find(c.part), std::string::npos) << c.what << ": " << st.message;
    EXPECT_NE(st.message.find("RIGID SET BODY"), std::string::npos) << c.what << st.message;
  }
}

// The mesh records: type, count and name; nnode, ntype and the master;
// the first section position (0 without sections) and the node labels. A
// set without elements writes none.
TEST(RigidRestart, MeshRecords) {
  tk::card_deck deck("");
  tk::tmpdir dir;
  twelve_nodes();
  rf::section(1, 0, 1.0);
  rf::section(2, 0, 1.0);
  rf::set(2, two_cubes, 12, 0.0, 2, false, "TOOL");
  rf::set(4, {}, 0, 0.0, 0, false, "EMPTY").nnode = 4;
  rf::set(0, {{9, 10}}, 0, 0.0, 0, false, "DOTS");
  ASSERT_EQ(fio::open(17, dir.file("m.f17"), {fio::form::unformatted, fio::status::replace}), 0);
  elemnt(etask::WRTPOS);
  fio::close(17);
  framed f;
  f.i4(10).i4(2).text("TOOL", 30).end().i4(8).i4(2).i4(12).end().i4(2);
  for (const auto& e : two_cubes)
    for (int n : e) f.i4(10 * n);
  f.end();
  f.i4(10).i4(1).text("DOTS", 30).end().i4(2).i4(0).i4(0).end().i4(0).i4(90).i4(100).end();
  EXPECT_EQ(bytes_of(dir.file("m.f17")), f.b);
}

// Renumbering: the labels stay, the internal numbers follow them; an
// element that lost a node is dropped and the later ones move forward
// with their sections and Gauss-point geometry; vanished particles leave
// the list; a vanished master leaves the set without one.
TEST(RigidRestart, RenumberingDropsWhatVanished) {
  tk::card_deck deck("");
  twelve_nodes();
  rf::section(1, 0, 1.0, 1.0, 4, 1.0, 1.0);
  rf::section(2, 0, 1.0, 1.0, 4, 1.0, 1.0);
  ele10_set& hot = rf::set(2, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}, {1, 2, 3, 4, 5, 6, 7, 8}},
                           0, 0.0, 1, true, "HOT");
  hot.matno(2) = 2;
  hot.matno(3) = 2;
  ele10_set& dots = rf::set(0, {{9, 10, 11}}, 12, 1.0, 0, false, "DOTS");
  ele10_set& lost = rf::set(0, {{1, 11}}, 5, 1.0, 0, false, "LOST");
  int istop = 0;
  elemnt(etask::GAUSSC, {.istop = &istop});
  const double v2 = hot.dvolu(1, 2), c2 = hot.cartd(2, 1, 1, 2);
  // Nodes 1 and 5 (labels 10 and 50) vanish; the others keep their labels,
  // numbered anew in ascending order.
  npo_db::oldlb = ivec(12);
  for (int n = 1; n <= 12; ++n) npo_db::oldlb(n) = 10 * n;
  const std::vector<int> kept = {20, 30, 40, 60, 70, 80, 90, 100, 110, 120};
  ctrl_db::npoin = int(kept.size());
  npo_db::label = ivec(ctrl_db::npoin);
  for (int i = 1; i <= ctrl_db::npoin; ++i) npo_db::label(i) = kept[std::size_t(i - 1)];
  elemnt(etask::UPDLON);
  const auto label = [](int n) { return n >= 1 ? npo_db::label(n) : 0; };
  // element 2 keeps its labels and moves to the front with its section
  ASSERT_EQ(hot.nelem, 1);
  const int want[8] = {20, 90, 100, 30, 60, 110, 120, 70};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(label(hot.lnods(k, 1)), want[k - 1]) << k;
  EXPECT_EQ(hot.matno(1), 2);
  EXPECT_EQ(hot.dvolu(1, 1), v2);  // the box's own geometry
  EXPECT_EQ(hot.cartd(2, 1, 1, 1), c2);
  EXPECT_EQ(dots.nnode, 3);
  EXPECT_EQ(label(dots.nmast), 120);
  EXPECT_EQ(dots.rbnod, 120);
  EXPECT_EQ(lost.nnode, 1);
  EXPECT_EQ(label(lost.lnods(1, 1)), 110);
  EXPECT_EQ(lost.nmast, 0);
  EXPECT_EQ(lost.rbnod, 0);

  // every particle gone
  npo_db::oldlb = ivec(ctrl_db::npoin);
  for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::oldlb(n) = 1000 + n;
  elemnt(etask::UPDLON);
  EXPECT_EQ(dots.nnode, 0);
  EXPECT_EQ(hot.nelem, 0);
}
