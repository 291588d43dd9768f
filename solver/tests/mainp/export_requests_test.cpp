// The EXPORT block of a strategy: the requests and their flags, the capacity
// of the card, the card handed back when there is no block, the stops (a set
// that does not exist, more requests than the card allows, a file name that
// leaves the input folder), and the requests through a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/c_input.h"
#include "input/lispa0.h"
#include "mainp/esets_db.h"
#include "mainp/export_db.h"
#include "restart_section.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// The flags of a request as a word: ascii, cooro, matsc, bound, narin,
// displ, tempr, inter.
std::string flags(const export_db::export_set& e) {
  std::string s;
  for (bool b : {e.ascii, e.cooro, e.matsc, e.bound, e.narin, e.displ, e.tempr, e.inter}) s += b ? '1' : '0';
  return s;
}

class ExportRequests : public ::testing::Test {
 protected:
  // A deck of the cards, the set SHEET registered, the block read.
  tk::stop_info read(const std::string& cards) {
    deck.reset();
    deck = std::make_unique<tk::card_deck>(cards);
    esets_db::add_name("SHEET", 2);
    return tk::catch_stop([] { export_db::exp_data(); });
  }
  std::string next_word() {
    c_input::listen("TEST");
    return lispa0::words(1);
  }
  std::unique_ptr<tk::card_deck> deck;
};

}  // namespace

TEST_F(ExportRequests, TheBlockGivesTheRequestsWithTheirFlags) {
  struct row {
    std::string cards;
    std::size_t capacity;
    std::vector<std::string> files, flags;
  };
  const row rows[] = {
      {"EXPORT\nEND_EXPORT\n", 20, {}, {}},
      {"EXPORT, 3\n"
       "ELMSET = 'SHEET'\n"
       "FILE = 'a.exp', TYPE=ASCII GEOMETRY=STAGE MATERIAL BOUNDARY\n"
       "ELMSET = 'SHEET'\n"
       "FILE = 'b.exp', TYPE=BINARY GEOMETRY NARIS_NODES DISPLACEMENTS TEMPERATURES INTERNAL\n"
       "END_EXPORT\n",
       3,
       {"a.exp", "b.exp"},
       {"10110000", "01001111"}},
      // STAGE without GEOMET keeps the reference coordinates; ASCII without
      // TYPE is the binary form.
      {"EXPORT\nELMSET = 'SHEET'\nFILE = 'c.exp', STAGE ASCII\nEND_EXPORT\n", 20, {"c.exp"}, {"01000000"}},
  };
  for (const row& r : rows) {
    const tk::stop_info s = read(r.cards + "END_STRATEGY\n");
    ASSERT_FALSE(s.stopped) << s.message;
    EXPECT_EQ(export_db::exp_d.size(), r.capacity) << r.cards;
    ASSERT_EQ(export_db::neset, int(r.files.size())) << r.cards;
    for (std::size_t k = 0; k < r.files.size(); ++k) {
      EXPECT_EQ(export_db::exp_d[k].name, "SHEET");
      EXPECT_EQ(export_db::exp_d[k].fname, r.files[k]);
      EXPECT_EQ(flags(export_db::exp_d[k]), r.flags[k]) << r.cards;
    }
    EXPECT_EQ(next_word(), "ENDSTRATEGY");
  }
}

TEST_F(ExportRequests, WithoutABlockTheCardGoesToTheNextReaderAndNoRequestRemains) {
  export_db::exp_d.resize(2);
  export_db::neset = 2;
  const tk::stop_info s = read("END_STRATEGY\n");
  ASSERT_FALSE(s.stopped) << s.message;
  EXPECT_EQ(export_db::neset, 0);
  EXPECT_TRUE(export_db::exp_d.empty());
  EXPECT_EQ(next_word(), "ENDSTRATEGY");
}

TEST_F(ExportRequests, FaultsOfTheBlockStopTheRun) {
  struct row {
    std::string cards, message;
  };
  const row rows[] = {
      {"EXPORT\nELMSET = 'PLATE'\nFILE = 'a.exp'\nEND_EXPORT\n", "EXPORT: Elm Set not found"},
      {"EXPORT, 1\nELMSET = 'SHEET'\nFILE = 'a.exp'\nELMSET = 'SHEET'\nFILE = 'b.exp'\nEND_EXPORT\n",
       "EXPORT: MORE SETS TO EXPORT THAN THE 1 GIVEN ON THE EXPORT CARD"},
      {"EXPORT\nELMSET = 'SHEET'\nFILE = 'out/a.exp'\nEND_EXPORT\n",
       "EXPORT: THE NAME out/a.exp CANNOT BE PART OF A FILE NAME"},
      {"EXPORT\nELMSET = 'SHEET'\nFILE = '..a.exp'\nEND_EXPORT\n",
       "EXPORT: THE NAME ..a.exp CANNOT BE PART OF A FILE NAME"},
      {"EXPORT\nELMSET = 'SHEET'\nEND_EXPORT\n", "GET_NAME: COMPULSORY PARAM. NOT FOUND: FILE (Export File Name) ON THE CARD \"END_EXPORT\""},
  };
  for (const row& r : rows) {
    const tk::stop_info s = read(r.cards);
    ASSERT_TRUE(s.stopped) << r.cards;
    EXPECT_EQ(s.message, r.message) << r.cards;
  }
  // The unknown name goes to the listing before the stop.
  read(rows[0].cards);
  EXPECT_GE(tk::line_at(deck->listing(), "  element set to export not found PLATE"), 0);
}

TEST_F(ExportRequests, ARestartRestoresEveryRequestWithItsFlags) {
  deck = std::make_unique<tk::card_deck>("");
  tk::tmpdir dir;
  const std::string path = dir.file("dump");
  export_db::exp_d.assign(3, {});
  export_db::exp_d[0] = {"SHEET", "a.exp", true, false, true, false, true, false, true, false};
  export_db::exp_d[1] = {"BLANK", "b.exp", false, true, false, true, false, true, false, true};
  export_db::neset = 2;
  tk::write_section(path, [] { export_db::dump_exp_data(); });
  export_db::reset();
  const tk::stop_info s = tk::catch_stop([&] { tk::read_section(path, [] { export_db::rest_exp_data(); }); });
  ASSERT_FALSE(s.stopped) << s.message;
  ASSERT_EQ(export_db::neset, 2);
  EXPECT_EQ(export_db::exp_d[0].name, "SHEET");
  EXPECT_EQ(export_db::exp_d[0].fname, "a.exp");
  EXPECT_EQ(flags(export_db::exp_d[0]), "10101010");
  EXPECT_EQ(export_db::exp_d[1].name, "BLANK");
  EXPECT_EQ(export_db::exp_d[1].fname, "b.exp");
  EXPECT_EQ(flags(export_db::exp_d[1]), "01010101");
  // (count), then one record of 30 + 128 characters and 8 logicals a request.
  EXPECT_EQ(tk::record_lengths(path), (std::vector<int>{4, 190, 190}));
}
