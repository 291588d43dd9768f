// NBST element sets: three-node rotation-free shell triangles whose bending
// comes from the patch they form with the elements across their sides.
// This module holds the list of NBST sets and their elements, and the two
// services that attach a node to an NBST element: by element label
// (point_ele13e) and by the position of the node (search_ele13).
//
// Element nodes lnods(1..6): 1-3 the vertices (internal node numbers); 3+k
// the vertex of the element across side k (side k is opposite vertex k, so
// side 1 joins vertices 2 and 3, side 2 vertices 3 and 1, side 3 vertices 1
// and 2), 0 when side k has no neighbour, negative on a branching side.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "auxil/farray.h"

namespace vosk::ele13_db {

struct ele13 {
  int numel = 0;                 // element label
  std::array<int, 6> lnods{};    // vertices, then patch nodes
  std::unique_ptr<ele13> next;

  ele13() = default;
  ele13(const ele13&) = delete;
  ele13& operator=(const ele13&) = delete;
  ~ele13();  // releases the rest of the chain without deep recursion
};

struct ele13_set {
  std::string sname;  // set name (significant characters)
  int nelem = 0;      // elements in the list
  std::unique_ptr<ele13> head;
  ele13* tail = nullptr;
  std::unique_ptr<ele13_set> next;

  ele13_set() = default;
  ele13_set(const ele13_set&) = delete;
  ele13_set& operator=(const ele13_set&) = delete;
  ~ele13_set();
};

inline std::unique_ptr<ele13_set> head;  // first NBST set
inline ele13_set* tail = nullptr;        // last NBST set

// Appends a set to the list of sets; its next is cleared.
void add_ele13(std::unique_ptr<ele13_set> set);
// Appends an element to a set and counts it; its next is cleared.
void add_ele13e(std::unique_ptr<ele13> elm, ele13_set& set);

// Element by label. Finds the set named sname (sfound) and in it the first
// element labelled kelem (efound). When both are found: simple, lnods(1..3)
// = the vertices; otherwise also lnods(4) = -1 (patch nodes still to be
// fetched), lnods(5) = the set's position among the NBST sets, lnods(6) =
// the element's position in its set. lnods is left as it was otherwise.
void point_ele13e(ivec& lnods, bool simple, int kelem, std::string_view sname, bool& sfound, bool& efound);

// Patch nodes of an element found before: takes set lnods(5) and element
// lnods(6) and writes the element's patch nodes into lnods(4..6). A position
// that names no set or element leaves lnods as it is and returns false.
bool point_ele13e(ivec& lnods);

// Element by position. Finds in set sname (sfound) the element onto which
// node sl (coordinates x, 3 by npoin) projects best: elements are scanned in
// set order (only those with vertex kelem when kelem > 0); an element is
// examined when the squared distance of its centroid from the node is at
// most the current bound (largest double at first, then twice the last
// examined squared distance); it is a candidate when each area coordinate
// of the node's projection lies strictly between -0.2 and 1.2, and the
// candidate whose coordinates lie least outside 0..1 (below 1 in sum) wins;
// a node inside an element ends the scan. On success (efound) kelem is the
// element's label and lnods is written as point_ele13e writes it.
void search_ele13(ivec& lnods, std::string_view sname, int& kelem, bool& sfound, bool& efound, int sl,
                  const rmat& x, bool simple);

void reset();  // no NBST set (tests)

}  // namespace vosk::ele13_db
