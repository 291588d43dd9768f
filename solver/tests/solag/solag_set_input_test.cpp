// Input of SOLAG sets: the options card with its defaults and listing
// lines, the element cards with the arrays they allocate and their echo,
// the section, material, layer and node checks, the aspect-ratio rule of
// solid-shell sets, a set continued by a second block, and the task words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/gvar_db.h"
#include "solag/ele18_db.h"
#include "solag_fixture.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele18_db;
namespace tk = vosk::testkit;

namespace {

const std::string nine(9, ' ');
const std::string shell_line = nine + "SHELL option: Assumed transverse shear strains will be used";
const std::string alshf_line =
    nine + "ALSHF option: Assumed transverse shear strains with alternative formulation will be used";
const std::string offaut_line = nine + "Info: AUTO-DISABLE SHELL option is switched OFF.";
const std::string check_line = nine + "CHECK option: Connectivities order will be checked";
const std::string axis_error = "     Error in the definition of local system";
const std::string kept_line = nine + "Info: SOLID SHELL option has been KEPT.";
const std::string disabled_line = nine + "Info: SOLID SHELL option has been DISABLED.";

// In-plane edges 10, thickness 1: a thin box (100 against 17 x 1).
const tk::point3 x10{10, 0, 0}, y10{0, 10, 0}, z1{0, 0, 1};

// A layered SOLID section numbered secno of one layer of the material at
// list position layer.
void si_layered(int secno, int layer) {
  mat_dba::section& s = tk::solag_section(secno, 0, nullptr);
  s.iprop = ivec(6);
  s.iprop(1) = 1;
  s.iprop(5) = layer;
}

// Section 1 SOLID on an elastic material, 2 a shell section, 3 SOLID on a
// material of type 2, 4 a layered SOLID section (no base material) of one
// orthotropic layer; 5 SOLID on an orthotropic material without a 3-D
// matrix, 6 and 7 layered sections of one layer of material 1 (type 1) and
// of that material; the nodes of the boxes.
class SolagSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards, const tk::solag_boxes& b) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    b.nodes();
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& two = tk::add_material(2, 2, {}, {210000, 0.3});
    std::vector<double> c6(80, 0.0);
    for (int k : {45, 52, 59, 66, 73, 80}) c6[std::size_t(k - 1)] = 1000.0;  // a diagonal 3-D matrix
    tk::add_material(3, 5, {{2, 3}}, c6);
    mat_dba::mater& plane = tk::add_material(4, 5, {{2, 3}}, std::vector<double>(80, 0.0));
    tk::solag_section(1, 0, &elastic);
    tk::solag_section(2, 11, &elastic);
    tk::solag_section(3, 0, &two);
    si_layered(4, 3);
    tk::solag_section(5, 0, &plane);
    si_layered(6, 1);
    si_layered(7, 4);
  }
  // Thin boxes, n of them.
  void open_thin(const std::string& cards, int n = 2) {
    tk::solag_boxes b;
    for (int k = 0; k < n; ++k) b.add(x10, y10, z1);
    open(cards, b);
  }
  tk::stop_info read(const std::string& name = "BLOCK", int iwrit = 1) {
    return tk::catch_stop([&] { inpd18("INPUT", iwrit, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(SolagSetInput, AnOptionsCardWithoutOptionsGivesTheDefaults) {
  tk::solag_boxes b;
  b.add(x10, y10, z1);
  b.add(x10, y10, z1);
  open(
      "NREQS = 2\n"
      "7 1 101 102 103 104 105 106 107 108 30 20 10\n"
      "9.8 4 201 202 203 204 205 206 207 208\n"
      "END_ELEMENTS\nGAUSS_POINTS\n3 16\nNEXT\n",
      b);
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  ele18_set* s = tk::solag_set("BLOCK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 8);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{3, 16}));
  EXPECT_FALSE(s->shell || s->alshf || s->check || s->small || s->stabl || s->gauss);
  EXPECT_EQ(s->locax, 0);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_EQ(s->fstab, 0.0);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_EQ(s->meshdensity, "MEDIUM");
  EXPECT_EQ(s->angdf, (fvec<double, 3>{}));
  EXPECT_EQ(s->gpc.size(1), 3);
  EXPECT_EQ(s->gpc.size(2), 8);

  const std::vector<ele18*> e = tk::solag_elements(*s);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(s->tail, e[1]);
  EXPECT_EQ(e[0]->numel, 7);
  EXPECT_EQ(e[1]->numel, 9);  // a real label is truncated
  EXPECT_EQ(e[0]->matno, 1);  // position of the section in the list
  EXPECT_EQ(e[1]->matno, 4);  // a layered section
  EXPECT_EQ(e[0]->lnods, (fvec<int, 8>{{1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(e[1]->lnods, (fvec<int, 8>{{9, 10, 11, 12, 13, 14, 15, 16}}));
  EXPECT_EQ(e[0]->angle, (fvec<double, 3>{{30, 20, 10}}));
  EXPECT_EQ(e[1]->angle, (fvec<double, 3>{}));
  EXPECT_FALSE(e[0]->nfdas.allocated() || e[0]->jacin.allocated() || e[0]->gausv.allocated());
  EXPECT_TRUE(e[0]->active);

  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> echo = {
      "",
      "",
      "  ELEMENT MAT           NODE NUMBERS           angles",
      "         7  1    101    102    103    104    105    106    107    108   30.0000   20.0000   10.0000",
      "         9  4    201    202    203    204    205    206    207    208    0.0000    0.0000    0.0000"};
  const int at = tk::line_at(l, echo[2]);
  ASSERT_GE(at, 2);
  for (std::size_t k = 0; k < echo.size(); ++k) EXPECT_EQ(l[std::size_t(at - 2) + k], echo[k]) << k;
  for (const std::string& line : {shell_line, check_line, axis_error, kept_line, disabled_line})
    EXPECT_FALSE(tk::has_line(l, line)) << line;
  c_input::listen("TEST");  // the card after the requests belongs to the next reader
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

// A set written without its options card keeps its first element: the
// element card in the options card's place takes the defaults and is read
// as an element; a set closed at once is empty.
TEST_F(SolagSetInput, ASetWithoutItsOptionsCardKeepsItsFirstElement) {
  open_thin(
      "7 1 101 102 103 104 105 106 107 108\n"
      "9 4 201 202 203 204 205 206 207 208\n"
      "END_ELEMENTS\nEND_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  ele18_set* s = tk::solag_set("BLOCK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->ngaus, 8);
  const std::vector<ele18*> e = tk::solag_elements(*s);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0]->numel, 7);
  EXPECT_EQ(e[1]->numel, 9);
  ASSERT_FALSE(read("EMPTY").stopped);
  ele18_set* empty = tk::solag_set("EMPTY");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->nelem, 0);
}

TEST_F(SolagSetInput, OptionsOfTheOptionsCard) {
  struct row {
    std::string card;
    bool shell, alshf, check, small, stabl;
    int locax;
    double fstab;
    std::string mesh;
    std::vector<std::string> lines, absent;
  };
  const row rows[] = {
      {"SHELL", true, false, false, false, false, 3, 0.0, "MEDIUM", {shell_line, kept_line}, {alshf_line, offaut_line}},
      {"SHELL, ALSHF, OFFAUT", true, true, false, false, false, 3, 0.0, "MEDIUM", {alshf_line, offaut_line},
       {shell_line, kept_line}},
      // Without SHELL, ALSHF and OFFAUT do nothing and write nothing.
      {"ALSHF, OFFAUT", false, false, false, false, false, 0, 0.0, "MEDIUM", {},
       {shell_line, alshf_line, offaut_line, kept_line}},
      {"SHELL, LOCAL = 7", true, false, false, false, false, 3, 0.0, "MEDIUM",
       {axis_error, "     Invalid axis:   7 Default value used (3)"}, {}},
      {"LOCAL = 2.6", false, false, false, false, false, 2, 0.0, "MEDIUM", {}, {axis_error}},
      {"SHELL, LOCAL = 1", true, false, false, false, false, 1, 0.0, "MEDIUM", {shell_line}, {axis_error}},
      {"CHECK, SMALL, STABIL, MESHDENSITY = COARSE", false, false, true, true, true, 0, 0.0005, "COARSE",
       {check_line, " Green strains will be used if possible"}, {}},
      {"STABIL, FACTOR = 0.01, MESHSIZE = VERYFINEMESH", false, false, false, false, true, 0, 0.01, "VERYFI", {}, {}},
      {"MESHDENSITY = SFINE, MESHSIZE = FINE", false, false, false, false, false, 0, 0.0, "SFINE", {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open_thin(r.card + "\n1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208\nEND_ELEMENTS\n");
    ASSERT_FALSE(read("BLOCK", 0).stopped);
    const ele18_set* s = tk::solag_set("BLOCK");
    EXPECT_EQ(s->shell, r.shell);
    EXPECT_EQ(s->alshf, r.alshf);
    EXPECT_EQ(s->check, r.check);
    EXPECT_EQ(s->small, r.small);
    EXPECT_EQ(s->stabl, r.stabl);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->fstab, r.fstab);
    EXPECT_EQ(s->meshdensity, r.mesh);
    const std::vector<std::string> l = deck->listing();
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(l, line)) << line;
    for (const std::string& line : r.absent) EXPECT_FALSE(tk::has_line(l, line)) << line;
  }

  open_thin("NGAUS = 4, ALPHA = 30, BETA = 20, GAMMA = 10, BTSCAL = 0.5, SHELL, STABIL\n"
            "1 1 101 102 103 104 105 106 107 108 15 25 35\nEND_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  const ele18_set* s = tk::solag_set("BLOCK");
  EXPECT_EQ(s->ngaus, 4);
  EXPECT_EQ(s->gpc.size(2), 4);
  EXPECT_EQ(s->angdf, (fvec<double, 3>{{30, 20, 10}}));
  EXPECT_EQ(s->btscal, 0.5);
  // A solid-shell element keeps only its first angle and carries the
  // solid-shell arrays.
  const ele18& e = *s->head;
  EXPECT_EQ(e.angle, (fvec<double, 3>{{15, 0, 0}}));
  ASSERT_TRUE(e.nfdas.allocated());
  EXPECT_EQ((std::vector<int>{int(e.nfdas.size(1)), int(e.nfdas.size(2)), int(e.nfdas.size(3))}),
            (std::vector<int>{2, 8, 4}));
  ASSERT_TRUE(e.jacin.allocated());
  EXPECT_EQ((std::vector<int>{int(e.jacin.size(1)), int(e.jacin.size(2)), int(e.jacin.size(3))}),
            (std::vector<int>{2, 2, 4}));
  EXPECT_TRUE(tk::has_line(deck->listing(),
                           "         1  1    101    102    103    104    105    106    107    108   15.0000"
                           "    0.0000    0.0000"));
}

TEST_F(SolagSetInput, InputErrorsStopTheRun) {
  const std::string two = "1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208\nEND_ELEMENTS\n";
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"NNODE = 6\n" + two, "SOLAG: NNODE must be 8"},
      {"NGAUS = 6\n" + two, "SOLAG: NGAUS must be 4 or 8"},
      {"BTSCAL = 0\n" + two, "SOLAG: BTSCAL must be positive"},
      {"BTSCAL = -2\n" + two, "SOLAG: BTSCAL must be positive"},
      {"NREQS = 0\n1 9 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", "ELMD18: Invalid Section Number used"},
      {"NREQS = 0\n1 2 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", "ELMD18: Invalid sect. type for SOLID"},
      {"NREQS = 0\n1 3 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n", "ELMD18: Invalid Mat. type for SOLAG"},
      // A material or layer whose stress needs the 3-D matrix, without it;
      // a layer of a type that SOLAG layers do not take.
      {"NREQS = 0\n1 5 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n",
       "ELMD18: MATERIAL 4 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {"NREQS = 0\n1 7 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n",
       "ELMD18: MATERIAL 4 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {"NREQS = 0\n1 6 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n",
       "ELMD18: LAYER MATERIAL 1 IS OF A TYPE SOLAG LAYERS DO NOT TAKE"},
      // The section is checked again when the number changes.
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208\n"
       "3 2 101 102 103 104 105 106 107 108\nEND_ELEMENTS\n",
       "ELMD18: Invalid sect. type for SOLID"},
      {"NREQS = 0\n1 1 101 102 103 104 105 106 107 199\nEND_ELEMENTS\n",
       "ELMD18: NODE LABEL OF AN ELEMENT NOT FOUND: 199"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open_thin(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    const std::string log = deck->run_log();
    EXPECT_NE(log.find("AN ERROR HAS BEEN DETECTED:\n\n " + r.message + "\n"), std::string::npos) << log;
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(nelms, 0);
  }
}

TEST_F(SolagSetInput, TheAspectRatioRuleKeepsOrDropsTheSolidShellForm) {
  // Node 1's in-plane edges against its edge across the thickness (1):
  // 4 x 4 (a = b = 16 c) is thick; (4, 1) and (-1, 4) (a = b = 17 c) is not,
  // nor is the thin 10 x 10 box; a box flat through its thickness (c = 0)
  // never counts.
  struct kind {
    tk::point3 e12, e14, e15;
  };
  const kind thick{{4, 0, 0}, {0, 4, 0}, z1};
  const kind limit{{4, 1, 0}, {-1, 4, 0}, z1};
  const kind thin{x10, y10, z1};
  const kind flat{{4, 0, 0}, {0, 4, 0}, {0, 0, 0}};
  struct row {
    std::string what;
    std::vector<kind> boxes;
    bool kept;
  };
  const row rows[] = {
      {"all at a = b = 16 c", std::vector<kind>(10, thick), false},
      {"all at a = b = 17 c", std::vector<kind>(10, limit), true},
      {"all flat", std::vector<kind>(4, flat), true},
      {"3 thick of 10", {thick, thick, thick, thin, thin, thin, thin, thin, thin, thin}, true},
      {"4 thick of 10", {thin, thick, thin, thick, thin, thick, thin, thick, thin, thin}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tk::solag_boxes b;
    for (const kind& k : r.boxes) b.add(k.e12, k.e14, k.e15);
    open("SHELL, LOCAL = 2\n" + b.cards() + "END_ELEMENTS\n", b);
    ASSERT_FALSE(read("BLOCK", 0).stopped);
    const ele18_set* s = tk::solag_set("BLOCK");
    EXPECT_EQ(s->shell, r.kept);
    EXPECT_EQ(s->locax, r.kept ? 2 : 0);
    for (const ele18* e : tk::solag_elements(*s)) {
      EXPECT_EQ(e->nfdas.allocated(), r.kept);
      EXPECT_EQ(e->jacin.allocated(), r.kept);
    }
    const std::vector<std::string> l = deck->listing();
    if (r.kept) {
      const int at = tk::line_at(l, kept_line);
      ASSERT_GE(at, 0);
      EXPECT_EQ(l[std::size_t(at) + 1], nine + "(More than 70% of elements with aspect ratio HIGHER than 4.)");
      EXPECT_FALSE(tk::has_line(l, disabled_line));
    } else {
      const int at = tk::line_at(l, disabled_line);
      ASSERT_GE(at, 0);
      EXPECT_EQ(l[std::size_t(at) + 1], nine + "(More than 30% of elements with aspect ratio LOWER than 4.)");
      EXPECT_FALSE(tk::has_line(l, kept_line));
    }
  }
}

TEST_F(SolagSetInput, ASecondBlockContinuesTheSetAndAppliesTheRuleAgain) {
  // Four thick boxes: the first block has the rule turned off, the second
  // block (no options card) applies it over all four elements.
  tk::solag_boxes b;
  for (int k = 0; k < 4; ++k) b.add({4, 0, 0}, {0, 4, 0}, z1);
  std::string cards = "NGAUS = 4, SHELL, OFFAUT\n";
  cards += "1 1 101 102 103 104 105 106 107 108\n2 1 201 202 203 204 205 206 207 208\nEND_ELEMENTS\n";
  cards += "3 1 301 302 303 304 305 306 307 308\n4 1 401 402 403 404 405 406 407 408\nEND_ELEMENTS\nNEXT\n";
  open(cards, b);
  ASSERT_FALSE(read("BLOCK", 0).stopped);
  ele18_set* s = tk::solag_set("BLOCK");
  EXPECT_TRUE(s->shell);
  std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, offaut_line));
  EXPECT_FALSE(tk::has_line(l, disabled_line) || tk::has_line(l, kept_line));

  ASSERT_FALSE(read("BLOCK   ", 0).stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(s->nelem, 4);
  EXPECT_EQ(s->ngaus, 4);  // options as first read
  EXPECT_FALSE(s->shell);
  const std::vector<ele18*> e = tk::solag_elements(*s);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[3]->numel, 4);
  EXPECT_EQ(s->tail, e[3]);
  for (const ele18* x : e) EXPECT_FALSE(x->nfdas.allocated() || x->jacin.allocated());
  EXPECT_TRUE(tk::has_line(deck->listing(), disabled_line));
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(SolagSetInput, TaskWords) {
  struct row {
    std::string task;
    bool overw;
    std::string message;
  };
  const row rows[] = {
      {"IMPORT", true, " Old set to overwrite does not exist"},
      {"OUTPUT", false, "INPD18: NON-EXISTENT TASK ."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.task);
    open_thin("");
    gvar_db::overw = r.overw;
    const tk::stop_info s = tk::catch_stop([&] { inpd18(r.task, 0, "BLOCK", nelms); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
  }
  gvar_db::overw = false;
}
