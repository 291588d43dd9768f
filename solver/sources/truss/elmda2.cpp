// Element cards of a TRUSS set.
#include <memory>
#include <string>

#include "input/c_input.h"
#include "input/card_integer.h"
#include "input/card_numbers.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/ebal_db.h"
#include "matdb/mat_dba.h"
#include "truss/ele02_db.h"

namespace vosk::ele02_db {

namespace {

int truss_card_int(int k) { return c_input::card_integer(lispa0::param(k), "ELMDA2"); }

}  // namespace

// Card: label, section number, node labels 1 and 2, prestress force (0 when
// the card has four numbers). The section is looked up only when its number
// differs from the previous card's.
void elmda2(int /*ndime*/, int& nelem, std::unique_ptr<ele02>& heade, ele02*& taile, int iwrit) {
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "    element  mat        node numbers  Prestress");
    wline(lispa0::lures, "");
  }
  int osec = 0;
  bool first = true;
  int matno = 0;
  double area = 0.0;
  bool plastic = false;
  for (;;) {
    c_input::listen("ELMD02");
    if (c_input::closes_block("ENDELE", "ELMDA2", c_input::card_named("ELEMENT"))) return;
    // Label, section, 2 node labels and the prestress.
    c_input::numbers_only("ELMDA2", c_input::card_named("ELEMENT"), 4, 5);
    const int numel = truss_card_int(1);
    const int isec = truss_card_int(2);
    const int lab1 = truss_card_int(3), lab2 = truss_card_int(4);
    const double prestress = lispa0::nnpar >= 5 ? lispa0::param(5) : 0.0;
    if (first || isec != osec) {
      bool found = false;
      mat_dba::section* sec = nullptr;
      mat_dba::sect_search(isec, found, sec, &matno);
      if (!found) runend("ELMDA2: Invalid Section Number used");
      if (sec->secty != 1) runend("ELMDA2: Invalid sect. type for TRUSS");
      area = sec->rprop(1);
      plastic = sec->mtbas && sec->mtbas->matdef(3) > 1;
      osec = isec;
      first = false;
    }
    ++nelem;
    auto e = std::make_unique<ele02>();
    e->numel = numel;
    e->matno = matno;
    if (iwrit == 1)
      wline(lispa0::lures, fmt::X(3) + fmt::I(numel, 8) + fmt::I(isec, 5) + fmt::I(lab1, 10) + fmt::I(lab2, 10) +
                               fmt::E(prestress, 12, 4));
    e->gausv.allocate(plastic ? 8 : 4);
    e->gausv = 0.0;
    e->gausv(2) = prestress / area;
    // A prestressed bar starts with a store the energy balance does not know.
    if (prestress != 0.0) ebal_db::initial_state = true;
    e->lnods[0] = rf_vertex_node(lab1, numel, "ELMDA2");
    e->lnods[1] = rf_vertex_node(lab2, numel, "ELMDA2");
    add_ele02e(std::move(e), heade, taile);
  }
}

}  // namespace vosk::ele02_db
