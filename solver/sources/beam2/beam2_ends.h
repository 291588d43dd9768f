// What the geometry and the forces of BEAM2 sets read at an element end
// without a neighbour: its node's boundary code and, for an end clamped to
// a reference direction, the two nodes that give that direction.
#pragma once

#include <string>

#include "auxil/farray.h"
#include "input/runend.h"
#include "mainp/ctrl_db.h"
#include "mainp/kinc_db.h"
#include "mainp/npo_db.h"

namespace vosk::ele11_db {

// The boundary code of node n: 0 free, positive clamped, negative clamped
// to the direction of row -code of the dependent-node table.
inline int beam2_end_code(const ivec& iffix, int n) { return n >= 1 && n <= iffix.size() ? iffix(n) : 0; }

// The two nodes p and q of the reference direction of an end whose node n
// has the negative code; a code that names no row of the table, or a row
// without two nodes, stops the run.
inline void beam2_reference_nodes(int code, int n, int& p, int& q) {
  const imat& t = kinc_db::nndpd;
  const int r = -code;
  const bool row = t.allocated() && t.size(1) >= 3 && r >= 1 && r <= t.size(2);
  p = row ? t(2, r) : 0;
  q = row ? t(3, r) : 0;
  if (p < 1 || p > ctrl_db::npoin || q < 1 || q > ctrl_db::npoin)
    runen3("BEAM2: THE BOUNDARY CODE " + std::to_string(code) + " OF NODE " + std::to_string(npo_db::label(n)) +
           " NAMES NO REFERENCE DIRECTION");
}

// The reference direction in the configuration x: the vector from p to q
// turned by -90 degrees.
inline void beam2_reference(const rmat& x, int p, int q, double* y) {
  y[0] = x(2, q) - x(2, p);
  y[1] = x(1, p) - x(1, q);
}

}  // namespace vosk::ele11_db
