// Input of PRISM sets: the options card with its defaults, checks and
// listing lines, the element cards with their echo, the section, material
// and node checks, a set continued by a second block, the restart set
// record and the task words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/npo_db.h"
#include "prism/ele16_db.h"
#include "solag/solag_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele16_db;
namespace tk = vosk::testkit;

namespace {

const std::string axis_error = "     Error in the definition of local system";
const std::string small_line = " Green strains will be used if possible";
const std::string two_cards = "1 1 101 102 103 104 105 106\n2 1 201 202 203 204 205 206\nEND_ELEMENTS\n";

// Sections: 1 SOLID on an elastic material, 2 a shell section, 3 SOLID on a
// plastic material of type 2, 4 to 7 SOLID on types 5, 6, 7 and 92, 8 a
// layered SOLID section (no base material), 10 and 11 laminates of one
// layer of the elastic type-1 material, 10 with plastic layers (integrated
// layer by layer, which has no law for type 1), 11 elastic (its homogenised
// matrix only); two prisms of nodes 101-106, 201-206.
class PrismSetInput : public ::testing::Test {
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
    tk::solag_section(1, 0, &elastic);
    tk::solag_section(2, 11, &elastic);
    tk::solag_section(3, 0, &tk::add_material(2, 2, {}, {210000, 0.3}));
    // Orthotropic and damage materials hold a 3-D matrix (D33 in slot 59).
    std::vector<double> with_matrix(80, 0.0);
    with_matrix[0] = 1.0;
    with_matrix[58] = 1.0;
    tk::solag_section(4, 0, &tk::add_material(3, 5, {}, with_matrix));
    tk::solag_section(5, 0, &tk::add_material(4, 6, {}, {1.0}));
    tk::solag_section(6, 0, &tk::add_material(5, 7, {}, with_matrix));
    tk::solag_section(7, 0, &tk::add_material(6, 92, {}, {1.0}));
    tk::solag_section(8, 0, nullptr);
    tk::solag_section(9, 0, &tk::add_material(7, 5, {}, {1.0}));
    for (int secno : {10, 11}) {
      mat_dba::section& lam = tk::solag_section(secno, 0, nullptr);
      lam.iprop = ivec(6);
      lam.iprop(1) = 1;                      // one layer
      lam.iprop(2) = 7;                      // internal variables a point
      lam.iprop(3) = secno == 10 ? 1 : 0;    // plastic layers
      lam.iprop(5) = 1;                      // the layer's material: position 1 (type 1)
      lam.iprop(6) = 1;                      // its first internal variable
    }
  }
  tk::stop_info read(const std::string& name = "BLOCK", int iwrit = 1) {
    return tk::catch_stop([&] { inpd16("INPUT", iwrit, name, nelms); });
  }
  static ele16_set* find(const std::string& name) {
    ele16_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele16(head, anter, posic, name, found);
    return posic;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(PrismSetInput, AnOptionsCardWithoutKeywordsGivesTheDefaults) {
  open("DEFAULTS\n"
       "7 1 101 102 103 104 105 106 30 -45 12.5\n"
       "9.8 8 201 202 203 204 205 206\n"
       "END_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  ele16_set* s = find("BLOCK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 2);
  EXPECT_EQ(s->locax, 0);  // no local system without LOCAL
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->angdf, (fvec<double, 3>{}));
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_FALSE(s->small || s->gauss);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_FALSE(s->ngrqs.allocated());

  ASSERT_NE(s->head, nullptr);
  const ele16& a = *s->head;
  ASSERT_NE(a.next, nullptr);
  const ele16& b = *a.next;
  EXPECT_EQ(s->tail, &b);
  EXPECT_EQ(a.numel, 7);
  EXPECT_EQ(b.numel, 9);  // a real label is truncated
  EXPECT_EQ(a.matno, 1);  // the section's position in the list
  EXPECT_EQ(b.matno, 8);  // a layered section: no material to check
  EXPECT_EQ(a.lnods, (fvec<int, 6>{{1, 2, 3, 4, 5, 6}}));
  EXPECT_EQ(b.lnods, (fvec<int, 6>{{7, 8, 9, 10, 11, 12}}));
  EXPECT_EQ(a.angle, (fvec<double, 3>{{30.0, -45.0, 12.5}}));
  EXPECT_EQ(b.angle, (fvec<double, 3>{}));
  EXPECT_FALSE(a.gauss || a.gausv.allocated());

  // The options and the echo: I10, I3, 6I7, 3F10.4, node labels as given.
  const std::vector<std::string> l = deck->listing();
  for (const std::string& line :
       {tk::echo_line(" NUMBER OF ELEMENT NODES (6 ONLY)..", "NNODE", "           6"),
        tk::echo_line(" NUMBER OF GAUSS POINTS  ( 2  ONLY)", "NGAUS", "           2"),
        tk::echo_line(" Second Euler Angle from X and Orth.", "BETA", "    0.0000    "),
        tk::echo_line(" Third Euler Angle from X and Ortho", "GAMMA", "    0.0000    ")})
    EXPECT_TRUE(tk::has_line(l, line)) << line;
  const std::vector<std::string> echo = {
      "", "", "  ELEMENT MAT           NODE NUMBERS           angles",
      "         7  1    101    102    103    104    105    106   30.0000  -45.0000   12.5000",
      "         9  8    201    202    203    204    205    206    0.0000    0.0000    0.0000"};
  const int at = tk::line_at(l, echo[2]);
  ASSERT_GE(at, 2);
  for (std::size_t k = 0; k < echo.size(); ++k) EXPECT_EQ(l[std::size_t(at - 2) + k], echo[k]) << k;
  EXPECT_FALSE(tk::has_line(l, axis_error));
  EXPECT_FALSE(tk::has_line(l, small_line));
  c_input::listen("TEST");  // no request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(PrismSetInput, OptionsOfTheOptionsCard) {
  struct row {
    std::string card;
    int locax;
    fvec<double, 3> angdf;
    double btscal;
    bool small;
    std::vector<std::string> lines;
  };
  const row rows[] = {
      {"NNODE=6, NGAUS=2, LOCAL=2.7", 2, {}, 1.0, false, {}},
      {"LOCAL=5", 3, {}, 1.0, false, {"", axis_error, "     Invalid axis:   5 Default value used (3)"}},
      {"LOCAL=0", 3, {}, 1.0, false, {"", axis_error, "     Invalid axis:   0 Default value used (3)"}},
      {"ALPHA=10, BETA=20, GAMMA=30, BTSCAL=0.9, SMALL", 0, {{10, 20, 30}}, 0.9, true, {small_line}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n" + two_cards);
    ASSERT_FALSE(read("BLOCK", 0).stopped);
    const ele16_set* s = find("BLOCK");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->angdf, r.angdf);
    EXPECT_EQ(s->btscal, r.btscal);
    EXPECT_EQ(s->small, r.small);
    const std::vector<std::string> l = deck->listing();
    // The lines as one block, found by its last line.
    if (!r.lines.empty()) {
      const int at = tk::line_at(l, r.lines.back()) - int(r.lines.size()) + 1;
      ASSERT_GE(at, 0);
      for (std::size_t k = 0; k < r.lines.size(); ++k) EXPECT_EQ(l[std::size_t(at) + k], r.lines[k]);
    }
    if (r.locax != 3) {
      EXPECT_FALSE(tk::has_line(l, axis_error));
    }
  }

  // Requested points follow the elements of a new set.
  open("NREQS=2\n" + two_cards + "GAUSS_POINTS\n3 4\n");
  ASSERT_FALSE(read("BLOCK", 0).stopped);
  const ele16_set* s = find("BLOCK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{3, 4}));
}

TEST_F(PrismSetInput, InputErrorsStopTheRun) {
  auto card = [](const std::string& section, const std::string& nodes) {
    return "DEFAULTS\n1 " + section + " " + nodes + "\nEND_ELEMENTS\n";
  };
  const std::string nodes = "101 102 103 104 105 106";
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"NNODE=8\n" + two_cards, "PRISM: NNODE must be 6"},
      {"NGAUS=3\n" + two_cards, "PRISM: NGAUS must be 2"},
      {"BTSCAL=0\n" + two_cards, "INPD16: BTSCAL must be positive"},
      {card("19", nodes), "ELMD16: Invalid Section Number used"},
      {card("9", nodes), "ELMD16: MATERIAL 7 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {card("2", nodes), "ELMD16: Invalid sect. type for SOLID"},
      {card("3", nodes), "ELMD16: Invalid Mat. type for SOLAG"},
      // The section is checked again when the number changes.
      {"DEFAULTS\n1 4 " + nodes + "\n2 7 " + nodes + "\n3 3 " + nodes + "\nEND_ELEMENTS\n",
       "ELMD16: Invalid Mat. type for SOLAG"},
      {card("10", nodes), "ELMD16: LAYER MATERIAL 1 IS OF A TYPE PRISM LAYERS DO NOT TAKE"},
      {card("1", "101 102 103 104 105 199"), "ELMD16: NODE LABEL OF AN ELEMENT NOT FOUND: 199"},
      {card("1", "101 0 103 104 105 106"), "ELMD16: NODE LABEL OF AN ELEMENT NOT FOUND: 0"},
      {card("1", "101 102 1E10 104 105 106"), "ELMD16: NUMBER TOO LARGE FOR AN INTEGER"},
      {"NREQS=1\n" + two_cards + "NEXT\n", "RDREQS: GAUSS_POINTS card expected"},
      // numbers only, at most the three angles after the nodes
      {card("1", nodes + " 30 -45 12.5 99"), "ELMD16: ELEMENT 1 HOLDS 12 NUMBERS, AT MOST 11"},
      {card("1", "101 102 103 104 105 SECNO = 106"), "ELMD16: ELEMENT 1 HOLDS NUMBERS ONLY, NOT SECNO"},
      // a stray "/" on the last card continues it onto the closing card
      {card("1", "101 102 103 104 105 @../x"), "ELMD16: ELEMENT 1 HOLDS NUMBERS ONLY, NOT @.."},
      // point 5 of two a prism: the third element, which the set lacks
      {"NREQS=2\n" + two_cards + "GAUSS_POINTS\n3 5\n",
       "INPD16: REQUESTED GAUSS POINT 5 NAMES ELEMENT 3, WHICH SET BLOCK DOES NOT HOLD"},
      {"NREQS=1\n" + two_cards + "GAUSS_POINTS\n0\n",
       "INPD16: REQUESTED GAUSS POINT 0 NAMES ELEMENT 0, WHICH SET BLOCK DOES NOT HOLD"},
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

  // Sections on materials of types 5, 6, 7 and 92 are accepted, and so are
  // a section without base material and an elastic laminate of any layers.
  open("DEFAULTS\n1 4 " + nodes + "\n2 5 " + nodes + "\n3 6 " + nodes + "\n4 7 " + nodes + "\n5 8 " + nodes +
       "\n6 11 " + nodes + "\nEND_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(find("BLOCK")->nelem, 6);

  // A model of two coordinates a node cannot hold these elements.
  open(card("1", nodes));
  npo_db::coord = rmat(2, 12);
  const tk::stop_info s = read();
  EXPECT_EQ(s.message, "ELMD16: PRISM ELEMENTS NEED THREE COORDINATE DIMENSIONS (NDIME = 3)");
}

TEST_F(PrismSetInput, ASecondBlockOfTheNameAppendsElements) {
  open("NREQS=1, LOCAL=1\n1 1 101 102 103 104 105 106\nEND_ELEMENTS\nGAUSS_POINTS\n2\n"
       "2 4 201 202 203 204 205 206\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  ele16_set* s = find("BLOCK");
  ASSERT_NE(s, nullptr);
  s->gauss = true;  // the geometry was computed meanwhile
  s->head->gauss = true;

  ASSERT_FALSE(read("BLOCK  ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->locax, 1);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{2}));
  ASSERT_NE(s->head->next, nullptr);
  EXPECT_EQ(s->tail, s->head->next.get());
  EXPECT_EQ(s->tail->matno, 4);
  // The new element lacks its geometry and so does the set.
  EXPECT_FALSE(s->gauss);
  EXPECT_FALSE(s->tail->gauss);
  EXPECT_TRUE(s->head->gauss);
  c_input::listen("TEST");  // neither an options card nor a request card was read
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(PrismSetInput, TasksOtherThanInputAndRestart) {
  // (the restart section is read back in prism_results_restart_test.cpp)
  tk::stop_info s;
  for (const char* task : {"IMPORT", "OUTPUT"}) {
    open("");
    s = tk::catch_stop([&] { inpd16(task, 0, "BLOCK", nelms); });
    EXPECT_EQ(s.message, "INPD16: NON-EXISTENT TASK .") << task;
  }
}
