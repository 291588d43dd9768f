// Node list of a BST set (task NODSET): meshmo_db::nodset gets the labels of
// the set's vertices, each once, in ascending internal node number, and
// meshmo_db::numpo their count.
#include <vector>

#include "bst/ele12_db.h"
#include "mainp/ctrl_db.h"
#include "remesh/meshmo_db.h"

namespace vosk::ele12_db {

void nods12(ele12_set& elset, const ivec& label) {
  std::vector<char> used(std::size_t(ctrl_db::npoin) + 1, 0);
  for (const ele12& e : elset.elems)
    for (int v = 1; v <= 3; ++v) used[std::size_t(e.lnods(v))] = 1;
  meshmo_db::set_nodset(used, label);
}

}  // namespace vosk::ele12_db
