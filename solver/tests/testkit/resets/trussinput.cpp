// TRUSS element sets and the caches of the one-dimensional stress laws.
#include "testkit/testkit.h"

#include "truss/ele02_db.h"
#include "truss/stre02.h"

namespace {

using namespace vosk;
const testkit::reset_entry trussinput_resets{&ele02_db::reset, &stre02_cache::reset};

}  // namespace
