// Node-to-element graph of a mesh: for every node, the list of its
// occurrences (element, position in the element) and their count.
#pragma once

#include <memory>

#include "auxil/farray.h"

namespace vosk {

struct tp_nods {
  int elm = 0;  // element number
  int nod = 0;  // position of the node in that element
  std::unique_ptr<tp_nods> next;

  tp_nods() = default;
  tp_nods(const tp_nods&) = delete;
  tp_nods& operator=(const tp_nods&) = delete;
  ~tp_nods();
};

struct tp_ledge {
  int degree = 0;  // number of occurrences
  std::unique_ptr<tp_nods> head;
  tp_nods* last = nullptr;
};

using ledge_array = farray<tp_ledge, 1>;

namespace label_db {

// An occurrence with zeros and no successor.
std::unique_ptr<tp_nods> new_nods();
void add_nods(std::unique_ptr<tp_nods> new_, std::unique_ptr<tp_nods>& head, tp_nods*& last);
void delete_nods(std::unique_ptr<tp_nods>& head, tp_nods*& last);
// ledge(1..npt), every node with degree 0 and no occurrences.
void alloc_ledge(int npt, ledge_array& ledge);
// Appends new_ to the occurrences of node ipt and raises its degree.
void addnd_ledge(int ipt, std::unique_ptr<tp_nods> new_, ledge_array& ledge);
// Frees every list and the array.
void dalloc_ledge(ledge_array& ledge);

}  // namespace label_db

// Renumbers the mesh lnods(nnode, nelem) of node labels: the labels get the
// numbers 1 to npt in the order they first appear (elements in order, then
// positions), llnds(nnode, nelem) receives the numbers, and ledge(1..npt) the
// occurrences of each node in increasing element order.
void labgraf(int nnode, int nelem, const imat& lnods, imat& llnds, ledge_array& ledge);

// Sorts a(1..n) into increasing order in place (n <= 1 leaves it alone):
// median-of-three partitioning with an explicit stack, the smaller part
// first, and straight insertion for short segments. No memory beyond a fixed
// stack.
void sortnd(int* a, int n);
inline void sortnd(ivec& a, int n) { sortnd(a.data(), n); }

}  // namespace vosk
