// The control section of a restart dump: the ten records written byte for
// byte in the layout of the section, read back into every value they carry,
// and the stops on a restart file of another version or a damaged one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "input/fio.h"
#include "input/name_db.h"
#include "mainp/ctrl_db.h"
#include "mainp/ebal_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// An unformatted sequential file assembled by hand: each record is its
// 4-byte little-endian length, the payload and the length again.
class record_file {
 public:
  record_file& i4(std::int32_t v) { return put(&v, 4); }
  record_file& l4(std::int32_t v) { return i4(v); }
  record_file& r8(double v) { return put(&v, 8); }
  record_file& text(const std::string& s) { return put(s.data(), s.size()); }
  // Ends the record and returns its payload length.
  std::size_t end() {
    std::int32_t n = std::int32_t(rec_.size());
    std::string f(4, '\0');
    std::memcpy(f.data(), &n, 4);
    bytes_ += f + rec_ + f;
    rec_.clear();
    return std::size_t(n);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  record_file& put(const void* p, std::size_t n) {
    rec_.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string rec_, bytes_;
};

const double third = 1.0 / 3.0;

// The values of the test, set in ctrl_db.
void set_values() {
  using namespace ctrl_db;
  ndime = 3, ndofn = 6, neulr = 9, ntype = 2, nload = 4, npoin = 12345, npoio = 12000;
  neq = 30000, memo = 26009600;
  ptype = "CUTMUL", ptold = "CUT", subty = "ONLYCU", text = "Deep drawing : cup";
  istep = 987654, nstra = 7, ncdlt = 100;
  dtuser = 1e-6, dtscal = 0.8, begtm = 0.1, endtm = 1.5, dtime = 2.5e-7, dtold = third, ttime = 0.3125,
  vefac = -0.0, mscal = 4.0;
  elapsed = 3600, elapstg = 120;
  for (int k = 1; k <= 5; ++k) nconp(k) = k == 4 ? 2 : k == 5 ? 3 : 0;
  numct = 2, ndimc = 3;
  ctype(1) = 4, ctype(2) = 5, ctype(3) = ctype(4) = ctype(5) = 0;
  for (int k = 1; k <= 5; ++k) cactive(k) = k >= 4;
  bottom = true, top = false;
  ifixd = 2, ifunc = 0, nacce = 500, dtrec = 0.001, tbega = 0.05;
  xbase(1) = -9.81, xbase(2) = 0.5, xbase(3) = 1e-300;
  neqt = 100, itemp = true, therm = true, ndoft = 1;
  tdtuse = 0.0, tdtsca = 0.75, tmscal = 1.0, tref = 293.0, tscal = 1.0, stgtm = 0.3, oldtm = 0.2, rleng = 2.5;
  aemsc = true, flag_autopnlt = false, autocff = true, thick_sheet = false, isactiveautorefinement = true,
  isrequiredrefinement = false;
  jstep = 4321;
  istepstrategy = 777;
  tdtime = 1.25e-7;
  rleng_derived = true;
  dtfirst = 2.5e-7;
  dtminf = 1.0e-4;
}

// The same values in the layout of the section; cactive(5) is written as
// the logical 1 given in `fifth` (a reader tests the lowest bit).
std::string expected_file(std::vector<std::size_t>& lengths, std::int32_t fifth = -1, bool store = true) {
  record_file f;
  f.text("20220110");
  lengths.push_back(f.end());
  f.i4(3).i4(6).i4(9).i4(2).i4(4).i4(12345).i4(12000);
  lengths.push_back(f.end());
  f.i4(30000).i4(26009600);
  lengths.push_back(f.end());
  f.text("CUTMUL").text("CUT   ").text("ONLYCU").text("Deep drawing : cup" + std::string(99 - 18, ' '));
  lengths.push_back(f.end());
  f.i4(987654).i4(7).i4(100);
  lengths.push_back(f.end());
  f.r8(1e-6).r8(0.8).r8(0.1).r8(1.5).r8(2.5e-7).r8(third).r8(0.3125).r8(-0.0).r8(4.0);
  lengths.push_back(f.end());
  f.i4(3600).i4(120);
  lengths.push_back(f.end());
  f.i4(0).i4(0).i4(0).i4(2).i4(3).i4(2).i4(3).i4(4).i4(5).i4(0).i4(0).i4(0);
  f.l4(0).l4(0).l4(0).l4(-1).l4(fifth).l4(-1).l4(0);
  lengths.push_back(f.end());
  f.i4(2).i4(0).i4(500).r8(0.001).r8(0.05).r8(1.0).r8(-9.81).r8(0.5).r8(1e-300);
  lengths.push_back(f.end());
  f.i4(100).i4(0).l4(-1).l4(-1).i4(1);
  f.r8(0.0).r8(0.75).r8(1.0).r8(293.0).r8(1.0).r8(0.3).r8(0.2).r8(2.5);
  f.l4(-1).l4(0).l4(-1).l4(0).l4(-1).l4(0);
  f.i4(4321);  // jstep
  f.i4(777);   // istepstrategy
  f.r8(1.25e-7);  // tdtime
  f.l4(-1);       // rleng_derived
  f.r8(2.5e-7);   // dtfirst
  f.r8(1.0e-4);   // dtminf
  f.r8(0.0);      // ebtol
  for (int i = 0; i < 12; ++i) f.r8(0.0);  // the energy balance's sums
  // the store of its start (estore, erelease, wrun, run_strategy,
  // store_lost), absent from the dumps written before it
  if (store) f.r8(0.0).r8(0.0).r8(0.0).i4(0).l4(0);
  lengths.push_back(f.end());
  return f.bytes();
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ControlSection : public ::testing::Test {
 protected:
  void SetUp() override {
    tk::reset_all();
    name_db::input_path = dir.path().string();
    name_db::output = "job";
    name_db::gen_data_file = false;
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(62, dir.file("job.rpt"), {fio::form::formatted, fio::status::replace}), 0);
    ASSERT_EQ(fio::open(3, dir.file("job.rsn"), {fio::form::formatted, fio::status::replace}), 0);
  }
  void TearDown() override { tk::reset_all(); }

  std::string dump() {
    EXPECT_EQ(fio::open(50, dir.file("job.001"), {fio::form::unformatted, fio::status::replace}), 0);
    ctrl_db::dump_ctrl();
    fio::close(50);
    return tk::slurp(dir.file("job.001"));
  }
  void open_restart(const std::string& bytes) {
    tk::spit(dir.file("old.001"), bytes);
    ASSERT_EQ(fio::open(51, dir.file("old.001"),
                        {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read}),
              0);
  }
  std::string log() {
    fio::flush(55);
    return tk::slurp(dir.file("job.rep"));
  }

  tk::tmpdir dir;
};

TEST_F(ControlSection, DumpWritesTheTenRecordsOfTheLayout) {
  set_values();
  std::vector<std::size_t> lengths;
  const std::string expected = expected_file(lengths);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{8, 28, 8, 117, 12, 72, 8, 76, 60, 280}));
  EXPECT_EQ(dump(), expected);
}

// The energy balance's store: a dump that holds it gives it back (nothing
// stored, known); one written before it reads all the same, the store then
// unknown, so that the restarted run tests no release against it.
TEST_F(ControlSection, TheEnergyStoreReadsBackOrIsUnknownInAnOlderDump) {
  for (const bool store : {true, false}) {
    SCOPED_TRACE(store);
    tk::reset_all();
    std::vector<std::size_t> lengths;
    open_restart(expected_file(lengths, -1, store));
    EXPECT_EQ(lengths.back(), store ? 280u : 248u);
    ebal_db::estore = -1.0;
    ctrl_db::rest_ctrl();
    fio::close(51);
    if (store) {
      EXPECT_EQ(ebal_db::estore, 0.0);
    } else {
      EXPECT_TRUE(std::isinf(ebal_db::estore));
    }
  }
}

TEST_F(ControlSection, ReadingGivesBackEveryValueBitForBit) {
  std::vector<std::size_t> lengths;
  open_restart(expected_file(lengths, 1));  // cactive(5) written as 1 counts as true
  ctrl_db::eigen = true;  // values outside the section keep what they had
  ctrl_db::istepstrategy = 44;
  ctrl_db::initmp = 20.0;
  ctrl_db::rest_ctrl();

  using namespace ctrl_db;
  EXPECT_EQ((std::vector<int>{ndime, ndofn, neulr, ntype, nload, npoin, npoio, neq, memo}),
            (std::vector<int>{3, 6, 9, 2, 4, 12345, 12000, 30000, 26009600}));
  EXPECT_EQ(ptype, "CUTMUL");
  EXPECT_EQ(ptold, "CUT");
  EXPECT_EQ(subty, "ONLYCU");
  EXPECT_EQ(text, "Deep drawing : cup");
  EXPECT_EQ((std::vector<int>{istep, nstra, ncdlt, elapsed, elapstg}), (std::vector<int>{987654, 7, 100, 3600, 120}));
  const std::vector<std::pair<double, double>> reals = {
      {dtuser, 1e-6}, {dtscal, 0.8},    {begtm, 0.1},    {endtm, 1.5},     {dtime, 2.5e-7},  {dtold, third},
      {ttime, 0.3125}, {vefac, -0.0},  {mscal, 4.0},    {dtrec, 0.001},   {tbega, 0.05},    {a0, 1.0},
      {xbase(1), -9.81}, {xbase(2), 0.5}, {xbase(3), 1e-300}, {tdtuse, 0.0}, {tdtsca, 0.75}, {tmscal, 1.0},
      {tref, 293.0},  {tscal, 1.0},    {stgtm, 0.3},    {oldtm, 0.2},     {rleng, 2.5}};
  for (std::size_t i = 0; i < reals.size(); ++i)
    EXPECT_TRUE(same_bits(reals[i].first, reals[i].second)) << "real " << i << ": " << reals[i].first;
  EXPECT_EQ((std::vector<int>{nconp(1), nconp(2), nconp(3), nconp(4), nconp(5), numct, ndimc}),
            (std::vector<int>{0, 0, 0, 2, 3, 2, 3}));
  EXPECT_EQ((std::vector<int>{ctype(1), ctype(2), ctype(3), ctype(4), ctype(5)}), (std::vector<int>{4, 5, 0, 0, 0}));
  EXPECT_EQ((std::vector<bool>{cactive(1), cactive(2), cactive(3), cactive(4), cactive(5), bottom, top}),
            (std::vector<bool>{false, false, false, true, true, true, false}));
  EXPECT_EQ((std::vector<int>{ifixd, ifunc, nacce, neqt, neqto, ndoft, jstep}),
            (std::vector<int>{2, 0, 500, 100, 0, 1, 4321}));
  EXPECT_EQ((std::vector<bool>{itemp, therm, aemsc, flag_autopnlt, autocff, thick_sheet, isactiveautorefinement,
                               isrequiredrefinement}),
            (std::vector<bool>{true, true, true, false, true, false, true, false}));
  EXPECT_TRUE(eigen);
  EXPECT_EQ(istepstrategy, 777);  // carried at the end of the last record
  EXPECT_TRUE(same_bits(tdtime, 1.25e-7));
  EXPECT_TRUE(rleng_derived);
  EXPECT_TRUE(same_bits(dtfirst, 2.5e-7));
  EXPECT_TRUE(same_bits(dtminf, 1.0e-4));
  EXPECT_EQ(initmp, 20.0);
}

TEST_F(ControlSection, StartValuesDumpTheStampNeqtoZeroAndA0One) {
  // The values a run starts with: strategy 1 of type EXPLCT, a0 = 1, aemsc on.
  const std::string b = dump();
  ASSERT_EQ(b.size(), std::size_t(8 * 10 + 8 + 28 + 8 + 117 + 12 + 72 + 8 + 76 + 60 + 280));
  EXPECT_EQ(b.substr(4, 8), "20220110");
  EXPECT_EQ(b.substr(16 + 36 + 16 + 4, 18), "EXPLCT            ");
  std::int32_t nstra = 0;
  std::memcpy(&nstra, b.data() + 16 + 36 + 16 + 125 + 4 + 4, 4);
  EXPECT_EQ(nstra, 1);
  // Record 9 starts after records 1 to 8; a0 follows three integers and two reals.
  const std::size_t r9 = 16 + 36 + 16 + 125 + 20 + 80 + 16 + 84 + 4;
  double a0 = 0;
  std::memcpy(&a0, b.data() + r9 + 12 + 16, 8);
  EXPECT_EQ(a0, 1.0);
  // Record 10: neqto is its second integer; aemsc the first of its last six logicals.
  const std::size_t r10 = r9 + 60 + 4 + 4;
  std::int32_t neqto = 7, aemsc = 0;
  std::memcpy(&neqto, b.data() + r10 + 4, 4);
  std::memcpy(&aemsc, b.data() + r10 + 20 + 64, 4);
  EXPECT_EQ(neqto, 0);
  EXPECT_EQ(aemsc, -1);
}

TEST_F(ControlSection, AForeignStampStopsBeforeAnyValueChanges) {
  set_values();
  std::string b = dump();
  b.replace(4, 8, "20210101");
  ctrl_db::reset();
  ctrl_db::ndime = 2;
  ctrl_db::text = "Cup drawing";
  open_restart(b);
  auto s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
  ASSERT_TRUE(s.stopped);
  const std::string lines =
      "\n"
      "          *** ERROR: THE RESTART FILE DO NOT MATCH THE SOLVER VERSION. PROGRAM STOPPED. ***\n"
      "          *** PLEASE RE-LAUNCH THE SIMULATION FROM THE FIRST OPERATION. ***\n"
      "\n";
  EXPECT_EQ(s.screen, lines);
  EXPECT_EQ(log(), lines);
  fio::flush(62);
  EXPECT_EQ(tk::slurp(dir.file("job.rpt")),
            "\n     ABNORMAL END OF EXECUTION in STAGE: Cup drawing\n\n          *** ABNORMAL END OF SIMULATION ***\n");
  EXPECT_EQ(ctrl_db::ndime, 2);
  EXPECT_EQ(ctrl_db::nstra, 1);
}

TEST_F(ControlSection, AFirstRecordThatCannotBeReadStopsWithTheReadError) {
  const std::string damaged = std::string("\x64\0\0\0", 4) + "20220110";  // length 100, file too short
  for (const std::string& bytes : {damaged, std::string()}) {
    open_restart(bytes);
    auto s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
    ASSERT_TRUE(s.stopped);
    EXPECT_EQ(s.screen, "\n          *** ERROR WHILE READING THE RESTART FILE. PROGRAM STOPPED. ***\n\n");
    fio::close(51);
  }
  fio::flush(62);
  EXPECT_NE(tk::slurp(dir.file("job.rpt")).find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos);
}

TEST_F(ControlSection, ATruncatedSectionStopsTheRun) {
  set_values();
  std::string b = dump();
  // Records 1 to 5 only: record 6 is missing.
  open_restart(b.substr(0, 16 + 36 + 16 + 125 + 20));
  auto s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
  ASSERT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("RECORD 6"), std::string::npos) << s.message;
  // A record shorter than its items stops too (the first stop closed the run log).
  fio::close(51);
  ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
  std::string shortened = b.substr(0, 16 + 36);
  record_file f;
  f.i4(1);  // record 3 with one integer instead of two
  f.end();
  open_restart(shortened + f.bytes());
  s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(s.message.find("FEWER ITEMS"), std::string::npos) << s.message;
}

TEST_F(ControlSection, AValueThatSizesOrBoundsTheModelAndIsOutOfRangeStops) {
  // Byte offsets in the file of the values (each record has 4 bytes of
  // length before its payload), a damaged value, and the name in the stop.
  set_values();
  const std::string good = dump();
  const std::size_t r2 = 16 + 4, r3 = r2 + 36, r5 = r3 + 16 + 125, r6 = r5 + 20, r8 = r6 + 80 + 16,
                    r9 = r8 + 84, r10 = r9 + 68;
  struct row {
    std::size_t at;
    std::int32_t value;
    std::string item;
  };
  const row rows[] = {
      {r2, 4, "NDIME 4 IN RECORD 2"},          {r2 + 4, 0, "NDOFN 0 IN RECORD 2"},
      {r2 + 20, -1, "NPOIN -1 IN RECORD 2"},   {r3, 6 * 12345 + 1, "NEQ 74071 IN RECORD 3"},
      {r5, 2147483647, "ISTEP 2147483647"},    {r5 + 4, 0, "NSTRA 0 IN RECORD 5"},
      {r5 + 8, -1, "NCDLT -1 IN RECORD 5"},    {r8 + 20, 6, "NUMCT 6 IN RECORD 8"},
      {r8 + 28, 7, "CTYPE 7 IN RECORD 8"},     {r9, 4, "IFIXD 4 IN RECORD 9"},
      {r9 + 8, 0, "NACCE 0 IN RECORD 9"},      {r10 + 16, -1, "NDOFT -1 IN RECORD 10"},
      {r10 + 108, -1, "JSTEP -1 IN RECORD 10"}, {r10 + 112, 987655, "ISTEPSTRATEGY 987655 IN RECORD 10"},
  };
  for (const row& r : rows) {
    std::string b = good;
    std::memcpy(b.data() + r.at, &r.value, 4);
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    open_restart(b);
    const auto s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
    fio::close(51);
    ASSERT_TRUE(s.stopped) << r.item;
    EXPECT_EQ(s.message.rfind("REST_CTRL: THE RESTART FILE IS DAMAGED: " + r.item, 0), 0u) << s.message;
  }
  // An increment that could not have come from the user's (here 1e-6).
  for (const double dtime : {0.0, -1.0, 3e-6, std::numeric_limits<double>::quiet_NaN()}) {
    std::string b = good;
    std::memcpy(b.data() + r6 + 32, &dtime, 8);
    ASSERT_EQ(fio::open(55, dir.file("job.rep"), {fio::form::formatted, fio::status::replace}), 0);
    open_restart(b);
    const auto s = tk::catch_stop([] { ctrl_db::rest_ctrl(); });
    fio::close(51);
    ASSERT_TRUE(s.stopped) << dtime;
    EXPECT_EQ(s.message, "REST_CTRL: THE RESTART FILE IS DAMAGED: THE TIME INCREMENT OR THE TIMES ARE NOT USABLE IN "
                         "RECORD 6 OF THE CONTROL SECTION");
  }
}

}  // namespace
