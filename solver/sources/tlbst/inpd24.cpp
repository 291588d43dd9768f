// Input of TLBST sets: the set's control card (no REGULA: a mesh read from
// cards is regular) and its element cards (INPUT), the set records of a
// restart file (RESTAR: S4 only) or of an export file (IMPORT), as LBST
// reads its sets (lbst/twin_input.h). No thickness check follows the cards.
#include <memory>
#include <string_view>

#include "input/runend.h"
#include "lbst/rf_cards.h"
#include "lbst/twin_input.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void reset() {
  head.reset();
  tail = nullptr;
}

void elmd24(int& nelem, std::unique_ptr<ele24>& heade, ele24*& taile, int iwrit, int nnode) {
  lbst_twin::element_cards<family>(nelem, heade, taile, iwrit, nnode);
}

rf_card_section family::section_of(int isec) { return rf_thermal_section_of(isec); }

void family::no_set_to_overwrite() { runen3(" Old set to overwrite does not exist"); }

}  // namespace vosk::ele24_db

namespace vosk {

void inpd24(std::string_view task, int iwrit, std::string_view elsnam, int& nelms) {
  lbst_twin::inpd<ele24_db::family>(task, iwrit, elsnam, nelms);
}

}  // namespace vosk
