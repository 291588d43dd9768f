// The tests read the result files with the system's own reader
// (results/result_files.h), which has no part in writing them. A layout
// fault it finds (a bad frame, a record shorter or longer than its layout)
// throws results::bad_file, which fails the test that read the file.
#pragma once

#include "results/result_files.h"

namespace vosk::testkit::results {
using namespace ::vosk::results;
}  // namespace vosk::testkit::results
