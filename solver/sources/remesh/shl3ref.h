// The refinement of one BST or LBST set whose triangles the marking has
// flagged: the split into the new triangles, the new mid-side nodes, the new
// elements, the fixities of the new boundary nodes and the renumbering of
// every database that stores node numbers.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// Refines the set named refset (a BST or LBST set that the caller has found).
// The marking tables of meshmo_db are used and released.
void shl3ref(std::string_view refset);

// The split of nelem triangles by the marks of meshmo_db (lnods, lside,
// ldv2sd, refele, refelb, fnelem). nodcre(2, 0..) and nnodbd(1..) come in
// zeroed: nodcre(1, 0) returns the number of new nodes, nodcre(2, 0) the
// number of rows; column k the end nodes of new node k (smaller first), and
// nnodbd(k) is 1 when it lies on a free side. nwlnd(3, rows) and lindi(rows)
// hold the new triangles and their parents (new node k as npoin + k), and are
// filled only when fnelem differs from nelem. Both arrays grow when the marks
// ask for more than they hold. refele and refelb are released in every case.
void shl3fnd(int nelem, imat& nodcre, ivec& nnodbd, imat& nwlnd, ivec& lindi);

}  // namespace vosk
