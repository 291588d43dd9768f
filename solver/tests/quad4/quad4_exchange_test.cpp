// QUAD4 export and import: the binary records byte for byte against
// payloads built here from their layout (the plain section number, the
// point records only with itask 1, ngaus^2 of them after each element), the
// card form column for column and read back by the set input and INIGAU,
// the binary file imported into a renumbered model (new set and overwrite),
// and the stops of files that cannot be taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "quad4/ele03_db.h"
#include "quad4/elemt3.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"

using namespace vosk;
using namespace vosk::ele03_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

// A payload built item by item, little-endian.
struct qx_bytes {
  std::vector<unsigned char> b;
  qx_bytes& i(int v) {
    unsigned char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  qx_bytes& d(double v) {
    unsigned char c[8];
    std::memcpy(c, &v, 8);
    b.insert(b.end(), c, c + 8);
    return *this;
  }
  qx_bytes& s(std::string t, std::size_t w) {
    t.resize(w, ' ');
    b.insert(b.end(), t.begin(), t.end());
    return *this;
  }
};

void qx_open(int unit, const std::string& path, bool write) {
  const fio::open_options o =
      write ? fio::open_options{fio::form::unformatted, fio::status::replace}
            : fio::open_options{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(unit, path, o), 0) << path;
}

// A strip of two elements over nodes labelled 10..60 (plane strain):
// element 1 on section 5 (position 1), element 2 on section 8 (position 2)
// with the flag of the standard formulation (code 1002). Row r of point
// column c holds 100 c + r.
ele03_set& qx_strip(int ngaus) {
  tk::quad4_nodes({10, 20, 30, 40, 50, 60}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  tk::quad4_section(5, 1000.0, 0.3, 1.0);
  tk::quad4_section(8, 2000.0, 0.3, 1.0);
  ele03_set& s = tk::quad4_set("STRIP", {{1, 2, 5, 4}, {2, 3, 6, 5}}, {1, 1002}, ngaus);
  for (int c = 1; c <= s.strsg.size(2); ++c)
    for (int r = 1; r <= nstrsg; ++r) s.strsg(r, c) = 100.0 * c + r;
  return s;
}

// The records expected of qx_strip: B1, B2, then per element B3 and with
// itask 1 its ngaus^2 point records.
std::vector<qx_bytes> qx_expected(int ngaus, int itask) {
  const int ng = ngaus * ngaus;
  std::vector<qx_bytes> w(2);
  w[0].i(3).s("STRIP", 30);
  w[1].i(2).i(4).i(ngaus).i(2);
  const int elems[2][6] = {{1, 5, 10, 20, 50, 40}, {2, 8, 20, 30, 60, 50}};
  for (int e = 0; e < 2; ++e) {
    qx_bytes b3;
    for (int v : elems[e]) b3.i(v);
    w.push_back(b3);
    if (itask != 1) continue;
    for (int g = 1; g <= ng; ++g) {
      qx_bytes b4;
      const int col = e * ng + g;
      for (int r = 5; r <= 9; ++r) b4.d(100.0 * col + r);
      w.push_back(b4);
    }
  }
  return w;
}

}  // namespace

TEST(Quad4Exchange, BinaryRecords) {
  for (int ngaus : {1, 2})
    for (int itask : {0, 1}) {
      tk::card_deck deck("");
      const ele03_set& s = qx_strip(ngaus);
      const std::string file = deck.dir().file("strip.exp");
      qx_open(46, file, true);
      expo03(s, false, itask, 2);
      fio::close(46);
      const std::vector<rs::rec> got = rs::records(file);
      const std::vector<qx_bytes> want = qx_expected(ngaus, itask);
      ASSERT_EQ(got.size(), want.size()) << ngaus << " " << itask;
      for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k].b, want[k].b) << ngaus << itask << " " << k;
    }
}

// An empty set writes its two records and nothing else; importing it reads
// no element record.
TEST(Quad4Exchange, EmptySet) {
  tk::card_deck deck("");
  tk::quad4_nodes({10}, {{0, 0}});
  ele03_set& s = tk::quad4_set("NONE", {}, {}, 2);
  const std::string file = deck.dir().file("none.exp");
  qx_open(46, file, true);
  expo03(s, false, 1, 2);
  fio::close(46);
  EXPECT_EQ(rs::records(file).size(), 2u);
  gvar_db::overw = false;
  gvar_db::renum = false;
  gvar_db::inter = true;
  qx_open(70, file, false);
  gvar_db::fimpo = 70;
  import_record(70, "TEST");
  int nelms = 0, nelem = 0;
  const tk::stop_info st = tk::catch_stop([&] { inpda3("IMPORT", 2, 2, nelem, 0, "EMPTY", nelms); });
  fio::close(70);
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(tk::quad4_names(), (std::vector<std::string>{"NONE", "EMPTY"}));
  EXPECT_EQ(tail->nelem, 0);
}

// The card form, then the same lines read back: the option and element
// cards by the set input, the INTERNAL block by INIGAU (END_INTERNAL is
// read as ENDINT).
TEST(Quad4Exchange, CardsAndTheirReadBack) {
  std::vector<std::string> l;
  {
    tk::card_deck deck("");
    const ele03_set& s = qx_strip(2);
    ASSERT_EQ(fio::open(10, deck.dir().file("strip.txt"), {fio::form::formatted, fio::status::replace}), 0);
    expo03(s, true, 0, 2);
    expo03(s, true, 1, 2);
    fio::close(10);
    l = tk::lines_of(deck.dir().file("strip.txt"));
  }
  ASSERT_EQ(l.size(), 4u + 1 + 2 * 5 + 1);
  EXPECT_EQ(l[0], "  ELS_NAME:STRIP  ELM_TYPE: QUAD4  NELEM:      2");
  EXPECT_EQ(l[1], "          NREQS = 0   NNODE:   4 NGAUS =    2 TYPE:   2");
  EXPECT_EQ(l[2], "      1  5        10     20     50     40");
  EXPECT_EQ(l[3], "      2  8        20     30     60     50");
  EXPECT_EQ(l[4], "INTERNAL");
  EXPECT_EQ(l[5], "IELEM =         1");
  EXPECT_EQ(l[6], "GP: 1  0.1050E+03  0.1060E+03  0.1070E+03  0.1080E+03  0.1090E+03");
  EXPECT_EQ(l[9], "GP: 4  0.4050E+03  0.4060E+03  0.4070E+03  0.4080E+03  0.4090E+03");
  EXPECT_EQ(l[10], "IELEM =         2");
  EXPECT_EQ(l[14], "GP: 4  0.8050E+03  0.8060E+03  0.8070E+03  0.8080E+03  0.8090E+03");
  EXPECT_EQ(l[15], "END_INTERNAL");

  std::string deck_text = l[1] + "\n" + l[2] + "\n" + l[3] + "\nEND_ELEMENTS\n";
  for (std::size_t k = 4; k < l.size(); ++k) deck_text += l[k] + "\n";
  tk::card_deck deck(deck_text);
  tk::quad4_nodes({10, 20, 30, 40, 50, 60}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}});
  tk::quad4_section(5, 1000.0, 0.3, 1.0);
  tk::quad4_section(8, 2000.0, 0.3, 1.0);
  const tk::stop_info st = tk::catch_stop([&] {
    int nelms = 0, n = 2;
    inpda3("INPUT", 2, 2, n, 0, "STRIP", nelms);
    ele03_set& s = *head;
    iniga3(s.nelem, s.ngaus, 0, ctrl_db::ntype, s.lnods, s.matno, npo_db::coora, s.weigp, s.shape, s.deriv, s.strsg);
  });
  ASSERT_FALSE(st.stopped) << st.message;
  const ele03_set& s = *head;
  EXPECT_EQ(s.ngaus, 2);
  EXPECT_EQ(s.nreqs, 0);
  const int nodes[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
  for (int e = 1; e <= 2; ++e) {
    EXPECT_EQ(s.matno(e), e);  // the flag of element 2 is not exported
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.lnods(k, e), nodes[e - 1][k - 1]);
  }
  for (int c = 1; c <= 8; ++c)
    for (int r = 5; r <= 9; ++r) EXPECT_DOUBLE_EQ(s.strsg(r, c), 100.0 * c + r) << c << " " << r;
}

// The binary file with the points' rows imported into a model whose labels
// were renumbered (ADD 1000, or FROM 1001 over the file's node list 60, 20,
// 40) and whose sections 15 and 18 stand for the file's 5 and 8: a new set
// of the file's elements and points, and an existing set overwritten, which
// keeps its connectivity and sections and takes every point's rows 5 to 9.
TEST(Quad4Exchange, ImportNewAndOverwrite) {
  for (int ngaus : {1, 2})
    for (bool seque : {false, true})
      for (bool overw : {false, true}) {
        const std::string tag = std::to_string(ngaus) + (seque ? " FROM" : " ADD") + (overw ? " OVERWR" : "");
        tk::card_deck deck("");
        const std::string file = deck.dir().file("strip.exp");
        qx_open(46, file, true);
        expo03(qx_strip(ngaus), false, 1, 2);
        fio::close(46);

        tk::reset_all();
        const std::vector<int> old = {10, 20, 30, 40, 50, 60}, list = {60, 20, 40};
        std::vector<int> labels;  // the new label of each old one, by hand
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
        tk::quad4_nodes(sorted, std::vector<tk::point2>(sorted.size(), tk::point2{0, 0}));
        tk::quad4_section(15, 1000.0, 0.3, 1.0);
        tk::quad4_section(18, 2000.0, 0.3, 1.0);
        if (overw) {
          ele03_set& s = tk::quad4_set("STRIP", {{6, 5, 4, 3}, {3, 2, 1, 6}}, {1001, 2}, ngaus);
          instr3(s.strsg, s.strsg.size(2));
        }
        mat_dba::snn = imat(2, 2);
        mat_dba::snn(1, 1) = 5;
        mat_dba::snn(2, 1) = 15;
        mat_dba::snn(1, 2) = 8;
        mat_dba::snn(2, 2) = 18;
        gvar_db::renum = true;
        gvar_db::seque = seque;
        gvar_db::lab1 = 1000;
        gvar_db::inter = true;
        gvar_db::overw = overw;
        meshmo_db::numpo = 3;
        meshmo_db::nodset = ivec(3);
        for (int p = 1; p <= 3; ++p) meshmo_db::nodset(p) = list[std::size_t(p - 1)];
        qx_open(70, file, false);
        gvar_db::fimpo = 70;
        fio::record_in b1 = import_record(70, "TEST");
        EXPECT_EQ(b1.i4(), 3);
        EXPECT_EQ(b1.text(30), "STRIP");
        int nelms = 0, nelem = 0;
        const tk::stop_info st = tk::catch_stop([&] { inpda3("IMPORT", 2, 2, nelem, 0, "STRIP", nelms); });
        fio::close(70);
        ASSERT_FALSE(st.stopped) << tag << ": " << st.message;
        EXPECT_EQ(nelms, overw ? 0 : 1) << tag;
        ASSERT_EQ(tk::quad4_names(), std::vector<std::string>{"STRIP"}) << tag;
        const ele03_set& c = *head;
        EXPECT_EQ(c.nelem, 2);
        EXPECT_EQ(c.ngaus, ngaus);
        EXPECT_EQ(c.nreqs, 0);
        EXPECT_FALSE(c.origl);
        const int ng = ngaus * ngaus;
        if (overw) {
          EXPECT_EQ(c.matno(1), 1001) << tag;
          EXPECT_EQ(c.matno(2), 2) << tag;
          EXPECT_EQ(c.lnods(1, 1), 6) << tag;
          EXPECT_EQ(c.lnods(4, 2), 6) << tag;
        } else {
          const int file_nodes[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};  // positions in old
          EXPECT_EQ(c.matno(1), 1) << tag;
          EXPECT_EQ(c.matno(2), 2) << tag;  // the position of section 18, without the flag
          for (int e = 1; e <= 2; ++e)
            for (int k = 1; k <= 4; ++k)
              EXPECT_EQ(npo_db::label(c.lnods(k, e)), labels[std::size_t(file_nodes[e - 1][k - 1] - 1)]) << tag;
          EXPECT_EQ(npo_db::label(c.lnods(1, 2)), seque ? 1002 : 1020) << tag;
          EXPECT_EQ(c.stabs, ngaus == 1 ? 0.005 : 0.0);
        }
        for (int col = 1; col <= 2 * ng; ++col) {
          for (int r = 5; r <= 9; ++r) EXPECT_EQ(c.strsg(r, col), 100.0 * col + r) << tag;
          EXPECT_EQ(c.strsg(1, col), 0.0) << tag;  // stresses are not in the file
          EXPECT_EQ(c.strsg(10, col), 1.0) << tag;
        }
      }
}

// Files that cannot be taken: the elements out of order, a section number
// without a section here, a label that is no node, an overwrite of a set
// that does not exist, an overwrite by a file of another size.
TEST(Quad4Exchange, ImportStops) {
  struct row {
    const char* what;
    std::string message;
  };
  const std::vector<row> table = {
      {"order", " elements in imported set not ordered"},
      {"section", "IMPO03: SECTION 8 OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL"},
      {"node", "IMPO03: NODE LABEL 30 OF IMPORTED ELEMENT 2 IS NOT A NODE OF THE MODEL"},
      {"missing", " Old set to overwrite does not exist"},
      {"count", "INPDA3: THE EXPORT FILE HOLDS 2 ELEMENTS OF 2 GAUSS POINTS A DIRECTION, THE SET STRIP TO "
                "OVERWRITE 2 OF 1"},
  };
  for (const row& t : table) {
    const std::string what = t.what;
    tk::card_deck deck("");
    ele03_set& s = qx_strip(2);
    const std::string file = deck.dir().file("strip.exp");
    qx_open(46, file, true);
    expo03(s, false, 0, 2);
    fio::close(46);
    if (what == "order") {
      std::vector<rs::rec> recs = rs::records(file);
      const int two = 2;
      std::memcpy(recs[2].b.data(), &two, 4);  // the first element says it is the second
      qx_open(46, file, true);
      for (const rs::rec& r : recs) {
        fio::record w;
        w.bytes(r.b.data(), r.b.size());
        fio::write_record(46, w);
      }
      fio::close(46);
    }
    if (what == "node") npo_db::label(3) = 31;  // label 30 is gone
    if (what == "count") s.ngaus = 1;
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = 5;
    mat_dba::snn(2, 1) = 5;
    mat_dba::snn(1, 2) = 8;
    mat_dba::snn(2, 2) = what == "section" ? 9 : 8;
    gvar_db::renum = false;
    gvar_db::inter = false;
    gvar_db::overw = what == "missing" || what == "count";
    qx_open(70, file, false);
    gvar_db::fimpo = 70;
    import_record(70, "TEST");
    int nelms = 0, nelem = 0;
    const tk::stop_info st =
        tk::catch_stop([&] { inpda3("IMPORT", 2, 2, nelem, 0, what == "missing" ? "OTHER" : "STRIP", nelms); });
    fio::close(70);
    EXPECT_TRUE(st.stopped) << t.what;
    EXPECT_EQ(st.message, t.message) << t.what;
  }
}

// The export writer reaches the set through the dispatcher: the set of that
// name answers, with the form from flag1 and the pass from istop.
TEST(Quad4Exchange, ThroughTheDispatcher) {
  tk::card_deck deck("");
  qx_strip(2);
  tk::quad4_set("OTHER", {{1, 2, 5, 4}}, {1}, 1);
  const std::string file = deck.dir().file("other.exp");
  qx_open(46, file, true);
  int itask = 1;
  bool ascii = false, found = false;
  elemt3(etask::EXPORT, esets_db::nelms, "OTHER", nullptr, nullptr, &itask, nullptr, nullptr, &ascii, &found);
  fio::close(46);
  EXPECT_TRUE(found);
  const std::vector<rs::rec> got = rs::records(file);
  ASSERT_EQ(got.size(), 4u);  // B1, B2, one element and its one point
  EXPECT_EQ(got[0].b, qx_bytes().i(3).s("OTHER", 30).b);
  EXPECT_EQ(got[3].size(), 40u);
}
