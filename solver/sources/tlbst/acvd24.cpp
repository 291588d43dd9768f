// Patch topology of a TLBST set: the neighbour search through node-to-
// element incidence lists (shared with LBST's nghb14), and the activation of
// the set's translational and temperature degrees of freedom.
#include "lbst/rf_side_table.h"
#include "lbst/twin_geometry.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "tlbst/ele24_db.h"

namespace vosk::ele24_db {

void nghb24(bool& lside, int nelem, ele24* heade) { lbst_twin::incidence_neighbours(lside, nelem, heade, "nghb24"); }

void acvd24(imat& ifpre, ele24* heade, int nelem, bool& lside) {
  npo_db::need_three_translations(ifpre, "ACVD24", "TLBST");
  if (!lside) nghb24(lside, nelem, heade);
  // In a thermal analysis every temperature value of a vertex is a degree
  // of freedom of the sheet.
  const bool thermal = ctrl_db::therm && npo_db::iftmp.allocated();
  const int ndoft = thermal ? std::min(ctrl_db::ndoft, int(npo_db::iftmp.size(1))) : 0;
  rf_activate(ifpre, heade, nelem, [&](int n) {
    for (int j = 1; j <= ndoft; ++j) npo_db::iftmp(j, n) = 0;
  });
}

}  // namespace vosk::ele24_db
