// The initial penetration check of contact 1 (task "INITIA"): every pair
// active at the start of a strategy and not processed before gets one
// search and projection without forces, a report of the slave nodes that
// start more than 1e-6 beyond the master line's wall (screen, run log,
// ".pai"), and with IWRIC 1 a mesh (slave, then master line, on the
// current coordinates, ndime of them a node) and a gap file of the pair.
// Nothing is moved and no force is applied; there is no thermal part. A
// pair whose window opens later gets the same check at its first active
// step.
#include <string>

#include "cont1/cont1_db.h"
#include "cont4/initial_check.h"
#include "input/file_name_part.h"
#include "mainp/ctrl_db.h"

namespace vosk::cont1_db {

namespace {

constexpr double c1ic_tol = -1.0e-6;
constexpr const char* c1ic_who = "CELMN1P";

}  // namespace

void celmn1p_pair(int ipair, pair1_db& pair, const surf1_db& master, double ttime, const rmat& coord) {
  pair.prev = true;
  const surf1_db* slave = surface_at(pair.islav);
  if (!slave) return;
  if (!surtf.allocated() || surtf.size(1) != 3 || surtf.size(2) < npair) surtf.resize(3, npair);
  const initial_check::widths w{.name = 30, .label = 8, .gap = 2, .nnode = 2, .res_label = 8, .dim = ctrl_db::ndime};
  // With the forces off neither the masses nor the force and velocity
  // arrays are read.
  rmat nothing(1, 1);
  csrfc1(ipair, coord, pair, master, *slave, 1.0, nothing, nothing, nothing, false);
  initial_check::count_and_report(pair, master, *slave, c1ic_tol, w);
  if (print_data && slave->nsegm > 0)
    initial_check::files(pair, master, *slave, coord, coord, ttime, file_name_part(pair.pname, c1ic_who), c1ic_who, w);
}

void celmn1p(double ttime, const rmat& coord) {
  int ipair = 0;
  for (pair1_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (pair->prev || !(pair->start <= ttime && ttime <= pair->end)) continue;
    const surf1_db* master = surface_at(pair->imast);
    if (!master || master->nsegm < 1) continue;
    celmn1p_pair(ipair, *pair, *master, ttime, coord);
  }
}

}  // namespace vosk::cont1_db
