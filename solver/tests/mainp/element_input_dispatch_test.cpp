// Element input dispatch: elmdat by type number, the answer of a family that
// is not built, and the element section of a restart file read by rest_el.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "input/runend.h"
#include "mainp/esets_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace es = vosk::esets_db;

namespace {

// What the test doubles of the input routines received.
struct call {
  int itype;
  std::string task;
  int nelem;
  std::string elsnam;
  int own;  // the type's own restart record
};
// Filled by the doubles, which are installed as plain functions and so cannot hold state of their
// own; the fixture empties it before and after each test.
std::vector<call> calls;

// A double of a type's reader: takes its one record of the set and counts the set.
template <int T>
void reader_double(std::string_view task, int nelem, std::string_view elsnam) {
  int own = 0;
  // Only a restart has a record to take; under another task nothing is read and own stays 0.
  // Taking exactly one record matters: if it were left, rest_el would meet it where it expects the
  // next set marker.
  if (task == "RESTAR") {
    fio::record_in r;
    EXPECT_EQ(fio::read_record(51, r), 0);
    own = r.i4();
  }
  // T names the table entry that was called, so a test can tell a call that went to the wrong
  // type.
  calls.push_back({T, std::string(task), nelem, std::string(elsnam), own});
  ++es::nelms(T);
}

// Writes the three records that open a set: the marker, the type and name in fields of 6 and 30
// characters, and the element count. The type's own record must follow, written by the caller. A
// failed ASSERT leaves only this helper, not the test.
void set_header(fio::record& r, int unit, const std::string& type, const std::string& name, int nelem) {
  r.clear();
  r.text("ELSET", 6);
  ASSERT_EQ(fio::write_record(unit, r), 0);
  r.clear();
  r.text(type, 6).text(name, 30);
  ASSERT_EQ(fio::write_record(unit, r), 0);
  r.clear();
  r.i4(nelem);
  ASSERT_EQ(fio::write_record(unit, r), 0);
}

class ElementInput : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { calls.clear(); }
  // For sections expected to stop the run. Tests that read on after rest_el open and close unit 51
  // themselves.
  tk::stop_info rest_el_on(const std::string& path) {
    fio::open(51, path, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
    return tk::catch_stop([] { rest_el(); });
  }
  // Must stay declared before file, whose initializer asks the deck for its directory.
  tk::card_deck deck{""};
  const std::string file = deck.dir().file("job.001");
};

TEST_F(ElementInput, TypeNumbersOutsideTheTableStop) {
  // 0 and 29 lie just outside the types 1 to 28; -3 covers negative numbers.
  for (int itype : {0, 29, -3}) {
    tk::card_deck d("");
    const tk::stop_info s = tk::catch_stop([=] { elmdat("INPUT", 10, "Sheet", itype); });
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.message, "ELMDAT: ELEMENT_TYPE NOT EXISTENT") << itype;
  }
}

TEST_F(ElementInput, ElmdatCallsTheRoutineOfTheType) {
  es::inpd(14) = &reader_double<14>;
  elmdat("INPUT", 120, "Sheet", 14);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].itype, 14);
  EXPECT_EQ(calls[0].task, "INPUT");
  EXPECT_EQ(calls[0].nelem, 120);
  EXPECT_EQ(calls[0].elsnam, "Sheet");
  EXPECT_EQ(es::nelms(14), 1);
}

TEST_F(ElementInput, RestartSetsGoBackToTheirTypes) {
  es::inpd(12) = &reader_double<12>;
  es::inpd(18) = &reader_double<18>;
  tk::write_section(file, [] {
    fio::record r;
    set_header(r, 50, "BST", "Skin", 250);
    r.clear();
    // Own record of the first set; 88 in the second differs, so records handed to the wrong type
    // would show.
    r.i4(77);
    wrec(50, r);
    set_header(r, 50, "SOLAG", "Block of steel", 8);
    r.clear();
    r.i4(88);
    wrec(50, r);
    r.clear();
    r.text("ENDSET", 6);
    wrec(50, r);
    r.clear();
    r.i4(-5);  // the next section
    wrec(50, r);
  });
  fio::open(51, file, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
  rest_el();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].itype, 12);
  EXPECT_EQ(calls[0].task, "RESTAR");
  EXPECT_EQ(calls[0].nelem, 250);
  EXPECT_EQ(calls[0].elsnam, "Skin");
  EXPECT_EQ(calls[0].own, 77);
  EXPECT_EQ(calls[1].itype, 18);
  // The blanks inside the name must survive the trip through the fixed-width field.
  EXPECT_EQ(calls[1].elsnam, "Block of steel");
  EXPECT_EQ(calls[1].own, 88);
  fio::record_in r;
  ASSERT_EQ(fio::read_record(51, r), 0);  // rest_el stopped after "ENDSET"
  EXPECT_EQ(r.i4(), -5);
  fio::close(51);
}

TEST_F(ElementInput, AnEmptyElementSectionIsOnlyEndset) {
  tk::write_section(file, [] {
    fio::record r;
    r.text("ENDSET", 6);
    wrec(50, r);
  });
  fio::open(51, file, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
  rest_el();
  EXPECT_TRUE(calls.empty());
  fio::close(51);
}

TEST_F(ElementInput, AnUnknownTypeStopsTheRestart) {
  tk::write_section(file, [] {
    fio::record r;
    // The header alone is enough, since the run stops on the type before any reader is called.
    set_header(r, 50, "SHELL4", "Skin", 3);
  });
  const tk::stop_info s = rest_el_on(file);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "REST_EL: NON-VALID ELEMNT TYPE READ AT RESTART");
  const std::vector<std::string> listing = deck.listing();
  ASSERT_FALSE(listing.empty());
  EXPECT_EQ(listing[0], "  Unrecognizable element type SHELL4");
}

TEST_F(ElementInput, ASectionOutOfStepStops) {
  tk::write_section(file, [] {
    fio::record r;
    // Two integers stand where the marker text belongs.
    r.i4(3).i4(4);
    wrec(50, r);
  });
  tk::stop_info s = rest_el_on(file);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "REST_EL: ELEMENT SET MARKER EXPECTED AT RESTART");
}

TEST_F(ElementInput, ASectionWithoutEndsetStops) {
  // Type 12 needs a double that takes its record, so that reading gets as far as the missing
  // marker.
  es::inpd(12) = &reader_double<12>;
  tk::write_section(file, [] {
    fio::record r;
    set_header(r, 50, "BST", "Skin", 250);
    r.clear();
    r.i4(77);
    wrec(50, r);
  });
  const tk::stop_info s = rest_el_on(file);
  EXPECT_TRUE(s.stopped);
  // A result of 0 from rfind at position 0 means the message starts with this text; what follows
  // it is left open.
  EXPECT_EQ(s.message.rfind("REST_EL: ERROR WHILE READING THE RESTART FILE", 0), 0u) << s.message;
}

}  // namespace
