// The element-type table and the patch arrays of the patch recovery.
#include "testkit/testkit.h"

#include "remesh/spr_elem_type_db.h"
#include "remesh/spr_type_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry patchrecovery_resets{&spr_elem_type_db::reset, &spr_type_db::reset};

}  // namespace
