// The initial penetration check of contact 2 (task "INITIA"): every pair
// active at the start of a strategy and not processed before gets one
// search without forces, a report of the slave nodes that start more than
// 1e-6 inside the master (screen, run log, ".pai"), with IWRIC 1 a mesh and
// a gap file of the pair, and in a thermal analysis the slave's inverse
// tributary lengths (when it has areas) and the temperature layers of both
// sides. Nothing is moved and no force is applied. A pair whose window
// opens later gets the same check at its first active step.
//
// The search starts from previous gaps of 0, so the limit on the growth of
// a penetration in one step would cap every reported depth at |gapinc|: in
// this search the limit is off and the gaps are recorded as found.
#include <string>

#include "cont2/cont2_db.h"
#include "cont4/initial_check.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont2_db {

namespace {

constexpr double c2ic_tol = -1.0e-6;
// The contact-2 report ends with the note line, without an empty line.
constexpr initial_check::widths c2ic_widths{
    .name = 30, .label = 8, .gap = 2, .nnode = 2, .res_label = 8, .blank_after_note = false};

const rmat& c2ic_side(int code, const rmat& coora, const rmat& coorb, const rmat& coort) {
  return code == 2 ? coort : code == -2 ? coorb : coora;
}

}  // namespace

void celmn2p_pair(int ipair, pair2_db& pair, surf2_db& master, double ttime, const rmat& coora, const rmat& coorb,
                  const rmat& coort) {
  pair.prev = true;
  master.cxc = true;
  const rmat& coorm = c2ic_side(pair.mtsur, coora, coorb, coort);
  surf2_db* slavep = pair.auto_ ? &master : surface_at(pair.islav);
  if (!slavep) return;
  surf2_db& slave = *slavep;
  const rmat& coors = pair.auto_ ? coorm : c2ic_side(pair.slsur, coora, coorb, coort);

  if (!surtf.allocated() || surtf.size(1) != 2 || surtf.size(2) < npair) surtf.resize(2, npair);
  initial_check::check_pair(pair, master, slave, coors, coorm, coora, ttime, c2ic_tol, c2ic_widths, print_data,
                            slave.area.allocated(), "CELMN2P", [&](double disma) {
                              rmat nothing(1, 1), nofor(1, 1);
                              if (pair.auto_)
                                csrfc2a(ipair, coorm, disma, 1.0, pair, master, 1.0, nothing, nofor, false, 0.0);
                              else
                                csrfc2(ipair, coors, coorm, disma, 1.0, pair, master, slave, 1.0, nothing, nofor,
                                       false, 0.0);
                            });
}

void celmn2p(double ttime, const rmat& coora, const rmat& coorb, const rmat& coort) {
  int ipair = 0;
  for (pair2_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (pair->prev || !(pair->start <= ttime && ttime <= pair->end)) continue;
    surf2_db* master = surface_at(pair->imast);
    if (!master || master->nsegm < 1) continue;
    celmn2p_pair(ipair, *pair, *master, ttime, coora, coorb, coort);
  }
}

}  // namespace vosk::cont2_db
