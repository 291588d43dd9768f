// Kernels over the triangle table of a contact surface that contact
// algorithms 3 and 4 share: the neighbours across shared sides, the move of
// the nodes along their angle-weighted normals, the aspect-ratio warnings
// and the table of the surface names that the pairs use.
//
// Triangles list three internal node numbers; side k is opposite vertex k
// and runs from vertex nxn(k) to vertex nxn(nxn(k)), nxn = (2, 3, 1).
#pragma once

#include <string>

#include "auxil/farray.h"
#include "input/runend.h"

namespace vosk {

// nhseg(k, s) (3 x nsegm, cleared first): the triangle across side k of
// triangle s, found through the triangles around the side's first node;
// only triangles that run the shared side in opposite directions are
// linked, and each side at most once. Triangles are visited in order, each
// looking only at the triangles not visited yet, and a side takes the first
// match in triangle order. nhsegside, when given, receives the matching
// side's number. The tables must hold 3 x nsegm entries.
void link_shared_sides(int nsegm, const imat& lcseg, imat& nhseg, imat* nhsegside = nullptr);

// The sides that link_shared_sides left without a neighbour (nhseg 0),
// triangle by triangle and side by side: ni(1, p) the triangle, (2, p) the
// side, (3, p) and (4, p) its first and second node in the side's
// direction and, when ni is made with 5 rows (rows 5), (5, p) the opposite
// vertex. Returns their number; ni is made afresh with that many columns.
int border_sides(int nsegm, const imat& lcseg, const imat& nhseg, int rows, imat& ni);

// Moves every node of the triangles lcseg(:, 1..nsegm) by offset along its
// unit angle-weighted normal, the triangles measured on xm: each triangle
// adds its right-hand unit normal times its interior angle at the node (the
// third angle is 3.14159 less the other two). The move goes to x and to
// npo_db::coora; a node whose sum is exactly zero stays. np is the number
// of nodes.
void offset_surface_nodes(double offset, const rmat& xm, const imat& lcseg, int nsegm, int np, rmat& x);

// Warns on the listing about every triangle whose longest side (the first
// one on ties) is more than 25 times the height on it: the triangle's
// number and node labels, the ratio in value_width columns with 2
// decimals, then its internal node numbers; afterwards, when any was
// found, their count and the largest ratio (max_width columns, 1 decimal)
// on the screen. Only three-node segments (nnseg 3) are examined.
void aspect_ratio_check(int nsegm, int nnseg, const imat& lnods, const rmat& x, const ivec& label, int value_width,
                        int max_width);

// The distinct surface names of a pair list (the master's before the
// slave's of each pair, in list order) in surname(1..tsurf), with codes(1,
// j) the pairs that use name j as master and codes(2, j) those that use it
// as slave. Both tables are made with nsurm entries (at least 1) and grow
// when more names come. Names compare without trailing blanks.
template <class Pair>
void surface_uses(const Pair* head, int nsurm, imat& codes, farray<std::string, 1>& surname, int& tsurf) {
  const int cap = nsurm > 1 ? nsurm : 1;
  codes.allocate(2, cap);
  surname.allocate(cap);
  tsurf = 0;
  for (const Pair* p = head; p; p = p->next.get()) {
    for (int side = 1; side <= 2; ++side) {
      const std::string& name = side == 1 ? p->master : p->slave;
      int k = 1;
      while (k <= tsurf && trim(surname(k)) != trim(name)) ++k;
      if (k > tsurf) {
        if (tsurf == surname.size()) {
          surname.resize(2 * tsurf);
          codes.resize(2, 2 * tsurf);
        }
        tsurf = k;
        surname(k) = name;
      }
      codes(side, k) += 1;
    }
  }
}

// to (3 x n, made afresh) holds rows (1, 3, 2) of from: the table of the
// reversed triangles (vertices, or neighbours across sides, 2 and 3
// exchanged). An unallocated from leaves to unallocated.
void reversed_rows(const imat& from, imat& to, int n);

}  // namespace vosk
