// Lumped masses of a BST set (task LUMASS): each element's mass, from its
// initial area and thickness, in thirds on its three vertices. Patch nodes
// receive nothing; the mass does not change during the analysis. Mass
// scaling is the caller's.
#include "bst/ele12_db.h"
#include "matdb/mat_dba.h"

namespace vosk::ele12_db {

void luma12(ele12_set& elset, rmat& ymass, double& sumat) {
  int matno = -1;
  double dens = 0.0, t0 = 0.0;
  for (const ele12& e : elset.elems) {
    if (e.matno != matno) {
      matno = e.matno;
      const mat_dba::section& s = *mat_dba::psecs(matno).p;
      t0 = s.rprop(1);
      dens = s.secty == 15 ? s.rprop(5) : s.mtbas->prope(5);  // SHELL5: the laminate's own density
    }
    const double me = dens * t0 * e.elvar(ev_area);
    const double third = me / 3.0;
    for (int n = 1; n <= 3; ++n) {
      const int node = e.lnods(n);
      for (int d = 1; d <= 3; ++d) ymass(d, node) += third;
    }
    sumat += me;
  }
}

}  // namespace vosk::ele12_db
