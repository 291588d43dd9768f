// The side word of a pair card's surface and the cut-off warning, shared by
// the readers of the contact blocks.
#include "mainp/contact_cards.h"

#include "input/fio.h"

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
    shown = w;
    return w == "BOTTOM" ? -2 : w == "REVERS" ? -1 : 2;
  }
  shown = "CENTER";
  return 1;
}

void cutoff_warning(std::string_view pname) {
  const std::string w =
      " Warning: CUTOFF value is bigger than 10mm in pair: " + std::string(trim(pname)) + ". Please check it.";
  wline(lispa0::lures, w);
  wline(cc_runlog, w);
  fio::screen(w);
}

std::string shown(double v) { return std::string(strip(fmt::G(v, 14, 5))); }

}  // namespace vosk::contact_cards
