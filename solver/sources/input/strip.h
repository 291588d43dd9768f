// Names handed in by callers (parameter names, selectors, surface names)
// are compared without their leading and trailing blanks.
#pragma once

#include <string_view>

#include "input/runend.h"

namespace vosk {

// s without its leading and trailing blanks.
inline std::string_view strip(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : trim(s.substr(b));
}

}  // namespace vosk
