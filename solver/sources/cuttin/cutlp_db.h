// The cut points of a cutting line projected onto the mesh: a singly linked
// list with a cursor. While a cutting segment is projected, its start
// vertex is saved (posno); every crossing of the segment is looked up and
// inserted from the cursor forward when its position xi along the segment
// is not smaller than the cursor's, and from the saved vertex otherwise, so
// the entries behind the vertex stay in increasing xi and equal positions
// merge.
//
// The cursor (posic) is null at the end of the list; anter, the entry
// before it, is known after a step forward and null after a jump of the
// cursor (to the head or the saved vertex). The list owns its entries.
#pragma once

#include "auxil/fvec.h"

namespace vosk::cutlp_db {

// A cut point.
struct pdata {
  fvec<double, 3> x;      // the point along the in-plane axes and the stamping axis
  double xi = 0.0;        // position along the cutting segment that produced it (0 start, 1 end)
  fvec<int, 2> closest;   // end nodes of the crossed element edge, the nearer first; 0: none
  bool done = false;      // the point moves no node
};

struct pnode {
  pdata data;
  pnode* next = nullptr;
};

struct list_pdata {
  int length = 0;
  pnode* head = nullptr;
  pnode* tail = nullptr;
  pnode* posic = nullptr;  // the cursor; null at the end
  pnode* anter = nullptr;  // the entry before the cursor, null after a jump
  pnode* posno = nullptr;  // the saved entry: start vertex of the segment being projected

  list_pdata() = default;
  list_pdata(const list_pdata&) = delete;
  list_pdata& operator=(const list_pdata&) = delete;
  ~list_pdata();
};

void ln_ini(list_pdata& list);             // frees every entry, all fields empty
void dalloc_list_pdata(list_pdata& list);  // the same
void add_nd_at_end(list_pdata& list, const pdata& data);
void insert_at_head(list_pdata& list, const pdata& data);
void insert_pnode(list_pdata& list, const pdata& data);
void l_insert(list_pdata& list, const pdata& data);
void gter_eq(list_pdata& list, const pdata& data);
void l_search(list_pdata& list, double xi, bool& found);
void l_head(list_pdata& list);
void l_posno(list_pdata& list);
void set_posno(list_pdata& list);
void l_next(list_pdata& list, int& iostat);
pdata get_pdata(const list_pdata& list, int& iostat);
void put_pdata(list_pdata& list, const pdata& data, int& iostat);
void delete_nd(list_pdata& list, int& iostat);
int get_npoin(const list_pdata& list);
bool empty(const list_pdata& list);
bool eol(const list_pdata& list);
bool quasi_eol(const list_pdata& list, const pdata& data);
bool lt(const pdata& first, const pdata& second);
pnode* m_alloc(const pdata& data, pnode* link = nullptr);
void m_free(pnode*& entry);

}  // namespace vosk::cutlp_db
