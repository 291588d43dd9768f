// TETRA element sets and the nodal arrays of their nodal-averaged form.
#include "testkit/testkit.h"

#include "tetra/ele04_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry tetrainput_resets{&ele04_db::reset};

}  // namespace
