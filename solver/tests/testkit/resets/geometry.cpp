// Box domains: the marking scratch kept between calls.
#include "testkit/testkit.h"

#include "cont4/mdomain.h"

namespace {

using namespace vosk;
const testkit::reset_entry geometry_resets{&mdomain::reset};

}  // namespace
