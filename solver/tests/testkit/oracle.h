// Running the Fortran oracle programs that the tests compare against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vosk::testkit {

// Runs the oracle program oracle_<name> built beside the tests, with the
// given arguments passed as they are (no shell is involved), and returns what
// it wrote on its standard output. A program that cannot be started or that
// ends with a non-zero status fails the calling test.
std::string run_oracle(std::string_view name, const std::vector<std::string>& args = {});

// The lines of a text, without their line ends.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace vosk::testkit
