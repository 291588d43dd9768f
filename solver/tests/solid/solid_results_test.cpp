// SOLID results, restart and export: the mesh, history and result records
// byte for byte against payloads built here from their layouts, the listing,
// the restart section read back, the export files and their import with
// label renumbering, and the stops of damaged or mismatched files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "remesh/meshmo_db.h"
#include "solid/ele05_db.h"
#include "solid/solid_fixture.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"

using namespace vosk;
using namespace vosk::ele05_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// A payload built item by item, little-endian.
struct rs_bytes {
  std::vector<unsigned char> b;
  rs_bytes& i(int v) {
    unsigned char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  rs_bytes& d(double v) {
    unsigned char c[8];
    std::memcpy(c, &v, 8);
    b.insert(b.end(), c, c + 8);
    return *this;
  }
  rs_bytes& s(const std::string& t, std::size_t w) {
    std::string p = t;
    p.resize(w, ' ');
    b.insert(b.end(), p.begin(), p.end());
    return *this;
  }
};

// Two elements over nodes labelled 1..12 (shared face), section 1 at
// position 1 and section 3 at position 2; element 2 point-wise; its points'
// rows hold 100 c + r.
ele05_set& rs_two_elements(int nreqs = 0) {
  std::vector<int> labels;
  std::vector<tk::point3> pts;
  const std::vector<tk::point3> a = tk::solid_box({0, 0, 0}, 1, 1, 1), b = tk::solid_box({1, 0, 0}, 1, 1, 1);
  for (int k = 1; k <= 12; ++k) labels.push_back(k);
  // nodes 1..8 the first box, 9..12 the far face of the second
  for (const tk::point3& p : a) pts.push_back(p);
  for (int k : {1, 2, 5, 6}) pts.push_back(b[std::size_t(k)]);
  tk::solid_nodes(labels, pts);
  tk::solid_section(1, 1000.0, 0.3, 1.0);
  tk::solid_section(3, 2000.0, 0.3, 2.0);
  ele05_set& s = tk::solid_set("BLOCK", {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}}, {1, 1002}, 8, nreqs);
  rule5(8, s.posgp, s.weigp, s.shape, s.deriv);
  for (int c = 1; c <= 16; ++c)
    for (int r = 1; r <= 25; ++r) s.strsg(r, c) = 100.0 * c + r;
  if (nreqs == 2) {
    s.ngrqs(1) = 5;
    s.ngrqs(2) = 1;
  }
  return s;
}

void rs_open_unf(int unit, const std::string& path, bool write) {
  const fio::open_options o =
      write ? fio::open_options{fio::form::unformatted, fio::status::replace}
            : fio::open_options{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(unit, path, o), 0) << path;
}

void rs_expect_records(const std::string& path, const std::vector<rs_bytes>& want) {
  const std::vector<rs::rec> got = rs::records(path);
  ASSERT_EQ(got.size(), want.size()) << path;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k].b, want[k].b) << path << " record " << k;
}

// D1 to D3 of the dump read as the restart driver reads them, then the
// set input of the rest.
tk::stop_info rs_read_back(const std::string& path) {
  rs_open_unf(51, path, false);
  fio::record_in r = rrec(51, "TEST");
  r = rrec(51, "TEST");
  r = rrec(51, "TEST");
  const int nelem = r.i4();
  const tk::stop_info st = tk::catch_stop([&] {
    int nelms = 0;
    inpda5("RESTAR", 3, 3, nelem, 0, "BLOCK", nelms);
    EXPECT_EQ(nelms, 0);
  });
  fio::close(51);
  return st;
}

}  // namespace

// WRTPOS and OUTDYN of a set with the requests (5, 1): the mesh records
// (section positions without the +1000), the history header and one output
// (column 5 before column 1), and a result record a point.
TEST(SolidResults, MeshHistoryAndResultRecords) {
  tk::card_deck deck("");
  ele05_set& s = rs_two_elements(2);
  rs_open_unf(17, deck.dir().file("deck.f17"), true);
  rs_open_unf(16, deck.dir().file("deck.f16"), true);
  masel5(8, s.ngaus, s.nreqs, s.nelem, s.matno, s.lnods, s.ngrqs, s.sname, s.narch);
  EXPECT_GE(s.narch, 21);
  outdy5(true, true, s.nelem, s.ngaus, s.ngrqs, s.nreqs, 0.25, s.strsg, s.narch, 1);
  fio::close(17);
  fio::close(16);
  fio::close(s.narch);

  const int ln[2][8] = {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 9, 10, 3, 6, 11, 12, 7}};
  std::vector<rs_bytes> mesh = {rs_bytes().i(5).i(2).s("BLOCK", 30), rs_bytes().i(8).i(8).i(8).i(0)};
  for (int e = 0; e < 2; ++e) {
    rs_bytes r;
    r.i(e + 1).i(e == 0 ? 1 : 2);
    for (int k : ln[e]) r.i(k);
    mesh.push_back(r);
  }
  rs_expect_records(deck.dir().file("deck.f17"), mesh);

  std::vector<rs_bytes> hist = {rs_bytes().i(2).i(8).i(5).i(1), rs_bytes().i(5).s("BLOCK", 30)};
  for (const char* n : {"S_xx", "S_yy", "S_zz", "S_xy", "S_xz", "S_yz", "Eps", "Eqs", "S_y"}) hist[1].s(n, 5);
  hist.push_back(rs_bytes().d(0.25));
  for (int c : {5, 1}) {
    rs_bytes r;
    for (int row : {1, 2, 3, 4, 5, 6, 13, 14, 15}) r.d(100.0 * c + row);
    hist.push_back(r);
  }
  rs_expect_records(deck.dir().file("deck.p" + std::to_string(s.narch)), hist);

  std::vector<rs_bytes> res;
  for (int c = 1; c <= 16; ++c) {
    rs_bytes r;
    for (int row : {1, 2, 3, 4, 5, 6, 13, 14}) r.d(100.0 * c + row);
    res.push_back(r);
  }
  rs_expect_records(deck.dir().file("deck.f16"), res);

  const std::vector<std::string> l = deck.listing();
  const int h = tk::line_at(l, "     Stresses for Three-Dimensional elements");
  ASSERT_GE(h, 0);
  EXPECT_EQ(l[std::size_t(h + 1)], "");
  EXPECT_EQ(l[std::size_t(h + 2)],
            " G.P.      XX-stress     YY-stress     ZZ-stress     XY-stress     XZ-stress     "
            "YZ-stress         EPS   VonMises");
  EXPECT_EQ(l[std::size_t(h + 3)], "     Element No. =    1");
  EXPECT_EQ(l[std::size_t(h + 4)],
            "    1      101.000000    102.000000    103.000000    104.000000    105.000000    "
            "106.000000    113.000000    114.000000    115.000000");
}

// A set without requests opens no history file and writes nothing at a
// history output.
TEST(SolidResults, NoRequestsNoHistory) {
  tk::card_deck deck("");
  ele05_set& s = rs_two_elements(0);
  rs_open_unf(17, deck.dir().file("deck.f17"), true);
  masel5(8, s.ngaus, s.nreqs, s.nelem, s.matno, s.lnods, s.ngrqs, s.sname, s.narch);
  outdy5(true, false, s.nelem, s.ngaus, s.ngrqs, s.nreqs, 0.25, s.strsg, s.narch, 0);
  fio::close(17);
  EXPECT_EQ(s.narch, 0);
  EXPECT_EQ(rs::records(deck.dir().file("deck.f17")).size(), 4u);
  EXPECT_FALSE(std::filesystem::exists(deck.dir().file("deck.p21")));
}

// The restart section read back gives the set as it was dumped: counts,
// rule, connectivity, codes, all 25 rows of every point and the requests.
// Damaged values stop the reading.
TEST(SolidResults, RestartSectionRoundTrip) {
  tk::card_deck deck("");
  ele05_set& s = rs_two_elements(2);
  s.narch = 23;
  s.btscal = 0.75;
  const std::string dump = deck.dir().file("deck.001");
  rs_open_unf(50, dump, true);
  dumpi5(s.sname, s.nelem, s.nreqs, s.ngaus, s.narch, s.posgp, s.weigp, s.lnods, s.matno, s.ngrqs, s.shape, s.deriv,
         s.strsg, s.btscal);
  fio::close(50);
  const std::vector<rs::rec> recs = rs::records(dump);
  ASSERT_EQ(recs.size(), 9u);  // D1-D5, two D6, D7, D8
  EXPECT_EQ(recs[7].size(), 25u * 16u * 8u);

  ASSERT_FALSE(rs_read_back(dump).stopped);
  const std::vector<ele05_set*> sets = tk::solid_sets();
  ASSERT_EQ(sets.size(), 2u);
  const ele05_set& b = *sets[1];
  EXPECT_EQ(b.sname, "BLOCK");
  EXPECT_EQ(b.nelem, 2);
  EXPECT_EQ(b.ngaus, 8);
  EXPECT_EQ(b.nreqs, 2);
  EXPECT_EQ(b.narch, 23);
  EXPECT_EQ(b.btscal, 0.75);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(b.posgp(k), s.posgp(k));
  for (int g = 1; g <= 8; ++g) {
    EXPECT_EQ(b.weigp(g), s.weigp(g));
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(b.shape(n, g), s.shape(n, g));
      for (int j = 1; j <= 3; ++j) EXPECT_EQ(b.deriv(n, j, g), s.deriv(n, j, g));
    }
  }
  for (int e = 1; e <= 2; ++e) {
    EXPECT_EQ(b.matno(e), s.matno(e));
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(b.lnods(k, e), s.lnods(k, e));
  }
  for (int c = 1; c <= 16; ++c)
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(b.strsg(r, c), 100.0 * c + r);
  EXPECT_EQ(b.ngrqs(1), 5);
  EXPECT_EQ(b.ngrqs(2), 1);

  // damaged copies: a node beyond the model, a count the file cannot hold
  struct damage {
    std::size_t record, offset;
    int value;
    std::string message;
  };
  for (const damage& d : {damage{5, 8, 13,
                                 "RESTA5: THE RESTART FILE IS DAMAGED: NODE 13 IN ELEMENT 1 OF A SOLID SET IS "
                                 "NOT IN 1 TO 12"},
                          damage{2, 0, 100000,
                                 "RESTA5: THE RESTART FILE IS DAMAGED: AN ELEMENT COUNT THE FILE CANNOT "
                                 "HOLD IN THE SET RECORD OF SOLID SET BLOCK"}}) {
    tk::card_deck fresh("");  // a stop ends the deck's run
    rs_two_elements(2);
    std::vector<rs::rec> bad = recs;
    std::memcpy(bad[d.record].b.data() + d.offset, &d.value, 4);
    const std::string path = fresh.dir().file("bad.001");
    rs_open_unf(52, path, true);
    for (const rs::rec& r : bad) {
      fio::record w;
      w.bytes(r.b.data(), r.b.size());
      fio::write_record(52, w);
    }
    fio::close(52);
    EXPECT_EQ(rs_read_back(path).message, d.message);
  }
}

// The binary export with the points' rows 7 to 13 and its import into a
// model whose labels were renumbered: ADD 1000 turns label 5 into 1005,
// FROM 1001 over the node list (12, 7, 5) turns it into 1003; labels not in
// the list stay. The section number goes through the file's table.
TEST(SolidResults, ExportAndImportWithRenumbering) {
  for (bool seque : {false, true}) {
    tk::card_deck deck("");
    ele05_set& s = rs_two_elements();
    const std::string file = deck.dir().file("deck.exp");
    rs_open_unf(46, file, true);
    expo05(s, false, 1);
    fio::close(46);

    // the model that imports: the renumbered labels, section 7 for the file's 3
    tk::reset_all();
    std::vector<int> old = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<int> list = {12, 7, 5};
    std::vector<int> labels;
    for (int l : old) {
      int n = l + 1000;
      if (seque) {
        n = l;
        for (std::size_t p = 0; p < list.size(); ++p)
          if (list[p] == l) n = 1001 + int(p);
      }
      labels.push_back(n);
    }
    std::vector<int> sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    tk::solid_nodes(sorted, std::vector<tk::point3>(sorted.size(), tk::point3{0, 0, 0}));
    tk::solid_section(5, 1000.0, 0.3, 1.0);
    tk::solid_section(7, 2000.0, 0.3, 2.0);
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = 1;
    mat_dba::snn(2, 1) = 5;
    mat_dba::snn(1, 2) = 3;
    mat_dba::snn(2, 2) = 7;
    gvar_db::renum = true;
    gvar_db::seque = seque;
    gvar_db::lab1 = 1000;  // ADD 1000, or FROM 1001
    gvar_db::inter = true;
    gvar_db::overw = false;
    meshmo_db::numpo = 3;
    meshmo_db::nodset = ivec(3);
    for (int p = 1; p <= 3; ++p) meshmo_db::nodset(p) = list[std::size_t(p - 1)];
    rs_open_unf(70, file, false);
    gvar_db::fimpo = 70;
    fio::record_in x1 = import_record(70, "TEST");
    EXPECT_EQ(x1.i4(), 5);
    EXPECT_EQ(x1.text(30), "BLOCK");
    int nelms = 0;
    const tk::stop_info st = tk::catch_stop([&] { inpda5("IMPORT", 3, 3, 0, 0, "COPY", nelms); });
    ASSERT_FALSE(st.stopped) << st.message;
    EXPECT_EQ(nelms, 1);
    const ele05_set& c = *head;
    EXPECT_EQ(c.sname, "COPY");
    EXPECT_EQ(c.nelem, 2);
    EXPECT_EQ(c.ngaus, 8);
    EXPECT_EQ(c.nreqs, 0);
    EXPECT_EQ(c.btscal, 1.0);
    EXPECT_EQ(c.matno(1), 1);
    EXPECT_EQ(c.matno(2), 2);  // the position of section 7; the +1000 is not exported
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(npo_db::label(c.lnods(k, 1)), labels[std::size_t(k - 1)]) << seque << k;
    EXPECT_EQ(npo_db::label(c.lnods(5, 1)), seque ? 1003 : 1005);
    for (int col = 1; col <= 16; ++col) {
      for (int r = 7; r <= 13; ++r) EXPECT_EQ(c.strsg(r, col), 100.0 * col + r);
      EXPECT_EQ(c.strsg(1, col), 0.0);
    }
    fio::close(70);
  }
}

// The card form: the set and counts lines, the code as stored and the
// section number of every element, then the points' rows 7 to 13 numbered
// within each element.
TEST(SolidResults, CardExport) {
  tk::card_deck deck("");
  ele05_set& s = rs_two_elements();
  ASSERT_EQ(fio::open(10, deck.dir().file("deck.txt"), {fio::form::formatted, fio::status::replace}), 0);
  expo05(s, true, 0);
  expo05(s, true, 1);
  fio::close(10);
  const std::vector<std::string> l = tk::lines_of(deck.dir().file("deck.txt"));
  ASSERT_EQ(l.size(), 4u + 1 + 2 * 9 + 1);
  EXPECT_EQ(l[0], "  ELS_NAME:BLOCK  ELM_TYPE: SOLID  NELEM:      2");
  EXPECT_EQ(l[1], "          NREQS = 0   NNODE:   8 NGAUS =    8");
  EXPECT_EQ(l[2], "      1  1         1      2      3      4      5      6      7      8");
  EXPECT_EQ(l[3], "   1002  3         2      9     10      3      6     11     12      7");
  EXPECT_EQ(l[4], "INTERNAL");
  EXPECT_EQ(l[5], "IELEM =         1");
  EXPECT_EQ(l[6], "GP: 1    107.0000    108.0000    109.0000    110.0000    111.0000    112.0000    113.0000");
  EXPECT_EQ(l[14], "IELEM =         2");
  EXPECT_EQ(l[15], "GP: 1    907.0000    908.0000    909.0000    910.0000    911.0000    912.0000    913.0000");
  EXPECT_EQ(l.back(), "END_INTERNAL");
}

// Imports that cannot be taken: the elements out of order, a section number
// of the file without a section here, an overwrite of a set that does not
// exist, an overwrite by a file of another element count.
TEST(SolidResults, ImportStops) {
  struct row {
    const char* what;
    std::string message;
  };
  const std::vector<row> table = {
      {"order", " elements in imported set not ordered"},
      {"section", "IMPO05: SECTION 3 OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL"},
      {"missing", " Old set to overwrite does not exist"},
      {"count", "INPDA5: THE EXPORT FILE HOLDS 2 ELEMENTS OF 8 GAUSS POINTS, THE SET BLOCK TO OVERWRITE 1 OF 8"},
  };
  for (const row& t : table) {
    tk::card_deck deck("");
    ele05_set& s = rs_two_elements();
    const std::string what = t.what;
    const std::string file = deck.dir().file("deck.exp");
    rs_open_unf(46, file, true);
    expo05(s, false, 0);
    fio::close(46);
    if (what == "order") {
      std::vector<rs::rec> recs = rs::records(file);
      const int two = 2;
      std::memcpy(recs[2].b.data(), &two, 4);  // the first element says it is the second
      rs_open_unf(46, file, true);
      for (const rs::rec& r : recs) {
        fio::record w;
        w.bytes(r.b.data(), r.b.size());
        fio::write_record(46, w);
      }
      fio::close(46);
    }
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = 1;
    mat_dba::snn(2, 1) = 1;
    mat_dba::snn(1, 2) = 3;
    mat_dba::snn(2, 2) = what == "section" ? 9 : 3;
    gvar_db::renum = false;
    gvar_db::inter = false;
    gvar_db::overw = what == "missing" || what == "count";
    if (what == "count") {
      head->nelem = 1;
    }
    rs_open_unf(70, file, false);
    gvar_db::fimpo = 70;
    import_record(70, "TEST");
    int nelms = 0;
    const tk::stop_info st =
        tk::catch_stop([&] { inpda5("IMPORT", 3, 3, 0, 0, what == "missing" ? "OTHER" : "BLOCK", nelms); });
    fio::close(70);
    EXPECT_TRUE(st.stopped) << t.what;
    EXPECT_EQ(st.message, t.message) << t.what;
  }
}
