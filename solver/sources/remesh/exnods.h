// Node exchange after a remeshing: the old nodes of the remeshed set leave
// the model, the nodes of the new mesh enter it with labels above every kept
// one, the node sets and the history requests follow.
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "mainp/ndinf_db.h"

namespace vosk {

// The exchange for the set refset (its old node labels in meshmo_db::nodset,
// the new mesh in meshmo_db::coorn and v_new). flag true (the only mode
// built): every node's current coordinates become its reference ones.
void exnods(std::string_view refset, bool flag);

// Removes the labels nodset(1..numpo) from the record list ndi and from every
// node set that holds them; node sets left empty are dropped with their
// names. maxnn returns the largest label left in ndi (0 when none). npoin and
// refset are not used.
void deloln(int iwrit, int numpo, const ivec& nodset, int npoin, int& maxnn, ndinf_db::list_ndata& ndi,
            std::string_view refset);

// When the point coorn (one new node) lies within 1e-6 of a boundary point
// of the contours (nlbnd points each, cdbnd their coordinates, lnbnd their
// nodes), found is true and ndnum the old label (oldlb) of that point's node;
// otherwise found is false and ndnum unchanged.
void nodfnd(const ivec& lnbnd, const ivec& nlbnd, const rmat& cdbnd, const ivec& oldlb, int& ndnum,
            const double* coorn, bool& found);

// Before the exchange, one history list (count nreqd, internal nodes nprqd):
// an entry on a node being replaced becomes minus the nearest new node (the
// first of equal distance) that no other old node of the list took, the
// nearest of all once every new node is taken, and the count is negated
// when any did.
void verifd(int& nreqd, ivec& nprqd, int numpo, int ndime, int numpn, const rmat& coord, const rmat& coorn,
            const ivec& nodset, const ivec& label);

// After the exchange: the entries become internal numbers of the new
// numbering (a new node -m by label maxnn + m, or the old label it took in a
// zone; a kept node by its old label). An entry whose node is gone is dropped.
void verife(int& nreqd, ivec& nprqd, int maxnn, bool rzone, const imat& nodlb, const ivec& oldlb);

// Stable ascending index sort: iarr(indx(1)) <= iarr(indx(2)) <= ...
void sortlb(int nn, const ivec& iarr, ivec& indx);

// Removes the rows (dim 1) or columns (dim 2) elo to elf of mrea, keeping the
// rest in order; the range is clipped and may be given either way round.
void del_e_mrea(rmat& mrea, int dim, int elo, int elf);
inline void del_e_mrea(rmat& mrea, int dim, int elo) { del_e_mrea(mrea, dim, elo, elo); }

}  // namespace vosk
