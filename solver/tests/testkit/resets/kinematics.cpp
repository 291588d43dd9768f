// Curves and kinematic conditions.
#include "testkit/testkit.h"

#include "mainp/curv_db.h"
#include "mainp/ifx_db.h"
#include "mainp/kinc_db.h"
#include "mainp/rve_db.h"

namespace {

using namespace vosk;
// A further module of this group needs its header above and its reset in this list.
const testkit::reset_entry kinematics_resets{&curv_db::reset, &kinc_db::reset, &ifx_db::reset, &rve_db::reset};

}  // namespace
