// The remeshing stage: every set whose remesh request is set, in set order,
// is found, checked to be of a type that can be remeshed (QUAD4 or TR2D)
// and remeshed. The requests are cleared by the next per-step check.
#include "remesh/remesh.h"

#include <string>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"
#include "mainp/elemnt.h"
#include "mainp/outp_db.h"
#include "remesh/meshmo_db.h"
#include "remesh/solrem.h"

namespace vosk {

void remesh(std::string_view number) {
  using namespace meshmo_db;
  const int u = lispa0::lures;
  // The model's mass now, against which the new masses are checked once the
  // preliminary calculations of the next stage have formed them.
  r_mass_due = true;
  r_mass_before = outp_db::sumat;
  r_mass_allowed = 0.0;
  r_mass_sets.clear();
  for (int i = 1; i <= r_nrfset; ++i) {
    if (!r_meshmo.allocated() || i > r_meshmo.size() || !r_meshmo(i)) continue;
    const std::string name(trim(r_refset(i)));
    bool found = false;
    int itype = 0;
    elemnt(etask::SEARCH, {.name = r_refset(i), .igrav = &itype, .flag2 = &found});
    if (!found) {
      wline(u, " Set " + name + " to be remeshed not found");
      runen3("Remesh: Required set not found.");
    }
    wline(u, "");
    wline(u, " Set " + name + " will be remeshed.");
    if (itype != 3 && itype != 20) runen3("Remesh: Required set can not be remeshed.");
    r_mass_sets += (r_mass_sets.empty() ? "" : ", ") + name;
    solrem(r_refset(i));
  }
  fio::screen("***  END OF REMESH NUMBER " + std::string(trim(number)));
  fio::screen("");
}

}  // namespace vosk
