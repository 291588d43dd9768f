// SPRISM element sets.
#include "testkit/testkit.h"

#include "sprism/ele26_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry sprisminput_resets{&ele26_db::reset};

}  // namespace
