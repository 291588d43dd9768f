// Small helpers on the faces of a SOLAG hexahedron (face tables in
// ele18_db.h), shared by the neighbour search, the stack alignment and the
// boundary surfaces.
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

}  // namespace vosk::ele18_db
