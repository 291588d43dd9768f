// Data-file lines with text placed in given columns, for the tests of the
// 88 columns that the card reader reads.
#pragma once

#include <cstddef>
#include <string>

namespace vosk::testkit {

// head, then blanks up to column col - 1, then tail from column col.
inline std::string at_column(std::string head, std::size_t col, const std::string& tail) {
  head.resize(col - 1, ' ');
  return head + tail;
}

}  // namespace vosk::testkit
