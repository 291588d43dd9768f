// Strategy input: the calls kept by the test element.
#include "testkit/test_element.h"
#include "testkit/testkit.h"

namespace {

using namespace vosk;
const testkit::reset_entry inputdriver_resets{&testkit::test_element::reset};

}  // namespace
