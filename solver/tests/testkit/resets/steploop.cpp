// Element, contact and surface dispatch and the explicit step loop.
#include "testkit/testkit.h"

#include "loads/loa_db.h"
#include "mainp/contac.h"
#include "mainp/dynamic.h"
#include "mainp/elemnt.h"

namespace {

using namespace vosk;
const testkit::reset_entry steploop_resets{&elemnt_table::reset, &contac_table::reset, &reset_dynamic, &loa_db::reset};

}  // namespace
