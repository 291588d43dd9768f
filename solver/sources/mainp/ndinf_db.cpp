/*
 * Keeps node records in a singly linked list with a cursor and, as long as the labels strictly
 * ascend, a map from label to element. Searches and ordered inserts use the map to place the
 * cursor, and the insert and delete operations then work at that cursor. Each change must
 * therefore keep posic, anter, tail, length and the map in step. An operation that breaks the
 * order drops the map, and the searches then walk the links.
 */
#include "mainp/ndinf_db.h"

#include <iterator>

namespace vosk::ndinf_db {

namespace {

void free_all(list_ndata& l) {
  node* p = l.head;
  while (p) {
    node* n = p->next;
    delete p;
    p = n;
  }
  l.length = 0;
  l.head = l.tail = l.posic = l.anter = nullptr;
  // An empty list counts as ascending, so a cleared list gets its index back.
  l.sorted = true;
  l.index.clear();
}

// The labels are no longer known to ascend: from now on the scans serve.
void unsort(list_ndata& l) {
  l.sorted = false;
  l.index.clear();
}

// Cursor on the element of index entry it (end: past the end), anter on its
// predecessor, which in an ascending list is the previous index entry.
void place(list_ndata& l, std::map<int, node*>::iterator it) {
  l.posic = it == l.index.end() ? nullptr : it->second;
  l.anter = it == l.index.begin() ? nullptr : std::prev(it)->second;
}

}  // namespace

list_ndata::~list_ndata() { free_all(*this); }

void ln_ini(list_ndata& l) { free_all(l); }

void l_head(list_ndata& l) {
  l.posic = l.head;
  l.anter = nullptr;
}

void l_next(list_ndata& l, int* iostat) {
  if (!l.posic) {
    if (iostat) *iostat = -1;
    return;
  }
  l.anter = l.posic;
  l.posic = l.posic->next;
  if (iostat) *iostat = 0;
}

bool eol(const list_ndata& l) { return l.posic == nullptr; }
bool empty(const list_ndata& l) { return l.length == 0; }
int get_npoin(const list_ndata& l) { return l.length; }

ndata get_ndata(const list_ndata& l, int* iostat) {
  if (!l.posic) {
    if (iostat) *iostat = -1;
    return ndata();
  }
  if (iostat) *iostat = 0;
  return l.posic->data;
}

int get_nlabel(const list_ndata& l, int* iostat) {
  if (!l.posic) {
    if (iostat) *iostat = -1;
    return 0;
  }
  if (iostat) *iostat = 0;
  return l.posic->data.label;
}

void put_ndata(list_ndata& l, const ndata& d, int* iostat) {
  if (!l.posic) {
    if (iostat) *iostat = -1;
    return;
  }
  const int old = l.posic->data.label;
  l.posic->data = d;
  if (l.sorted && old != d.label) {
    const node* nx = l.posic->next;
    // Between neighbours 3 and 9, label 5 may become 7 and only its index entry moves; changed to
    // 12 it breaks the order and the index is given up.
    if ((!l.anter || l.anter->data.label < d.label) && (!nx || d.label < nx->data.label)) {
      l.index.erase(old);
      l.index.emplace(d.label, l.posic);
    } else {
      unsort(l);
    }
  }
  if (iostat) *iostat = 0;
}

bool lt(const ndata& a, const ndata& b) { return a.label < b.label; }

void l_search(list_ndata& l, int lab, bool& found) {
  found = false;
  if (l.sorted) {
    auto it = l.index.find(lab);
    if (it != l.index.end()) {
      found = true;
      place(l, it);
    } else {
      // A miss leaves the same cursor as a full scan would, past the end with anter on the tail,
      // so insert_node would then append.
      l.posic = nullptr;
      l.anter = l.tail;
    }
    return;
  }
  if (!l.posic || lab < l.posic->data.label) l_head(l);
  while (l.posic) {
    if (l.posic->data.label == lab) {
      found = true;
      return;
    }
    l.anter = l.posic;
    l.posic = l.posic->next;
  }
}

void gter_eq(list_ndata& l, const ndata& d) {
  if (l.sorted) {
    place(l, l.index.lower_bound(d.label));
    return;
  }
  if (!l.posic || d.label < l.posic->data.label) l_head(l);
  while (l.posic && l.posic->data.label < d.label) {
    l.anter = l.posic;
    l.posic = l.posic->next;
  }
}

// After gter_eq this is true exactly when the label at the cursor is not d's own, so l_insert
// knows whether to add or to replace.
bool quasi_eol(const list_ndata& l, const ndata& d) { return !l.posic || d.label < l.posic->data.label; }

void l_insert(list_ndata& l, const ndata& d) {
  // With labels 10 and 20, inserting 15 stops at 20 and links a new element before it, while
  // inserting 20 stops there and overwrites that record.
  gter_eq(l, d);
  if (quasi_eol(l, d))
    insert_node(l, d);
  else
    l.posic->data = d;  // same label: the record is replaced as a whole
}

void insert_node(list_ndata& l, const ndata& d) {
  if (!l.posic) {
    add_nd_at_end(l, d);
    return;
  }
  if (!l.anter) {
    insert_at_head(l, d);
    return;
  }
  // A direct caller may have put the cursor anywhere, so the order is checked against both
  // neighbours before the index is trusted.
  if (l.sorted && !(l.anter->data.label < d.label && d.label < l.posic->data.label)) unsort(l);
  node* p = m_alloc(d, l.posic);
  l.anter->next = p;
  l.posic = p;
  ++l.length;
  if (l.sorted) l.index.emplace(d.label, p);
}

void insert_at_head(list_ndata& l, const ndata& d) {
  if (l.sorted && l.head && !(d.label < l.head->data.label)) unsort(l);
  node* p = m_alloc(d, l.head);
  l.head = p;
  if (!l.tail) l.tail = p;
  l.posic = p;
  l.anter = nullptr;
  ++l.length;
  if (l.sorted) l.index.emplace_hint(l.index.begin(), d.label, p);
}

void add_nd_at_end(list_ndata& l, const ndata& d) {
  // A label equal to the tail's also ends the sorted state, because the map can hold only one
  // element per label.
  if (l.sorted && l.tail && !(l.tail->data.label < d.label)) unsort(l);
  node* p = m_alloc(d);
  if (l.tail)
    l.tail->next = p;
  else
    l.head = p;
  l.anter = l.tail;
  l.tail = p;
  l.posic = p;
  ++l.length;
  if (l.sorted) l.index.emplace_hint(l.index.end(), d.label, p);
}

void delete_nd(list_ndata& l, int* iostat) {
  node* p = l.posic;
  if (!p) {
    if (iostat) *iostat = -1;
    return;
  }
  if (l.anter)
    l.anter->next = p->next;
  else
    l.head = p->next;
  // The index entry goes first, while p still holds its label.
  if (l.sorted) l.index.erase(p->data.label);
  if (p == l.tail) {
    l.tail = l.anter;
    // After the tail is removed the cursor is on the head, not past the end, so a loop that
    // deletes while walking cannot rely on eol to stop there.
    l.posic = l.head;
    l.anter = nullptr;
  } else {
    l.posic = p->next;
  }
  m_free(p);
  --l.length;
  if (l.length == 0) {
    l.sorted = true;
    l.index.clear();
  }
  if (iostat) *iostat = 0;
}

void dalloc_list_ndata(list_ndata& l) { free_all(l); }

node* m_alloc(const ndata& d, node* next) { return new node{d, next}; }

// The pointer is taken by reference so that the caller's own copy becomes null.
void m_free(node*& p) {
  delete p;
  p = nullptr;
}

}  // namespace vosk::ndinf_db
