// Positioning and heat-transfer strategies run in-process on the test
// element: the 3-D nodal system of a turned node, and the stop of a heat
// transfer whose Gauss-point computation finds a distorted element.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/fio.h"
#include "mainp/brontal.h"
#include "mainp/elemnt.h"
#include "mainp/npo_db.h"
#include "testkit/cards.h"
#include "testkit/test_element.h"
#include "testkit/testkit.h"

using namespace vosk;
namespace tk = vosk::testkit;

namespace {

// Runs whole jobs through BRONTAL inside the test process, with slot 12 of the element table
// routed to the testkit's element. A test passes card data to run(), which writes job.dat in a
// temporary folder, catches a stop and closes the files, so the test can then examine the global
// databases or the reports left on disk. A test that needs the element to misbehave sets
// gaussc_hook before run(); the hook replaces the table entry and forwards to the saved one.
class PositioningHeatRun : public ::testing::Test {
 protected:
  void SetUp() override { tk::reset_all(); }
  void TearDown() override { tk::reset_all(); }
  int run(const std::string& data) {
    tk::test_element::route(12);
    // The entry is saved only after route() has filled the slot, because the hook forwards to it.
    // Saving it earlier would forward to whatever the slot held before.
    if (gaussc_hook) {
      test_element_entry = elemnt_table::elem(12);
      elemnt_table::elem(12) = gaussc_hook;
    }
    tk::spit(dir.file("job.dat"), data);
    const std::vector<std::string> args = {"vosk", dir.file("job.dat")};
    // Keeps -1 when a stop leaves BRONTAL before the assignment is made.
    int status = -1;
    stop = tk::catch_stop([&] { status = BRONTAL(args); });
    fio::close_all();
    return status;
  }
  tk::tmpdir dir;
  tk::stop_info stop;
  elemnt_table::entry gaussc_hook = nullptr;
  inline static elemnt_table::entry test_element_entry = nullptr;
  // Static, like the saved entry, because the hook is a lambda without captures and can reach no
  // member of the fixture object.
  inline static std::vector<bool> gaussc_first;
};

}  // namespace

TEST_F(PositioningHeatRun, ANodalSystemTurnsWithItsNode) {
  // Node 5 has the system Rz(0) Rx(90) Rz(0): axes (1,0,0), (0,0,1),
  // (0,-1,0). Turned by 90 degrees about z, (x, y, z) -> (-y, x, z): axes
  // (0,1,0), (0,0,1), (1,0,0).
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/repositioning/space.dat");
  ASSERT_EQ(run(data), 0) << stop.message << stop.screen;
  const int n = chnode(5);
  ASSERT_GT(n, 0);
  // The nine entries are the three axes one after another: entries 1 to 3 are (0,1,0), 4 to 6
  // (0,0,1) and 7 to 9 (1,0,0).
  const double want[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(npo_db::euler(k + 1, n), want[k], 1e-12) << "entry " << k + 1;
}

TEST_F(PositioningHeatRun, ADistortedElementStopsTheHeatTransfer) {
  gaussc_hook = [](etask t, const elemnt_args& a) {
    test_element_entry(t, a);
    if (t == etask::GAUSSC) {
      // Each GAUSSC call adds one entry, so the single true expected below means one call, with
      // its first-time flag set, and no further call once istop was raised.
      gaussc_first.push_back(a.flag1 && *a.flag1);
      if (a.istop) *a.istop = 1;
    }
  };
  gaussc_first.clear();
  const std::string data = tk::slurp(std::string(VOSK_CASES_DIR) + "/strategies/heat.dat");
  EXPECT_EQ(run(data), -1);
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(gaussc_first, (std::vector<bool>{true}));
  const std::string lines = " PROGRAM STOPPED DUE TO A DETECTED ERROR\n\n"
                            " IN THE JACOBIAN CALCULATION. MAKE A GEOMETRY REVIEW !\n";
  EXPECT_NE(stop.screen.find(lines), std::string::npos) << stop.screen;
  const std::string log = tk::slurp(dir.file("job.rep"));
  EXPECT_NE(log.find(lines), std::string::npos);
  EXPECT_NE(log.find("* * * AN ERROR HAS BEEN DETECTED * * *"), std::string::npos);
  EXPECT_NE(tk::slurp(dir.file("job.rpt")).find("*** ABNORMAL END OF SIMULATION ***"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.@2.001")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("job.VOSK.data")));
}
