#include "input/card_numbers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "input/c_input.h"
#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::c_input {

void numbers_only(std::string_view who, std::string_view what, int nmin, int nmax, int from) {
  // The message's start, made only for a stop (a card of an element list
  // passes here).
  const auto head = [&] { return std::string(who) + ": " + std::string(what) + " HOLDS "; };
  const int last = std::min(lispa0::nwopa, lispa0::maxpos);
  for (int i = std::max(from, 1); i <= last; ++i)
    if (!lispa0::words(i).empty()) runend(head() + "NUMBERS ONLY, NOT " + lispa0::words(i));
  // A quoted label k marks its position with -k; one before `from` belongs
  // to the leading keyword.
  for (int k = 1; k <= lispa0::maxnames && !lispa0::names(k).empty(); ++k) {
    int at = 0;
    for (int i = 1; i <= last && at == 0; ++i)
      if (lispa0::param(i) == -k) at = i;
    if (at == 0 || at >= from)
      runend(head() + "NUMBERS ONLY, NOT THE LABEL '" + std::string(trim(lispa0::names(k))) + "'");
  }
  const int n = lispa0::nnpar;
  if (n > nmax) runend(head() + std::to_string(n) + " NUMBERS, AT MOST " + std::to_string(nmax));
  if (n < nmin) runend(head() + std::to_string(n) + " NUMBERS, AT LEAST " + std::to_string(nmin));
}

bool closes_block(std::string_view key, std::string_view who, std::string_view what) {
  if (!exists(key)) return false;
  if (lispa0::nnpar > 0) numbers_only(who, what, 0, lispa0::maxpos);
  return true;
}

std::string card_named(std::string_view what, std::string_view fallback) {
  const double v = lispa0::param(1);
  if (lispa0::nnpar >= 1 && lispa0::words(1).empty() && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
      v <= std::numeric_limits<int>::max())
    return std::string(what) + " " + std::to_string(int(v));
  return fallback.empty() ? std::string(what) + " CARD" : std::string(fallback);
}

int after_set_name(std::string_view key) {
  int pos = 0;
  if (!exists(key, pos) || pos != 1) return 1;
  // A label or a number names the set at the keyword's own position, a
  // word at the next one. The value is read raw: a word after the keyword
  // is the set's name here, not a number gone missing.
  return lispa0::param(pos) != 0.0 ? pos + 1 : pos + 2;
}

void requests_in_set(std::string_view who, std::string_view set, const int* codes, int n, int per,
                     const std::function<bool(int)>& holds) {
  per = std::max(per, 1);
  for (int i = 0; i < n; ++i) {
    const int c = codes[i];
    // a code below 1 names no point of any element
    const int e = c >= 1 ? (c - 1) / per + 1 : 0;
    if (e >= 1 && holds(e)) continue;
    const std::string name(trim(set));
    if (per == 1) runend(std::string(who) + ": REQUESTED ELEMENT " + std::to_string(c) + " IS NOT IN SET " + name);
    runend(std::string(who) + ": REQUESTED GAUSS POINT " + std::to_string(c) + " NAMES ELEMENT " + std::to_string(e) +
           ", WHICH SET " + name + " DOES NOT HOLD");
  }
}

void count_fits_data_file(long long count, int bytes_each, std::string_view message) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(lispa0::ludat), ec);
  if (!ec && count > 0 && (unsigned long long)count * (unsigned long long)bytes_each > bytes) runend(message);
}

double keyword_or_position(std::string_view word, int pos) {
  int posit = 0;
  double v = 0.0;
  if (exists(word, posit, v)) return v;
  return lispa0::param(pos);
}

}  // namespace vosk::c_input
