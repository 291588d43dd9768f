// The echo line that the card getters write for a value read with a
// description text: nine blanks, the description without its flag
// character, dots up to column 40 of the description, the keyword padded to
// seven columns, " = " and the value field as the test expects it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace vosk::testkit {

inline std::string echo_line(const std::string& texts, const std::string& key, const std::string& field) {
  std::string t = texts;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  const int dots = std::max(0, 40 - int(t.size()));
  std::string k = key;
  k.resize(std::max<std::size_t>(k.size(), 7), ' ');
  return std::string(9, ' ') + t.substr(1) + std::string(dots, '.') + " " + k + " = " + field;
}

// Whether the lines hold `line` exactly.
inline bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Position of the first line equal to `line` at or after `from`, -1 when none.
inline int line_at(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  for (int i = from; i < int(lines.size()); ++i)
    if (lines[i] == line) return i;
  return -1;
}

}  // namespace vosk::testkit
