// Initial internal variables of a TR2D set (task INIGAU): the block of the
// data file that follows the card naming the set, as the card form of the
// export writes it.
//
//   INTERN ... ENDINT   per element a card with its label (NUMEL, else the
//                       first number), then a card (continued over lines
//                       that end in "/") whose first number (a point
//                       field, 0) is followed by the element's internal
//                       variables in order
// Any other card is handed back to the card reader and nothing changes.
// An element takes exactly as many values as its section gives it: a label
// the set does not hold, an element without internal variables (an elastic
// section) and a card of another count of values (another section's
// variables) stop the run.
#include <algorithm>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "tr2d/ele20_db.h"

namespace vosk::ele20_db {

namespace {

constexpr const char* inig20_who = "INIG20";

// The element labelled label, searched from position from on round the
// list (cards in list order find each element at once); -1 when none.
long inig20_find(const std::vector<ele20>& elems, std::size_t from, int label) {
  const std::size_t n = elems.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = (from + i) % n;
    if (elems[k].numel == label) return long(k);
  }
  return -1;
}

}  // namespace

void inig20(ele20_set& set, int iwrit) {
  const int lures = lispa0::lures;
  c_input::listen(inig20_who);
  if (!c_input::exists("INTERN")) {
    c_input::backs = true;
    return;
  }
  if (iwrit > 0) wline(lures, " Element  Internal variables");
  std::size_t from = 0;
  for (;;) {
    c_input::listen(inig20_who);
    if (c_input::exists("ENDINT")) return;
    const int label = c_input::card_integer(c_input::keyword_or_position("NUMEL", 1), inig20_who);
    const long at = set.elems.empty() ? -1 : inig20_find(set.elems, from, label);
    if (at < 0) runend("INIG20: ELEMENT " + std::to_string(label) + " IS NOT AN ELEMENT OF SET " + set.sname);
    ele20& e = set.elems[std::size_t(at)];
    from = std::size_t(at) + 1;
    if (!e.gausv.allocated() || e.gausv.size() < 1)
      runend("INIG20: ELEMENT " + std::to_string(label) + " HAS NO INTERNAL VARIABLES");
    const int nv = int(e.gausv.size());
    // one card (continued over lines ending in "/"): the point field, 0 for
    // a triangle, then the values
    c_input::listen(inig20_who);
    if (lispa0::nnpar != nv + 1)
      runend("INIG20: ELEMENT " + std::to_string(label) + " NEEDS " + std::to_string(nv) +
             " INTERNAL VARIABLES, ITS CARD GIVES " + std::to_string(std::max(lispa0::nnpar - 1, 0)));
    for (int k = 1; k <= nv; ++k) e.gausv(k) = lispa0::param(k + 1);
    if (iwrit > 0) {
      std::string line = fmt::I(label, 8);
      for (int k = 1; k <= nv; ++k) line += fmt::E(e.gausv(k), 14, 6);
      wline(lures, line);
    }
  }
}

}  // namespace vosk::ele20_db
