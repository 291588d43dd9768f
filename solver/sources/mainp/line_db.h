// Line-segment lists: a line on the mesh (a drawbead, a cutting line, the
// boundary of a hydroforming load) given as an unordered set of two-node
// segments, kept as a singly linked list and ordered in place into one chain,
// each segment's second node being the next segment's first node.
//
// Users empty the module list (ini_lsg(headli, tailli)), append their segments
// (add_lsg), order it (sort_lsg) and walk it. The list owns its records: head
// owns the first, each record its successor; tail points at the last.
// Nothing here is used inside parallel loops.
#pragma once

#include <memory>

#include "auxil/fvec.h"

namespace vosk {

struct lsg {
  fvec<int, 2> nods;  // first and second node (labels or internal numbers, as the user stores them)
  std::unique_ptr<lsg> next;

  lsg() = default;
  lsg(int n1, int n2) {
    nods(1) = n1;
    nods(2) = n2;
  }
  lsg(const lsg&) = delete;
  lsg& operator=(const lsg&) = delete;
  ~lsg();
};

namespace line_db {

inline std::unique_ptr<lsg> headli;
inline lsg* tailli = nullptr;

void reset();  // empties the module list (tests)

// Empties a list, freeing its segments.
void ini_lsg(std::unique_ptr<lsg>& head, lsg*& tail);
// Appends new_ at the tail (an empty list gets it as head and tail).
void add_lsg(std::unique_ptr<lsg> new_, std::unique_ptr<lsg>& head, lsg*& tail);
// found: some segment has number as its second node.
void srch_left(const lsg* head, int number, bool& found);
// The first segment from the head whose first node is number: right, with
// its predecessor left (null for the head); found false and both null when
// there is none.
void srch_lsg(const std::unique_ptr<lsg>& head, lsg*& left, lsg*& right, int number, bool& found);
// Moves posic (predecessor anter) to the head; nothing when anter is null.
void mov2h_lsg(std::unique_ptr<lsg>& head, lsg*& tail, lsg* anter, lsg* posic);
// Moves posic (predecessor anter, null when posic is the head) between left
// and right, right being left's successor (null at the end).
void mov_lsg(std::unique_ptr<lsg>& head, lsg*& tail, lsg* anter, lsg* posic, lsg* left, lsg* right);

// Orders the list into one chain. The start is the first segment, in list
// order, whose first node ends no segment (an open line, closed false); when
// every segment has a predecessor the line is closed and the head stays the
// start. From the start each link takes the segment right after it when that
// continues the chain, else the first segment from the head, among those not
// yet chained, that starts where the chain ends. A chain that cannot go on
// stops the run with "SORT_LSG: Line not continous." (segments are never
// turned round). sorted is true once the whole list is one chain; an empty
// list gives closed true and sorted false. With outp_db::iwrit >= 1 the
// ordered segments are listed, one line each. A caller that reports a broken
// chain itself passes broken: a chain that cannot go on then sets it, leaves
// sorted false and does not stop.
void sort_lsg(std::unique_ptr<lsg>& head, lsg*& tail, bool& sorted, bool& closed, bool* broken = nullptr);

}  // namespace line_db
}  // namespace vosk
