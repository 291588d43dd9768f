// Output control: the nine restart records with the echo code, the history
// lists after a renumbering, and the thickness arrays of SOLAG sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/esets_db.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "outputVariables/moutputvariables.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace op = vosk::outp_db;

namespace {

// Entries are numbered from 1. An empty list still gets one entry, the same layout that the output
// lists have after a restore.
ivec list_of(std::initializer_list<int> l) {
  ivec v(std::max<int>(int(l.size()), 1));
  int i = 0;
  for (int x : l) v(++i) = x;
  return v;
}

// The count is passed apart from the array, because an array keeps one entry even when its count
// is 0.
std::vector<int> entries(const ivec& v, int n) {
  std::vector<int> r;
  for (int i = 1; i <= n; ++i) r.push_back(v(i));
  return r;
}

// The bytes are copied out, since the payload of a string need not be aligned for an int.
int first_int(const std::string& payload) {
  int c;
  std::memcpy(&c, payload.data(), 4);
  return c;
}

class OutputControl : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_dimensions(); }
  void TearDown() override { tk::reset_dimensions(); }
  tk::card_deck deck{""};
  // The file names are built from deck, so deck must stay declared before them: members are
  // initialised in the order of their declaration.
  const std::string f1 = deck.dir().file("o.001"), f2 = deck.dir().file("o.002");
};

TEST_F(OutputControl, EchoCodeCarriesThePostProcessingSwitches) {
  struct row {
    int iwrit;
    bool accel, veloc;
    int code;
  };
  // The units digit of the code is iwrit. The tens digit is 0 with both switches off, 1 with
  // veloc_writ alone and 2 with both on, so iwrit 1 with both gives 21.
  for (const row r : {row{1, false, true, 11}, row{1, true, true, 21}, row{0, false, false, 0}, row{1, false, false, 1},
                      row{0, true, true, 20}}) {
    op::reset();
    op::iwrit = r.iwrit;
    op::accel_writ = r.accel;
    op::veloc_writ = r.veloc;
    tk::write_section(f1, [] { op::dump_outp(); });
    EXPECT_EQ(first_int(tk::record_payload(f1, 1)), r.code);
    // Without this reset the comparisons below would pass on the values still in memory, even if
    // the read restored nothing.
    op::reset();
    tk::read_section(f1, [] { op::rest_outp(); });
    EXPECT_EQ(op::iwrit, r.iwrit);
    EXPECT_EQ(op::accel_writ, r.accel);
    EXPECT_EQ(op::veloc_writ, r.veloc);
  }
}

TEST_F(OutputControl, StartStateWritesOneEntryPerEmptyList) {
  tk::write_section(f1, [] { op::dump_outp(); });
  // toutp absent counts as no instant: m = 1, one value (the count 0).
  EXPECT_EQ(tk::record_lengths(f1),
            (std::vector<int>{11 * 4 + 30, 7 * 4, 8 + 1 + 8 + 8, 40 * 8 + 20 * 8 + 8, 8, 4, 104, 4, 30 + 4 + 8 + 4}));
  op::reset();
  tk::read_section(f1, [] { op::rest_outp(); });
  EXPECT_EQ(op::nprqa.size(), 1);
  EXPECT_EQ(op::toutp.size(), 1);
  EXPECT_EQ(op::toutp(1), 0.0);
  EXPECT_EQ(op::skipnames.size(), 1);
  EXPECT_FALSE(op::energ.allocated());
  EXPECT_EQ(op::postype, "T");
  EXPECT_TRUE(op::tfdpost && op::thick3d);
  // Dumping the restored state again and comparing the bytes covers every value in the records,
  // also those not checked one by one.
  tk::write_section(f2, [] { op::dump_outp(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST_F(OutputControl, AFullSectionRoundTripsExactly) {
  ctrl_db::npoin = 9;  // the history nodes are nodes of the model
  op::iwrit = 1;
  op::veloc_writ = true;
  op::iener = 2;
  op::energ = rvec(12);
  for (int i = 1; i <= 12; ++i) op::energ(i) = 0.5 * i;
  op::nreqd = 3;
  op::nprqd = list_of({4, 9, 2});
  op::nreql = 1;
  op::nprql = list_of({7});
  op::nreqt = 2;
  op::nprqt = list_of({1, 5});
  op::ncdis = 53;
  op::cname = "Punch travel";
  op::sumat = 12.75;
  op::postype = "D";
  op::toutd = 0.25;
  // The first entry is the number of instants and the instants follow it: 3, then 1.0, 2.0 and
  // 3.5. The array is therefore one longer than its count.
  op::toutp = rvec(4);
  op::toutp(1) = 3;
  op::toutp(2) = 1.0;
  op::toutp(3) = 2.0;
  op::toutp(4) = 3.5;
  // Most thirds have no exact binary form, so a value cut to fewer digits on the way would fail
  // the exact comparison after the restore.
  for (int i = 1; i <= 40; ++i) op::time(i) = i / 3.0;
  for (int i = 1; i <= 20; ++i) op::timed(i) = -i;
  op::cpui = 4.5;
  op::thick3d = false;
  op::isdumpedmesh = true;
  op::outputold = "job.@2";
  op::stepinvrnfile = 6;
  op::nskip = 2;
  op::skipnames = farray<std::string, 1>(2);
  op::skipnames(1) = "Binder";
  op::skipnames(2) = "Die";
  moutputvariables::activate_outputvariables();
  tk::write_section(f1, [] { op::dump_outp(); });
  // In record 2 the lists of 3 and 2 nodes take their full length and the other five one entry
  // each, 10 integers or 40 bytes. Record 3 grows by the 12 values of energ and the 4 of toutp.
  EXPECT_EQ(tk::record_lengths(f1), (std::vector<int>{11 * 4 + 30, (1 + 1 + 3 + 1 + 1 + 1 + 2) * 4,
                                                      12 * 8 + 8 + 1 + 8 + 4 * 8, 488, 8, 4, 104, 4, 60 + 4 + 8 + 4}));
  // The skip names, then the result output's memory (lastst and the last
  // history value) and the output-variables switch, on.
  EXPECT_EQ(tk::record_payload(f1, 9), "Binder" + std::string(24, ' ') + "Die" + std::string(27, ' ') +
                                           std::string(4, '\0') + std::string(8, '\0') + std::string(4, '\xff'));

  op::reset();
  // The switch belongs to another module and is turned off on its own here, so that finding it on
  // afterwards proves that the read set it.
  moutputvariables::deactivate_outputvariables();
  tk::read_section(f1, [] { op::rest_outp(); });
  EXPECT_TRUE(moutputvariables::isactive_outputvariables());
  EXPECT_EQ(op::iwrit, 1);
  EXPECT_TRUE(op::veloc_writ);
  EXPECT_EQ(entries(op::nprqd, 3), (std::vector<int>{4, 9, 2}));
  EXPECT_EQ(entries(op::nprqt, 2), (std::vector<int>{1, 5}));
  EXPECT_EQ(op::toutp.size(), 4);
  EXPECT_EQ(op::toutp(4), 3.5);
  EXPECT_EQ(op::cname, "Punch travel");
  EXPECT_EQ(op::postype, "D");
  EXPECT_EQ(op::time(40), 40 / 3.0);
  EXPECT_EQ(op::skipnames(2), "Die");
  EXPECT_FALSE(op::thick3d);
  tk::write_section(f2, [] { op::dump_outp(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST_F(OutputControl, RenumberingDropsVanishedNodes) {
  ctrl_db::echo_chnode = false;  // as during every relabelling
  // Old numbering: labels 10, 20, 30, 40; node 20 is gone and 25 is new.
  const ivec oldlb = list_of({10, 20, 30, 40});
  npo_db::label = list_of({10, 25, 30, 40});
  ctrl_db::npoin = 4;
  op::nreqd = 4;
  // The lists hold positions in the label array, not labels: 4, 2, 1, 3 stand for the nodes 40,
  // 20, 10 and 30.
  op::nprqd = list_of({4, 2, 1, 3});
  op::nreqv = 1;
  op::nprqv = list_of({2});
  op::nreqp = 2;
  op::nprqp = list_of({3, 9});  // 9 lies outside the old numbering
  op::updlon_outp(oldlb);
  EXPECT_EQ(op::nreqd, 3);
  // Each position is taken to its old label and then to the new position of that label. Position 2
  // meant node 20 and is dropped; it does not pass to node 25, which now stands there. The others
  // keep their order.
  EXPECT_EQ(entries(op::nprqd, 3), (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(op::nreqv, 0);
  EXPECT_EQ(op::nprqv.size(), 1);
  EXPECT_EQ(op::nreqp, 1);
  EXPECT_EQ(entries(op::nprqp, 1), (std::vector<int>{3}));

  // The emptied list keeps its one-entry layout through a dump and a restore.
  tk::write_section(f1, [] { op::dump_outp(); });
  // This vector counts from 0, so index 1 is record 2, whereas record_payload counts records from
  // 1. The emptied list still adds one integer: 9 integers, 36 bytes.
  EXPECT_EQ(tk::record_lengths(f1)[1], (1 + 1 + 3 + 1 + 1 + 1 + 1) * 4);
  op::reset();
  tk::read_section(f1, [] { op::rest_outp(); });
  EXPECT_EQ(op::nreqv, 0);
  EXPECT_EQ(op::nprqv.size(), 1);
  tk::write_section(f2, [] { op::dump_outp(); });
  EXPECT_TRUE(tk::slurp(f1) == tk::slurp(f2));
}

TEST_F(OutputControl, ThicknessArraysFollowTheSolagSets) {
  ctrl_db::npoin = 5;
  // With a single set nthick and sthick share one array; with more than one, smany is set and each
  // has its own.
  esets_db::nelms(18) = 1;
  op::thick_arrays();
  ASSERT_TRUE(op::thick_writ);
  EXPECT_FALSE(op::smany);
  ASSERT_TRUE(op::nthick && op::sthick);
  (*op::nthick)(3) = 7.0;
  EXPECT_EQ((*op::sthick)(3), 7.0);  // one array seen through both

  esets_db::nelms(18) = 2;
  op::thick_arrays();
  EXPECT_TRUE(op::smany);
  ASSERT_TRUE(op::nthick && op::sthick);
  EXPECT_NE(op::nthick.get(), op::sthick.get());
  EXPECT_EQ(op::sthick->size(), 5);
  // The 7.0 stored before is gone: the second call gives new arrays filled with zeros.
  EXPECT_EQ((*op::nthick)(3), 0.0);

  // Two sets are still present, so it is thick3d alone that makes the call release both arrays.
  op::thick3d = false;
  op::thick_arrays();
  EXPECT_FALSE(op::thick_writ);
  EXPECT_FALSE(op::nthick || op::sthick);

  op::thick3d = true;
  esets_db::nelms(18) = 0;
  op::thick_arrays();
  EXPECT_FALSE(op::thick_writ || op::smany);
  EXPECT_FALSE(op::nthick);
}

TEST_F(OutputControl, CountsThatDoNotFitTheRecordStop) {
  op::nreqd = 2;
  op::nprqd = list_of({1, 2});
  tk::write_section(f1, [] { op::dump_outp(); });
  // Record 1 of the file then announces a million displacement nodes.
  std::string b = tk::slurp(f1);
  const int big = 1000000;
  // The offset skips the 4-byte length marker in front of the record and then four integers, so
  // the fifth integer, nreqd, is overwritten. The record lengths stay as they were, and record 2
  // still holds only 2 + 6 = 8 integers.
  std::memcpy(b.data() + 4 + 4 * 4, &big, 4);
  tk::spit(f1, b);
  // The file is opened here and not through read_section, so that catch_stop encloses rest_outp
  // alone.
  fio::open(51, f1, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
  const tk::stop_info s = tk::catch_stop([] { op::rest_outp(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "REST_OUTP: THE RESTART FILE HOLDS FEWER OUTPUT DATA THAN ITS COUNTS ANNOUNCE");
}

}  // namespace
