// The remeshing node list: nodes that inherit their boundary conditions from
// up to four other nodes (their dependency nodes). The fixities input gives
// each such node the fixity codes common to its dependency nodes, and the
// springback and eigenvalue inputs use the list the same way.
//
// Records hold internal node numbers and are kept in insertion order. The
// list lives across strategies: it is emptied when a new problem reads its
// geometry, translated after every renumbering (updlon_nrem drops the
// records whose node vanished) and rebuilt from the restart file.
//
// Walking the list: for (nrem_nod* p = nrem_db::head_nrem; p; p = p->next).
#pragma once

#include "auxil/farray.h"

namespace vosk::nrem_db {

// One kept node.
struct nrem_nod {
  int ipoin = 0;                 // internal number of the node
  ivec color_dep = ivec(4);      // internal numbers of its dependency nodes; 0 = unused slot
  nrem_nod* next = nullptr;      // next record, absent at the tail
};

// The module list (owned by the module: records are freed by ini_nrem,
// del_all_nrem and del_nrem).
inline nrem_nod* head_nrem = nullptr;
inline nrem_nod* tail_nrem = nullptr;
inline int nnrems = 0;  // number of records

// Free every record of the list that starts at head; head and tail become
// absent and nnrems 0. The two names do the same.
void ini_nrem(nrem_nod*& head, nrem_nod*& tail);
void del_all_nrem(nrem_nod*& head, nrem_nod*& tail);

// Appends the record nw (allocated with new; the list takes it over) at the
// tail and counts it; its link becomes absent.
void add_nrem(nrem_nod* nw, nrem_nod*& head, nrem_nod*& tail);

// Removes the record posic, whose predecessor is anter (absent when posic is
// the head), frees it, and moves posic to the record that followed it.
void del_nrem(nrem_nod*& head, nrem_nod*& tail, nrem_nod* anter, nrem_nod*& posic);

// After a renumbering, while npo_db::oldlb still holds the old labels:
// translates every internal number of the module list from the old
// numbering to the new one. A record whose node vanished, or all of whose
// dependency nodes vanished, is dropped; a vanished dependency slot becomes 0.
void updlon_nrem();

// The remeshing-node section of the restart file (unit 50 / 51).
void dump_nrem();
void rest_nrem();

void reset();  // an empty list (tests)

}  // namespace vosk::nrem_db
