// Hanging nodes (dependent nodes and rigid bodies reset with the numbering).
#include "testkit/testkit.h"

#include "mainp/nar_db.h"

namespace {

using namespace vosk;
const testkit::reset_entry dependent_resets{&nar_db::reset};

}  // namespace
