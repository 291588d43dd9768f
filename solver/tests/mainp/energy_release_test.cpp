// The energy balance's rule for the energy the internal forces give back:
// up to what the model stored at the strategy's start it counts as energy
// put in, beyond it as energy made from nothing; where the store is not
// known nothing beyond it is tested. A strip whose internal forces make its
// kinetic energy (kinetic 1000, internal work -999, a driver's work of 1)
// balances to the last digit, and only the store tells it from a sound
// springback.
#include <gtest/gtest.h>

#include <limits>

#include "mainp/ebal_db.h"

using namespace vosk;

TEST(EnergyRelease, EnergyReleasedBeyondTheStoreIsMadeFromNothing) {
  const double unknown = std::numeric_limits<double>::infinity();
  struct row {
    double store, expected;
  };
  // made = |kinetic + internal - driver| + max(0, released - store) and the
  // scale = driver + min(released, store):
  const row rows[] = {
      {0.0, 999.0 / 1.0},      // the run's first strategy: all of it made
      {500.0, 499.0 / 501.0},  // half of it stored before
      {2000.0, 0.0},           // a springback giving back what it stored
      {unknown, 0.0},          // after an implicit strategy: not tested
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.store);
    ebal_db::reset();
    ebal_db::estore = c.store;
    ebal_db::ekin = 1000.0;
    ebal_db::wint = -999.0;
    ebal_db::wpre = 1.0;
    ebal_db::einput = 1.0;
    EXPECT_NEAR(ebal_db::balance_error(), c.expected, 1e-12);
  }
  // Stored again, the most it released stays in the scale: the body moves
  // with energy it had.
  ebal_db::reset();
  ebal_db::estore = 2000.0;
  ebal_db::ekin = 1000.0, ebal_db::wint = -999.0, ebal_db::wpre = ebal_db::einput = 1.0;
  EXPECT_EQ(ebal_db::balance_error(), 0.0);
  ebal_db::ekin = 0.0, ebal_db::wint = 3.0;  // 2 made: the swing back stored more than it had
  EXPECT_NEAR(ebal_db::balance_error(), 2.0 / 1000.0, 1e-12);
  ebal_db::reset();
}
