// The integration rule of a rigid-body element shape, shared by the heat
// geometry and the mass lumping of the RIGID sets.
#pragma once

namespace vosk::ele10_db {

// Points, weights, shape functions and natural derivatives of one element
// shape. Product rules run the first natural coordinate in the outermost
// loop: point 2(i-1)+j of a quadrilateral, 4(i-1)+2(j-1)+k of a hexahedron.
struct rigid_rule {
  int natdim = 0;          // natural dimension: 1 lines, 2 areas and faces, 3 volumes
  int ngaus = 0;           // points
  int nnode = 0;           // nodes
  bool quadratic = false;  // the 3-node line, lumped by diagonal scaling
  double w[8] = {};        // weights
  double N[8][8] = {};     // N[g][n]: shape function n at point g
  double dN[8][3][8] = {}; // dN[g][j][n]: its derivative along natural coordinate j
};

// The rule of an element of nnode nodes of kind ntype (1 to 3 solid, 4 to
// 6 surface) in an ndime model: triangle and tetrahedron one point, the
// 2-node line two and the 3-node line three (Gauss-Legendre), the prism two
// points (1/3, 1/3, -+1/sqrt 3), quadrilateral and hexahedron 2 per
// direction. False for a shape that has none.
bool rule10(int ndime, int ntype, int nnode, rigid_rule& r);

}  // namespace vosk::ele10_db
