// Helpers on the faces of SOLAG hexahedra (face tables in ele18_db.h) and
// the face matching through a set's node-to-element table, shared by the
// neighbour search, the stack alignment and the boundary surfaces.
#pragma once

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// The node at corner c (1 to 4) of face f of e.
inline int face_node(const ele18& e, int c, int f) { return e.lnods(faces(c, f)); }

// Whether node is one of the four corners of face f of e.
inline bool node_on_face(const ele18& e, int f, int node) {
  for (int c = 1; c <= 4; ++c)
    if (face_node(e, c, f) == node) return true;
  return false;
}

// Whether each of the first ncorners corners of face f of a is a corner of
// face g of b.
inline bool face_on_face(const ele18& a, int f, const ele18& b, int g, int ncorners) {
  for (int c = 1; c <= ncorners; ++c)
    if (!node_on_face(b, g, face_node(a, c, f))) return false;
  return true;
}

// A set's node-to-element table read by entry, and its elements by
// position (the table must be current).
struct face_table {
  ele18_set& s;
  const imat& ic;
  const imat& local;
  int nrow;
  int minl;

  explicit face_table(ele18_set& set)
      : s(set), ic(set.ic_inverseconnectivity), local(set.ic_positionnodeinelement), nrow(set.ic_nrow),
        minl(set.ic_minlabel) {}

  ele18& at(int p) const { return *s.pelems(p).p; }
  // The table entry of node q, 0 when the node lies outside the span.
  int entry(int q) const {
    const long long k = (long long)q - minl;
    return k >= 1 && k <= nrow ? int(k) : 0;
  }
};

// Face links are reached through links(e, p, f, i) -> int&: item i (1 the
// position of the element across face f, 2 its face there) of the link of
// face f of the element e at position p; 0 is no link.

// Calls try_face(ia, pa, a, f) for each element a (at position pa, item ia
// of entry k) and each of its three faces f at the entry's node that is
// still unlinked.
template <class Links, class Try>
void each_free_face(const face_table& t, int k, Links links, Try try_face) {
  for (int ia = 1; ia <= t.ic(2, k); ++ia) {
    const int pa = t.ic(ia + 2, k);
    ele18& a = t.at(pa);
    for (int jf = 1; jf <= 3; ++jf) {
      const int f = faces_in_node(jf, t.local(ia, k));
      if (links(a, pa, f, 1) == 0) try_face(ia, pa, a, f);
    }
  }
}

// Links face f of the element at pa to the first face g that fits
// (fits(b, pb, g)) among the three faces at the node of entry k of the
// elements listed there from item `from` on, a itself left out (a node that
// an element names twice); b's link names a by sign times its position.
template <class Links, class Fits>
void link_first(const face_table& t, int k, int from, int pa, int f, int sign, Links links, Fits fits) {
  ele18& a = t.at(pa);
  for (int ib = from; ib <= t.ic(2, k); ++ib) {
    const int pb = t.ic(ib + 2, k);
    if (pb == pa) continue;
    ele18& b = t.at(pb);
    for (int jg = 1; jg <= 3; ++jg) {
      const int g = faces_in_node(jg, t.local(ib, k));
      if (!fits(b, pb, g)) continue;
      links(a, pa, f, 1) = pb;
      links(a, pa, f, 2) = g;
      links(b, pb, g, 1) = sign * pa;
      links(b, pb, g, 2) = f;
      return;
    }
  }
}

}  // namespace vosk::ele18_db
