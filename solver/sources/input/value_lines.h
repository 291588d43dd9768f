// Card lines of values in exponent form (E12.4) after a leading field,
// six a line: every line but the last ends in " /", which continues the
// card, so that the card reader takes the values as one card whatever their
// number. Six values after a five-column field end at column 77, inside the
// 88 columns a card reader reads.
#pragma once

#include <string>

#include "input/fmt.h"
#include "input/runend.h"

namespace vosk {

inline constexpr int card_values_a_line = 6;

// head followed by the n values v[0 .. n-1] on unit; the lines after the
// first start with 5 blanks.
inline void continued_value_lines(int unit, std::string head, const double* v, int n) {
  int k = 0;
  do {
    for (int i = 0; i < card_values_a_line && k < n; ++i, ++k) head += fmt::E(v[k], 12, 4);
    if (k < n) {
      wline(unit, head + " /");
      head = fmt::X(5);
    }
  } while (k < n);
  wline(unit, head);
}

}  // namespace vosk
