// One libFuzzer target: VOSK_FUZZ_ENTRY names the entry of
// testkit/fuzz_entries.h that reads the input.
#include <unistd.h>

#include <fcntl.h>

#include <cstddef>
#include <cstdint>

#include "testkit/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The screen output of the readers is of no use here: libFuzzer reports
  // on the error output.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, 1);
  vosk::testkit::fuzz::work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vosk::testkit::fuzz::VOSK_FUZZ_ENTRY(data, size);
  return 0;
}
