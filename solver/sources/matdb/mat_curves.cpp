// Curves of a material given by points (rdmpcr, and the head and point cards
// it shares with the temperature-curve block) and the stopping name lookup
// find_cr. The interpolations are inline in mat_dba.h.
#include <string>

#include "input/c_input.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "matdb/mat_const.h"
#include "matdb/mat_dba.h"

namespace vosk::mat_dba {

namespace detail {

std::unique_ptr<curve> curve_head(std::string_view who) {
  auto c = std::make_unique<curve>();
  wline(lispa0::lures, "");
  const std::string name = c_input::get_name("DEFINI", {.texts = "!  CURVE NAME:"});
  c->name = std::string(trim(name.substr(0, std::min<std::size_t>(name.size(), 30))));
  c->np = c_input::getint("NUMPTS", 0, "!Number of Sample Points ........");
  if (c->np < 2) runend(std::string(who) + ": A curve needs at least two points.");
  return c;
}

void curve_points(rmat& v, int n, std::string_view namex, std::string_view namey, std::string_view card,
                  std::string_view who) {
  wline(lispa0::lures, "");
  wline(lispa0::lures, "     Point    Abscissa   Function Value ");
  for (int j = 1; j <= n; ++j) {
    c_input::listen(card);
    if (!c_input::exists(namex)) runend(std::string(who) + ": Error in the curve input.");
    v(1, j) = c_input::getrea(namex, 0.0, "!-Abscissa .........................");
    v(2, j) = c_input::getrea(namey, 0.0, "!-Function Value ...................");
    wline(lispa0::lures, "     " + fmt::I(j, 5) + fmt::E(v(1, j), 15, 6) + fmt::E(v(2, j), 15, 6));
    if (j > 1 && !(v(1, j) > v(1, j - 1))) runend(std::string(who) + ": Curve abscissae must increase.");
  }
  for (int j = 1; j <= n - 1; ++j) v(3, j) = (v(2, j + 1) - v(2, j)) / (v(1, j + 1) - v(1, j));
  v(3, n) = v(3, n - 1);
}

}  // namespace detail

// One block of curves up to ENDCUR. Each curve is completed with the slopes
// of its segments (the last point repeats the slope before it) and an
// extension point at Xmax = 30 for strain abscissae, else 1.0e9, that
// continues the last segment; where that would change the sign of the last
// value the extension value is 0 and the last segment runs to it.
// A curve needs at least two points with increasing abscissae below Xmax:
// anything else would give infinite or meaningless slopes.
void rdmpcr(std::unique_ptr<curve>& chead, curve*& ctail, int& nc, std::string_view namex,
            std::string_view namey) {
  const double xmax = trim(namex) == "STRAIN" ? 30.0 : 1.0e9;
  nc = 0;
  for (;;) {
    c_input::listen("RDMPCR");
    if (c_input::exists("ENDCUR")) return;
    if (!c_input::exists("DEFINI")) runend("RDMPCR: Curve definition expected");
    auto c = detail::curve_head("RDMPCR");
    const int n = c->np;
    c->val.allocate(3, n + 1);
    rmat& v = c->val;
    detail::curve_points(v, n, namex, namey, "RDCURV", "RDMPCR");
    if (!(v(1, n) < xmax)) runend("RDMPCR: Curve abscissa beyond the extension point.");
    v(1, n + 1) = xmax;
    v(2, n + 1) = v(2, n) + (xmax - v(1, n)) * v(3, n);
    if ((v(2, n) >= 0.0 && v(2, n + 1) < 0.0) || (v(2, n) < 0.0 && v(2, n + 1) > 0.0)) {
      v(2, n + 1) = 0.0;
      v(3, n) = -v(2, n) / (xmax - v(1, n));
    }
    v(3, n + 1) = v(3, n);
    c->np = n + 1;
    add_cur(std::move(c), chead, ctail);
    ++nc;
  }
}

void find_cr(const curve* chead, const curve*& c, std::string_view name, int nc, int& k) {
  const curve* f = srch_cr(chead, name, nc, k);
  if (!f) {
    wline(55, "curve_name " + std::string(trim(name)) + " not found");
    runen3("FINDCR: curve name not found");
  }
  c = f;
}

}  // namespace vosk::mat_dba
