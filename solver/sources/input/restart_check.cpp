/*
 * Checks values taken from restart records against bounds and hands good ones straight back, so a
 * check can wrap the read itself. A failed check ends in runen3, which throws run_stopped, so the
 * caller never goes on with the bad value.
 */
#include "input/restart_check.h"

#include <string>

#include "input/fio.h"
#include "input/runend.h"

namespace vosk {

namespace {

[[noreturn]] void restart_value_stop(std::string_view who, std::string_view record, std::string_view item, int value,
                                     int lo, int hi, bool zero) {
  std::string m(who);
  m += ": THE RESTART FILE IS DAMAGED: ";
  m += item;
  m += " " + std::to_string(value) + " IN ";
  m += record;
  m += " IS NOT ";
  if (zero) m += "0 OR ";
  m += "IN " + std::to_string(lo) + " TO " + std::to_string(hi);
  runen3(m);
}

}  // namespace

int rest_range(std::string_view who, std::string_view record, std::string_view item, int value, int lo, int hi) {
  if (value < lo || value > hi) restart_value_stop(who, record, item, value, lo, hi, false);
  return value;
}

// 0 passes even when lo is above it: for lo 1 and hi 5, both 0 and 5 are returned, while -1 and 6
// stop the run.
int rest_range0(std::string_view who, std::string_view record, std::string_view item, int value, int lo, int hi) {
  if (value != 0 && (value < lo || value > hi)) restart_value_stop(who, record, item, value, lo, hi, true);
  return value;
}

void rest_require(bool ok, std::string_view who, std::string_view record, std::string_view what) {
  if (ok) return;
  std::string m(who);
  m += ": THE RESTART FILE IS DAMAGED: ";
  m += what;
  m += " IN ";
  m += record;
  runen3(m);
}

void rest_requests(int unit, std::string_view who, std::string_view record, int nreqs, ivec& ngrqs) {
  fio::record_in r = rrec(unit, who);
  // Compared before allocate, so a wrong count sizes nothing: 3 requests need 12 bytes, and a
  // negative count turns into a huge unsigned value.
  rest_require((unsigned long long)r.length() == 4ULL * (unsigned long long)nreqs, who, record,
               "A RECORD OF ANOTHER LENGTH");
  ngrqs.allocate(nreqs);
  r.ints(ngrqs.data(), nreqs);
  for (int q = 1; q <= nreqs; ++q) rest_range(who, record, "REQUESTED POINT", ngrqs(q), 1, 2147483647);
}

}  // namespace vosk
