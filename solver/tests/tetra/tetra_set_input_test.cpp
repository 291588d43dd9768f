// Input of TETRA sets: the option card with its defaults, listing lines and
// the model-wide switches of the nodal-averaged form, the element cards with
// their echo, the section, material and node checks, a set continued by a
// second block, and the task words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "tetra/ele04_db.h"
#include "tetra_fixture.h"
#include "testkit/cards.h"
#include "testkit/echo.h"

using namespace vosk;
using namespace vosk::ele04_db;
namespace tk = vosk::testkit;

namespace {

const std::string nodal_line = "Volume Approximation based on neighbours will be used";
const std::string standard_line = "STANDARD Approximation Strain) will be used";
const std::string green_line = " Green strains will be used if possible";

// Two tetrahedra of one cube; sections: 1 solid on an elastic type-1
// material, 2 a shell section, 3 solid on a type-2 material, 4 layered
// (no base material) of one orthotropic layer with internal variables, 5
// solid on an orthotropic material (type 5), 6 layered of one type-1 layer
// with internal variables, 7 the same layer without internal variables, 8
// solid on an orthotropic material without its 3-D matrix.
class TetraSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    const tk::tetra_block b(1, 1, 1);
    b.make_nodes();
    mat_dba::mater& elastic = tk::add_elastic1(1, 210000, 0.3);
    mat_dba::mater& two = tk::add_material(2, 2, {}, {210000, 0.3});
    std::vector<double> c6(80, 0.0);
    for (int k : {45, 52, 59, 66, 73, 80}) c6[std::size_t(k - 1)] = 1000.0;
    mat_dba::mater& ortho = tk::add_material(3, 5, {{2, 3}}, c6);
    tk::tetra_section(1, &elastic);
    tk::tetra_section(2, &elastic, 11);
    tk::tetra_section(3, &two);
    layered(4, 3, 1);
    tk::tetra_section(5, &ortho);
    layered(6, 1, 1);
    layered(7, 1, 0);
    mat_dba::mater& plane = tk::add_material(4, 5, {{2, 3}}, std::vector<double>(80, 0.0));
    tk::tetra_section(8, &plane);
  }
  static void layered(int secno, int layer, int hasvar) {
    mat_dba::section& s = tk::tetra_section(secno, nullptr);
    s.iprop = ivec(6);
    s.iprop(1) = 1;
    s.iprop(3) = hasvar;
    s.iprop(5) = layer;
  }
  tk::stop_info read(const std::string& name = "BLOCK", int iwrit = 1) {
    return tk::catch_stop([&] { inpd04("INPUT", iwrit, name, nelms); });
  }
  static ele04_set* set(const std::string& name) {
    ele04_set *anter = nullptr, *posic = nullptr;
    bool found = false;
    srch_ele04(sets, anter, posic, name, found);
    return posic;
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(TetraSetInput, AnOptionCardWithoutOptionsGivesANodalSet) {
  open("NREQS = 2\n"
       "7 1 10 20 40 80 30 20 10\n"
       "9.8 1 10 20 40 60\n"
       "END_ELEMENTS\nGAUSS_POINTS\n7 9\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(nelms, 1);
  const ele04_set* s = set("BLOCK");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nreqs, 2);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(std::vector<int>(s->ngrqs.begin(), s->ngrqs.end()), (std::vector<int>{7, 9}));
  EXPECT_TRUE(s->nodvo);
  EXPECT_FALSE(s->lside || s->small || s->gauss);
  EXPECT_EQ(s->btscal, 1.0);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_EQ(s->angdf, (fvec<double, 3>{}));
  EXPECT_TRUE(ele04_db::nodvo);
  EXPECT_EQ(ele04_db::stab, 0.25);
  ASSERT_EQ(s->elems.size(), 2u);
  EXPECT_EQ(s->elem(1).numel, 7);
  EXPECT_EQ(s->elem(2).numel, 9);  // a real label is truncated
  EXPECT_EQ(s->elem(1).matno, 1);
  EXPECT_EQ(s->elem(1).lnods, (fvec<int, 4>{{1, 2, 4, 8}}));
  EXPECT_EQ(s->elem(1).angle, (fvec<double, 3>{{30, 20, 10}}));
  EXPECT_EQ(s->elem(2).angle, (fvec<double, 3>{}));  // a card of six numbers
  EXPECT_FALSE(s->elem(1).gausv.allocated());

  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, nodal_line));
  EXPECT_FALSE(tk::has_line(l, standard_line));
  EXPECT_TRUE(tk::has_line(l, tk::echo_line(" Stabiliztion factor", "STABIL", fmt::G(0.25, 14, 5))));
  const std::vector<std::string> echo = {
      "  ELEMENT MAT           NODE NUMBERS           angles",
      "            7       1     10     20     40     80   30.0000   20.0000   10.0000",
      "            9       1     10     20     40     60    0.0000    0.0000    0.0000"};
  const int at = tk::line_at(l, echo[0]);
  ASSERT_GE(at, 0);
  for (std::size_t k = 0; k < echo.size(); ++k) EXPECT_EQ(l[std::size_t(at) + k], echo[k]) << k;
  c_input::listen("TEST");  // the card after the requests belongs to the next reader
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(TetraSetInput, TheStabilisationFactorIsOneForTheModel) {
  // A first nodal set gives STABIL 0.1, a second one none, a standard set
  // reads none: all nodal sets use 0.1.
  open("STABIL = 0.1, ALPHA = 30, BETA = 20, GAMMA = 10, BTSCAL = 0.5, SMALL\n1 1 10 20 40 80\nEND_ELEMENTS\n"
       "NREQS = 0\n1 1 10 20 40 80\nEND_ELEMENTS\n"
       "STANDA, STABIL = 0.7\n1 5 10 20 40 80\nEND_ELEMENTS\n");
  ASSERT_FALSE(read("A").stopped);
  EXPECT_EQ(ele04_db::stab, 0.1);
  ASSERT_FALSE(read("B").stopped);
  EXPECT_EQ(ele04_db::stab, 0.1);
  ASSERT_FALSE(read("C").stopped);
  EXPECT_EQ(ele04_db::stab, 0.1);
  EXPECT_EQ(nelms, 3);
  const ele04_set* a = set("A");
  EXPECT_EQ(a->angdf, (fvec<double, 3>{{30, 20, 10}}));
  EXPECT_EQ(a->btscal, 0.5);
  EXPECT_TRUE(a->small && a->nodvo);
  const ele04_set* c = set("C");
  EXPECT_FALSE(c->nodvo);
  EXPECT_TRUE(c->lside);  // a standard set has no adjacency to enter
  const std::vector<std::string> l = deck->listing();
  EXPECT_TRUE(tk::has_line(l, green_line));
  EXPECT_TRUE(tk::has_line(l, standard_line));
}

TEST_F(TetraSetInput, AModelOfStandardSetsOnlyKeepsTheNodalFormOff) {
  open("STANDA\n1 1 10 20 40 80\nEND_ELEMENTS\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_FALSE(ele04_db::nodvo);
  EXPECT_FALSE(tk::has_line(deck->listing(), nodal_line));
}

TEST_F(TetraSetInput, ASetReadAgainTakesMoreElementsOnly) {
  // The second block has no option card and no request card: its first
  // card is an element card, and the set keeps its options and requests.
  open("STANDA, NREQS = 1, BTSCAL = 0.5\n1 1 10 20 40 80\nEND_ELEMENTS\nGAUSS_POINTS\n1\n"
       "2 1 10 20 40 60\n3 7 10 30 40 80\nEND_ELEMENTS\nNEXT\n");
  ASSERT_FALSE(read().stopped);
  const tk::stop_info again = read();
  ASSERT_FALSE(again.stopped) << again.message;
  EXPECT_EQ(nelms, 1);
  const ele04_set* s = set("BLOCK");
  EXPECT_EQ(s->nelem, 3);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(s->btscal, 0.5);
  EXPECT_FALSE(s->nodvo);
  ASSERT_EQ(s->elems.size(), 3u);
  EXPECT_EQ(s->elem(3).numel, 3);
  EXPECT_EQ(s->elem(3).matno, 7);  // a layered section without base material
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(TetraSetInput, InputErrorsStopTheRun) {
  const std::string one = "1 1 10 20 40 80\nEND_ELEMENTS\n";
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"NNODE = 8\n" + one, "TETRA: NNODE must be 4"},
      {"NREQS = -1\n" + one, "TETRA: NREQS MUST NOT BE NEGATIVE"},
      {"STANDA, BTSCAL = 0\n" + one, "TETRA: BTSCAL must be positive"},
      {"STABIL = 1.5\n" + one, "TETRA: STABIL must be between 0 and 1"},
      {"STANDA\n1 9 10 20 40 80\nEND_ELEMENTS\n", "ELMD04: Invalid Section Number used"},
      {"STANDA\n1 2 10 20 40 80\nEND_ELEMENTS\n", "ELMD04: Invalid sect. type for TETRA"},
      {"STANDA\n1 3 10 20 40 80\nEND_ELEMENTS\n", "ELMD04: Invalid Mat. type for TETRA"},
      {"STANDA\n1 8 10 20 40 80\nEND_ELEMENTS\n", "ELMD04: MATERIAL 4 HAS NO THREE-DIMENSIONAL ELASTIC MATRIX"},
      {"STANDA\n1 6 10 20 40 80\nEND_ELEMENTS\n",
       "ELMD04: LAYER MATERIAL 1 IS OF A TYPE TETRA LAYERS DO NOT TAKE"},
      // the nodal form evaluates every node with the type-1 model
      {"NREQS = 0\n1 5 10 20 40 80\nEND_ELEMENTS\n", "TETRA: nodal averaging needs material type 1, use STANDA"},
      {"NREQS = 0\n1 7 10 20 40 80\nEND_ELEMENTS\n", "TETRA: nodal averaging needs material type 1, use STANDA"},
      // the section is checked again when the number changes
      {"STANDA\n1 1 10 20 40 80\n2 1 10 20 40 60\n3 2 10 20 40 80\nEND_ELEMENTS\n",
       "ELMD04: Invalid sect. type for TETRA"},
      {"STANDA\n1 1 10 20 40 99\nEND_ELEMENTS\n", "ELMD04: NODE LABEL OF AN ELEMENT NOT FOUND: 99"},
      {"STANDA\n1 1 10 20 0 80\nEND_ELEMENTS\n", "ELMD04: NODE LABEL OF AN ELEMENT NOT FOUND: 0"},
      {"STANDA\n1 1 10 -20 40 80\nEND_ELEMENTS\n", "ELMD04: NODE LABEL OF AN ELEMENT NOT FOUND: -20"},
      // numbers by position: a word or a missing node would shift or zero them
      {"STANDA\n1 1 10 20 40 80 30 20DEG\nEND_ELEMENTS\n", "ELMD04: ELEMENT 1 HOLDS NUMBERS ONLY, NOT 20DEG"},
      {"STANDA\n1 1 10 20 40\nEND_ELEMENTS\n", "ELMD04: ELEMENT 1 HOLDS 5 NUMBERS, AT LEAST 6"},
      {"STANDA\n1 1 10 20 40 80 1 2 3 4\nEND_ELEMENTS\n", "ELMD04: ELEMENT 1 HOLDS 10 NUMBERS, AT MOST 9"},
      {"NREQS = 1\n" + one + "NEXT\n", "RDREQS: GAUSS_POINTS card expected"},
      {"NREQS = 1\n" + one + "GAUSS_POINTS\n2\n", "INPD04: REQUESTED ELEMENT 2 IS NOT IN SET BLOCK"},
      // a stray "/" on the last card continues it onto the closing card
      {"STANDA\n1 1 10 20 40 @../x\nEND_ELEMENTS\n", "ELMD04: ELEMENT 1 HOLDS NUMBERS ONLY, NOT @.."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(nelms, 0);
  }
  // A layered section whose layers keep no internal variables takes any
  // layer material: it is integrated with its homogenised matrix.
  open("STANDA\n1 7 10 20 40 80\nEND_ELEMENTS\n");
  EXPECT_FALSE(read().stopped);
}

TEST_F(TetraSetInput, OnlyInputAndRestartAreTasks) {
  open("NEXT\n");
  for (const char* task : {"IMPORT", "INPUTS", "DUMPIN"}) {
    const tk::stop_info s = tk::catch_stop([&] { inpd04(task, 0, "BLOCK", nelms); });
    EXPECT_TRUE(s.stopped) << task;
    EXPECT_EQ(s.message, "INPD04: NON-EXISTENT TASK .") << task;
  }
}
