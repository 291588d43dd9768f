// Input of SSOLAG sets: the options card with its defaults, corrections and
// listing lines, the element cards with their echo, the section, material,
// node and dimension checks, a set continued by a second block, and the
// task words.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "ssolag/ele23_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele23_db;
namespace tk = vosk::testkit;

namespace {

const std::string axis_error = "     Error in the definition of local system";
const std::string ngaus_line = " Minimumn number of gauss points is 2 ........";
const std::string small_line = " Green strains will be used if possible";
const std::string two_cards =
    "1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208\nEND_ELEMENTS\n";

// Sections: 1 SOLID on an elastic material, 2 a shell section, 3 SOLID on a
// damage material (type 7), 4 and 5 SOLID on types 5 and 6, 6 an elastic
// laminate of one layer of material 1 (no base material), 7 type 5 without
// its third direction, 8 type 1 with kinematic hardening by points, 9 a
// laminate with internal variables of a type-1 layer, 10 the same of a
// type-5 layer; two boxes of nodes 101-108, 201-208.
class SsolagSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    tk::solag_boxes b;
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.add({10, 0, 0}, {0, 10, 0}, {0, 0, 1});
    b.nodes();
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& damage = tk::add_material(2, 7, {}, {210000, 0.3});
    mat_dba::mater& ortho = tk::add_material(3, 5, {}, std::vector<double>(80, 1000.0));
    mat_dba::mater& rubber = tk::add_material(4, 6, {}, std::vector<double>(18, 1.0));
    tk::solag_section(1, 0, &elastic);
    tk::solag_section(2, 11, &elastic);
    tk::solag_section(3, 0, &damage);
    tk::solag_section(4, 0, &ortho);
    tk::solag_section(5, 0, &rubber);
    auto laminate = [](int secno, int hasvar, int layer) {
      mat_dba::section& l = tk::solag_section(secno, 0, nullptr);
      l.iprop = ivec(6);
      l.iprop(1) = 1;
      l.iprop(3) = hasvar;
      l.iprop(5) = layer;
    };
    laminate(6, 0, 1);
    std::vector<double> flat(80, 1000.0);
    flat[44 + 3 + 6 * 2 - 1] = 0.0;  // D33
    tk::solag_section(7, 0, &tk::add_material(5, 5, {}, flat));
    tk::solag_section(8, 0, &tk::add_plastic1(6, 210000, 0.3, {}, {{5, 4}}));
    laminate(9, 1, 1);
    laminate(10, 1, 3);
    gvar_db::overw = false;
  }
  tk::stop_info read(const std::string& name = "SHELL", int iwrit = 1) {
    return tk::catch_stop([&] { inpd23("INPUT", iwrit, name, nelms); });
  }
  static ele23_set* find(const std::string& name) {
    ele23_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele23(head, anter, posic, name, found);
    return posic;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(SsolagSetInput, AnOptionsCardWithoutKeywordsGivesTheDefaults) {
  open("DEFAULTS\n"
       "7 1 101 102 103 104 105 106 107 108 30\n"
       "9.8 6 201 202 203 204 205 206 207 208\n"
       "END_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  ele23_set* s = find("SHELL");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 2);
  EXPECT_EQ(s->locax, 3);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->angdf, 0.0);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_FALSE(s->small || s->gauss || s->iscomputedinitialminthickness);
  EXPECT_EQ(s->beta, (fvec<double, 3>{{0.15, 0.15, 0.5}}));
  EXPECT_EQ(s->plstr, 0);
  EXPECT_EQ(s->initialminthickness, std::numeric_limits<double>::max());
  EXPECT_FALSE(s->ngrqs.allocated());

  ASSERT_NE(s->head, nullptr);
  const ele23& a = *s->head;
  ASSERT_NE(a.next, nullptr);
  const ele23& b = *a.next;
  EXPECT_EQ(s->tail, &b);
  EXPECT_EQ(a.numel, 7);
  EXPECT_EQ(b.numel, 9);  // a real label is truncated
  EXPECT_EQ(a.matno, 1);  // the section's position in the list
  EXPECT_EQ(b.matno, 6);  // a layered section: no material to check
  EXPECT_EQ(a.lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(b.lnods, (fvec<int, 8>{{9, 10, 11, 12, 13, 14, 15, 16}}));
  EXPECT_EQ(a.angle, 30.0);
  EXPECT_EQ(b.angle, 0.0);
  EXPECT_EQ(a.fac, (fvec<double, 2>{{1.0, 1.0}}));
  EXPECT_EQ(a.ehb, (fvec<double, 2>{}));
  EXPECT_EQ(a.alpha, 0.0);
  EXPECT_FALSE(a.gauss || a.gausv.allocated());
  for (double v : a.stint.v) EXPECT_EQ(v, 0.0);

  // The echo: I6, I3, 8I6, F7.4, node labels as given.
  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> echo = {
      "", "", "  ELEMENT MAT           NODE NUMBERS     angle",
      "     7  1   101   102   103   104   105   106   107   10830.0000",
      "     9  6   201   202   203   204   205   206   207   208 0.0000"};
  const int at = tk::line_at(l, echo[2]);
  ASSERT_GE(at, 2);
  for (std::size_t k = 0; k < echo.size(); ++k) EXPECT_EQ(l[std::size_t(at - 2) + k], echo[k]) << k;
  for (const std::string& line : {axis_error, ngaus_line, small_line}) EXPECT_FALSE(tk::has_line(l, line)) << line;
  EXPECT_EQ(tk::line_at(l, " Stabilization factors : 0.15000 0.15000 0.50000"), -1);
  c_input::listen("TEST");  // no request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(SsolagSetInput, OptionsOfTheOptionsCard) {
  struct row {
    std::string card;
    int ngaus, locax, nreqs;
    double angdf, btscal;
    bool small;
    fvec<double, 3> beta;
    std::vector<std::string> lines, absent;
  };
  const row rows[] = {
      {"BETA=0.1,0.2,0", 2, 3, 0, 0.0, 1.0, false, {{0.1, 0.2, 0.05}},
       {" Stabilization factors : 0.10000 0.20000 0.00000"}, {}},
      {"BETA=0.1,0.2,0.3", 2, 3, 0, 0.0, 1.0, false, {{0.1, 0.2, 0.3}},
       {" Stabilization factors : 0.10000 0.20000 0.30000"}, {}},
      {"LOCAL=3.9", 2, 3, 0, 0.0, 1.0, false, {{0.15, 0.15, 0.5}}, {}, {axis_error}},
      {"LOCAL=1", 2, 1, 0, 0.0, 1.0, false, {{0.15, 0.15, 0.5}}, {}, {axis_error}},
      {"LOCAL=4", 2, 3, 0, 0.0, 1.0, false, {{0.15, 0.15, 0.5}},
       {axis_error, "     Invalid axis:   4 Default value used (3)"}, {}},
      {"LOCAL=0", 2, 3, 0, 0.0, 1.0, false, {{0.15, 0.15, 0.5}},
       {axis_error, "     Invalid axis:   0 Default value used (3)"}, {}},
      {"NGAUS=1", 2, 3, 0, 0.0, 1.0, false, {{0.15, 0.15, 0.5}}, {ngaus_line}, {}},
      {"NGAUS=5, LOCAL=2, ALPHA=30, BTSCAL=0.5, SMALL", 5, 2, 0, 30.0, 0.5, true, {{0.15, 0.15, 0.5}},
       {small_line}, {ngaus_line, axis_error}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n" + two_cards);
    ASSERT_FALSE(read("SHELL", 0).stopped);
    const ele23_set* s = find("SHELL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ngaus, r.ngaus);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->nreqs, r.nreqs);
    EXPECT_EQ(s->angdf, r.angdf);
    EXPECT_EQ(s->btscal, r.btscal);
    EXPECT_EQ(s->small, r.small);
    EXPECT_EQ(s->beta, r.beta);
    const std::vector<std::string> l = deck->listing();
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(l, line)) << line;
    for (const std::string& line : r.absent) EXPECT_FALSE(tk::has_line(l, line)) << line;
  }

  // Requested points follow the elements of a new set.
  open("NREQS=2\n" + two_cards + "GAUSS_POINTS\n3 4\n");
  ASSERT_FALSE(read("SHELL", 0).stopped);
  const ele23_set* s = find("SHELL");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{3, 4}));
}

TEST_F(SsolagSetInput, InputErrorsStopTheRun) {
  auto card = [](const std::string& section, const std::string& nodes) {
    return "DEFAULTS\n1 " + section + " " + nodes + "\nEND_ELEMENTS\n";
  };
  const std::string nodes = "101 102 103 104 105 106 107 108";
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {card("11", nodes), "ELMD23: Invalid Section Number used"},
      {card("2", nodes), "ELMD23: Invalid sect. type for SOLIDS"},
      {card("3", nodes), "ELMD23: Invalid Mat. type for SOLIDS"},
      // The section is checked again when the number changes.
      {"DEFAULTS\n1 4 " + nodes + "\n2 5 " + nodes + "\n3 3 " + nodes + "\nEND_ELEMENTS\n",
       "ELMD23: Invalid Mat. type for SOLIDS"},
      {card("7", nodes), "ELMD23: MATERIAL 5 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {card("8", nodes), "ELMD23: KINEMATIC HARDENING OF MATERIAL 6 IS NOT AVAILABLE FOR SSOLAG"},
      {card("9", nodes), "ELMD23: LAYER MATERIAL 1 IS OF A TYPE SSOLAG LAYERS DO NOT TAKE"},
      {card("1", "101 102 103 104 105 106 107 199"), "ELMD23: NODE LABEL OF AN ELEMENT NOT FOUND: 199"},
      {card("1", "101 102 103 0 105 106 107 108"), "ELMD23: NODE LABEL OF AN ELEMENT NOT FOUND: 0"},
      {card("1", "101 102 103 -104 105 106 107 108"), "ELMD23: NODE LABEL OF AN ELEMENT NOT FOUND: -104"},
      {card("1", "101 102 103 1E10 105 106 107 108"), "ELMD23: NUMBER TOO LARGE FOR AN INTEGER"},
      // A word would be read as node 0, a surplus number as nothing.
      {card("1", "101 102 103 X104 105 106 107 108"), "ELMD23: ELEMENT 1 HOLDS NUMBERS ONLY, NOT X104"},
      {card("1", "101 102 103 104 105 106 107"), "ELMD23: ELEMENT 1 HOLDS 9 NUMBERS, AT LEAST 10"},
      {card("1", nodes + " 30 45"), "ELMD23: ELEMENT 1 HOLDS 12 NUMBERS, AT MOST 11"},
      {"BETA=LOW\n" + two_cards, "INPD23: A NUMBER IS EXPECTED FOR BETA, NOT LOW"},
      // a stray "/" on the last card continues it onto the closing card
      {card("1", "101 102 103 104 105 106 107 @../x"), "ELMD23: ELEMENT 1 HOLDS NUMBERS ONLY, NOT @.."},
      {"BTSCAL=0\n" + two_cards, "INPD23: BTSCAL must be positive"},
      {"BTSCAL=-1\n" + two_cards, "INPD23: BTSCAL must be positive"},
      // Without its options card the first element card would be read as
      // the options and the element lost.
      {two_cards, "INPD23: THE OPTIONS CARD OF A NEW SET IS MISSING: AN ELEMENT CARD STANDS IN ITS PLACE"},
      {"NREQS=1\n" + two_cards + "NEXT\n", "RDREQS: GAUSS_POINTS card expected"},
      // two points an element: point 5 is one of a third element
      {"NREQS=2\n" + two_cards + "GAUSS_POINTS\n3 5\n",
       "INPD23: REQUESTED GAUSS POINT 5 NAMES ELEMENT 3, WHICH SET SHELL DOES NOT HOLD"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    const std::string log = deck->run_log();
    EXPECT_NE(log.find("AN ERROR HAS BEEN DETECTED:\n\n " + r.message + "\n"), std::string::npos) << log;
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(nelms, 0);
  }

  // Sections of types 5 and 6, and a laminate with internal variables of
  // type-5 layers, are accepted.
  open(card("4", nodes) + card("5", nodes) + card("10", nodes));
  ASSERT_FALSE(read("A").stopped);
  ASSERT_FALSE(read("B").stopped);
  ASSERT_FALSE(read("C").stopped);
  EXPECT_EQ(nelms, 3);

  // A model of two coordinates a node cannot hold these elements.
  open(card("1", nodes));
  npo_db::coord = rmat(2, 16);
  const tk::stop_info s = read();
  EXPECT_EQ(s.message, "ELMD23: SSOLAG ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)");
}

TEST_F(SsolagSetInput, ASecondBlockOfTheNameAppendsElements) {
  open("NGAUS=3, NREQS=1\n1 1 101 102 103 104 105 106 107 108\nEND_ELEMENTS\nGAUSS_POINTS\n2\n"
       "2 4 201 202 203 204 205 206 207 208\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  ele23_set* s = find("SHELL");
  ASSERT_NE(s, nullptr);
  // The geometry of the first element has been computed meanwhile.
  s->gauss = true;
  s->head->gauss = true;
  s->head->stint(1, 1) = 5.0;

  ASSERT_FALSE(read("SHELL  ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 3);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{2}));
  ASSERT_NE(s->head->next, nullptr);
  EXPECT_EQ(s->tail, s->head->next.get());
  EXPECT_EQ(s->tail->numel, 2);
  EXPECT_EQ(s->tail->matno, 4);
  // The new element lacks its geometry and so does the set; the first
  // element keeps its own and its stresses.
  EXPECT_FALSE(s->gauss);
  EXPECT_FALSE(s->tail->gauss);
  EXPECT_TRUE(s->head->gauss);
  EXPECT_EQ(s->head->stint(1, 1), 5.0);
  c_input::listen("TEST");  // neither an options card nor a request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(SsolagSetInput, TaskWords) {
  // RESTAR reads the set's two records (nelem, nreqs, narch, ngaus, gauss,
  // small, plstr, angdf, locax, btscal, beta(3), psg(4), isg(4); then the
  // minimum thickness and its flag) and IMPORT the header of a new set
  // (nelem, ngaus, angdf, small, locax, beta(3)); with no elements a set of
  // those values results.
  auto file = [&](int unit, const std::vector<fio::record>& records) {
    const std::string name = deck->dir().file("job.bin");
    fio::open(unit, name, {fio::form::unformatted, fio::status::replace, fio::position::asis, fio::action::write});
    for (const fio::record& r : records) ASSERT_EQ(fio::write_record(unit, r), 0);
    fio::close(unit);
    fio::open(unit, name, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
  };
  open("");
  fio::record set, thickness;
  set.i4(0).i4(0).i4(0).i4(3).l4(true).l4(false).i4(0).r8(15.0).i4(3).r8(1.0);
  for (double v : {0.15, 0.15, 0.5, 1.29, -0.29, -0.29, 1.29}) set.r8(v);
  for (int v : {1, 2, 2, 3}) set.i4(v);
  thickness.r8(0.8).l4(false);
  file(51, {set, thickness});
  tk::stop_info s = tk::catch_stop([&] { inpd23("RESTAR", 0, "SHELL", nelms); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(head);
  EXPECT_EQ(head->ngaus, 3);
  EXPECT_TRUE(head->gauss);
  EXPECT_EQ(head->angdf, 15.0);
  EXPECT_EQ(head->beta(3), 0.5);
  EXPECT_EQ(head->psg(2, 1), -0.29);
  EXPECT_EQ(head->isg(2, 2), 3);
  EXPECT_EQ(head->initialminthickness, 0.8);
  EXPECT_EQ(nelms, 0);  // the count of sets comes back with the model's own section

  open("");
  fio::record header;
  header.i4(0).i4(3).r8(15.0).l4(false).i4(3).r8(0.15).r8(0.15).r8(0.5);
  file(47, {header});
  gvar_db::fimpo = 47;
  s = tk::catch_stop([&] { inpd23("IMPORT", 0, "SHELL", nelms); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(head);
  EXPECT_EQ(head->ngaus, 3);
  EXPECT_EQ(head->locax, 3);
  EXPECT_EQ(head->btscal, 1.0);
  EXPECT_FALSE(head->gauss);
  EXPECT_EQ(nelms, 1);

  // Over a set that does not exist: the stop of a failed file operation.
  open("");
  gvar_db::overw = true;
  s = tk::catch_stop([&] { inpd23("IMPORT", 0, "SHELL", nelms); });
  EXPECT_EQ(s.message, " Old set to overwrite does not exist");
  EXPECT_NE(s.screen.find("AN ERROR HAS BEEN DETECTED WHILE WRITTING TO FILE."), std::string::npos) << s.screen;
  gvar_db::overw = false;

  open("");
  s = tk::catch_stop([&] { inpd23("OUTPUT", 0, "SHELL", nelms); });
  EXPECT_EQ(s.message, "INPD23: NON-EXISTENT TASK .");
}
