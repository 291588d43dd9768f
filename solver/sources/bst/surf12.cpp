// Surface of a BST set (task SURFAC): the scratch surface surf_db::surfa gets
// one segment per element, its three vertices in element order (the fourth
// node 0), in list order, and the thickness of the first element's section.
#include <algorithm>

#include "bst/ele12_db.h"
#include "matdb/mat_dba.h"
#include "mainp/surf_db.h"

namespace vosk::ele12_db {

bool sect12_thickness(int matno, double& t) {
  if (matno < 1 || matno > mat_dba::psecs.size() || !mat_dba::psecs(matno).p) return false;
  const rvec& rprop = mat_dba::psecs(matno).p->rprop;
  if (rprop.size() < 1) return false;
  t = rprop(1);
  return true;
}

void surf12(ele12_set& elset) {
  if (!surf_db::surfa) surf_db::surfa = surf_db::new_srf();
  cont_srf& s = *surf_db::surfa;
  if (!elset.elems.empty()) sect12_thickness(elset.elem(1).matno, s.initialminthickness);
  surf_db::delete_seg(s.head, s.tail);
  const int n = std::min(elset.nelem, int(elset.elems.size()));
  for (int k = 1; k <= n; ++k) {
    const ele12& e = elset.elem(k);
    auto seg = surf_db::new_seg();
    for (int v = 1; v <= 3; ++v) seg->nodes(v) = e.lnods(v);
    surf_db::add_seg(std::move(seg), s.head, s.tail);
  }
  s.nelem = n;
}

}  // namespace vosk::ele12_db
