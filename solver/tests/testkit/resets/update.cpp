// Explicit update: lumped mass, central-difference state, damping and
// selective-mass-scaling data, constraint counters.
#include "testkit/testkit.h"

#include "mainp/damp_db.h"
#include "mainp/ebal_db.h"
#include "mainp/explit.h"
#include "mainp/lumass.h"
#include "mainp/ndp_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "mainp/sms_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry update_resets{&reset_explit, &reset_lumass, &damp_db::reset, &sms_db::reset,
                                  &ndp_db::reset,  &rfdp_db::reset, &nsld_db::reset, &ebal_db::reset};

}  // namespace
