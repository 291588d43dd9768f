// The state of the three-dimensional cut of a trimming strategy: how the
// cutting plane is seen (the in-plane axes ix, iy and the stamping axis iz),
// which side of the line is removed, the points of the cutting line as a
// list of node records and, after the cut, the node flags edgen and the
// list of records of the new boundary. The values stay until the next
// three-dimensional trimming strategy overwrites them.
//
// Both lists are singly linked and own their records: the head owns the
// first record, each record its successor, the tail points at the last.
// Freeing a list never recurses, however long it is.
#pragma once

#include <memory>
#include <string>

#include "auxil/chain.h"
#include "auxil/farray.h"
#include "auxil/fvec.h"

namespace vosk::cut_db {

// A point of the cutting line.
// (The destructor is defined here: outside the class, the name after the
// tilde would find the field.)
struct node {
  ~node() { drop_chain(next); }
  int node = 0;  // internal node number
  std::unique_ptr<cut_db::node> next;
};

// A node of the new boundary with its neighbours along the boundary.
struct lseg {
  fvec<int, 3> lnods;  // previous boundary node, the node, next boundary node (0: none found)
  std::unique_ptr<lseg> next;

  ~lseg() { drop_chain(next); }
};

inline int ix = 1, iy = 2, iz = 3;  // axes of the cutting plane and the stamping axis, cyclic
inline bool relief = false;         // a slit along an open line
inline double phimin = 0.0;         // minimum edge angle (radians)
inline int ir = 1;                  // +1: the part INSIDE is removed, -1: OUTSID
inline int npoic = 0;               // points of the cutting line
// The part to remove ("INSIDE" or "OUTSID"); kept from one trimming
// strategy to the next.
inline std::string remove = "INSIDE";
inline ivec edgen;           // per node after the cut: 1 kept, 0 new boundary, -1 removed
inline int nodbeg = 0;       // relief cut: boundary node at the start of the line
inline int nodend = 0;       // relief cut: boundary node at the end of the line

inline std::unique_ptr<cut_db::node> headn;
inline cut_db::node* tailn = nullptr;
inline std::unique_ptr<lseg> headl;
inline lseg* taill = nullptr;

void reset();  // the start state (tests)

// ---- the point list ----
// Frees every record; the list is empty.
void ini_nod(std::unique_ptr<cut_db::node>& head, cut_db::node*& tail);
// Appends new_ at the tail; its next becomes none.
void add_nod(std::unique_ptr<cut_db::node> new_, std::unique_ptr<cut_db::node>& head, cut_db::node*& tail);
// The first record whose node is number: posic, with its predecessor anter
// (null for the head); found false and both null when there is none.
void srch_nod(const std::unique_ptr<cut_db::node>& head, cut_db::node*& anter, cut_db::node*& posic, int number,
              bool& found);
// Unlinks and frees posic (predecessor anter, null for the head); the tail
// follows when posic was the last record; both pointers become null.
void del_nod(std::unique_ptr<cut_db::node>& head, cut_db::node*& tail, cut_db::node*& anter, cut_db::node*& posic);
// Frees every record; the list is empty.
void delete_nod(std::unique_ptr<cut_db::node>& head, cut_db::node*& tail);

// ---- the boundary list ----
// Empties the list. The list owns its records, so emptying it frees them.
void ini_lseg(std::unique_ptr<lseg>& head, lseg*& tail);
void add_lseg(std::unique_ptr<lseg> new_, std::unique_ptr<lseg>& head, lseg*& tail);
// As srch_nod, comparing the middle node lnods(2).
void srch_lseg(const std::unique_ptr<lseg>& head, lseg*& anter, lseg*& posic, int number, bool& found);
void del_lseg(std::unique_ptr<lseg>& head, lseg*& tail, lseg*& anter, lseg*& posic);
void del_list_lseg(std::unique_ptr<lseg>& head, lseg*& tail);

}  // namespace vosk::cut_db
