// The table section of the restart file: the layout of a model without
// constraints, a round trip of every table, the sliding-node record only
// when there are sliding nodes, and counts that the file does not bear out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "restart_section.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

std::vector<int> ints_of(const std::string& payload) {
  std::vector<int> v(payload.size() / 4);
  std::memcpy(v.data(), payload.data(), v.size() * 4);
  return v;
}

// Tables as a numbering leaves them: two dependent nodes, one hanging node,
// three slave dofs with 4 entries, two velocity sets over three rows, in a
// model of 9 equations.
void fill_tables() {
  using namespace kinc_db;
  ctrl_db::neq = 9;
  naris = 1;
  ndepd = 2;
  ndumn = 1;
  nrigb = 1;
  nrign = 1;
  nescv = 1;
  nsdof = 3;
  nvelr = 2;
  nvfix = 3;
  lcvel.allocate(3);
  lcvel(1) = 2;
  lcvel(2) = 1;
  nndpd.allocate(3, 3);
  for (int i = 1; i <= 9; ++i) nndpd.flat(i - 1) = 10 + i;
  npsdf.allocate(4);
  npsdf(1) = 1, npsdf(2) = 3, npsdf(3) = 3, npsdf(4) = 5;
  nesdf.allocate(5);
  ftsdf.allocate(5);
  const int codes[5] = {7, -10000002, 9, -4, 0};
  for (int j = 1; j <= 5; ++j) {
    nesdf(j) = codes[j - 1];
    ftsdf(j) = 0.25 * j;
  }
  distd.allocate(3, 2);
  for (int i = 1; i <= 6; ++i) distd.flat(i - 1) = -1.5 * i;
  velor.allocate(4, 3);
  for (int i = 1; i <= 12; ++i) velor.flat(i - 1) = 0.1 * i;
  sldnd.allocate(3, 2);
  sldvl.allocate(2, 2);
  for (int i = 1; i <= 6; ++i) sldnd.flat(i - 1) = 100 + i;
  for (int i = 1; i <= 4; ++i) sldvl.flat(i - 1) = 3.5 * i;
}

}  // namespace

TEST(KinematicTables, ModelWithoutConstraints) {
  tk::card_deck deck("");
  // What a numbering leaves without any constraint, two fixed rows.
  kinc_db::nvfix = 2;
  kinc_db::npsdf.allocate(1);
  kinc_db::npsdf(1) = 1;
  kinc_db::nesdf.allocate(1);
  kinc_db::ftsdf.allocate(1);
  kinc_db::nndpd.allocate(3, 1);
  kinc_db::distd.allocate(3, 1);
  kinc_db::velor.allocate(3, 1);
  kinc_db::lcvel.allocate(1);
  const std::string f = deck.dir().file("k.rst");
  tk::write_section(f, [] { kinc_db::dump_kinc(0); });
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{52, 20, 4, 32, 24}));
  EXPECT_EQ(ints_of(tk::record_payload(f, 1)), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1}));
  EXPECT_EQ(ints_of(tk::record_payload(f, 2)), (std::vector<int>{0, 0, 0, 0, 1}));

  // Tables never built are written with the same shapes.
  kinc_db::reset();
  tk::write_section(f, [] { kinc_db::dump_kinc(0); });
  EXPECT_EQ(tk::record_lengths(f), (std::vector<int>{52, 20, 4, 32, 8}));
}

TEST(KinematicTables, RestartRoundTrip) {
  tk::card_deck deck("");
  fill_tables();
  const std::string a = deck.dir().file("a.rst"), b = deck.dir().file("b.rst");
  tk::write_section(a, [] { kinc_db::dump_kinc(2); });
  // T1, T2 (3 + 9 + 4 ints), T3 (5 ints), T4 (6 + 5 reals), T5 (6 ints, 4 reals), T6 (12 reals).
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{52, 64, 20, 88, 56, 96}));
  EXPECT_EQ(ints_of(tk::record_payload(a, 1)), (std::vector<int>{1, 0, 2, 1, 1, 1, 1, 0, 3, 2, 3, 2, 5}));

  kinc_db::reset();
  int nnsld = 0;
  tk::read_section(a, [&] { kinc_db::rest_kinc(3, nnsld); });
  EXPECT_EQ(nnsld, 2);
  EXPECT_EQ(kinc_db::nvfix, 3);
  EXPECT_EQ(kinc_db::velor.size(1), 4);
  EXPECT_EQ(kinc_db::velor.size(2), 3);
  EXPECT_EQ(kinc_db::velor(2, 3), 0.1 * 10);  // entry 10 of 12, column by column
  EXPECT_EQ(kinc_db::nesdf(2), -10000002);
  EXPECT_EQ(kinc_db::ftsdf(5), 1.25);
  EXPECT_EQ(kinc_db::nndpd(2, 3), 18);
  EXPECT_EQ(kinc_db::distd(3, 2), -9.0);
  EXPECT_EQ(kinc_db::sldnd(1, 2), 104);
  EXPECT_EQ(kinc_db::sldvl(2, 2), 14.0);
  EXPECT_EQ(kinc_db::lcvel(1), 2);
  tk::write_section(b, [] { kinc_db::dump_kinc(2); });
  EXPECT_EQ(tk::slurp(a), tk::slurp(b));
}

TEST(KinematicTables, NoSlidingRecordWithoutSlidingNodes) {
  tk::card_deck deck("");
  fill_tables();
  const std::string a = deck.dir().file("a.rst");
  tk::write_section(a, [] {
    kinc_db::dump_kinc(0);
    fio::record m;
    m.text("NEXT", 6);
    fio::write_record(50, m);
  });
  EXPECT_EQ(tk::record_lengths(a), (std::vector<int>{52, 64, 20, 88, 96, 6}));
  kinc_db::reset();
  int nnsld = 7;
  tk::read_section(a, [&] {
    kinc_db::rest_kinc(3, nnsld);
    fio::record_in r;
    ASSERT_EQ(fio::read_record(51, r), 0);
    EXPECT_EQ(r.text(6), "NEXT");
  });
  EXPECT_EQ(nnsld, 0);
  EXPECT_FALSE(kinc_db::sldnd.allocated());
  EXPECT_EQ(kinc_db::velor(4, 3), 0.1 * 12);
}

TEST(KinematicTables, CountsTheFileDoesNotHoldStop) {
  // nvfix in record T1 (its eleventh integer) replaced by a count whose
  // tables the later records do not hold.
  for (int bad : {-1, 2000000000, 4}) {
    tk::card_deck deck("");
    fill_tables();
    const std::string a = deck.dir().file("a.rst");
    tk::write_section(a, [] { kinc_db::dump_kinc(0); });
    std::string bytes = tk::slurp(a);
    std::memcpy(bytes.data() + 4 + 10 * 4, &bad, 4);
    tk::spit(a, bytes);
    kinc_db::reset();
    int nnsld = 0;
    fio::open(51, a, {fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read});
    const auto st = tk::catch_stop([&] { kinc_db::rest_kinc(3, nnsld); });
    EXPECT_TRUE(st.stopped);
    EXPECT_EQ(st.message, "REST_KINC: DAMAGED KINEMATIC TABLES IN THE RESTART FILE");
    EXPECT_FALSE(kinc_db::velor.allocated());
  }
}
