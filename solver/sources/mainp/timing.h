// Time accounting of the run's activities, dates and times of day, and
// integers written as text with a minimum number of digits.
#pragma once

#include <array>
#include <string>

namespace vosk {

// Starts (ind 1) or stops (any other ind) the accounting of activity k (1..20)
// in outp_db::time.
void timing(int k, int ind);
// The process clock in seconds: elapsed time, never decreasing within a run.
void timuse(double& cpu);
double timuse();

using date3 = std::array<int, 3>;  // year, month, day
using hour3 = std::array<int, 3>;  // hour, minute, second
// The current local date and time of day.
void idntdt(date3& fch, hour3& hra);
// Days from fcho to fchf (every fourth year a leap year).
int calcdia(const date3& fcho, const date3& fchf);
// Seconds from hrao to hraf within one day (negative when hraf is earlier).
int calcseg(const hour3& hrao, const hour3& hraf);
// num in decimal, left-justified, zero-padded (after a leading minus) to at
// least min(digit, len) characters; len is the declared length of the text.
std::string inttoch(int num, int digit, int len = 128);

// Test hook: the clock and the date service can be replaced (nullptr restores
// the system's).
using clock_fn = double (*)();
using date_fn = void (*)(date3&, hour3&);
void set_clock(clock_fn f);
void set_date(date_fn f);

}  // namespace vosk
