// The activation of the nodes of the thermo-mechanical hexahedra, TSOLAG
// and TSSOLA, written once.
#pragma once

#include <algorithm>
#include <string_view>

#include "auxil/farray.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "ssolag/solid_shell_sets.h"

namespace vosk::thermal_solid {

// NEW, NSTRA1, NSTRA2: a node whose first code is 1 gets its three
// translation codes 0; in a thermal strategy every temperature code of the
// eight nodes of every element becomes 0, whatever it held (the fixed and
// prescribed temperatures are coded afterwards).
template <class E>
void activate(imat& ifpre, const E* heade, std::string_view routine, std::string_view family) {
  solid_shell::activate(ifpre, heade, 8, routine, family);
  if (!ctrl_db::therm || !npo_db::iftmp.allocated()) return;
  const int ndoft = std::min(ctrl_db::ndoft, int(npo_db::iftmp.size(1)));
  for (const E* e = heade; e; e = e->next.get())
    for (int i = 1; i <= 8; ++i)
      for (int j = 1; j <= ndoft; ++j) npo_db::iftmp(j, e->lnods(i)) = 0;
}

}  // namespace vosk::thermal_solid
