// Reading the restart sections of the material database: a record that
// cannot be read, or a count that does not fit the record it sizes, stops
// the run with a message naming the section instead of reading garbage or
// allocating wildly.
#pragma once

#include <string>
#include <string_view>

#include "input/fio.h"
#include "input/runend.h"

namespace vosk::matdb_io {

constexpr int unit_in = 51;
constexpr int unit_out = 50;

inline void read(fio::record_in& r, std::string_view who) {
  if (fio::read_record(unit_in, r) != 0)
    runen3(std::string(who) + ": CANNOT READ THE RESTART FILE: " + fio::last_error());
}

[[noreturn]] inline void damaged(std::string_view who) {
  runen3(std::string(who) + ": DAMAGED RESTART FILE, A COUNT DOES NOT FIT ITS RECORD");
}

// Stops unless n (not negative) items of item_bytes each remain in the record.
inline void fits(const fio::record_in& r, long long n, std::size_t item_bytes, std::string_view who) {
  if (!r.counts_fit(n, item_bytes)) damaged(who);
}

}  // namespace vosk::matdb_io
