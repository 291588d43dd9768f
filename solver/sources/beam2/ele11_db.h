// BEAM2 element sets: two-node rotation-free beams of plane models, whose
// bending comes from the neighbouring elements of their line. This module
// holds the list of BEAM2 sets and their elements, and the two services that
// attach a node to a BEAM2 element: by element label (point_ele11e) and by
// the position of the node (search_ele11).
//
// Element nodes lnods(1..4): (1) the neighbour node beyond node 2 (0 at a
// free end, negative at a branching node), (2), (3) the element's two nodes
// (internal numbers), (4) the neighbour node beyond node 3.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::ele11_db {

struct ele11 {
  int numel = 0;               // element label
  std::array<int, 6> lnods{};  // line nodes 1..4, side states 5..6
  std::unique_ptr<ele11> next;

  ele11() = default;
  ele11(const ele11&) = delete;
  ele11& operator=(const ele11&) = delete;
  ~ele11();  // releases the rest of the chain without deep recursion
};

struct ele11_set {
  std::string sname;  // set name (significant characters)
  int nelem = 0;      // elements in the list
  std::unique_ptr<ele11> head;
  ele11* tail = nullptr;
  std::unique_ptr<ele11_set> next;

  ele11_set() = default;
  ele11_set(const ele11_set&) = delete;
  ele11_set& operator=(const ele11_set&) = delete;
  ~ele11_set();
};

inline std::unique_ptr<ele11_set> head;  // first BEAM2 set
inline ele11_set* tail = nullptr;        // last BEAM2 set

// Appends a set to the list of sets; its next is cleared.
void add_ele11(std::unique_ptr<ele11_set> set);
// Appends an element to a set and counts it; its next is cleared.
void add_ele11e(std::unique_ptr<ele11> elm, ele11_set& set);

// Element by label. Finds the set named sname (sfound) and in it the first
// element labelled kelem (efound). When both are found: simple, lnods(1..2)
// = the element's two nodes; otherwise lnods(1) = -1 (line nodes still to
// be fetched), lnods(2) = the set's position among the BEAM2 sets, lnods(3)
// = the element's position in its set. lnods is left as it was otherwise.
void point_ele11e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound);

// Line nodes of an element found before: takes set lnods(2) and element
// lnods(3) and writes the element's four line nodes (previous node, its two
// nodes, next node) into lnods(1..4), so lnods must hold four entries. A
// position that names no set or element leaves lnods as it is and returns
// false.
bool point_ele11e(ivec& lnods);

// Element by position. Finds in set sname (sfound) the element that node sl
// (coordinates x, 2 by npoin) belongs to: elements are scanned in set order
// (only those with node kelem when kelem > 0); an element whose mid-point
// lies nearer the node than the length of the last element accepted (any
// distance at first) is accepted when the node's projection on its axis
// lies within 5 % beyond its ends. On success (efound) kelem is the label
// of the last element accepted and lnods is written as point_ele11e writes
// it.
void search_ele11(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple);

void reset();  // no BEAM2 set (tests)

}  // namespace vosk::ele11_db
