// The cut-point list with its cursor.
#include "cuttin/cutlp_db.h"

#include <cmath>

namespace vosk::cutlp_db {

namespace {

// Entries whose positions differ by less than this are one point.
constexpr double cutlp_merge = 0.001;

}  // namespace

// Entries are raw pointers, so the list must free them itself; copying is deleted, which keeps two
// lists from freeing the same entries.
list_pdata::~list_pdata() { ln_ini(*this); }

void ln_ini(list_pdata& list) {
  for (pnode* p = list.head; p;) {
    // The link is read first because m_free deletes the entry and nulls p.
    pnode* n = p->next;
    m_free(p);
    p = n;
  }
  list.length = 0;
  list.head = list.tail = list.posic = list.anter = list.posno = nullptr;
}

void dalloc_list_pdata(list_pdata& list) { ln_ini(list); }

void add_nd_at_end(list_pdata& list, const pdata& data) {
  pnode* n = m_alloc(data);
  if (list.tail)
    list.tail->next = n;
  else
    list.head = n;
  // Taken before tail moves on, so anter becomes the old last entry, or null if the list was
  // empty.
  list.anter = list.tail;
  list.tail = n;
  list.posic = n;
  ++list.length;
}

void insert_at_head(list_pdata& list, const pdata& data) {
  pnode* n = m_alloc(data, list.head);
  list.head = n;
  if (!list.tail) list.tail = n;
  list.anter = nullptr;
  list.posic = n;
  ++list.length;
}

// The new entry goes in front of the cursor and becomes the cursor. anter stays as it is, since
// the same entry still precedes it. A null cursor means appending.
void insert_pnode(list_pdata& list, const pdata& data) {
  if (!list.posic) {
    add_nd_at_end(list, data);
  } else if (!list.anter) {
    insert_at_head(list, data);
  } else {
    pnode* n = m_alloc(data, list.posic);
    list.anter->next = n;
    list.posic = n;
    ++list.length;
  }
}

void gter_eq(list_pdata& list, const pdata& data) {
  // The list is linked forward only, so a position behind the cursor is reached by starting again
  // at the saved vertex.
  if (!list.posic || data.xi < list.posic->data.xi) l_posno(list);
  while (list.posic && list.posic->data.xi < data.xi) {
    list.anter = list.posic;
    list.posic = list.posic->next;
  }
}

// With the saved vertex at 0, entries 0.3 and 0.7 and the cursor on 0.7, inserting 0.5 jumps back
// to the vertex, steps over 0 and 0.3 and links the point between 0.3 and 0.7. Only exactly equal
// positions replace here; the tolerance applies in l_search.
void l_insert(list_pdata& list, const pdata& data) {
  gter_eq(list, data);
  if (!list.posic || list.posic->data.xi > data.xi)
    insert_pnode(list, data);
  else
    list.posic->data = data;  // the same position: the new point replaces the old
}

// A miss runs to the end and leaves the cursor null, so the next lookup or insertion starts from
// the saved vertex. Position 0.5004 matches an entry at 0.5; 0.502 does not.
void l_search(list_pdata& list, double xi, bool& found) {
  if (!list.posic || xi < list.posic->data.xi) l_posno(list);
  while (list.posic) {
    if (std::abs(list.posic->data.xi - xi) < cutlp_merge) {
      found = true;
      return;
    }
    list.anter = list.posic;
    list.posic = list.posic->next;
  }
  found = false;
}

void l_head(list_pdata& list) {
  list.posic = list.head;
  list.anter = nullptr;
}

void l_posno(list_pdata& list) {
  list.posic = list.posno;
  list.anter = nullptr;
}

void set_posno(list_pdata& list) { list.posno = list.posic; }

void l_next(list_pdata& list, int& iostat) {
  if (list.posic) {
    list.anter = list.posic;
    list.posic = list.posic->next;
  }
  // Stepping off the last entry already gives -1, as does a call at the end.
  iostat = list.posic ? 0 : -1;
}

pdata get_pdata(const list_pdata& list, int& iostat) {
  iostat = list.posic ? 0 : -1;
  return list.posic ? list.posic->data : pdata{};
}

void put_pdata(list_pdata& list, const pdata& data, int& iostat) {
  iostat = list.posic ? 0 : -1;
  if (list.posic) list.posic->data = data;
}

void delete_nd(list_pdata& list, int& iostat) {
  pnode* gone = list.posic;
  if (!gone) {
    iostat = -1;
    return;
  }
  // After a jump the entry before the cursor is not known: find it.
  pnode* before = list.anter;
  if (!before && gone != list.head)
    for (before = list.head; before->next != gone; before = before->next) {
    }
  pnode* after = gone->next;
  if (before)
    before->next = after;
  else
    list.head = after;
  if (list.tail == gone) list.tail = before;
  if (list.posno == gone) list.posno = nullptr;  // the saved entry leaves with it
  m_free(gone);
  --list.length;
  list.anter = before;
  list.posic = after;
  // The entry has been deleted even when this gives -1; the code only says that no entry follows
  // it.
  iostat = after ? 0 : -1;
}

int get_npoin(const list_pdata& list) { return list.length; }
bool empty(const list_pdata& list) { return list.length == 0; }
bool eol(const list_pdata& list) { return !list.posic; }
// The null test must come first, as the comparison reads the cursor's entry.
bool quasi_eol(const list_pdata& list, const pdata& data) { return !list.posic || data.xi < list.posic->data.xi; }
bool lt(const pdata& first, const pdata& second) { return first.xi < second.xi; }

pnode* m_alloc(const pdata& data, pnode* link) { return new pnode{data, link}; }

void m_free(pnode*& entry) {
  delete entry;
  entry = nullptr;
}

}  // namespace vosk::cutlp_db
