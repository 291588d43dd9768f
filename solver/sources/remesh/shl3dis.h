// The marking of the triangles of a shell set to divide at the next
// refinement.
#pragma once

#include <string_view>

#include "auxil/farray.h"

namespace vosk {

// Marks the triangles of the BST or LBST set refset that the refinement
// divides, by criterion criter (0 from the per-triangle codes erfcrt, 1 all,
// 2 GEOMET, 3 CORDAL with the limit maxerr), with the size limit and the
// reference flag of refinement set iset. The corner, neighbour and side-kind
// tables (meshmo_db::lnods, lside, ldv2sd) are fetched from the set's family
// at every marking; the marks, the bisection flags and the triangle count
// after the division are left in meshmo_db::refele, refelb and fnelem. No
// triangle the division makes is smaller than the set's MINSIZ area or has
// a side shorter than the MINSIZ length, nor
// more than LEVMAX levels below the smallest triangle the set had at its
// first marking, whatever the criterion.
// actref tells whether the division changes the triangle count. A name that
// no BST or LBST set has marks nothing.
void shl3dis(std::string_view refset, int criter, double maxerr, bool& actref, const ivec* erfcrt, int iset);

// The closure of the marks of nelem triangles (lside, ldv2sd in the side
// convention of the refinement): children are marked with their partners, a
// plain triangle with two or more marked neighbours is marked, a child is
// marked beside a marked neighbour across its ordinary side, and across its
// half side when the neighbour lies on its own half (then with its bisection
// flag in refelb), pass after pass until a pass adds no mark. Nothing is done
// when newele is 0. Returns the triangle count after the division.
int shl3_closure(int nelem, const imat& lside, const imat& ldv2sd, int newele, lvec& refele, lvec& refelb);

// The closure held to the size limit msize (an area; 0: none): the marks
// refele that the criterion made are closed as by shl3_closure, but no
// triangle of the result is smaller than msize, the division of a plain
// triangle into four, of a child pair into its parent's four, a flagged
// child's extra split and the halving of an unmarked neighbour included.
// Where the closure would pass the limit, the marks next to it are dropped
// and the closure is made again, so the mesh stays conforming at the coarser
// level there. area holds the current area of each triangle; with slen
// (3, nelem), the current length of each side, no side of the result is
// shorter than minlen either. Returns the triangle count after the
// division.
int shl3_bounded(int nelem, const imat& lside, const imat& ldv2sd, const rvec& area, double msize, lvec& refele,
                 lvec& refelb, const rmat* slen = nullptr, double minlen = 0.0);

// Every triangle marked, each child flagged when the triangle across its
// half side exists; returns the count, 4 nelem - 2 (children) + (flagged).
int shl3_all(int nelem, const imat& lside, const imat& ldv2sd, lvec& refele, lvec& refelb);

// The number of triangles the division makes of the marks: nelem + 3 per
// marked plain triangle + 1 per marked child + 1 per unmarked plain triangle
// with exactly one marked neighbour + 1 per flagged child.
int shl3_count(int nelem, const imat& lside, const imat& ldv2sd, const lvec& refele, const lvec& refelb);

}  // namespace vosk
