// Tied and sliding nodes and the master element sets they attach to.
#include "beam2/ele11_db.h"
#include "mainp/nsld_db.h"
#include "mainp/rfdp_db.h"
#include "nbst/ele13_db.h"
#include "testkit/testkit.h"

namespace vosk::testkit {
namespace {
const reset_entry tied_resets{&rfdp_db::reset, &nsld_db::reset, &ele13_db::reset, &ele11_db::reset};
}  // namespace
}  // namespace vosk::testkit
