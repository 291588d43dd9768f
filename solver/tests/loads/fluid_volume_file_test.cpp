// The fluid-volume file ".vol": its header of the fluid sets, one time and
// one (volume, pressure) record per set at every output, and where a new
// header goes when the unit is still connected, freshly opened or reopened
// at its end after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "loads/follower_model.h"
#include "loads/loa_db.h"
#include "loads/wrtfl.h"
#include "testkit/cards.h"
#include "testkit/result_files.h"

using namespace vosk;
namespace tk = vosk::testkit;
namespace fm = vosk::testkit::follower;
namespace rs = vosk::testkit::results;

namespace {

struct FluidVolumeFile : ::testing::Test {
  tk::card_deck deck{""};
  std::string file() const { return deck.dir().file("deck.vol"); }
  void SetUp() override { fm::model(3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); }
  loa_db::loa_set& with_segment(const std::string& lbl, const std::string& fltype, int nodcen) {
    loa_db::loa_set& s = fm::load_set(lbl, 1.0, fltype, 1.0);
    fm::segment(s, {1, 2, 3}, 1.0);
    s.flpar.nodcen = nodcen;
    return s;
  }
};

}  // namespace

TEST_F(FluidVolumeFile, AHeaderThenTheValuesOfEveryFluidSetAtEachOutput) {
  loa_db::loa_set& a = with_segment("BAG", "INFLAT", 3);
  with_segment("PLAIN", "SIMPLE", 0);  // not a fluid set
  fm::load_set("NOTHING", 1.0, "", 1.0);
  loa_db::loa_set& b = with_segment("TANK", "WATERB", 12);
  wrtfl0();
  a.flpar.vol = 1.5;
  a.flpar.press = 2.5;
  b.flpar.vol = 3.5;
  b.flpar.press = 4.5;
  wrtfl1(0.25);
  a.flpar.vol = 1.0;
  wrtfl1(0.5);
  // While the unit is connected a new header follows the old records.
  wrtfl0();
  wrtfl1(0.75);
  fio::close(52);
  const rs::volume_file v = rs::read_volumes(file());
  ASSERT_EQ(v.headers.size(), 2u);
  for (const auto& h : v.headers) {
    EXPECT_EQ(h.nsets, 2);
    EXPECT_EQ(h.nvals, 2);
    EXPECT_EQ(h.labels, (std::vector<std::string>{"BAG" + std::string(27, ' '), "TANK" + std::string(26, ' ')}));
  }
  EXPECT_EQ(v.headers[1].first_output, 2u);
  EXPECT_EQ(v.times, (std::vector<double>{0.25, 0.5, 0.75}));
  EXPECT_EQ(v.values, (std::vector<std::vector<double>>{{1.5, 2.5, 3.5, 4.5}, {1.0, 2.5, 3.5, 4.5}, {1.0, 2.5, 3.5, 4.5}}));

  // A fresh connection writes from the start; at its end (a restart), after
  // what the file holds.
  wrtfl0();
  wrtfl1(1.0);
  fio::close(52);
  EXPECT_EQ(rs::read_volumes(file()).times, (std::vector<double>{1.0}));
  wrtfl0(true);
  wrtfl1(1.25);
  fio::close(52);
  const rs::volume_file w = rs::read_volumes(file());
  EXPECT_EQ(w.headers.size(), 2u);
  EXPECT_EQ(w.times, (std::vector<double>{1.0, 1.25}));
}

TEST_F(FluidVolumeFile, NothingWithoutAFluidSetOrWithoutFollowerLoads) {
  with_segment("PLAIN", "SIMPLE", 0);
  wrtfl0();
  wrtfl1(0.5);
  EXPECT_FALSE(fio::is_open(52));
  EXPECT_FALSE(std::filesystem::exists(file()));
  // A fluid set while no set is counted as carrying follower loads.
  with_segment("BAG", "TUBHYD", 2);
  wrtfl0();
  fio::close(52);
  loa_db::ifloa = 0;
  wrtfl1(0.5);
  EXPECT_TRUE(rs::read_volumes(file()).times.empty());
}
