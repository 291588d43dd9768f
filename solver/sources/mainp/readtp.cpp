// The complete-output interval list of the OUTPUT card.
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/contol.h"

namespace vosk {

// The list is the keyword's value followed by the bare numbers written after
// it on the card, up to the first zero or the first word.
void readtp(rvec& toutp, std::string_view t_d, int task) {
  const std::string kind(trim(t_d));
  const std::string key = kind + "OUTP";
  std::string texts = kind == "D"   ? " Complete Output Travel IntervaL .."
                      : kind == "C" ? " Complete Output Curve IntervaL ..."
                                    : " Complete Output IntervaL .........";
  if (task == 1) texts[0] = '!';

  int pos = 0;
  if (c_input::exists(key, pos)) {
    int n = 0;
    for (int i = pos + 1; i <= lispa0::nwopa && i <= lispa0::maxpos; ++i) {
      if (!lispa0::words(i).empty() || lispa0::param(i) == 0.0) break;
      ++n;
    }
    const bool have = toutp.allocated() && toutp.size() >= 2;
    const double defau = task == 1 || !have ? 1.0 : toutp(2);
    const double first = c_input::getrea(key, defau, texts);
    toutp = rvec(n + 2);
    toutp(1) = n + 1;
    toutp(2) = first;
    for (int k = 1; k <= n; ++k) toutp(k + 2) = lispa0::param(pos + k);
    for (int k = 1; k <= n; k += 5) {
      std::string line = std::string(9, ' ');
      for (int j = k; j <= n && j < k + 5; ++j) line += fmt::ES(toutp(j + 2), 14, 5);
      wline(lispa0::lures, line);
    }
  }
  if (!toutp.allocated() || toutp.size() < 2) {
    // No list yet: one interval.
    toutp = rvec(2);
    toutp(1) = 1.0;
  }
  if (toutp(2) == 0.0) toutp(2) = 1.0;
}

}  // namespace vosk
