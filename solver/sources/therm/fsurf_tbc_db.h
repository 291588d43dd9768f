// A free-surface convection condition: one convection coefficient and one
// ambient temperature for the nodes of a free surface, kept as a list of
// node labels with a cursor (posic, the current node, null past the end;
// anter, the node before it, null at the head). The record owns its node
// records and nnods is always their number. Nothing in the heat step reads
// it: it offers its reader and restart records to whoever needs them.
#pragma once

#include <memory>

namespace vosk::fsurf_tbc_db {

struct node {
  int label = 0;
  std::unique_ptr<node> next;

  node() = default;
  node(const node&) = delete;
  node& operator=(const node&) = delete;
  ~node();  // releases the rest of the chain without deep recursion
};

struct fsurf_tbc {
  double hc = 0.0;
  double tamb = 0.0;
  int nnods = 0;
  std::unique_ptr<node> head;
  node* tail = nullptr;
  node* posic = nullptr;
  node* anter = nullptr;
};

// A node record with the label and the successor.
std::unique_ptr<node> m_alloc(int label, std::unique_ptr<node> next = nullptr);
void m_free(std::unique_ptr<node>& n);
// A new record with an empty node list.
void fstbc_ini(std::unique_ptr<fsurf_tbc>& rec);
void l_head(fsurf_tbc& rec);
// One node on; at the end of the list status -1 and nothing moves.
void l_next(fsurf_tbc& rec, int* status = nullptr);
// Label at the cursor (status 0); past the end 0 with status -1.
int get_node(const fsurf_tbc& rec, int* status = nullptr);
int get_nnods(const fsurf_tbc& rec);
bool empty(const fsurf_tbc& rec);
bool eol(const fsurf_tbc& rec);
// Appends a node; the cursor moves to it.
void add_nd_at_end(fsurf_tbc& rec, int label);
// Removes the node at the cursor, which moves to its successor; past the end
// only status -1.
void delete_nd(fsurf_tbc& rec, int* status = nullptr);
void dalloc_fsurf_tbc(fsurf_tbc& rec);
// Reads HC and TAMB (both compulsory) from the current card into a new
// record, then expects the closing END_FREE card.
void rd_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec);
// Walks the list once from the head: cursor past the end, anter on the last.
void put_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec);
// Restart records on unit 50 / 51: the count, hc and tamb, one label per node.
void dump_fsurf_tbc(fsurf_tbc& rec);  // leaves the cursor past the end
void rest_fsurf_tbc(std::unique_ptr<fsurf_tbc>& rec);

}  // namespace vosk::fsurf_tbc_db
