// Equation numbering and the constraint kinds it reaches.
#include "testkit/testkit.h"

#include "mainp/damp_db.h"
#include "mainp/eqnums.h"
#include "mainp/ndp_db.h"
#include "mainp/nes_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "therm/heat_db.h"

namespace {

using namespace vosk;
// Clears only the damping count; the full damp_db::reset is listed in resets/update.cpp.
void reset_numbering() {
  element_activity_hook = nullptr;
  damp_db::ndamp = 0;
}
// The resets of ndp_db, rfdp_db and nsld_db are listed in resets/update.cpp as well.
const testkit::reset_entry numbering_resets{&nes_db::reset, &ndp_db::reset, &rfdp_db::reset, &nsld_db::reset, &heat_db::reset,
                                  &reset_numbering};

}  // namespace
