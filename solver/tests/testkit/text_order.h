// Checking that a file's text holds given pieces in a given order.
#pragma once

#include <string>
#include <vector>

namespace vosk::testkit {

// The first of parts that text does not hold after the parts before it
// ("" when text holds them all, in this order).
inline std::string missing_in_order(const std::string& text, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& p : parts) {
    const std::size_t k = text.find(p, at);
    if (k == std::string::npos) return p;
    at = k + p.size();
  }
  return "";
}

}  // namespace vosk::testkit
