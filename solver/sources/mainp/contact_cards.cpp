// The side word of a pair card's surface and the cut-off warning, shared by
// the readers of the contact blocks.
#include "mainp/contact_cards.h"

#include <algorithm>

#include "input/c_input.h"
#include "input/fio.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::contact_cards {

namespace {

constexpr int cc_runlog = 55;

}  // namespace

int side_code(int pos, std::string& shown) {
  // A quoted or numeric name sits in the keyword's own number slot; a plain
  // word name is the word after the keyword.
  const int at = lispa0::param(pos) != 0.0 ? pos + 1 : pos + 2;
  std::string w = at <= lispa0::nwopa && at <= lispa0::maxpos ? lispa0::words(at) : std::string();
  w = cut(w, 6);
  if (w == "BOTTOM" || w == "REVERS" || w == "TOP") {
    c_input::take(at);
    shown = w;
    return w == "BOTTOM" ? -2 : w == "REVERS" ? -1 : 2;
  }
  shown = "CENTER";
  return 1;
}

void cutoff_warning(std::string_view pname, double v) {
  // The model's size: the largest extent of its nodes.
  const rmat& x = npo_db::coord;
  const int nd = std::min<int>(ctrl_db::ndime, x.allocated() ? int(x.size(1)) : 0);
  const int np = std::min<int>(ctrl_db::npoin, x.allocated() ? int(x.size(2)) : 0);
  double size = 0.0;
  for (int i = 1; i <= nd && np > 0; ++i) {
    double lo = x(i, 1), hi = x(i, 1);
    for (int n = 2; n <= np; ++n) {
      lo = std::min(lo, x(i, n));
      hi = std::max(hi, x(i, n));
    }
    size = std::max(size, hi - lo);
  }
  const double limit = size > 0.0 ? 0.01 * size : 0.01;
  if (!(v >= limit)) return;
  const std::string w = " Warning: CUTOFF value " + shown(v) + " is bigger than " + shown(limit) +
                        ", a hundredth of the model's size, in pair: " + std::string(trim(pname)) +
                        ". Please check it.";
  wline(lispa0::lures, w);
  wline(cc_runlog, w);
  fio::screen(w);
}

std::string shown(double v) { return std::string(strip(fmt::G(v, 14, 5))); }

}  // namespace vosk::contact_cards
