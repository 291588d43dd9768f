// The initial penetration check of contact 3 (task "INITIA"): every pair
// active at the start of a strategy and not processed before gets one
// search without forces, a report of the slave nodes that start more than
// 1e-5 inside the master (screen, run log, ".pai"), with IWRIC 1 a mesh and
// a gap file of the pair, and in a thermal analysis the slave's inverse
// tributary areas (with heat conduction) and the temperature layers of
// both sides. Nothing is moved and no force is applied.
//
// The search starts from previous gaps of 0, so the limit on the growth of
// a penetration in one step would cap every reported depth at |gapinc|: in
// this search the limit is off and the gaps are recorded as found.
#include <string>

#include "cont3/cont3_db.h"
#include "cont4/initial_check.h"
#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"

namespace vosk::cont3_db {

namespace {

constexpr double c3ic_tol = -1.0e-5;

const rmat& c3ic_side(int code, const rmat& coora, const rmat& coorb, const rmat& coort) {
  return code == 2 ? coort : code == -2 ? coorb : coora;
}

}  // namespace

void celmn3p_pair(int ipair, pair3_db& pair, surf3_db& master, double ttime, const rmat& coora, const rmat& coorb,
                  const rmat& coort) {
  pair.prev = true;
  master.cxc = true;
  const rmat& coorm = c3ic_side(pair.mtsur, coora, coorb, coort);
  surf3_db* slavep = pair.auto_ ? &master : surface_at(pair.islav);
  if (!slavep) return;
  surf3_db& slave = *slavep;
  const rmat& coors = pair.auto_ ? coorm : c3ic_side(pair.slsur, coora, coorb, coort);

  if (!surtf.allocated() || surtf.size(2) < npair) surtf.resize(3, npair);
  initial_check::check_pair(pair, master, slave, coors, coorm, coora, ttime, c3ic_tol, {30, 8}, print_data,
                            pair.hcont > 0.0, "CELMN3P", [&](double disma) {
                              rmat nothing(1, 1), nofor(1, 1);
                              if (pair.auto_)
                                csrfc3a(ipair, coorm, disma, 1.0, pair, master, 1.0, nothing, nofor, false, 0.0);
                              else
                                csrfc3(ipair, coors, coorm, disma, 1.0, pair, master, slave, 1.0, nothing, nofor,
                                       false, 0.0);
                            });
}

void celmn3p(double ttime, const rmat& coora, const rmat& coorb, const rmat& coort) {
  int ipair = 0;
  for (pair3_db* pair = headp.get(); pair && ipair < npair; pair = pair->next.get()) {
    ++ipair;
    if (pair->prev || !(pair->start <= ttime && ttime <= pair->end)) continue;
    surf3_db* master = surface_at(pair->imast);
    if (!master || master->nsegm < 1) continue;
    celmn3p_pair(ipair, *pair, *master, ttime, coora, coorb, coort);
  }
}

}  // namespace vosk::cont3_db
