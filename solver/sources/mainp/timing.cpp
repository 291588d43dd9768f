/*
 * Provides the run's clock, activity timers, date arithmetic and integer formatting. Timers read
 * the clock through timuse and idntdt obtains the date, so a hook set beforehand replaces the
 * system source for both.
 */
#include "mainp/timing.h"

#include <chrono>
#include <ctime>
#include <cstdlib>

#include "mainp/outp_db.h"

namespace vosk {

namespace {

clock_fn clock_hook = nullptr;
date_fn date_hook = nullptr;

// Seconds of a monotonic clock: intervals measured with it never run backwards
// or jump when the system clock is set.
double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void set_clock(clock_fn f) { clock_hook = f; }
void set_date(date_fn f) { date_hook = f; }

double timuse() { return clock_hook ? clock_hook() : steady_seconds(); }
void timuse(double& cpu) { cpu = timuse(); }

// Slot 20 + k holds the start reading and slot k the running total. For k = 3, a start at 12.0 and
// a stop at 15.5 add 3.5 to slot 3; a second start before the stop overwrites the first.
void timing(int k, int ind) {
  double t = timuse();
  if (ind == 1)
    outp_db::time(20 + k) = t;
  else
    outp_db::time(k) += t - outp_db::time(20 + k);
}

void idntdt(date3& fch, hour3& hra) {
  if (date_hook) {
    date_hook(fch, hra);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  // The C library counts years from 1900 and months from 0.
  fch = {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday};
  hra = {lt.tm_hour, lt.tm_min, lt.tm_sec};
}

int calcdia(const date3& fcho, const date3& fchf) {
  static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  auto dayno = [](const date3& d) {
    // (d[0] - 1) / 4 counts the leap days of earlier years. From 28 February to 1 March 2024 the
    // day terms are 59 and 60 + 1, which gives 2 days. The month must be 1 to 12.
    int n = 365 * d[0] + (d[0] - 1) / 4 - 365 + before[d[1] - 1] + d[2];
    if (d[1] > 2 && d[0] % 4 == 0) n += 1;
    return n;
  };
  return dayno(fchf) - dayno(fcho);
}

int calcseg(const hour3& hrao, const hour3& hraf) {
  return ((hraf[0] - hrao[0]) * 60 + (hraf[1] - hrao[1])) * 60 + (hraf[2] - hrao[2]);
}

std::string inttoch(int num, int digit, int len) {
  // Widened first, because negating the smallest int would overflow.
  long long v = num;
  std::string s = std::to_string(v < 0 ? -v : v);
  if (v < 0) s.insert(s.begin(), '-');
  if (digit > 0) {
    std::size_t e = std::size_t(std::min(digit, len));
    if (s.size() < e) {
      bool neg = s[0] == '-';
      std::string digits = neg ? s.substr(1) : s;
      // The sign counts towards the width: -7 with digit 4 becomes -007.
      s = (neg ? "-" : "") + std::string(e - digits.size() - (neg ? 1 : 0), '0') + digits;
    }
  }
  if (len >= 0 && s.size() > std::size_t(len)) s.resize(std::size_t(len));
  return s;
}

}  // namespace vosk
