// The launcher's configuration file: the info-file path from its key with
// either separator, the optional first line, the end line after which
// nothing is read, the other keys and lines; a missing file stops the run
// with its two lines; the info file opened at its end only when it exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/fio.h"
#include "input/name_db.h"
#include "testkit/cards.h"
#include "varlo/varlo.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

class LauncherConfig : public ::testing::Test {
 protected:
  tk::card_deck deck{"END_DATA\n"};
  void SetUp() override { name_db::rsfprj = "job"; }
  std::string read(const std::string& text) {
    tk::spit(deck.dir().file("job.varlo.cfg"), text);
    varlo::varloinfofilepath.clear();
    varlo::readvarloconfigfile();
    EXPECT_FALSE(fio::is_open(2020));
    return varlo::varloinfofilepath;
  }
};

}  // namespace

TEST_F(LauncherConfig, TheInfoFilePathComesFromItsKey) {
  struct row {
    const char* text;
    const char* path;
  };
  const row rows[] = {
      {"VARLO_INFO_FILE_PATH = /tmp/x/info.txt\n", "/tmp/x/info.txt"},
      {"VARLO_INFO_FILE_PATH:/tmp/x/info.txt\n", "/tmp/x/info.txt"},
      {"  ARLO_CONFIG  \nOTHER = 1\nno separator here\n  VARLO_INFO_FILE_PATH =  run info.txt  \nEND_ARLO_CONFIG\n",
       "run info.txt"},
      {"VARLO_INFO_FILE_PATH = a.txt\nEND_ARLO_CONFIG\nVARLO_INFO_FILE_PATH = b.txt\n", "a.txt"},
      {"VARLO_INFO_FILE_PATH = a=b:c.txt\n", "a=b:c.txt"},  // split at the first separator
      {"ARLO_CONFIG\nEND_ARLO_CONFIG\n", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(read(r.text), r.path);
  }
}

TEST_F(LauncherConfig, AMissingConfigurationStopsTheRun) {
  const tk::stop_info s = tk::catch_stop([] { varlo::readvarloconfigfile(); });
  EXPECT_TRUE(s.stopped);
  const std::string lines = "\n\n     ***  Talveron was launched from the Varlo.\n\n"
                            "          The Configuration Files is required!!!\n\n";
  EXPECT_EQ(s.screen.substr(0, lines.size()), lines);
  EXPECT_EQ(deck.run_log().substr(0, lines.size()), lines);
}

TEST_F(LauncherConfig, TheInfoFileIsAppendedToOnlyWhenItExists) {
  const std::string info = deck.dir().file("info.txt");
  varlo::varloinfofilepath = info;
  varlo::openvarloinfofile();
  EXPECT_FALSE(fio::is_open(varlo::getunitvarloinfofile()));
  EXPECT_FALSE(std::filesystem::exists(info));

  tk::spit(info, "launcher line\n");
  varlo::openvarloinfofile();
  ASSERT_TRUE(fio::is_open(2021));
  fio::write_line(2021, "solver line");
  varlo::closevarloinfofile();
  EXPECT_FALSE(fio::is_open(2021));
  EXPECT_EQ(tk::slurp(info), "launcher line\nsolver line\n");
}
