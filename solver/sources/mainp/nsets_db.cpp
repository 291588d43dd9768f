/*
 * Keeps named sets of node labels as a linked list of linked lists and carries them over a restart
 * as sequential records. A set is built on its own with ns_ini, put_nsname and add_at_end, then
 * handed to the global nsdb, which owns it from then on. Walking and deletion use a cursor, posic,
 * and its predecessor, anter, in the set and in the database. Searches move these same cursors, so
 * nested walks over one list disturb each other.
 */
#include "mainp/nsets_db.h"

#include <algorithm>

#include "input/fio.h"
#include "input/lispa0.h"
#include "input/runend.h"

namespace vosk::nsets_db {

namespace {

constexpr int uout = 50;
constexpr int uin = 51;
constexpr int namelen = 30;

// Stored and searched names both pass through here, so names that differ only after character 30
// count as the same set.
std::string key(std::string_view name) {
  return std::string(trim(name.substr(0, std::min<std::size_t>(name.size(), namelen))));
}

// Frees a chain of labels one by one (a set may hold a million labels).
void free_labels(node* p) {
  while (p) {
    node* n = p->next;
    delete p;
    p = n;
  }
}

// ~nset frees the labels of a set but does not follow next, so the chain is walked here.
void free_sets(nset* s) {
  while (s) {
    nset* n = s->next;
    delete s;
    s = n;
  }
}

fio::record_in get() { return rrec(uin, "REST_NSDB"); }

}  // namespace

nset::~nset() { free_labels(head); }
nset_db::~nset_db() { free_sets(head); }

void ns_ini(std::unique_ptr<nset>& ns) { ns = std::make_unique<nset>(); }

void put_nsname(nset& ns, std::string_view name) { ns.name = key(name); }

void add_at_end(nset& ns, int ns_elt) {
  node* p = new node{ns_elt, nullptr};
  if (ns.tail)
    ns.tail->next = p;
  else
    ns.head = p;
  ns.anter = ns.tail;
  ns.tail = p;
  ns.posic = p;
  ++ns.length;
}

void ns_head(nset& ns) {
  ns.posic = ns.head;
  ns.anter = nullptr;
}

// Stepping off the last label still reports 0 and leaves anter on the tail; -1 needs a cursor
// already past the end.
void ns_next(nset& ns, int* iostat) {
  if (!ns.posic) {
    if (iostat) *iostat = -1;
    return;
  }
  ns.anter = ns.posic;
  ns.posic = ns.posic->next;
  if (iostat) *iostat = 0;
}

bool end_ns(const nset& ns) { return ns.posic == nullptr; }

int get_label(const nset& ns, int* iostat) {
  if (!ns.posic) {
    if (iostat) *iostat = -1;
    return 0;
  }
  if (iostat) *iostat = 0;
  return ns.posic->label;
}

int get_length(const nset& ns) { return ns.length; }
bool empty(const nset& ns) { return ns.length == 0; }

void ns_search(nset& ns, int label, bool& found) {
  found = false;
  // With labels 2, 5, 9 and the cursor on 5, a search for 9 goes on from 5, one for 2 restarts at
  // the head.
  if (!ns.posic || label < ns.posic->label) ns_head(ns);
  while (ns.posic) {
    if (ns.posic->label == label) {
      found = true;
      return;
    }
    ns.anter = ns.posic;
    ns.posic = ns.posic->next;
  }
}

// Unlinking goes through anter, which must be the true predecessor of posic. With labels 3, 7, 8
// and the cursor on 8, tail becomes 7 and the cursor returns to 3, so end_ns is true after a
// deletion only when the set is empty.
void delete_node(nset& ns, int* iostat) {
  node* p = ns.posic;
  if (!p) {
    if (iostat) *iostat = -1;
    return;
  }
  if (ns.anter)
    ns.anter->next = p->next;
  else
    ns.head = p->next;
  if (p->next) {
    ns.posic = p->next;
  } else {
    // The last label went: the cursor starts again from the first.
    ns.tail = ns.anter;
    ns.posic = ns.head;
    ns.anter = nullptr;
  }
  --ns.length;
  delete p;
  if (iostat) *iostat = 0;
}

void dalloc_list(nset& ns) {
  free_labels(ns.head);
  ns.head = ns.tail = ns.posic = ns.anter = nullptr;
  ns.length = 0;
}

void nsdb_ini() {
  free_sets(nsdb.head);
  nsdb.nsets = 0;
  // ~nset_db walks head again at program end, so it must not keep pointing at freed sets.
  nsdb.head = nsdb.tail = nsdb.posic = nsdb.anter = nullptr;
}

void add_ns_at_end(std::unique_ptr<nset> ns) {
  if (!ns) return;
  nset* s = ns.release();
  s->next = nullptr;
  if (nsdb.tail)
    nsdb.tail->next = s;
  else
    nsdb.head = s;
  nsdb.anter = nsdb.tail;
  nsdb.tail = s;
  nsdb.posic = s;
  ++nsdb.nsets;
}

void nsdb_head() {
  nsdb.posic = nsdb.head;
  nsdb.anter = nullptr;
}

void nsdb_head(nset*& ns) {
  nsdb_head();
  ns = nsdb.posic;
  if (ns) ns_head(*ns);
}

void nsdb_next() {
  if (!nsdb.posic) return;
  nsdb.anter = nsdb.posic;
  nsdb.posic = nsdb.posic->next;
}

void nsdb_next(nset*& ns) {
  nsdb_next();
  ns = nsdb.posic;
  if (ns) ns_head(*ns);
}

bool end_nsdb() { return nsdb.posic == nullptr; }

void nsdb_search(std::string_view nsname, bool& found, nset*& ns) {
  found = false;
  ns = nullptr;
  const std::string k = key(nsname);
  nsdb_head();
  while (nsdb.posic) {
    if (nsdb.posic->name == k) {
      found = true;
      ns = nsdb.posic;
      return;
    }
    nsdb.anter = nsdb.posic;
    nsdb.posic = nsdb.posic->next;
  }
}

nset& nsdb_search_or_stop(std::string_view nsname) {
  bool found = false;
  nset* ns = nullptr;
  nsdb_search(nsname, found, ns);
  if (!found) {
    wline(lispa0::lures, " Set " + std::string(nsname) + "  not found");
    runend("Intime: Set not found ");
  }
  return *ns;
}

// Unlike delete_node, removing the last set leaves the cursor past the end. Pointers to the set
// that nsdb_search gave out dangle afterwards.
void delete_ns(int* iostat) {
  nset* s = nsdb.posic;
  if (!s) {
    if (iostat) *iostat = -1;
    return;
  }
  if (nsdb.anter)
    nsdb.anter->next = s->next;
  else
    nsdb.head = s->next;
  nsdb.posic = s->next;
  if (!s->next) nsdb.tail = nsdb.anter;
  --nsdb.nsets;
  delete s;
  if (iostat) *iostat = 0;
}

int get_nsets() { return nsdb.nsets; }
bool empty_nsdb() { return nsdb.nsets == 0; }

std::string get_nsname(int* iostat) {
  if (!nsdb.posic) {
    if (iostat) *iostat = -1;
    return std::string();
  }
  if (iostat) *iostat = 0;
  return nsdb.posic->name;
}

// Two sets of 3 and 0 labels give 1 + (1 + 3) + (1 + 0) = 6 records, an order rest_nsdb depends
// on.
void dump_nsdb() {
  fio::record r;
  r.i4(nsdb.nsets);
  wrec(uout, r);
  for (const nset* s = nsdb.head; s; s = s->next) {
    r.clear();
    r.text(s->name, namelen).i4(s->length);
    wrec(uout, r);
    for (const node* p = s->head; p; p = p->next) {
      r.clear();
      r.i4(p->label);
      wrec(uout, r);
    }
  }
}

void rest_nsdb() {
  nsdb_ini();
  fio::record_in r = get();
  const int n = r.i4();
  if (n < 0) runen3("REST_NSDB: NEGATIVE NUMBER OF NODE SETS READ AT RESTART");
  for (int i = 1; i <= n; ++i) {
    r = get();
    std::unique_ptr<nset> ns;
    ns_ini(ns);
    put_nsname(*ns, r.text(namelen));
    const int len = r.i4();
    if (len < 0) runen3("REST_NSDB: NEGATIVE LENGTH OF A NODE SET READ AT RESTART");
    for (int k = 1; k <= len; ++k) {
      // One record per label; add_at_end counts length up again, so len only bounds the loop.
      r = get();
      add_at_end(*ns, r.i4());
    }
    add_ns_at_end(std::move(ns));
  }
}

void reset() { nsdb_ini(); }

}  // namespace vosk::nsets_db
