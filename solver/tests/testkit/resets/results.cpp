// Result output: the owner searches of the history headers and the value
// kept between two outputs.
#include "mainp/outdyn.h"
#include "mainp/wrtpos.h"
#include "testkit/testkit.h"

namespace {

using namespace vosk;
const testkit::reset_entry results_resets{&node_owner::reset, &reset_outdyn};

}  // namespace
