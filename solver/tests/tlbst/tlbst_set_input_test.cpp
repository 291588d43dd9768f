// Input of TLBST sets: the control card (no REGULA: the echo always shows a
// regular mesh), the element cards with their layer state (stres, never
// gausv), the section and material checks, a set continued by a second
// block, the restart set record (S4 alone, ending with the node count), an
// import over a set that does not exist, and the task words.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "mainp/gvar_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "tlbst_fixture.h"

using namespace vosk;
using namespace vosk::ele24_db;
namespace tk = vosk::testkit;

namespace {

ele24_set* find_set(const std::string& name) {
  ele24_set *anter = nullptr, *posic = nullptr;
  return srch_ele24(head, anter, posic, name) ? posic : nullptr;
}

// Nodes labelled 10, 20, 30, 40 on a unit square; section 1 SHELL2 (3
// layers, 4 internal variables per layer) on a type-4 material, section 2
// SHELL3 on it, section 3 SHELL2 on an elastic type-1 material, section 4
// SHELL2 without a base material, sections 5 and 6 on type-4 materials with
// hardening by points and with the BBC 2003 yield function.
class TlbstSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    tk::lbst_nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (int k = 1; k <= 4; ++k) npo_db::label(k) = 10 * k;
    mat_dba::mater& four = tk::add_thermal4(1, 210000, 0.3, 7.8e-9);
    mat_dba::mater& one = tk::add_elastic1(2, 210000, 0.3);
    tk::lbst_section(four, 12, 3, 0.1, 1).iprop(2) = 4;
    tk::lbst_section(four, 13, 3, 0.1, 2);
    tk::lbst_section(one, 12, 3, 0.1, 3);
    mat_dba::section& bare = tk::lbst_section(four, 12, 3, 0.1, 4);
    bare.mabas = -1;
    bare.mtbas = nullptr;
    tk::lbst_section(tk::add_thermal4(3, 210000, 0.3, 7.8e-9), 12, 3, 0.1, 5).mtbas->matdef(4) = 5;
    tk::lbst_section(tk::add_thermal4(4, 210000, 0.3, 7.8e-9), 12, 3, 0.1, 6).mtbas->matdef(3) = 6;
  }
  tk::stop_info read(const std::string& name = "SHEET", int iwrit = 1) {
    return tk::catch_stop([&] { inpd24("INPUT", iwrit, name, nelms); });
  }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(TlbstSetInput, AControlCardGivesARegularMeshAndElementsWithoutInternalVariables) {
  for (const std::string card : {"NREQS = 0", "NREQS = 0, REGULA"}) {
    SCOPED_TRACE(card);
    nelms = 0;
    open(card + "\n7 1 10 20 30\n8 1 10 30 40 15\nEND_ELEMENTS\nNEXT\n");
    ASSERT_FALSE(read().stopped);
    EXPECT_EQ(nelms, 1);
    const ele24_set* s = find_set("SHEET");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nelem, 2);
    EXPECT_EQ(s->nnode, 3);
    EXPECT_EQ(s->locax, 3);
    EXPECT_TRUE(s->logst);
    EXPECT_FALSE(s->nonrg);
    EXPECT_FALSE(s->lside || s->gauss || s->origl);
    ASSERT_EQ(s->pelems.size(), 2);
    const ele24& e = *s->pelems(2).p;
    EXPECT_EQ(e.numel, 8);
    EXPECT_EQ(e.matno, 1);
    EXPECT_EQ(e.lnods, (fvec<int, 6>{{1, 3, 4, 0, 0, 0}}));
    EXPECT_EQ(e.angle, 15.0);
    EXPECT_EQ(e.stres.size(1), 3);
    EXPECT_EQ(e.stres.size(2), 3);
    for (double v : e.stres) EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(e.gausv.allocated());  // although the section has 4 variables per layer
    EXPECT_EQ(e.pwork, (fvec<double, 3>{}));
    EXPECT_EQ(e.ci, (fvec<double, 3>{{0.0, 0.0, 1.0}}));

    const std::vector<std::string> l = deck->listing();
    EXPECT_TRUE(tk::has_line(l, "     CONTROL PARAMETERS FOR SHELL ELEMENT"));
    EXPECT_TRUE(tk::has_line(l, "     USE G-L strains (SMALL) =         F"));
    EXPECT_TRUE(tk::has_line(l, "     Mesh is regular (REGUL) =         T"));
    EXPECT_TRUE(tk::has_line(l, "            8       1     10     30     40       15.0000"));
    c_input::listen("TEST");  // the card after END_ELEMENTS belongs to the next reader
    EXPECT_EQ(lispa0::words(1), "NEXT");
  }
}

TEST_F(TlbstSetInput, ASecondBlockContinuesTheSet) {
  open("NNODE = 6, SMALL\n1 1 10 20 30 0 0 0\nEND_ELEMENTS\n2 1 10 30 40 20 0 0 45\nEND_ELEMENTS\n");
  ASSERT_FALSE(read("SHEET", 0).stopped);
  ele24_set* s = find_set("SHEET");
  s->lside = true;
  ASSERT_FALSE(read("SHEET", 0).stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_FALSE(s->lside);
  EXPECT_FALSE(s->logst);
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(2).p->lnods, (fvec<int, 6>{{1, 3, 4, 2, 0, 0}}));
  EXPECT_EQ(s->pelems(2).p->angle, 45.0);
}

TEST_F(TlbstSetInput, SectionsAndMaterialsOtherThanShell2OnType4AreRefused) {
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"NREQS = 0\n1 9 10 20 30\nEND_ELEMENTS\n", "ELBSTL: Invalid Section Number used"},
      {"NREQS = 0\n1 2 10 20 30\nEND_ELEMENTS\n", "ELBSTL: Invalid sect. type for LBST"},
      {"NREQS = 0\n1 3 10 20 30\nEND_ELEMENTS\n", "ELTBSTL: Only Material 4 can be used"},
      {"NREQS = 0\n1 4 10 20 30\nEND_ELEMENTS\n", "ELTBSTL: Only Material 4 can be used"},
      {"NREQS = 0\n1 5 10 20 30\nEND_ELEMENTS\n",
       "ELTBSTL: SECTION 5: HARDENING LAW 5 OF MATERIAL 3 IS NOT AVAILABLE FOR TLBST"},
      {"NREQS = 0\n1 6 10 20 30\nEND_ELEMENTS\n", "STRE14: yield function BBC03 of material 4 is not integrated in plane stress"},
      {"NREQS = 0\n1 1 10 20 30\n5 1 10 99 30\nEND_ELEMENTS\n",
       "ELMD24: ELEMENT 5 NAMES NODE 99, WHICH DOES NOT EXIST"},
      {"NNODE = 4\n1 1 10 20 30 40\nEND_ELEMENTS\n", "INPD24: NNODE MUST BE 3 OR 6"},
      {"NREQS = 1\n1 1 10 20 30\nEND_ELEMENTS\nGAUSS_POINTS\n6\n", "INPD24: REQUESTED ELEMENT 6 IS NOT IN SET SHEET"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cards);
    open(r.cards);
    const tk::stop_info s = read();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, r.message);
    EXPECT_NE(deck->run_log().find("AN ERROR HAS BEEN DETECTED:\n\n " + r.message + "\n"), std::string::npos);
    EXPECT_EQ(head, nullptr);
  }
}

TEST_F(TlbstSetInput, AnUnknownTaskAndAnImportOverAMissingSetStop) {
  open("");
  const tk::stop_info task = tk::catch_stop([&] { inpd24("OUTPUT", 0, "SHEET", nelms); });
  EXPECT_EQ(task.message, "INPD24: NON-EXISTENT TASK .");

  // Over a set that does not exist: a computation stop (ERROR: in the run
  // log), not an input error with the last card.
  open("");
  gvar_db::overw = true;
  const tk::stop_info over = tk::catch_stop([&] { inpd24("IMPORT", 0, "SHEET", nelms); });
  gvar_db::overw = false;
  EXPECT_TRUE(over.stopped);
  EXPECT_EQ(over.message, " Old set to overwrite does not exist");
  const std::string log = deck->run_log();
  EXPECT_NE(log.find("ERROR:  Old set to overwrite does not exist"), std::string::npos) << log;
  EXPECT_EQ(log.find("LAST CARD READ"), std::string::npos) << log;
  EXPECT_EQ(nelms, 0);
}

TEST_F(TlbstSetInput, ARestartedSetTakesItsOneSetRecord) {
  struct row {
    int nnode;
    bool stops;
  };
  for (const row r : {row{6, false}, row{5, true}}) {
    SCOPED_TRACE(r.nnode);
    open("");
    const std::string path = deck->dir().file("restart.bin");
    ASSERT_EQ(fio::open(50, path, {.f = fio::form::unformatted}), 0);
    fio::record s4, next;
    s4.i4(0).i4(0).i4(23).l4(false).l4(true).l4(true).i4(2).r8(15.0).l4(true).i4(1).i4(r.nnode);
    next.i4(99);
    ASSERT_EQ(fio::write_record(50, s4), 0);
    ASSERT_EQ(fio::write_record(50, next), 0);
    fio::close(50);
    ASSERT_EQ(fio::open(51, path, {.f = fio::form::unformatted, .st = fio::status::old}), 0);
    const tk::stop_info st = tk::catch_stop([&] { inpd24("RESTAR", 0, "PLATE", nelms); });
    ASSERT_EQ(st.stopped, r.stops);
    if (r.stops) {
      EXPECT_EQ(st.message, "INPD24: NODE COUNT 5 OF THE ELEMENT CARDS READ AT RESTART IS NOT 3 OR 6");
      fio::close(51);
      continue;
    }
    // The next record is left for the reader after the set.
    fio::record_in after;
    ASSERT_EQ(fio::read_record(51, after), 0);
    EXPECT_EQ(after.i4(), 99);
    fio::close(51);
    ASSERT_TRUE(head);
    const ele24_set& s = *head;
    EXPECT_EQ(s.sname, "PLATE");
    EXPECT_EQ(s.nelem, 0);
    EXPECT_EQ(s.narch, 23);
    EXPECT_FALSE(s.logst);
    EXPECT_TRUE(s.lside && s.gauss && s.nonrg);
    EXPECT_EQ(s.plstr, 2);
    EXPECT_EQ(s.angdf, 15.0);
    EXPECT_EQ(s.locax, 1);
    EXPECT_EQ(s.nnode, 6);
    EXPECT_EQ(nelms, 0);
  }
}
