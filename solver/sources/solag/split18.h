// One refinement pass of a SOLAG set: every marked element becomes four
// children that halve it twice in the sheet plane (not through the
// thickness), whole through-thickness stacks layer after layer, so that the
// layers and split neighbours share their new nodes. The pass runs in
// phases: the children and their nodes (split18.cpp), the children's face
// neighbours (splitneighbors18.cpp), the state the children take over from
// their parent (splitstate18.cpp), and the nodal arrays of the new nodes
// with the hanging nodes and fixities they bring (splitnodes18.cpp).
//
// Local nodes of a split element (idrefnodes): 1 to 8 its corners, 9 to 12
// the midpoints of the bottom edges 1-2, 2-3, 3-4, 4-1, 13 to 16 those of the
// top edges 5-6, 6-7, 7-8, 8-5, 17 the centre of the bottom face and 18 that
// of the top face. Child c holds corner c and keeps the parent's
// orientation, so its faces 1 and 6 are bottom and top.
#pragma once

#include <string_view>
#include <vector>

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// vaux4(i, m): the ends of the edge whose midpoint is local node 8 + m.
inline constexpr fmat<int, 2, 8> vaux4{{1, 2,  2, 3,  3, 4,  4, 1,  5, 6,  6, 7,  7, 8,  8, 5}};
// vaux1(i, f): the new local nodes of face f; of a lateral face its bottom
// and its top mid-edge node.
inline constexpr fmat<int, 2, 6> vaux1{{17, 17,  9, 13,  10, 14,  11, 15,  12, 16,  18, 18}};
// vaux5(i, c): the local nodes of child c.
inline constexpr fmat<int, 8, 4> vaux5{{1, 9, 17, 12, 5, 13, 18, 16,    9, 2, 10, 17, 13, 6, 14, 18,
                                        17, 10, 3, 11, 18, 14, 7, 15,  12, 17, 11, 4, 16, 18, 15, 8}};
// vaux2(i, f - 1): where child f - 1 of a split element holds the bottom and
// the top mid-edge node of that element's lateral face f.
inline constexpr fmat<int, 2, 4> vaux2{{2, 6,  3, 7,  4, 8,  1, 5}};
// vaux3(i, f - 1): where child f - 1 of the element below (i = 1) or above
// (i = 2) holds the mid-edge node of lateral face f that it shares with the
// element between them.
inline constexpr fmat<int, 2, 4> vaux3{{6, 2,  7, 3,  8, 4,  5, 1}};

// ---- the children's face neighbours ----
// vaux6(j, c): the two faces of child c against its siblings; vaux11(j, c)
// the column of vaux8 for each: the sibling and the sibling's face.
inline constexpr fmat<int, 2, 4> vaux6{{3, 4,  4, 5,  2, 5,  2, 3}};
inline constexpr fmat<int, 2, 4> vaux11{{1, 2,  3, 4,  5, 6,  7, 8}};
inline constexpr fmat<int, 2, 8> vaux8{{2, 5,  4, 2,  3, 2,  1, 3,  2, 4,  4, 3,  1, 4,  3, 5}};
// vaux7(k, c): the two faces of child c on its parent's lateral faces.
inline constexpr fmat<int, 2, 4> vaux7{{2, 5,  2, 3,  3, 4,  4, 5}};
// vaux10(f, c): 1 when child c lies at the first corner of the parent's
// face f (in faces order), 2 at the second, 0 off the face.
inline constexpr fmat<int, 6, 4> vaux10{{0, 1, 0, 0, 2, 0,  0, 2, 1, 0, 0, 0,  0, 0, 2, 1, 0, 0,  0, 0, 0, 2, 1, 0}};
// vaux9(i, f): the child of a split neighbour along its face f that faces
// our child at position i; two elements of one orientation run along their
// shared face in opposite directions.
inline constexpr fmat<int, 2, 6> vaux9{{0, 0,  2, 1,  3, 2,  4, 3,  1, 4,  0, 0}};

// The work data that the phases of one pass share.
struct split18_pass {
  int npoin = 0;         // nodes before the pass
  int nelem = 0;         // elements before the pass
  int nsplitelem = 0;    // elements split
  int nnewnode = 0;      // nodes made
  int nhangingnode = 0;  // of them hanging on an unsplit neighbour
  int lastnode = 0;      // internal number of the last node
  int tpoin = 0;         // label of the last node
  int lelem = 0;         // position of the last element
  // newnodes(r, n) of the n-th node made: r = 1 its internal number, 2 its
  // label, 3 and 4 the ends of its edge (a face centre: the first two
  // corners of the face), 5 and 6 the other two corners of a face (0 for a
  // mid-edge node), 7 1 when it hangs on an unsplit lateral neighbour, 8 1
  // when it lies on the free border of the set. Rows 3 to 6 name nodes that
  // existed before the pass.
  imat newnodes;  // (8, 10 nsplitelem)
  lvec unhang;    // (npoin + 10 nsplitelem) the node stops hanging in this pass
  // The finer-neighbour search: a flag per element position (true between
  // searches), its queue and the elements it touched (empty between
  // searches).
  lvec able;                // (nelem + 4 nsplitelem)
  std::vector<int> bag, reable;
  int nfixlookups = 0;  // searches of the fixity list for an end node
};

// The pass of splitelements18 (refinement18.h), its work data left in pass.
void splitpass18(ele18_set& elset, int istep, int irefine, split18_pass& pass);

// What lies across a face whose entry names the element at position q > 0:
// an element of the mesh, one split since (inactive, with children: they
// are the neighbours), or nothing (an element deactivated without a split,
// whose place is empty).
enum class across18 { none, active, split };
inline across18 across_face18(const ele18_set& elset, int q) {
  const ele18& e = *elset.pelems(q).p;
  if (e.active) return across18::active;
  return e.children(1) > 0 ? across18::split : across18::none;
}

// ---- the phases, for one split element (its position, its children made) ----
// The children's face neighbours, and the entries of the elements that face
// them turned to the child they now touch.
void splitneighbors18(ele18_set& elset, int parent, split18_pass& pass);
// The children take over the parent's state; the parent becomes inactive.
void splitstate18(ele18_set& elset, int parent);

// ---- the phases, once per pass after the last split ----
// The nodal arrays grown to the new nodes, their values interpolated.
void splitnodes18(ele18_set& elset, const split18_pass& pass);
// The hanging-node table renewed, and fixities for new border nodes.
void splitconstraints18(split18_pass& pass);

// A line of the pass's report: standard output and the run log.
void splitreport18(std::string_view text);

}  // namespace vosk::ele18_db
