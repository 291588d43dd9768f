// rigidb: the node-defined rigid bodies at a numbering (their slaves coded
// as rigid-body nodes of their master, counted in kinc_db::nrign) and at the
// mass lumping (each body's mass gathered on its master), through the
// services of the RIGID element type, each body handed over as a set of one
// element.
#include <algorithm>
#include <string>

#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/ndp_db.h"
#include "mainp/npo_db.h"
#include "rigid/ele10_db.h"

namespace vosk {

namespace {

// A label that is not a node would code or weigh node 0.
int node_of(int label, const char* role) {
  const int n = chnode(label);
  if (n < 1) runend(std::string("RIGIDB: ") + role + " node " + std::to_string(label) + " not found");
  return n;
}

}  // namespace

void rigidb(std::string_view task_in) {
  const std::string_view task = trim(task_in);
  const bool numbering = task == "NEW" || task == "NSTRA1" || task == "NSTRA2";
  if (!numbering && task != "RIGBDY") return;

  imat lnods;
  for (const ndp_db::rigid_body* b = ndp_db::head_rgb.get(); b; b = b->next.get()) {
    const int nn = b->nn_slaves;
    lnods.allocate(std::max(nn, 1), 1);
    for (int i = 1; i <= nn; ++i) lnods(i, 1) = node_of(b->slaves(i), "slave");
    const int master = node_of(b->master, "master");
    if (numbering)
      ele10_db::acvd10(nn, ctrl_db::ndime, 1, kinc_db::nrign, lnods, master, ctrl_db::ndofn, npo_db::ifpre, false);
    else
      ele10_db::rigbdy(master, lnods.ptr(1, 1), nn);
  }
}

}  // namespace vosk
