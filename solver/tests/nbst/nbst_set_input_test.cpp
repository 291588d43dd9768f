// Input of NBST sets: the control card with its defaults, options and echo,
// a set continued by a second block, the set records of a restart and an
// export file, and the stops of the input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "lbst/lbst_patch_fixture.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/materials.h"

using namespace vosk;
using namespace vosk::ele13_db;
namespace tk = vosk::testkit;

namespace {

// Nodes 10, 20, 30, 40 (internal 1 to 4); section 1 SHELL2 (5 layers) on an
// elastic material.
class NbstSetInput : public ::testing::Test {
 protected:
  void open(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    ctrl_db::npoin = 4;
    npo_db::label = ivec(4);
    npo_db::coord = rmat(3, 4);  // nodes in space
    for (int n = 1; n <= 4; ++n) npo_db::label(n) = 10 * n;
    tk::lbst_section(tk::add_elastic1(1, 210000, 0.3), 12, 5, 0.1, 1);
    nelms = 0;
  }
  tk::stop_info run(const std::string& task, const std::string& name = "SHEET", int iwrit = 0) {
    return tk::catch_stop([&] { inpd13(task, iwrit, name, nelms); });
  }
  ele13_set* find(const std::string& name) {
    ele13_set *anter = nullptr, *posic = nullptr;
    return srch_ele13(head, anter, posic, name) ? posic : nullptr;
  }
  void TearDown() override { gvar_db::overw = false; }
  std::unique_ptr<tk::card_deck> deck;
  int nelms = 0;
};

}  // namespace

TEST_F(NbstSetInput, ACardWithoutOptionsGivesTheDefaultsAndTheEcho) {
  open("DEFAULTS\n7 1 10 20 30\n8 1 10 30 40\nENDELE\nNEXT\n");
  ASSERT_FALSE(run("INPUT").stopped);
  EXPECT_EQ(nelms, 1);
  const ele13_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_EQ(s->nreqs, 0);
  EXPECT_EQ(s->narch, 0);
  EXPECT_EQ(s->angdf, 0.0);
  EXPECT_EQ(s->locax, 3);
  EXPECT_TRUE(s->logst);
  EXPECT_EQ(s->shear, 0);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_FALSE(s->lside || s->gauss || s->origl);
  EXPECT_FALSE(s->ngrqs.allocated());
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(1).p, s->head.get());
  EXPECT_EQ(s->pelems(2).p->numel, 8);
  EXPECT_EQ(s->pelems(2).p, s->tail);

  // The echo is written although iwrit is 0; the element cards are not.
  const std::vector<std::string> l = deck->listing();
  const std::vector<std::string> block = {"",
                                          "     CONTROL PARAMETERS FOR SHELL ELEMENT",
                                          "",
                                          "     REQUIRED STRESS (NREQS) =         0",
                                          "",
                                          "     USE G-L strains (SMALL) =         F",
                                          "",
                                          "     Include Shear st(SHEAR) =         0"};
  const int at = tk::line_at(l, block[1]);
  ASSERT_GE(at, 1);
  ASSERT_LE(std::size_t(at) - 1 + block.size(), l.size());
  for (std::size_t k = 0; k < block.size(); ++k) EXPECT_EQ(l[std::size_t(at) - 1 + k], block[k]) << k;
  EXPECT_FALSE(tk::has_line(l, "     Error in the definition of local system"));
  EXPECT_FALSE(tk::has_line(l, "      ELEMENT     MAT       NODE NUMBERS           angle"));
  c_input::listen("TEST");  // the card after ENDELE belongs to the next reader
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(NbstSetInput, OptionsOfTheControlCard) {
  struct row {
    std::string card;
    int locax, shear;
    bool logst;
    double angdf;
    std::vector<std::string> lines;  // expected on the listing
  };
  const std::string warning = "     Error in the definition of local system";
  const row rows[] = {
      {"LOCAL = 1", 1, 0, true, 0.0, {}},
      {"LOCAL = 2.7", 2, 0, true, 0.0, {}},
      {"LOCAL = 4", 3, 0, true, 0.0, {warning, "     Invalid axis:   4 Default value used (3)"}},
      {"LOCAL = 0", 3, 0, true, 0.0, {warning, "     Invalid axis:   0 Default value used (3)"}},
      {"GSHEAR", 3, 1, true, 0.0, {"     Include Shear st(SHEAR) =         1"}},
      {"NSHEAR", 3, -1, true, 0.0, {"     Include Shear st(SHEAR) =        -1"}},
      {"GSHEAR, NSHEAR", 3, -1, true, 0.0, {}},
      {"SMALL, ANGLE = 30", 3, 0, false, 30.0, {"     USE G-L strains (SMALL) =         T"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.card);
    open(r.card + "\n1 1 10 20 30\nENDELE\n");
    ASSERT_FALSE(run("INPUT").stopped);
    const ele13_set* s = find("SHEET");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->locax, r.locax);
    EXPECT_EQ(s->shear, r.shear);
    EXPECT_EQ(s->logst, r.logst);
    EXPECT_EQ(s->angdf, r.angdf);
    const std::vector<std::string> l = deck->listing();
    const int w = tk::line_at(l, warning);
    EXPECT_EQ(w >= 0, r.lines.size() == 2 && r.lines[0] == warning);
    if (w >= 1) {
      EXPECT_EQ(l[std::size_t(w) - 1], "");
    }
    for (const std::string& line : r.lines) EXPECT_TRUE(tk::has_line(l, line)) << line;
  }

  // Requests: NREQS elements read after the element cards.
  open("NREQS = 2\n1 1 10 20 30\n2 1 10 30 40\nENDELE\nGAUSS_POINTS\n2 1\nNEXT\n");
  ASSERT_FALSE(run("INPUT").stopped);
  const ele13_set* s = find("SHEET");
  EXPECT_EQ(s->nreqs, 2);
  ASSERT_EQ(s->ngrqs.size(), 2);
  EXPECT_EQ(s->ngrqs(1), 2);
  EXPECT_EQ(s->ngrqs(2), 1);
  EXPECT_TRUE(tk::has_line(deck->listing(), "     REQUIRED STRESS (NREQS) =         2"));
  // a request names an element of the set
  open("NREQS = 1\n1 1 10 20 30\nENDELE\nGAUSS_POINTS\n3\nNEXT\n");
  EXPECT_EQ(run("INPUT", "OTHER").message, "INPD13: REQUESTED ELEMENT 3 IS NOT IN SET OTHER");
}

TEST_F(NbstSetInput, ASecondBlockOfTheSameNameContinuesTheSet) {
  open(
      "NREQS = 1, NSHEAR, SMALL, LOCAL = 1\n1 1 10 20 30\nENDELE\nGAUSS_POINTS\n1\n"
      "2 1 10 30 40\nENDELE\nNREQS = 0\n3 1 20 30 40\nENDELE\nNEXT\n");
  ASSERT_FALSE(run("INPUT").stopped);
  ele13_set* s = find("SHEET");
  ASSERT_NE(s, nullptr);
  s->lside = true;
  s->plstr = 1;
  s->narch = 33;
  // No control card and no requests: the next card is an element card.
  ASSERT_FALSE(run("INPUT", "SHEET   ").stopped);
  EXPECT_EQ(nelms, 1);
  EXPECT_EQ(head.get(), tail);
  EXPECT_EQ(s->nelem, 2);
  EXPECT_FALSE(s->lside);
  EXPECT_EQ(s->plstr, 0);
  EXPECT_EQ(s->narch, 33);
  EXPECT_EQ(s->nreqs, 1);
  EXPECT_EQ(s->shear, -1);
  EXPECT_FALSE(s->logst);
  EXPECT_EQ(s->locax, 1);
  ASSERT_EQ(s->pelems.size(), 2);
  EXPECT_EQ(s->pelems(2).p->numel, 2);
  EXPECT_EQ(s->pelems(2).p, s->tail);

  // Another name makes a second set.
  ASSERT_FALSE(run("INPUT", "OTHER").stopped);
  EXPECT_EQ(nelms, 2);
  ASSERT_EQ(tail, find("OTHER"));
  EXPECT_EQ(tail->nelem, 1);
  EXPECT_EQ(s->nelem, 2);
  c_input::listen("TEST");
  EXPECT_EQ(lispa0::words(1), "NEXT");
}

TEST_F(NbstSetInput, RestartAndImportTakeTheSetRecordBeforeTheElementReaders) {
  fio::record set, shorter, exported;
  set.i4(2).i4(1).i4(23).i4(1).l4(true).l4(true).l4(false).i4(1).r8(15.0).i4(-1).i4(2);
  shorter.i4(2).i4(1).i4(23).i4(1).l4(true).l4(true).l4(false).i4(1).r8(15.0).i4(-1);
  exported.i4(2).r8(10.0).l4(false).i4(1);
  struct row {
    std::string task;
    bool overw, existing;  // OVERWR; a set SHEET read before
    const fio::record* file;
    std::string message;
  };
  const row rows[] = {
      // The 48-byte set record is read; then the reader of the set's other
      // records finds the file at its end.
      {"RESTAR", false, false, &set, "REST13: ERROR WHILE READING THE RESTART FILE: the file ends before the record"},
      {"RESTAR", false, false, &shorter,
       "INPD13: THE RESTART FILE IS DAMAGED: A RECORD OF ANOTHER LENGTH IN THE SET RECORD OF THE NBST SET"},
      // A new set takes the set record of the export file, whose element
      // count the rest of the file cannot hold; a set written over skips it
      // and the element reader finds the file at its end.
      {"IMPORT", false, false, &exported, "INPD13: THE IMPORT FILE"},
      {"IMPORT", true, true, &exported, "IMPO13: ERROR WHILE READING THE EXPORT FILE: END"},
      {"IMPORT", true, false, &exported, " Old set to overwrite does not exist"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    open("NREQS = 0\n1 1 10 20 30\nENDELE\n");
    if (r.existing) {
      ASSERT_FALSE(run("INPUT").stopped);
    }
    const int before = nelms;
    const std::string path = deck->dir().file("set.bin");
    ASSERT_EQ(fio::open(60, path, {.f = fio::form::unformatted, .st = fio::status::replace}), 0);
    ASSERT_EQ(fio::write_record(60, *r.file), 0);
    fio::close(60);
    const int unit = r.task == "RESTAR" ? 51 : 71;
    ASSERT_EQ(fio::open(unit, path, {.f = fio::form::unformatted, .st = fio::status::old, .act = fio::action::read}),
              0);
    gvar_db::fimpo = 71;
    gvar_db::overw = r.overw;
    const tk::stop_info st = run(r.task);
    EXPECT_EQ(st.message.substr(0, r.message.size()), r.message);
    EXPECT_NE(deck->run_log().find(r.message), std::string::npos);
    // The set record was taken, except when there is no set to write over.
    EXPECT_EQ(fio::next_record_length(unit) == -1, r.existing || !r.overw);
    // No set joined the list, and the count stays.
    EXPECT_EQ(nelms, before);
    EXPECT_EQ(head != nullptr, r.existing);
    if (r.existing) {
      EXPECT_EQ(head->nelem, 1);
    }
    fio::close(unit);
  }
}

TEST_F(NbstSetInput, AnUnknownTaskStops) {
  open("");
  const tk::stop_info st = run("OUTPUT");
  EXPECT_EQ(st.message, "INPD13: NON-EXISTENT TASK .");
  EXPECT_NE(deck->run_log().find(" INPD13: NON-EXISTENT TASK .\n"), std::string::npos);
}
