// The new mesh that the outside mesher returns (".nms", the card reader's
// current unit): its nodes and elements, and after them the fixities that
// the mesher carried from the boundary lines and points to the new nodes.
#pragma once

namespace vosk {

// Reads NUMNP and the node cards into meshmo_db::numpn and coorn (the
// coordinates divided by scale; x not below 0 when axisym), then NNODE,
// NELEM and the element cards into meshmo_db::ne_new and l_new. Triangles
// are turned counter-clockwise; outside zone remeshing a triangle with two
// sides on the boundary exchanges the side it shares with its neighbour.
void rnmesh(double scale, bool axisym);

// Deletes the fixity records of the old nodes of the set (meshmo_db::nodset)
// and adds those of the fixity section that follows the elements, each under
// the label of its new node; lists both to the listing.
void newfix();

}  // namespace vosk
