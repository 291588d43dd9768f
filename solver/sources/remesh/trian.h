// Splits a three- or four-node element into triangles, for the location of
// points of a new mesh in an old one.
#pragma once

namespace vosk {

// lnod: the nnode node numbers of the element. l: 3 x 2 node numbers, column
// major (triangle j is l[3(j-1)], l[3(j-1)+1], l[3(j-1)+2]); n: the number of
// triangles. Three nodes give (1, 2, 3); four give (1, 2, 3) and (1, 3, 4), so
// a quadrilateral is cut along the diagonal from its first to its third node.
// Any other node count gives no triangle (n = 0).
void trian(int nnode, const int* lnod, int* l, int& n);

}  // namespace vosk
