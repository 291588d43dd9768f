// Node sets: named lists of node labels (user labels, not internal numbers),
// built by the geometry input, import and remeshing, and read by every card
// that may name a node set instead of listing nodes. The database is a list
// of sets in insertion order, each set a list of labels in insertion order
// (a label may appear twice); both keep a cursor. Name uniqueness is the
// business of the name registry (esets_db, kind 1), not of this module.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vosk::nsets_db {

// One member of a set.
struct node {
  int label = 0;
  node* next = nullptr;
};

// One node set. The set owns its labels; the database owns the sets added to it.
struct nset {
  std::string name;         // significant characters, at most 30
  int length = 0;           // number of labels
  node* head = nullptr;
  node* tail = nullptr;
  node* posic = nullptr;    // cursor: the current label, absent past the end
  node* anter = nullptr;    // the label before the cursor, absent on the first
  nset* next = nullptr;     // next set of the database

  nset() = default;
  nset(const nset&) = delete;
  nset& operator=(const nset&) = delete;
  ~nset();
};

// The database header.
struct nset_db {
  int nsets = 0;
  nset* head = nullptr;
  nset* tail = nullptr;
  nset* posic = nullptr;
  nset* anter = nullptr;

  nset_db() = default;
  nset_db(const nset_db&) = delete;
  nset_db& operator=(const nset_db&) = delete;
  ~nset_db();
};

inline nset_db nsdb;

// ---- one set ----
void ns_ini(std::unique_ptr<nset>& ns);  // a new empty set (any set ns held is released)
void put_nsname(nset& ns, std::string_view name);  // cut to 30 characters
void add_at_end(nset& ns, int ns_elt);
void ns_head(nset& ns);
void ns_next(nset& ns, int* iostat = nullptr);
bool end_ns(const nset& ns);
int get_label(const nset& ns, int* iostat = nullptr);
int get_length(const nset& ns);
bool empty(const nset& ns);
// Puts the cursor on label (found), searching forward from the cursor, or
// from the first label when the cursor is past the end or label is smaller
// than the label at the cursor.
void ns_search(nset& ns, int label, bool& found);
void delete_node(nset& ns, int* iostat = nullptr);
void dalloc_list(nset& ns);

// ---- the database ----
void nsdb_ini();  // releases every set: an empty database
void add_ns_at_end(std::unique_ptr<nset> ns);
void nsdb_head();
void nsdb_head(nset*& ns);  // ns: the first set, its cursor on its first label
void nsdb_next();
void nsdb_next(nset*& ns);  // ns: the new current set (null past the end)
bool end_nsdb();
// Finds the set named nsname (trailing blanks ignored, case kept); the cursor
// stays on it. ns is null when it is not found.
void nsdb_search(std::string_view nsname, bool& found, nset*& ns);
// The same for a set that must exist: when there is none, " Set " name
// "  not found" goes to the listing and the run stops with "Intime: Set not
// found ".
nset& nsdb_search_or_stop(std::string_view nsname);
void delete_ns(int* iostat = nullptr);
int get_nsets();
bool empty_nsdb();
std::string get_nsname(int* iostat = nullptr);

// Restart records (units 50 / 51).
void dump_nsdb();
void rest_nsdb();

void reset();  // an empty database (tests)

}  // namespace vosk::nsets_db
