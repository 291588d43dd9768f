// The conditions of an imported set: hanging nodes and fixities read from
// the sections of a binary export file, their labels translated by the
// import's label rule, added to the model's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/gvar_db.h"
#include "mainp/ifx_db.h"
#include "mainp/import.h"
#include "mainp/kinc_db.h"
#include "mainp/nar_db.h"
#include "remesh/meshmo_db.h"
#include "testkit/cards.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

constexpr int conditions_unit = 71;

using code_rows = std::vector<std::vector<int>>;

// The records (each a list of integers) as a file opened on the import unit;
// the set's node list 7, 3, 9 and the label rule's options.
void open_conditions_file(const tk::tmpdir& dir, const code_rows& recs, bool renum, bool seque, int lab1) {
  const std::string path = dir.file("sheet.bin");
  ASSERT_EQ(fio::open(70, path, {fio::form::unformatted, fio::status::replace}), 0);
  for (const auto& r : recs) ASSERT_EQ(fio::write_record(70, fio::record().ints(r.data(), r.size())), 0);
  ASSERT_EQ(fio::close(70), 0);
  const fio::open_options read{fio::form::unformatted, fio::status::old, fio::position::asis, fio::action::read};
  ASSERT_EQ(fio::open(conditions_unit, path, read), 0);
  gvar_db::fimpo = conditions_unit;
  gvar_db::renum = renum;
  gvar_db::seque = seque;
  gvar_db::lab1 = lab1;
  meshmo_db::numpo = 3;
  meshmo_db::nodset = ivec(3);
  const int labels[3] = {7, 3, 9};
  for (int p = 1; p <= 3; ++p) meshmo_db::nodset(p) = labels[p - 1];
}

code_rows hanging_table() {
  code_rows t;
  const imat& d = nar_db::nardat;
  for (int j = 1; j <= d.size(2); ++j) t.push_back({d(1, j), d(2, j), d(3, j)});
  return t;
}

std::vector<int> fixity_row(const ifx_db::ifx_nod& r) { return std::vector<int>(r.ifix_, r.ifix_ + 8); }

}  // namespace

// The hanging nodes of the model stay first; each imported one is
// translated (FROM 100 on the node list 7, 3, 9; ADD 50; none), a sliding
// one (code 1) negated.
TEST(ImportConditions, HangingNodesJoinTheModelsTableTranslated) {
  struct row {
    bool renum, seque;
    int lab1;
    code_rows want;
  };
  const code_rows file = {{3}, {9, 7, 3, -1}, {7, 3, 9, 1}, {20, 7, 3, -1}};
  const row cases[] = {
      {true, true, 99, {{102, 100, 101}, {-100, 101, 102}, {20, 100, 101}}},
      {true, false, 50, {{59, 57, 53}, {-57, 53, 59}, {70, 57, 53}}},
      {false, false, 0, {{9, 7, 3}, {-7, 3, 9}, {20, 7, 3}}},
  };
  for (const row& c : cases) {
    tk::card_deck deck("");
    kinc_db::naris = 2;
    nar_db::nardat = imat(3, 2);
    const int old[2][3] = {{1, 2, 4}, {-5, 4, 6}};
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 3; ++i) nar_db::nardat(i, j) = old[j - 1][i - 1];
    open_conditions_file(deck.dir(), file, c.renum, c.seque, c.lab1);
    const tk::stop_info s = tk::catch_stop([] { impnar(true); });
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(kinc_db::naris, 5);
    code_rows want = {{1, 2, 4}, {-5, 4, 6}};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(hanging_table(), want) << c.renum << c.seque;
    fio::close(conditions_unit);
  }
}

// The section stands in the file for the boundary codes alone: it is read
// past, the table stays, and the fixity section that follows is read.
TEST(ImportConditions, HangingNodesWithoutTheirFlagAreReadPast) {
  tk::card_deck deck("");
  kinc_db::naris = 1;
  nar_db::nardat = imat(3, 1);
  nar_db::nardat(1, 1) = 1;
  open_conditions_file(deck.dir(), {{2}, {9, 7, 3, -1}, {7, 3, 9, 1}, {1, 3}, {9, 1, 1, 1}}, false, false, 0);
  ifx_db::nd1 = 3;
  const tk::stop_info s = tk::catch_stop([] {
    impnar(false);
    impfix(3, 0);
  });
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(kinc_db::naris, 1);
  EXPECT_EQ(hanging_table(), (code_rows{{1, 0, 0}}));
  ASSERT_EQ(ifx_db::nifx, 1);
  EXPECT_EQ(fixity_row(*ifx_db::head), (std::vector<int>{9, 1, 1, 1, 0, 0, 0, 0}));
  fio::close(conditions_unit);
}

TEST(ImportConditions, FixitiesTakeTheirPositionsAndTranslatedLabels) {
  struct row {
    std::string what;
    code_rows file;
    int ndim1, neul1, neulr, nd1;
    bool overw;
    code_rows want;
  };
  const row cases[] = {
      // FROM 100: 3 is the second set node; 20 is not in the list and stays.
      {"three codes", {{2, 3}, {3, 1, 0, 1}, {20, 0, 1, 0}}, 3, 0, 0, 4, false,
       {{101, 1, 0, 1, 0, 0, 0, 0}, {20, 0, 1, 0, 0, 0, 0, 0}}},
      // Four columns from a model without nodal systems into one with them,
      // 6 dofs and rotation-free sets: the fourth goes to the last position.
      {"rotation-free column", {{1, 4}, {9, 1, 0, 1, 1}}, 3, 0, 9, 7, false, {{102, 1, 0, 1, 0, 0, 0, 1}}},
      {"same model", {{1, 4}, {9, 1, 0, 1, 1}}, 3, 0, 0, 4, false, {{102, 1, 0, 1, 1, 0, 0, 0}}},
      {"OVERWR", {{2, 3}, {3, 1, 0, 1}, {20, 0, 1, 0}}, 3, 0, 0, 4, true, {}},
  };
  for (const row& c : cases) {
    tk::card_deck deck("");
    open_conditions_file(deck.dir(), c.file, true, true, 99);
    ctrl_db::neulr = c.neulr;
    ifx_db::nd1 = c.nd1;
    gvar_db::overw = c.overw;
    const tk::stop_info s = tk::catch_stop([&] { impfix(c.ndim1, c.neul1); });
    ASSERT_FALSE(s.stopped) << s.message;
    code_rows got;
    for (const ifx_db::ifx_nod* r = ifx_db::head.get(); r; r = r->next.get()) got.push_back(fixity_row(*r));
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(ifx_db::nifx, int(c.want.size())) << c.what;
    fio::close(conditions_unit);
  }
}

TEST(ImportConditions, AFixitySectionWiderThanARecordStopsTheRun) {
  tk::card_deck deck("");
  open_conditions_file(deck.dir(), {{1, 8}, {9, 1, 1, 1, 1, 1, 1, 1, 1}}, false, false, 0);
  const tk::stop_info s = tk::catch_stop([] { impfix(3, 0); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.message, "IMPFIX: THE EXPORT FILE GIVES 8 CODES A NODE; A FIXITY HOLDS 0 TO 7");
  fio::close(conditions_unit);
}
