// The input blocks of the implicit strategies.
#include "testkit/testkit.h"

#include "mainp/eigp_db.h"
#include "mainp/spb_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry implicit_resets{&spb_db::reset, &eigp_db::reset};

}  // namespace
