// Element cards of an NBST set and the free sides of its triangles.
#include <memory>
#include <string>

#include "auxil/surf03.h"
#include "input/c_input.h"
#include "input/card_numbers.h"
#include "input/card_integer.h"
#include "input/fio.h"
#include "input/fmt.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "mainp/npo_db.h"
#include "matdb/mat_dba.h"
#include "nbst/ele13_db.h"

namespace vosk::ele13_db {

namespace {

int nbst_whole(int k) { return c_input::card_integer(lispa0::param(k), "ELMD13"); }

}  // namespace

// Card: label, section number, three vertex labels, angle. The section is
// looked up only when it differs from the previous card's, so the shear
// warning comes again each time a warned section returns.
void elmd13(int& nelem, std::unique_ptr<ele13>& heade, ele13*& taile, int iwrit, int shear) {
  npo_db::need_space_coordinates("ELMD13", "NBST");
  if (iwrit == 1) {
    wline(lispa0::lures, "");
    wline(lispa0::lures, "");
    wline(lispa0::lures, "      ELEMENT     MAT       NODE NUMBERS           angle");
  }
  int osec = -1;
  rf_card_section sec;
  for (;;) {
    c_input::listen("ELMD13");
    if (c_input::closes_block("ENDELE", "ELMD13", c_input::card_named("ELEMENT"))) return;
    // Label, section, 3 vertex labels and the angle.
    c_input::numbers_only("ELMD13", c_input::card_named("ELEMENT"), 5, 6);
    ++nelem;
    std::unique_ptr<ele13> e = new_ele13e();
    e->numel = nbst_whole(1);
    const int isec = nbst_whole(2);
    if (isec != osec) {
      sec = rf_section_of(isec);
      if (sec.sec->iprop.size() >= 4 && sec.sec->iprop(4) == 1 && shear == 0) {
        const std::string line = " WARNING: transverse shear not computed for section" + fmt::I(isec, 3);
        fio::screen(line);
        wline(55, line);
      }
      osec = isec;
    }
    e->matno = sec.matno;
    for (int i = 1; i <= 3; ++i) e->lnods(i) = nbst_whole(2 + i);
    e->angle = lispa0::param(6);
    if (iwrit == 1) {
      std::string line = fmt::I(e->numel, 13) + fmt::I(isec, 8);
      for (int i = 1; i <= 3; ++i) line += fmt::I(e->lnods(i), 7);
      wline(lispa0::lures, line + fmt::F(e->angle, 14, 7));
    }
    for (int i = 1; i <= 3; ++i) e->lnods(i) = rf_vertex_node(e->lnods(i), e->numel, "ELMD13");
    e->stres.allocate(3, sec.nlayr);
    if (sec.nvar > 0) e->gausv.allocate(sec.nvar, sec.nlayr);
    for (int k = 1; k <= 3; ++k) e->mems(k) = false;
    add_ele13e(std::move(e), heade, taile);
  }
}

void boun13(const ele13* heade, int nelem) {
  imat lnods(3, std::max(nelem, 0));
  const ele13* e = heade;
  for (int j = 1; j <= nelem && e; ++j, e = e->next.get())
    for (int i = 1; i <= 3; ++i) lnods(i, j) = e->lnods(i);
  surf03(lnods, 3, nelem);
}

}  // namespace vosk::ele13_db
