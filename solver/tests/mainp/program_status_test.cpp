// Outside stop requests in "ProgramStatus.txt" of the working folder: KILL
// and PAUSE (any case) stop the run with their message, any other text goes
// on; the file is deleted in every case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mainp/programstatus.h"
#include "testkit/cards.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fs = std::filesystem;

TEST(ProgramStatus, KillAndPauseStopTheRunAndTheFileIsDeleted) {
  struct row {
    const char* text;
    const char* message;  // empty: the run goes on
  };
  const row rows[] = {
      {"pause\n", "***  SOLVER PAUSED UNDER USER REQUEST  ..."},
      {"\n  \nKILL\n", "***  SOLVER STOPPED UNDER USER REQUEST  ..."},
      {"PAUSE                    and more\n", "***  SOLVER PAUSED UNDER USER REQUEST  ..."},  // first 20 columns
      {"go on\n", ""},
      {"", ""},
  };
  const fs::path here = fs::current_path();
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    tk::card_deck deck("END_DATA\n");
    fs::current_path(deck.dir().path());
    tk::spit("ProgramStatus.txt", r.text);
    const tk::stop_info s = tk::catch_stop([] { programstatus::verifyprogramstatus(); });
    EXPECT_FALSE(fs::exists("ProgramStatus.txt"));
    const std::string message = r.message;
    EXPECT_EQ(s.stopped, !message.empty());
    if (!message.empty()) {
      const std::string framed = "\n\n     " + message + "\n\n";
      EXPECT_EQ(s.screen.substr(0, framed.size()), framed);
      EXPECT_EQ(deck.run_log().substr(0, framed.size()), framed);
    }
    fs::current_path(here);
  }
  // Without a file nothing happens.
  tk::card_deck deck("END_DATA\n");
  fs::current_path(deck.dir().path());
  EXPECT_FALSE(tk::catch_stop([] { programstatus::verifyprogramstatus(); }).stopped);
  fs::current_path(here);
}
