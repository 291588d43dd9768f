// Node-record list: complete node records kept in ascending label order, with
// a cursor. The geometry input, node deletion, import and remeshing rebuild
// the node table through it: load the existing nodes, delete some, insert or
// replace the new ones, then write the list back into the nodal arrays. Every
// caller owns its own list object.
//
// The list is singly linked with a cursor (posic) and the element before it
// (anter), and its operations move them as a linked-list scan would. While
// the labels are strictly ascending from head to tail (the append
// operations do not check it) the list also keeps an ordered index of its
// elements, so that inserting or finding a label costs O(log n) wherever the
// cursor stands: a mesh given in random label order is built in O(n log n).
// A list whose order has been broken by an append falls back to the scans.
#pragma once

#include <map>

#include "auxil/farray.h"

namespace vosk::ndinf_db {

// A fixed-size field of a node record, 1-based: v(i), or for a matrix of
// R rows m(i, j) column by column.
template <int N, int R = N>
struct fixed {
  double v[N] = {};
  double& operator()(int i) { return v[at(i, N)]; }
  double operator()(int i) const { return v[at(i, N)]; }
  double& operator()(int i, int j) { return v[at((j - 1) * R + i, N)]; }
  double operator()(int i, int j) const { return v[at((j - 1) * R + i, N)]; }

 private:
  static int at(int k, int n) {
#ifdef VOSK_BOUNDS_CHECK
    if (k < 1 || k > n) farray_bounds_fault(1, k, 1, n);
#else
    (void)n;
#endif
    return k - 1;
  }
};

// One node record. Room for three dimensions; callers use the first ndime
// coordinates, 2*ndime-3 angles, ndofn velocities and ndoft temperatures.
struct ndata {
  int label = 0;
  bool isabletocontact = true;
  fixed<3> coord, coorc, coora, coors;
  fixed<6, 3> euler;  // 3 x 2: initial angles in column 1, current angles in column 2
  fixed<6> veloc;
  fixed<3> temp, dtmp;
};

// One list element.
struct node {
  ndata data;
  node* next = nullptr;
};

// The list object; it owns its elements.
struct list_ndata {
  int length = 0;
  node* head = nullptr;
  node* tail = nullptr;
  node* posic = nullptr;  // cursor, absent past the end
  node* anter = nullptr;  // element before the cursor, absent on the head

  // Ordered index label -> element, kept while `sorted` holds.
  bool sorted = true;
  std::map<int, node*> index;

  list_ndata() = default;
  list_ndata(const list_ndata&) = delete;
  list_ndata& operator=(const list_ndata&) = delete;
  ~list_ndata();
};

void ln_ini(list_ndata& l);  // empties the list (its elements are freed)
void l_head(list_ndata& l);
void l_next(list_ndata& l, int* iostat = nullptr);
bool eol(const list_ndata& l);
bool empty(const list_ndata& l);
int get_npoin(const list_ndata& l);
ndata get_ndata(const list_ndata& l, int* iostat = nullptr);
int get_nlabel(const list_ndata& l, int* iostat = nullptr);
void put_ndata(list_ndata& l, const ndata& d, int* iostat = nullptr);
bool lt(const ndata& a, const ndata& b);
// Cursor on the record with label lab (found); else the cursor ends past
// the end with anter on the tail. The scan restarts from the head when the
// cursor is past the end or lab is below the cursor's label.
void l_search(list_ndata& l, int lab, bool& found);
// Cursor on the first record whose label is not below d's label.
void gter_eq(list_ndata& l, const ndata& d);
bool quasi_eol(const list_ndata& l, const ndata& d);
// Inserts d in label order, or replaces the record of the same label; the
// cursor ends on d's element.
void l_insert(list_ndata& l, const ndata& d);
void insert_node(list_ndata& l, const ndata& d);  // before the cursor (at the tail past the end)
void insert_at_head(list_ndata& l, const ndata& d);
void add_nd_at_end(list_ndata& l, const ndata& d);
// Removes the element at the cursor; the cursor moves to its successor, or
// back to the head when the tail was removed. iostat -1 past the end.
void delete_nd(list_ndata& l, int* iostat = nullptr);
void dalloc_list_ndata(list_ndata& l);

node* m_alloc(const ndata& d, node* next = nullptr);
void m_free(node*& p);

}  // namespace vosk::ndinf_db
