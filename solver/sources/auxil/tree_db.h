// Ordered search tree mapping sort values (node labels) to stored numbers. It
// is not balanced: for values inserted in increasing order it degenerates
// into a list, so code that maps many labels (labgraf) does not rely on it.
// The tree owns its nodes through the min and max links; up points to the
// parent. Freeing a tree never recurses, however deep it is.
#pragma once

#include <memory>

namespace vosk {

struct tr_nod {
  int srt = 0;  // sort value
  int lbl = 0;  // stored number
  tr_nod* up = nullptr;
  std::unique_ptr<tr_nod> min;  // subtree of smaller sort values
  std::unique_ptr<tr_nod> max;  // subtree of larger sort values

  tr_nod() = default;
  tr_nod(const tr_nod&) = delete;
  tr_nod& operator=(const tr_nod&) = delete;
  ~tr_nod();  // frees the subtrees leaves first, climbing through the up links
};

namespace tree_db {

// A node with sort value 0, stored number 0 and no links.
std::unique_ptr<tr_nod> new_trnod();
// Inserts new_ below the node where the descent by sort value ends and returns
// it; when its sort value is already in the tree, new_ is freed, the tree is
// unchanged and the result is null.
tr_nod* add_trnod(std::unique_ptr<tr_nod> new_, std::unique_ptr<tr_nod>& headt);
// Stored number of the node with sort value srt; 0 when there is none.
int schr_trnod(int srt, const tr_nod* headt);
// Frees every node; headt becomes null.
void dalloc_trnod(std::unique_ptr<tr_nod>& headt);

}  // namespace tree_db
}  // namespace vosk
