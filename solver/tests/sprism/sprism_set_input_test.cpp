// Input of SPRISM sets: the options card with its defaults, corrections and
// listing lines, QUAD and the shapes it gives the elements, the element
// cards with their echo, the section, material and node checks, a set
// continued by a second block, the set headers of a restart and an import
// file, and the task words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "solag/solag_fixture.h"
#include "sprism/ele26_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele26_db;
namespace tk = vosk::testkit;

namespace {

const std::string axis_error = "     Error in the definition of local system";
const std::string ngaus_line = " Minimumn number of gauss points is 2 ........";
const std::string quad_line = " quadratic approach for in-plane components ...";
const std::string small_line = " Green strains will be used if possible";
const std::string two_cards = "1 1 101 102 103 104 105 106\n2 1 201 202 203 204 205 206\nEND_ELEMENTS\n";

// Sections: 1 SOLID on an elastic material, 2 a shell section, 3 SOLID on a
// damage material (type 7), 4 and 5 SOLID on types 5 and 6, 6 a layered
// SOLID section (no base material), 7 one without material or layers, 8 a
// laminate with internal variables of a type-1 layer; two prisms of nodes
// 101-106, 201-206.
class SprismSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    std::vector<int> labels;
    std::vector<tk::point3> pts;
    for (int k = 1; k <= 2; ++k) {
      const double x0 = 10.0 * k;
      const tk::point3 corner[6] = {{x0, 0, 0}, {x0 + 1, 0, 0}, {x0, 1, 0}, {x0, 0, 1}, {x0 + 1, 0, 1}, {x0, 1, 1}};
      for (int i = 1; i <= 6; ++i) {
        labels.push_back(100 * k + i);
        pts.push_back(corner[i - 1]);
      }
    }
    tk::solag_nodes(labels, pts);
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& damage = tk::add_material(2, 7, {}, {210000, 0.3});
    mat_dba::mater& ortho = tk::add_material(3, 5, {}, std::vector<double>(80, 1000.0));
    mat_dba::mater& rubber = tk::add_material(4, 6, {}, std::vector<double>(18, 1.0));
    tk::solag_section(1, 0, &elastic);
    tk::solag_section(2, 11, &elastic);
    tk::solag_section(3, 0, &damage);
    tk::solag_section(4, 0, &ortho);
    tk::solag_section(5, 0, &rubber);
    tk::solag_section(6, 0, nullptr).iprop(1) = 1;  // one layer, elastic
    tk::solag_section(7, 0, nullptr);                // neither material nor layers
    mat_dba::section& plastic = tk::solag_section(8, 0, nullptr);
    plastic.iprop = ivec(6);
    plastic.iprop(1) = 1;
    plastic.iprop(3) = 1;  // internal variables: layer by layer
    plastic.iprop(5) = 1;  // of the elastic type-1 material
    gvar_db::overw = false;
  }
  tk::stop_info read(const std::string& name = "SHEET", int iwrit = 1) {
    return tk::catch_stop([&] { inpd26("INPUT", iwrit, name, nelms); });
  }
  static ele26_set* find(const std::string& name) {
    ele26_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele26(head, anter, posic, name, found);
    return posic;
  }
  static std::vector<int> nodes_of(const ele26& e) { return std::vector<int>(e.lnods.begin(), e.lnods.end()); }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(SprismSetInput, AnOptionsCardWithoutKeywordsGivesTheDefaults) {
  open("DEFAULTS\n"
       "7 1 101 102 103 104 105 106 30 99 98\n"
       "9.8 6 201 202 203 204 205 206\n"
       "END_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  ele26_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nnode, 6);
  EXPECT_FALSE(s->quad);
  EXPECT_TRUE(s->lface);  // nothing to search without QUAD
  EXPECT_EQ(s->ngaus, 2);
  EXPECT_EQ(s->locax, 3);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->angdf, 0.0);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_FALSE(s->small || s->gauss);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_FALSE(s->ngrqs.allocated());

  ASSERT_NE(s->head, nullptr);
  const ele26& a = *s->head;
  ASSERT_NE(a.next, nullptr);
  const ele26& b = *a.next;
  EXPECT_EQ(s->tail, &b);
  EXPECT_EQ(a.numel, 7);
  EXPECT_EQ(b.numel, 9);  // a real label is truncated
  EXPECT_EQ(a.matno, 1);  // the section's position in the list
  EXPECT_EQ(b.matno, 6);  // a layered section: no material to check
  EXPECT_EQ(nodes_of(a), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(nodes_of(b), (std::vector<int>{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(a.angle, 30.0);  // the ninth number; those after it are ignored
  EXPECT_EQ(b.angle, 0.0);
  EXPECT_EQ(a.cdq.size(1), 3);
  EXPECT_EQ(a.cdq.size(2), 2);
  EXPECT_EQ(a.cdq.size(3), 1);
  EXPECT_EQ(a.cdq.size(4), 2);
  EXPECT_EQ(a.alpha, 0.0);
  EXPECT_FALSE(a.gauss || a.cdq_due || a.gausv.allocated());
  for (double v : a.stint.v) EXPECT_EQ(v, 0.0);

  // The echo: I6, I3, 6I6, F7.4, node labels as given.
  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> echo = {"", "", "  ELEMENT MAT           NODE NUMBERS     angle",
                                         "     7  1   101   102   103   104   105   10630.0000",
                                         "     9  6   201   202   203   204   205   206 0.0000"};
  const int at = tk::line_at(l, echo[2]);
  ASSERT_GE(at, 2);
  for (std::size_t k = 0; k < echo.size(); ++k) EXPECT_EQ(l[std::size_t(at - 2) + k], echo[k]) << k;
  for (const std::string& line : {axis_error, ngaus_line, quad_line, small_line})
    EXPECT_FALSE(tk::has_line(l, line)) << line;
  c_input::listen("TEST");  // no request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(SprismSetInput, QuadGivesTwelveNodesAndTheQuadraticShapes) {
  open("QUAD\n" + two_cards);
  ASSERT_FALSE(read().stopped);
  const ele26_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->quad);
  EXPECT_EQ(s->nnode, 12);
  EXPECT_FALSE(s->lface);  // the neighbours are still to find
  for (const ele26* e = s->head.get(); e; e = e->next.get()) {
    const int k = 6 * (e->numel - 1);
    EXPECT_EQ(nodes_of(*e), (std::vector<int>{k + 1, k + 2, k + 3, k + 4, k + 5, k + 6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(e->cdq.size(1), 4);
    EXPECT_EQ(e->cdq.size(2), 2);
    EXPECT_EQ(e->cdq.size(3), 3);
    EXPECT_EQ(e->cdq.size(4), 2);
  }
  const std::vector<std::string> l = deck->listing();
  const int q = tk::line_at(l, quad_line);
  EXPECT_GT(q, tk::line_at(l, tk::echo_line(" NUMBER OF GAUSS POINTS  (>= 2) ....", "NGAUS", "           2")));
  EXPECT_LT(q, tk::line_at(l, tk::echo_line(" GAUSS PT FOR STRESS TIME HISTORY..", "NREQS", "           0")));
}

TEST_F(SprismSetInput, OptionsOfTheOptionsCard) {
  struct row {
    std::string card;
    int ngaus, locax;
    double angdf, btscal;
    bool small;
    std::vector<std::string> lines, absent;
  };
  const row rows[] = {
      {"LOCAL=3.9", 2, 3, 0.0, 1.0, false, {}, {axis_error}},
      {"LOCAL=1", 2, 1, 0.0, 1.0, false, {}, {axis_error}},
      {"LOCAL=4", 2, 3, 0.0, 1.0, false, {axis_error, "     Invalid axis:   4 Default value used (3)"}, {}},
      {"LOCAL=0", 2, 3, 0.0, 1.0, false, {axis_error, "     Invalid axis:   0 Default value used (3)"}, {}},
      {"NGAUS=1", 2, 3, 0.0, 1.0, false, {ngaus_line}, {}},
      {"NGAUS=5, LOCAL=2, ALPHA=30, BTSCAL=0.5, SMALL", 5, 2, 30.0, 0.5, true, {small_line},
       {ngaus_line, axis_error, quad_line}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n" + two_cards);
    ASSERT_FALSE(read("SHEET", 0).stopped);
    const ele26_set* s = find("SHEET");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ngaus, r.ngaus);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->angdf, r.angdf);
    EXPECT_EQ(s->btscal, r.btscal);
    EXPECT_EQ(s->small, r.small);
    EXPECT_EQ(s->nnode, 6);
    const std::vector<std::string> l = deck->listing();
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(l, line)) << line;
    for (const std::string& line : r.absent) EXPECT_FALSE(tk::has_line(l, line)) << line;
  }

  // Requested points follow the elements of a new set.
  open("NREQS=2, QUAD\n" + two_cards + "GAUSS_POINTS\n3 4\n");
  ASSERT_FALSE(read("SHEET", 0).stopped);
  const ele26_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{3, 4}));
}

TEST_F(SprismSetInput, InputErrorsStopTheRun) {
  auto card = [](const std::string& section, const std::string& nodes) {
    return "DEFAULTS\n1 " + section + " " + nodes + "\nEND_ELEMENTS\n";
  };
  const std::string nodes = "101 102 103 104 105 106";
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {card("9", nodes), "ELMD26: Invalid Section Number used"},
      {card("2", nodes), "ELMD26: Invalid sect. type for SPRISM"},
      {card("3", nodes), "ELMD26: Invalid Mat. type for SPRISM"},
      // The section is checked again when the number changes.
      {"DEFAULTS\n1 4 " + nodes + "\n2 5 " + nodes + "\n3 3 " + nodes + "\nEND_ELEMENTS\n",
       "ELMD26: Invalid Mat. type for SPRISM"},
      // The stress update has nothing for a section without material or
      // layers, nor for a layer other than of type 5 in its layer path.
      {card("7", nodes), "ELMD26: Invalid Mat. type for SPRISM"},
      {card("8", nodes), "ELMD26: LAYER MATERIAL 1 IS OF A TYPE SPRISM LAYERS DO NOT TAKE"},
      {card("1", "101 102 103 104 105 199"), "ELMD26: NODE LABEL OF AN ELEMENT NOT FOUND: 199"},
      {card("1", "101 102 103 0 105 106"), "ELMD26: NODE LABEL OF AN ELEMENT NOT FOUND: 0"},
      {card("1", "101 102 1E10 104 105 106"), "ELMD26: NUMBER TOO LARGE FOR AN INTEGER"},
      {card("1", "101 102 103 104 X105 106"), "ELMD26: ELEMENT 1 HOLDS NUMBERS ONLY, NOT X105"},
      {card("1", "101 102 103 104 105"), "ELMD26: ELEMENT 1 HOLDS 7 NUMBERS, AT LEAST 8"},
      {"BTSCAL=0\n" + two_cards, "INPD26: BTSCAL must be positive"},
      {"NREQS=1\n" + two_cards + "NEXT\n", "RDREQS: GAUSS_POINTS card expected"},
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

  // Sections of types 5 and 6 are accepted.
  open(card("4", nodes) + card("5", nodes));
  ASSERT_FALSE(read("A").stopped);
  ASSERT_FALSE(read("B").stopped);
  EXPECT_EQ(nelms, 2);

  // A model of two coordinates a node cannot hold these elements.
  open(card("1", nodes));
  npo_db::coord = rmat(2, 12);
  const tk::stop_info s = read();
  EXPECT_EQ(s.message, "ELMD26: SPRISM ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)");
}

TEST_F(SprismSetInput, ASecondBlockOfTheNameAppendsElements) {
  open("QUAD, NGAUS=3, NREQS=1\n1 1 101 102 103 104 105 106\nEND_ELEMENTS\nGAUSS_POINTS\n2\n"
       "2 4 201 202 203 204 205 206\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  ele26_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  // Meanwhile the neighbours were searched and the geometry computed.
  s->lface = true;
  s->gauss = true;
  s->head->gauss = true;
  s->head->stint(1, 1) = 5.0;

  ASSERT_FALSE(read("SHEET  ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 3);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{2}));
  ASSERT_NE(s->head->next, nullptr);
  EXPECT_EQ(s->tail, s->head->next.get());
  EXPECT_EQ(s->tail->numel, 2);
  EXPECT_EQ(s->tail->matno, 4);
  EXPECT_EQ(s->tail->lnods.size(), 12);  // the set's twelve nodes
  EXPECT_EQ(s->tail->cdq.size(3), 3);
  // The new element lacks its geometry and neighbours, and so does the set;
  // the first element keeps its geometry and its stresses.
  EXPECT_FALSE(s->gauss);
  EXPECT_FALSE(s->lface);
  EXPECT_FALSE(s->tail->gauss);
  EXPECT_TRUE(s->head->gauss);
  EXPECT_EQ(s->head->stint(1, 1), 5.0);
  c_input::listen("TEST");  // neither an options card nor a request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(SprismSetInput, RestartAndImportHeaders) {
  // The restart record of a set: nelem, nnode, nreqs, narch, ngaus, gauss,
  // small, lface, plstr, angdf, quad, locax, btscal, psg(4), isg(4); with
  // no elements a set of those values results.
  open("");
  auto write = [&](int unit, const fio::record& r) {
    const std::string file = deck->dir().file("job.rst");
    fio::open(unit, file, {fio::form::unformatted, fio::status::replace, fio::position::asis, fio::action::write});
    ASSERT_EQ(fio::write_record(unit, r), 0);
    fio::close(unit);
    fio::open(unit, file, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
  };
  fio::record rest;
  rest.i4(0).i4(12).i4(0).i4(0).i4(2).l4(true).l4(false).l4(true).i4(0).r8(15.0).l4(true).i4(3).r8(1.0);
  for (int k = 0; k < 4; ++k) rest.r8(0.5);
  for (int k = 0; k < 4; ++k) rest.i4(1);
  write(51, rest);
  tk::stop_info s = tk::catch_stop([&] { inpd26("RESTAR", 0, "SHEET", nelms); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(ele26_db::head);
  EXPECT_EQ(ele26_db::head->nnode, 12);
  EXPECT_TRUE(ele26_db::head->quad && ele26_db::head->lface && ele26_db::head->gauss);
  EXPECT_EQ(ele26_db::head->angdf, 15.0);

  // The import header of a new set: nelem, nnode, ngaus, angdf, small,
  // quad, locax.
  open("");
  fio::record imp;
  imp.i4(0).i4(12).i4(2).r8(15.0).l4(false).l4(true).i4(3);
  write(47, imp);
  gvar_db::fimpo = 47;
  s = tk::catch_stop([&] { inpd26("IMPORT", 0, "SHEET", nelms); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_TRUE(ele26_db::head);
  EXPECT_EQ(ele26_db::head->nnode, 12);
  EXPECT_TRUE(ele26_db::head->quad);
  EXPECT_FALSE(ele26_db::head->lface);
  EXPECT_EQ(ele26_db::head->btscal, 1.0);

  // Over a set that does not exist: the stop with the time summary.
  open("");
  gvar_db::overw = true;
  s = tk::catch_stop([&] { inpd26("IMPORT", 0, "SHEET", nelms); });
  EXPECT_EQ(s.message, " Old set to overwrite does not exist");
  EXPECT_NE(s.screen.find("ERROR:  Old set to overwrite does not exist"), std::string::npos) << s.screen;
  gvar_db::overw = false;

  open("");
  s = tk::catch_stop([&] { inpd26("OUTPUT", 0, "SHEET", nelms); });
  EXPECT_EQ(s.message, "INPD26: NON-EXISTENT TASK .");
}
