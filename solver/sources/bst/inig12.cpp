// Initial stresses of a BST set (task INIGAU): the INIG12 block that follows
// the card naming the set. ZEROAL clears every Gauss-point variable of the
// set; STRESS sets the stresses and the effective plastic strain layer by
// layer for the elements listed, up to ENDSTR. Any other keyword ends the
// block with nothing changed.
#include <algorithm>
#include <string>

#include "bst/ele12_db.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::ele12_db {

namespace {

void out(std::string_view line) {
  if (fio::write_line(lispa0::lures, line) != 0) runen2(" error while writing to the disk ");
}

// The value of keyword word on the current card, else the number at
// position pos.
double value_or(std::string_view word, int pos) { return c_input::keyword_or_position(word, pos); }

// Position of the element labelled label, searched circularly from start
// (each element visited once); 0 when no element has it.
int find_label(const ele12_list& list, int label, int start) {
  const int n = int(list.size());
  for (int i = 0; i < n; ++i) {
    const int k = (start - 1 + i) % n + 1;
    if (list[std::size_t(k - 1)].numel == label) return k;
  }
  return 0;
}

}  // namespace

void inig12(ele12_set& elset, int iwrit) {
  c_input::listen("INIG12");
  if (c_input::exists("ZEROAL")) {
    for (ele12& e : elset.elems) e.gausv.fill(0.0);
    return;
  }
  if (!c_input::exists("STRESS")) return;

  if (iwrit > 0) out(" ELEMENT LAY     SXX" + fmt::X(12) + "SYY" + fmt::X(12) + "SXY" + fmt::X(11) + "EFPST");
  int pos = 1;
  while (true) {
    c_input::listen("INIG12");
    if (c_input::exists("ENDSTR")) break;
    const int label = int(value_or("NUMEL", 1));
    if (iwrit > 0) out(fmt::I(label, 8));
    const int k = find_label(elset.elems, label, pos);
    if (k == 0) {
      out(" element label not found " + fmt::I(label, 6));
      runend("INIG12: Element label not found !!.");
    }
    pos = k;
    ele12& e = elset.elems[std::size_t(k - 1)];
    const int nlayr = int(e.gausv.size(2));
    const int rows = std::min(int(e.gausv.size(1)), 4);
    for (int l = 1; l <= nlayr; ++l) {
      c_input::listen("INIG12");
      if (int(value_or("LAYER", 1)) != l) runend("INIG12: Invalid layer number. ");
      const double v[4] = {value_or("SXX", 2), value_or("SYY", 3), value_or("SXY", 4), value_or("EFPST", 5)};
      for (int r = 1; r <= rows; ++r) e.gausv(r, l) = v[r - 1];
      if (iwrit > 0) {
        std::string line = fmt::X(8) + fmt::I(l, 2);
        for (double x : v) line += fmt::E(x, 15, 5);
        out(line);
      }
    }
  }
}

}  // namespace vosk::ele12_db
