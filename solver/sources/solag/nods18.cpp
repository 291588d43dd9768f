// The node list of a SOLAG set (task NODSET).
#include <vector>

#include "mainp/ctrl_db.h"
#include "mainp/npo_db.h"
#include "remesh/meshmo_db.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

void nods18(const ele18_set& elset) {
  const int npoin = ctrl_db::npoin;
  std::vector<char> used(std::size_t(npoin > 0 ? npoin : 0) + 1, 0);
  for (const ele18* e = elset.head.get(); e; e = e->next.get())
    if (e->active)
      for (int i = 1; i <= 8; ++i) used[std::size_t(e->lnods(i))] = 1;
  meshmo_db::set_nodset(used, npo_db::label);
}

}  // namespace vosk::ele18_db
