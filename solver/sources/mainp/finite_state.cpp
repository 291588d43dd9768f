#include "mainp/finite_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/fmt.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk {

namespace {

// The first column (node) of a with an entry that is not finite, 0 when none.
int first_not_finite(const rmat& a) {
  if (!a.allocated() || a.size() == 0) return 0;
  const int rows = int(a.size(1)), cols = int(a.size(2));
  const double* p = a.data();
  for (int n = 0; n < cols; ++n)
    for (int i = 0; i < rows; ++i)
      if (!std::isfinite(p[std::ptrdiff_t(n) * rows + i])) return n + 1;
  return 0;
}

}  // namespace

// The TIME-card value that sets the step in force: DTUSER where the user's
// increment is the step, DTSCAL where the scaled critical one is.
std::string step_factor_name() {
  return ctrl_db::dtuser > 0.0 && !ctrl_db::dtuser_capped ? "DTUSER" : "DTSCAL";
}

void check_finite_state(double ttime) {
  const int nc = first_not_finite(npo_db::coora), nv = first_not_finite(npo_db::velnp);
  if (nc == 0 && nv == 0) return;
  const int n = nc == 0 ? nv : nv == 0 ? nc : std::min(nc, nv);
  const int lab = n <= npo_db::label.size() ? npo_db::label(n) : n;
  std::string t = fmt::ES(ttime, 12, 4);
  t.erase(0, t.find_first_not_of(' '));
  runen3("THE SOLUTION IS NOT FINITE: NODE " + std::to_string(lab) +
         " HAS A DISPLACEMENT OR VELOCITY THAT IS NOT FINITE AT TIME " + t +
         " (AN UNSTABLE TIME INCREMENT OR A DEGENERATE ELEMENT; TRY A SMALLER " + step_factor_name() + ")");
}

}  // namespace vosk
