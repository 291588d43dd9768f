// The temperature codes of a strategy's equation numbering: the heat
// element sets mark the first temperature of their nodes, fixtem applies
// the conditions, and the equations run node by node, degree by degree.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/eqnums.h"
#include "mainp/npo_db.h"
#include "mainp/outp_db.h"
#include "testkit/cards.h"
#include "testkit/echo.h"
#include "therm/ift_db.h"
#include "therm/thermal_model.h"

using namespace vosk;
namespace tk = vosk::testkit;

// Nodes 1, 2, 3 with two temperatures; a heat element set over all three.
// Node 2's first temperature is fixed at 4, node 3's second (untouched by
// the set) released: equations 1 (node 1), 2 and 3 (node 3).
TEST(TemperatureEquations, NumberedNodeByNodeAfterTheConditions) {
  tk::card_deck deck("");
  ctrl_db::ndime = 3;
  ctrl_db::ndofn = 3;
  tk::thermal_nodes({1, 2, 3}, 2);
  npo_db::coord.allocate(3, 3);
  ctrl_db::itemp = ctrl_db::therm = true;
  element_activity_hook = [](std::string_view) {
    for (int n = 1; n <= ctrl_db::npoin; ++n) npo_db::iftmp(1, n) = 0;
  };
  tk::fixed_node(2, {1, 1}, {4.0, 0.0});
  tk::fixed_node(3, {2, 0}, {0.0, 0.0});  // flag 2 leaves the first free
  const tk::stop_info st = tk::catch_stop([] { eqnums("NEW"); });
  ASSERT_FALSE(st.stopped) << st.message;
  EXPECT_EQ(tk::codes(), (std::vector<int>{1, 0, -1, 0, 2, 3}));
  EXPECT_EQ(ctrl_db::neqt, 3);
  EXPECT_EQ(std::vector<double>(ift_db::fxtem.begin(), ift_db::fxtem.end()), (std::vector<double>{4.0}));
  EXPECT_EQ(npo_db::tmass.size(), 3);
  EXPECT_TRUE(tk::has_line(deck.listing(), " WARNING, Node     3 DOF  2 Has been released"));
}
