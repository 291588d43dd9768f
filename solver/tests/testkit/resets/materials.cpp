// Material and section database.
#include "testkit/testkit.h"

#include "matdb/flc_db.h"
#include "matdb/mat_dba.h"
#include "matdb/tfc_db.h"

namespace {

using namespace vosk;
// Three modules hand over their resets by address; the list itself calls none.
const testkit::reset_entry materials_resets{&mat_dba::reset, &flc_db::reset, &tfc_db::reset};

}  // namespace
