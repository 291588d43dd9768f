// TR2D export and import: the binary records byte for byte against payloads
// built here from their layout (the neighbour labels in B3, B4 and B5 only
// with itask 1, no B5 for an element without internal variables, the
// springback reverse form), the card form column for column and read back
// by the set input, the binary file imported into a renumbered model (new
// set and overwrite), and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/gvar_db.h"
#include "mainp/import.h"
#include "mainp/npo_db.h"
#include "mainp/spb_db.h"
#include "matdb/mat_dba.h"
#include "quad4/quad4_fixture.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/materials.h"
#include "testkit/result_files.h"
#include "testkit/testkit.h"
#include "tr2d/ele20_db.h"
#include "tr2d/elem20.h"

using namespace vosk;
using namespace vosk::ele20_db;
namespace tk = vosk::testkit;
namespace rs = vosk::testkit::results;

namespace {

struct tx_bytes {
  std::vector<unsigned char> b;
  tx_bytes& i(int v) {
    unsigned char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  tx_bytes& d(double v) {
    unsigned char c[8];
    std::memcpy(c, &v, 8);
    b.insert(b.end(), c, c + 8);
    return *this;
  }
  tx_bytes& s(std::string t, std::size_t w) {
    t.resize(w, ' ');
    b.insert(b.end(), t.begin(), t.end());
    return *this;
  }
};

void tx_open(int unit, const std::string& path, bool write) {
  const fio::open_options o =
      write ? fio::open_options{fio::form::unformatted, fio::status::replace}
            : fio::open_options{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(unit, path, o), 0) << path;
}

// Sections secno[k] at positions 1, 2: the first elastic (type 1), the
// second von Mises (type 1, six internal variables); shear modulus 38.5;
// iprop(2) the variables a section allows.
void tx_sections(int elastic, int mises, int nvmax = 6) {
  for (int k = 0; k < 2; ++k) {
    const int secno = k == 0 ? elastic : mises;
    mat_dba::mater& mt = tk::add_material(secno, 1, {{3, k == 0 ? 1 : 2}}, {100.0, 0.3, 38.5, 83.3, 1.0, 0.0});
    auto s = mat_dba::ini_sect();
    s->secno = secno;
    s->secty = 0;
    s->mabas = secno;
    s->mtbas = &mt;
    s->rprop = rvec(1);
    s->rprop(1) = 1.0;
    s->iprop = ivec(2);
    s->iprop(2) = k == 0 ? 0 : nvmax;
    tk::add_section(std::move(s));
  }
}

// The square of nodes 10 to 13 cut along 10-12 (plane strain): element 11
// (10 11 12) von Mises with g = 0.1 .. 0.6 and stresses 38.5, 0, -19.25,
// 77, element 12 (10 12 13) elastic without internal variables; each names
// the other's far vertex across the diagonal.
ele20_set& tx_plate(bool eulrf = false) {
  tk::quad4_nodes({10, 11, 12, 13}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  tx_sections(1, 2);
  auto s = std::make_unique<ele20_set>();
  s->sname = "PLATE";
  s->angdf = 12.5;
  s->eulrf = eulrf;
  s->elems.resize(2);
  ele20& a = s->elems[0];
  a.numel = 11;
  a.matno = 2;
  a.lnods = {1, 2, 3, 0, 4, 0};
  a.angle = 30.0;
  a.stint = {38.5, 0.0, -19.25, 77.0};
  a.gausv.allocate(6);
  for (int k = 1; k <= 6; ++k) a.gausv(k) = 0.1 * k;
  ele20& b = s->elems[1];
  b.numel = 12;
  b.matno = 1;
  b.lnods = {1, 3, 4, 0, 0, 2};
  b.stint = {19.25, 0.0, 0.0, 0.0};
  s->nelem = 2;
  s->eside = imat(3, 2);
  ele20_set& r = *s;
  head = std::move(s);
  tail = &r;
  esets_db::nelms(20) = 1;
  return r;
}

std::vector<rs::rec> tx_export(const std::string& file, const ele20_set& s, int itask) {
  tx_open(46, file, true);
  expo20(s, false, itask);
  fio::close(46);
  return rs::records(file);
}

}  // namespace

// B1, B2 and the element records; with itask 1 each followed by its count
// and, for element 11 alone, its values; in the springback reverse form the
// count 6 and stint / (38.5 / 2) + g for 1 to 4, 0, g6 (by hand: element 11
// 2.1, 0.2, -0.7, 4.4, 0, 0.6; element 12, no g, 1, 0, 0, 0, 0, 0).
TEST(Tr2dExchange, BinaryRecords) {
  for (int form = 0; form < 3; ++form) {
    const int itask = form == 0 ? 0 : 1;
    tk::card_deck deck("");
    const ele20_set& plate = tx_plate();
    spb_db::spbrvs = form == 2;
    const std::vector<rs::rec> got = tx_export(deck.dir().file("plate.exp"), plate, itask);
    spb_db::spbrvs = false;
    std::vector<tx_bytes> want(4);
    want[0].i(20).s("PLATE", 30);
    want[1].i(2).d(12.5).i(0);
    want[2].i(11).i(2).i(10).i(11).i(12).i(0).i(13).i(0).d(30.0);
    want[3].i(12).i(1).i(10).i(12).i(13).i(0).i(0).i(11).d(0.0);
    if (form == 1) {
      tx_bytes n6, v, n0;
      n6.i(6);
      for (double g : {0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001}) v.d(g);
      n0.i(0);
      want.insert(want.begin() + 3, {n6, v});
      want.push_back(n0);
    } else if (form == 2) {
      tx_bytes n6a, va, n6b, vb;
      n6a.i(6);
      n6b.i(6);
      for (double x : {2.0 + 0.1, 0.2, -1.0 + 0.30000000000000004, 4.0 + 0.4, 0.0, 0.6000000000000001}) va.d(x);
      for (double x : {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}) vb.d(x);
      want.insert(want.begin() + 3, {n6a, va});
      want.push_back(n6b);
      want.push_back(vb);
    }
    ASSERT_EQ(got.size(), want.size()) << form;
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k].b, want[k].b) << form << " " << k;
  }
}

// Zero stresses leave the internal variables as they are but the fifth;
// an element with fewer than six takes the missing ones as 0.
TEST(Tr2dExchange, SpringbackWithZeroStresses) {
  tk::card_deck deck("");
  ele20_set& s = tx_plate();
  s.elems[0].stint = {0.0, 0.0, 0.0, 0.0};
  s.elems[1].stint = {0.0, 0.0, 0.0, 0.0};
  s.elems[1].gausv.allocate(3);
  for (int k = 1; k <= 3; ++k) s.elems[1].gausv(k) = 7.0 + k;
  spb_db::spbrvs = true;
  std::vector<rs::rec> got = tx_export(deck.dir().file("plate.exp"), s, 1);
  spb_db::spbrvs = false;
  ASSERT_EQ(got.size(), 8u);
  const double want[2][6] = {{0.1, 0.2, 0.30000000000000004, 0.4, 0.0, 0.6000000000000001}, {8, 9, 10, 0, 0, 0}};
  for (int e = 0; e < 2; ++e) {
    rs::rec& v = got[std::size_t(4 + 3 * e)];
    ASSERT_EQ(v.size(), 48u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(v.r8(), want[e][k]) << e << " " << k;
  }
}

// The card form, then its set and element cards read back by the set
// input: the angle, the form and NOSWAP come back, and so do the elements.
TEST(Tr2dExchange, CardsAndTheirReadBack) {
  for (bool eulrf : {false, true}) {
    std::vector<std::string> l;
    {
      tk::card_deck deck("");
      ele20_set& s = tx_plate(eulrf);
      if (eulrf) s.elems[1].matno = 2;  // the Eulerian form is von Mises only
      ASSERT_EQ(fio::open(10, deck.dir().file("plate.txt"), {fio::form::formatted, fio::status::replace}), 0);
      expo20(s, true, 0);
      expo20(s, true, 1);
      fio::close(10);
      l = tk::lines_of(deck.dir().file("plate.txt"));
    }
    ASSERT_EQ(l.size(), 8u);
    EXPECT_EQ(l[0], "  ELS_NAME:PLATE  ELM_TYPE: TR2D   NELEM:      2");
    EXPECT_EQ(l[1], std::string("          NREQS = 0   ANGLE:   0.1250E+02  ") + (eulrf ? "EULFRM" : "      ") +
                        " NOSWAP ");
    EXPECT_EQ(l[2], "     11  2        10     11     12  0.3000E+02");
    EXPECT_EQ(l[3], std::string("     12  ") + (eulrf ? "2" : "1") + "        10     12     13  0.0000E+00");
    EXPECT_EQ(l[4], "INTERNAL_VARIABLES");
    EXPECT_EQ(l[5], "        11");
    EXPECT_EQ(l[6], "    0  0.1000E+00  0.2000E+00  0.3000E+00  0.4000E+00  0.5000E+00  0.6000E+00");
    EXPECT_EQ(l[7], "END_INTERNAL");

    tk::card_deck deck(l[1] + "\n" + l[2] + "\n" + l[3] + "\nEND_ELEMENTS\n");
    tk::quad4_nodes({10, 11, 12, 13}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    tx_sections(1, 2);
    const tk::stop_info st = tk::catch_stop([] { inpd20("INPUT", 0, "PLATE", esets_db::nelms(20)); });
    ASSERT_FALSE(st.stopped) << st.message;
    const ele20_set& s = *head;
    EXPECT_EQ(s.angdf, 12.5);
    EXPECT_EQ(s.eulrf, eulrf);
    EXPECT_FALSE(s.swapc);
    ASSERT_EQ(s.elems.size(), 2u);
    EXPECT_EQ(s.elems[0].numel, 11);
    EXPECT_EQ(s.elems[0].matno, 2);
    EXPECT_EQ(s.elems[0].angle, 30.0);
    EXPECT_EQ(s.elems[1].lnods[2], 4);
  }
}

// The block of internal variables read back through the dispatcher's
// INIGAU: ten values (a section with kinematic hardening) go over a line
// of the point field and six values, continued, and a line of four, all
// inside column 88; the cards after ENDINT are left to the caller. A label
// the set does not hold, an element without internal variables and a card
// of fewer or more values stop the run.
TEST(Tr2dExchange, InternalVariablesReadBackByInigau) {
  std::vector<std::string> l;
  {
    tk::card_deck deck("");
    ele20_set& s = tx_plate();
    s.elems[0].gausv.allocate(10);
    for (int k = 1; k <= 10; ++k) s.elems[0].gausv(k) = -1.25 * k;
    ASSERT_EQ(fio::open(10, deck.dir().file("plate.txt"), {fio::form::formatted, fio::status::replace}), 0);
    expo20(s, true, 1);
    fio::close(10);
    l = tk::lines_of(deck.dir().file("plate.txt"));
  }
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[2], "    0 -0.1250E+01 -0.2500E+01 -0.3750E+01 -0.5000E+01 -0.6250E+01 -0.7500E+01 /");
  EXPECT_EQ(l[3], "      -0.8750E+01 -0.1000E+02 -0.1125E+02 -0.1250E+02");
  std::string block;
  for (const std::string& x : l) block += x + "\n";
  struct row {
    std::string cards, message;
  };
  const std::vector<row> table = {
      {block + "NEXT_CARD\n", ""},
      {"INTERNAL_VARIABLES\n        13\n    0  1.0\nEND_INTERNAL\n", "INIG20: ELEMENT 13 IS NOT AN ELEMENT OF SET PLATE"},
      {"INTERNAL_VARIABLES\n        12\n    0  1.0\nEND_INTERNAL\n", "INIG20: ELEMENT 12 HAS NO INTERNAL VARIABLES"},
      {"INTERNAL_VARIABLES\n        11\n    0  1.0  2.0\nEND_INTERNAL\n",
       "INIG20: ELEMENT 11 NEEDS 10 INTERNAL VARIABLES, ITS CARD GIVES 2"},
      {"INTERNAL_VARIABLES\n        11\n    0  1 2 3 4 5 6 /\n      7 8 9 10 11\nEND_INTERNAL\n",
       "INIG20: ELEMENT 11 NEEDS 10 INTERNAL VARIABLES, ITS CARD GIVES 11"},
  };
  for (const row& t : table) {
    tk::card_deck deck(t.cards);
    ele20_set& s = tx_plate();
    s.elems[0].gausv.allocate(10);
    s.elems[0].gausv.fill(0.0);
    bool found = false;
    const tk::stop_info st = tk::catch_stop([&] {
      elem20(etask::INIGAU, esets_db::nelms, "PLATE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             &found, nullptr);
    });
    EXPECT_EQ(st.message, t.message);
    if (!t.message.empty()) continue;
    EXPECT_TRUE(found);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(s.elems[0].gausv(k), -1.25 * k) << k;
    EXPECT_FALSE(s.elems[1].gausv.allocated());
    c_input::listen("TEST");
    EXPECT_TRUE(c_input::exists("NEXTCA"));
  }
}

// The binary file with internal variables imported into a model whose
// labels were renumbered (ADD 100, or FROM 101 over the file's node list
// 13, 11) and whose sections 21 and 22 stand for the file's 1 and 2: a new
// set, whose neighbours are left to the activation, and an existing set
// overwritten, which keeps its elements but for the internal variables and
// notes a changed element label in the run log.
TEST(Tr2dExchange, ImportNewAndOverwrite) {
  for (bool seque : {false, true})
    for (bool overw : {false, true}) {
      const std::string tag = std::string(seque ? "FROM" : "ADD") + (overw ? " OVERWR" : "");
      tk::card_deck deck("");
      const std::string file = deck.dir().file("plate.exp");
      tx_export(file, tx_plate(), 1);

      tk::reset_all();
      ASSERT_EQ(fio::open(55, deck.dir().file("deck.rep"), {fio::form::formatted, fio::status::replace}), 0);
      const std::vector<int> old = {10, 11, 12, 13}, list = {13, 11};
      std::vector<int> labels;
      for (int l : old) {
        int n = l + 100;
        if (seque) {
          n = l;
          for (std::size_t p = 0; p < list.size(); ++p)
            if (list[p] == l) n = 101 + int(p);
        }
        labels.push_back(n);
      }
      std::vector<int> sorted = labels;
      std::sort(sorted.begin(), sorted.end());
      tk::quad4_nodes(sorted, std::vector<tk::point2>(sorted.size(), tk::point2{0, 0}));
      tx_sections(21, 22);
      if (overw) {
        auto s = std::make_unique<ele20_set>();
        s->sname = "PLATE";
        s->elems.resize(2);
        s->elems[0].numel = 5;  // was 11 in the exporting run
        s->elems[0].matno = 2;
        s->elems[0].lnods = {4, 3, 2, 1, 0, 0};
        s->elems[0].angle = -1.0;
        s->elems[0].gausv.allocate(6);
        s->elems[0].gausv.fill(9.0);
        s->elems[1].numel = 12;
        s->elems[1].matno = 1;
        s->elems[1].gausv.allocate(2);
        s->nelem = 2;
        ele20_set& r = *s;
        head = std::move(s);
        tail = &r;
      }
      mat_dba::snn = imat(2, 2);
      mat_dba::snn(1, 1) = 1;
      mat_dba::snn(2, 1) = 21;
      mat_dba::snn(1, 2) = 2;
      mat_dba::snn(2, 2) = 22;
      gvar_db::renum = true;
      gvar_db::seque = seque;
      gvar_db::lab1 = 100;
      gvar_db::inter = true;
      gvar_db::overw = overw;
      meshmo_db::numpo = 2;
      meshmo_db::nodset = ivec(2);
      meshmo_db::nodset(1) = 13;
      meshmo_db::nodset(2) = 11;
      tx_open(70, file, false);
      gvar_db::fimpo = 70;
      fio::record_in b1 = import_record(70, "TEST");
      EXPECT_EQ(b1.i4(), 20);
      int nelms = 0;
      const tk::stop_info st = tk::catch_stop([&] { inpd20("IMPORT", 0, "PLATE", nelms); });
      fio::close(70);
      ASSERT_FALSE(st.stopped) << tag << ": " << st.message;
      EXPECT_EQ(nelms, overw ? 0 : 1) << tag;
      ASSERT_TRUE(head && !head->next) << tag;
      const ele20_set& c = *head;
      ASSERT_EQ(c.elems.size(), 2u) << tag;
      EXPECT_EQ(c.nelem, 2);
      const ele20& a = c.elems[0];
      const ele20& b = c.elems[1];
      if (overw) {
        EXPECT_EQ(a.numel, 5);
        EXPECT_EQ(a.lnods[0], 4);
        EXPECT_EQ(a.angle, -1.0);
        EXPECT_NE(deck.run_log().find(" import set element label changed from      5 to     11"), std::string::npos);
      } else {
        EXPECT_EQ(c.angdf, 12.5);
        EXPECT_FALSE(c.eulrf);
        EXPECT_FALSE(c.swapc);
        EXPECT_FALSE(c.lside);
        EXPECT_EQ(c.eside.size(2), 2);
        EXPECT_EQ(a.numel, 11);
        EXPECT_EQ(b.numel, 12);
        EXPECT_EQ(a.matno, 2) << tag;
        EXPECT_EQ(b.matno, 1) << tag;
        EXPECT_EQ(a.angle, 30.0);
        const int vertices[2][3] = {{0, 1, 2}, {0, 2, 3}};  // positions in old
        for (int v = 0; v < 3; ++v) {
          EXPECT_EQ(npo_db::label(a.lnods[std::size_t(v)]), labels[std::size_t(vertices[0][v])]) << tag;
          EXPECT_EQ(npo_db::label(b.lnods[std::size_t(v)]), labels[std::size_t(vertices[1][v])]) << tag;
        }
        EXPECT_EQ(npo_db::label(a.lnods[1]), seque ? 102 : 111) << tag;
        for (int v = 3; v < 6; ++v) EXPECT_EQ(a.lnods[std::size_t(v)] + b.lnods[std::size_t(v)], 0) << tag;
      }
      ASSERT_TRUE(a.gausv.allocated());
      ASSERT_EQ(a.gausv.size(), 6);
      for (int k = 1; k <= 6; ++k) EXPECT_DOUBLE_EQ(a.gausv(k), 0.1 * k) << tag;
      EXPECT_FALSE(b.gausv.allocated()) << tag;  // the file has none for it
    }
}

// Files that cannot be taken (an overwrite by a set of the other form among
// them), and a REVERS export of the Eulerian form.
TEST(Tr2dExchange, Stops) {
  struct row {
    const char* what;
    std::string message;
  };
  const std::vector<row> table = {
      {"nvmax 6", ""},
      {"nvmax 5", "error in NVARE"},
      {"missing", " Old set to overwrite does not exist"},
      {"count", "INPD20: THE EXPORT FILE HOLDS 2 ELEMENTS, THE SET PLATE TO OVERWRITE 1"},
      {"short", "IMPO20: ELEMENT 11 OF THE SET TO OVERWRITE HOLDS 2 INTERNAL VARIABLES, THE EXPORT FILE 6"},
      {"form", "INPD20: THE EXPORT FILE HOLDS A TR2D SET OF THE TOTAL FORM, THE SET PLATE TO OVERWRITE ONE OF "
               "THE EULERIAN FORM"},
      {"section", "IMPO20: SECTION 2 OF THE EXPORT FILE HAS NO SECTION IN THIS MODEL"},
      {"euler", "SPBACK: TR2D + EULER + REVERSE not available"},
  };
  for (const row& t : table) {
    const std::string what = t.what;
    tk::card_deck deck("");
    const std::string file = deck.dir().file("plate.exp");
    ele20_set& s = tx_plate(what == "euler");
    spb_db::spbrvs = what == "euler";
    const tk::stop_info ex = tk::catch_stop([&] { tx_export(file, s, 1); });
    spb_db::spbrvs = false;
    if (what == "euler") {
      EXPECT_TRUE(ex.stopped);
      EXPECT_EQ(ex.message, t.message);
      continue;
    }
    ASSERT_FALSE(ex.stopped) << ex.message;
    if (what == "nvmax 5" || what == "nvmax 6") {
      tk::reset_all();  // a model whose section 2 allows 5 or 6 variables
      ASSERT_EQ(fio::open(55, deck.dir().file("deck.rep"), {fio::form::formatted, fio::status::replace}), 0);
      tk::quad4_nodes({10, 11, 12, 13}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
      tx_sections(1, 2, what == "nvmax 5" ? 5 : 6);
    }
    if (what == "count") s.elems.pop_back();
    if (what == "short") s.elems[0].gausv.allocate(2);
    if (what == "form") s.eulrf = true;  // exported in the total form
    mat_dba::snn = imat(2, 2);
    mat_dba::snn(1, 1) = 1;
    mat_dba::snn(2, 1) = 1;
    mat_dba::snn(1, 2) = 2;
    mat_dba::snn(2, 2) = what == "section" ? 9 : 2;
    gvar_db::renum = false;
    gvar_db::inter = true;
    gvar_db::overw = what == "missing" || what == "count" || what == "short" || what == "form";
    tx_open(70, file, false);
    gvar_db::fimpo = 70;
    import_record(70, "TEST");
    int nelms = 0;
    const tk::stop_info st =
        tk::catch_stop([&] { inpd20("IMPORT", 0, what == "missing" ? "OTHER" : "PLATE", nelms); });
    fio::close(70);
    EXPECT_EQ(st.stopped, !t.message.empty()) << t.what;
    if (what == "nvmax 6") {
      EXPECT_EQ(head->elems[0].gausv(6), 0.6000000000000001);
    }
    EXPECT_EQ(st.message, t.message) << t.what;
  }
}

// The export writer reaches the set through the dispatcher, with the form
// from flag1 and the pass from istop.
TEST(Tr2dExchange, ThroughTheDispatcher) {
  tk::card_deck deck("");
  tx_plate();
  ASSERT_EQ(fio::open(10, deck.dir().file("plate.txt"), {fio::form::formatted, fio::status::replace}), 0);
  int itask = 1;
  bool ascii = true, found = false;
  elem20(etask::EXPORT, esets_db::nelms, "PLATE", nullptr, nullptr, &itask, nullptr, nullptr, nullptr, &ascii,
         &found, nullptr);
  fio::close(10);
  EXPECT_TRUE(found);
  const std::vector<std::string> l = tk::lines_of(deck.dir().file("plate.txt"));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l.front(), "INTERNAL_VARIABLES");
}
