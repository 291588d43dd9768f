// QUAD4 results and restart: the mesh, history and result records read
// back field by field by the test kit's own record reader, the listing
// table with the principal stresses of pure shear, a set without requests,
// and the restart block read back (dump, read, dump again gives the same
// bytes) with its record sizes and the stops of damaged values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "quad4/ele03_db.h"
#include "quad4/quad4_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

void rq_open(int unit, const std::string& path, bool write) {
  const fio::open_options o =
      write ? fio::open_options{fio::form::unformatted, fio::status::replace}
            : fio::open_options{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(unit, path, o), 0) << path;
}

// Two elements over nodes labelled 10, 20, ... 60 (sections at positions 1
// and 2, the second element with the +1000 mark), ngaus points a
// direction; row r of column c holds 100 c + r.
ele03_set& rq_two_elements(int ntype, int ngaus, int nreqs) {
  tk::quad4_nodes({10, 20, 30, 40, 50, 60}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, ntype);
  tk::quad4_section(1, 1000.0, 0.3, 1.0);
  tk::quad4_section(3, 2000.0, 0.3, 1.0);
  ele03_set& s = tk::quad4_set("PLATE", {{1, 2, 5, 4}, {2, 3, 6, 5}}, {1, 1002}, ngaus);
  const int ng = ngaus * ngaus;
  for (int c = 1; c <= 2 * ng; ++c)
    for (int r = 1; r <= 20; ++r) s.strsg(r, c) = 100.0 * c + r;
  s.nreqs = nreqs;
  s.ngrqs = ivec(nreqs);
  for (int i = 1; i <= nreqs; ++i) s.ngrqs(i) = 2 * ng + 1 - i;  // the last points first
  return s;
}

std::string rq_name(rs::rec& r, int n) { return r.s(n); }

}  // namespace

// WRTPOS and OUTDYN of a 2 x 2 set with the requests (8, 7): mesh records
// with labels and section positions, the history header, one output of each
// kind, in plane strain and in axisymmetry (the names of the stresses).
TEST(Quad4Results, MeshHistoryAndResultRecords) {
  for (int ntype : {2, 3}) {
    tk::card_deck deck("");
    ele03_set& s = rq_two_elements(ntype, 2, 2);
    rq_open(17, deck.dir().file("deck.f17"), true);
    rq_open(16, deck.dir().file("deck.f16"), true);
    int narch = 0;
    masel3(ntype, s.ngaus, s.nreqs, s.nelem, s.matno, s.lnods, s.ngrqs, narch, s.sname);
    ASSERT_GE(narch, 21);
    outdy3(true, false, s.nelem, s.ngaus, s.ngrqs, s.nreqs, ntype, 0.5, s.strsg, narch, 0);
    outdy3(false, true, s.nelem, s.ngaus, s.ngrqs, s.nreqs, ntype, 0.75, s.strsg, narch, 0);
    fio::close(17);
    fio::close(16);
    fio::close(narch);

    rs::cursor m(deck.dir().file("deck.f17"));
    rs::rec& m1 = m.next();
    EXPECT_EQ(m1.i4(), 3);
    EXPECT_EQ(m1.i4(), 2);
    EXPECT_EQ(rq_name(m1, 30), "PLATE" + std::string(25, ' '));
    m.end_of(m1);
    rs::rec& m2 = m.next();
    for (int v : {ntype, 2, 4, 6}) EXPECT_EQ(m2.i4(), v);
    m.end_of(m2);
    const int want[2][5] = {{1, 10, 20, 50, 40}, {2, 20, 30, 60, 50}};
    for (const auto& w : want) {
      rs::rec& r = m.next();
      for (int v : w) EXPECT_EQ(r.i4(), v);
      m.end_of(r);
    }
    EXPECT_TRUE(m.done());

    rs::cursor h(deck.dir().file("deck.p" + std::to_string(narch)));
    rs::rec& h1 = h.next();
    for (int v : {2, 7, 8, 7}) EXPECT_EQ(h1.i4(), v);
    h.end_of(h1);
    rs::rec& h2 = h.next();
    EXPECT_EQ(h2.i4(), 3);
    EXPECT_EQ(rq_name(h2, 30), "PLATE" + std::string(25, ' '));
    const std::vector<std::string> names = ntype == 3
        ? std::vector<std::string>{"S_rr ", "S_zz ", "S_rz ", "S_tt ", "Eps  ", "Eqs  ", "S_y  "}
        : std::vector<std::string>{"S_xx ", "S_yy ", "S_xy ", "S_zz ", "Eps  ", "Eqs  ", "S_y  "};
    for (const std::string& n : names) EXPECT_EQ(rq_name(h2, 5), n);
    h.end_of(h2);
    rs::rec& t = h.next();
    EXPECT_EQ(t.r8(), 0.5);
    h.end_of(t);
    for (int c : {8, 7}) {
      rs::rec& r = h.next();
      for (int row : {1, 2, 3, 4, 9, 10, 11}) EXPECT_EQ(r.r8(), 100.0 * c + row);
      h.end_of(r);
    }
    EXPECT_TRUE(h.done());  // the complete output adds no history

    rs::cursor f(deck.dir().file("deck.f16"));
    for (int c = 1; c <= 8; ++c) {
      rs::rec& r = f.next();
      for (int row : {1, 2, 3, 4, 9, 10}) EXPECT_EQ(r.r8(), 100.0 * c + row);
      f.end_of(r);
    }
    EXPECT_TRUE(f.done());  // the history output adds no result record
  }
}

// A set with NREQS 0 writes its mesh block alone and opens no history file.
TEST(Quad4Results, NoRequestsNoHistory) {
  tk::card_deck deck("");
  ele03_set& s = rq_two_elements(2, 1, 0);
  rq_open(17, deck.dir().file("deck.f17"), true);
  int narch = 0;
  masel3(2, s.ngaus, s.nreqs, s.nelem, s.matno, s.lnods, s.ngrqs, narch, s.sname);
  outdy3(true, false, s.nelem, s.ngaus, s.ngrqs, s.nreqs, 2, 0.5, s.strsg, narch, 0);
  fio::close(17);
  EXPECT_EQ(narch, 0);
  EXPECT_EQ(rs::records(deck.dir().file("deck.f17")).size(), 4u);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.p21")));
}

// The listing of a point under pure shear (s_xy = 1): principal stresses
// 1 and -1 at 45 degrees; s_xx = 3, s_yy = 1, s_xy = 1 gives 2 +- sqrt(2)
// at 22.5 degrees.
TEST(Quad4Results, ListingWithPrincipalStresses) {
  tk::card_deck deck("");
  ele03_set& s = rq_two_elements(2, 1, 0);
  for (int r = 1; r <= 20; ++r) s.strsg(r, 1) = s.strsg(r, 2) = 0.0;
  s.strsg(3, 1) = 1.0;
  s.strsg(1, 2) = 3.0;
  s.strsg(2, 2) = 1.0;
  s.strsg(3, 2) = 1.0;
  rq_open(16, deck.dir().file("deck.f16"), true);
  outdy3(false, true, s.nelem, s.ngaus, s.ngrqs, s.nreqs, 2, 0.5, s.strsg, 0, 1);
  fio::close(16);
  const std::vector<std::string> l = deck.listing();
  const int h = tk::line_at(l, "     Stresses for two-dimensional elements");
  ASSERT_GE(h, 0);
  ASSERT_GE(l.size(), std::size_t(h) + 6);
  EXPECT_EQ(l[std::size_t(h) + 2], "     element no. =    1");
  const double want[2][3] = {{1.0, -1.0, 45.0}, {2.0 + std::sqrt(2.0), 2.0 - std::sqrt(2.0), 22.5}};
  for (int e = 0; e < 2; ++e) {
    std::istringstream in(l[std::size_t(h + 3 + 2 * e)]);
    int g = 0;
    double v[10];
    in >> g;
    for (double& x : v) in >> x;
    ASSERT_FALSE(in.fail()) << l[std::size_t(h + 3 + 2 * e)];
    EXPECT_EQ(g, 1);
    // five significant digits
    EXPECT_NEAR(v[4], want[e][0], 5e-5 * std::abs(want[e][0]));
    EXPECT_NEAR(v[5], want[e][1], 5e-5 * std::abs(want[e][1]));
    EXPECT_NEAR(v[6], want[e][2], 0.005);
  }
}

namespace {

// R1 to R3 of a dump read as the restart driver reads them, then the set
// input of the rest.
tk::stop_info rq_read_back(const std::string& path) {
  rq_open(51, path, false);
  fio::record_in r = rrec(51, "TEST");
  r = rrec(51, "TEST");
  r = rrec(51, "TEST");
  const int nelem = r.i4();
  const tk::stop_info st = tk::catch_stop([&] {
    int nelms = 0, n = nelem;
    inpda3("RESTAR", 2, 2, n, 0, "PLATE", nelms);
    EXPECT_EQ(nelms, 0);
  });
  fio::close(51);
  return st;
}

void rq_dump(const ele03_set& s, const std::string& path) {
  rq_open(50, path, true);
  dumpi3(s.sname, s.nelem, s.nreqs, s.ngaus, s.narch, s.posgp, s.weigp, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv,
         s.strsg, s.stabs, s.hgacc);
  fio::close(50);
}

}  // namespace

// A one-point and a 2 x 2 set dumped, read back and dumped again give the
// same records; the rule record holds 17 and 53 reals; a set without
// requests has no request record; the one-point set's hourglass record
// follows.
TEST(Quad4Results, RestartBlockRoundTrip) {
  struct row {
    int ngaus, nreqs;
    std::size_t records, rule_reals;
  };
  for (const row w : {row{1, 1, 3 + 1 + 1 + 2 + 2 + 1 + 1, 17}, row{2, 2, 3 + 1 + 1 + 2 + 8 + 1, 53},
                      row{2, 0, 3 + 1 + 1 + 2 + 8, 53}}) {
    SCOPED_TRACE("ngaus " + std::to_string(w.ngaus) + ", nreqs " + std::to_string(w.nreqs));
    tk::card_deck deck("");
    ele03_set& s = rq_two_elements(2, w.ngaus, w.nreqs);
    s.narch = w.nreqs > 0 ? 22 : 0;
    s.stabs = w.ngaus == 1 ? 0.02 : 0.0;
    s.posgp[1] = 0.75;  // the unused second entries go through as well
    s.weigp[1] = -0.5;
    if (w.ngaus == 1) {
      hgacc3(s);
      s.hgacc(1, 1) = 1.5;
      s.hgacc(2, 2) = -2.5;
    }
    const std::string first = deck.dir().file("deck.001"), second = deck.dir().file("deck.002");
    rq_dump(s, first);
    const std::vector<rs::rec> recs = rs::records(first);
    ASSERT_EQ(recs.size(), w.records);
    EXPECT_EQ(recs[4].size(), 8 * w.rule_reals);
    if (w.ngaus == 1) {
      EXPECT_EQ(recs.back().size(), 2u * 2u * 8u);
    }
    ASSERT_FALSE(rq_read_back(first).stopped);
    const ele03_set& b = *tail;
    ASSERT_NE(&b, &s);
    EXPECT_EQ(b.sname, "PLATE");
    EXPECT_EQ(b.nelem, 2);
    EXPECT_EQ(b.ngaus, w.ngaus);
    EXPECT_EQ(b.nreqs, w.nreqs);
    EXPECT_EQ(b.narch, s.narch);
    EXPECT_EQ(b.stabs, s.stabs);
    EXPECT_EQ(b.posgp[1], 0.75);
    EXPECT_EQ(b.weigp[1], -0.5);
    EXPECT_FALSE(b.origl);
    for (int c = 1; c <= 2 * w.ngaus * w.ngaus; ++c)
      for (int r = 1; r <= 20; ++r) EXPECT_EQ(b.strsg(r, c), 100.0 * c + r);
    EXPECT_EQ(b.matno(2), 1002);
    if (w.ngaus == 1) {
      EXPECT_EQ(b.hgacc(1, 1), 1.5);
      EXPECT_EQ(b.hgacc(2, 2), -2.5);
    }
    rq_dump(b, second);
    EXPECT_EQ(tk::slurp(first), tk::slurp(second));
  }
}

// Damaged values stop the reading, naming the block: a count, a node, a
// section code, a request.
TEST(Quad4Results, DamagedRestartBlocksStop) {
  tk::card_deck deck("");
  const ele03_set& s = rq_two_elements(2, 2, 1);
  const std::string dump = deck.dir().file("deck.001");
  rq_dump(s, dump);
  const std::vector<rs::rec> recs = rs::records(dump);
  struct damage {
    std::size_t record, offset;
    int value;
    std::string message;
  };
  const std::string head = "REST03: THE RESTART FILE IS DAMAGED: ";
  for (const damage& d :
       {damage{3, 0, 41, head + "REQUEST COUNT 41 IN THE SET RECORD OF QUAD4 SET PLATE IS NOT IN 0 TO 40"},
        damage{3, 8, 3, head + "GAUSS POINT COUNT 3 IN THE SET RECORD OF QUAD4 SET PLATE IS NOT IN 1 TO 2"},
        damage{2, 0, 100000, head + "AN ELEMENT COUNT THE FILE CANNOT HOLD IN THE SET RECORD OF QUAD4 SET PLATE"},
        damage{5, 4, 7, head + "NODE 7 IN ELEMENT 1 OF A QUAD4 SET IS NOT IN 1 TO 6"},
        damage{6, 16, 3, head + "SECTION POSITION 3 IN ELEMENT 2 OF A QUAD4 SET IS NOT IN 1 TO 2"},
        damage{15, 0, 9, head + "POINT 9 IN THE REQUESTS OF A QUAD4 SET IS NOT 0 OR IN 1 TO 8"}}) {
    tk::card_deck fresh("");  // a stop ends the deck's run
    rq_two_elements(2, 2, 1);
    std::vector<rs::rec> bad = recs;
    std::memcpy(bad[d.record].b.data() + d.offset, &d.value, 4);
    const std::string path = fresh.dir().file("bad.001");
    rq_open(52, path, true);
    for (const rs::rec& r : bad) {
      fio::record w;
      w.bytes(r.b.data(), r.b.size());
      fio::write_record(52, w);
    }
    fio::close(52);
    EXPECT_EQ(rq_read_back(path).message, d.message);
  }
}
