// The refinement criteria of a shell triangle set.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// The size limit of one marking: msize (an area; left unchanged when neither
// applies) becomes eminsz when positive, otherwise, with levmax >= 1, the
// smallest current area of the nelem triangles lnods (3, nelem) divided by
// 4^levmax; a triangle without positive area stops the run. Sets the default
// label base meshmo_db::minlbl when it is 0.
void cminsz(int nelem, const imat& lnods, const rmat& coora, double eminsz, int levmax, double& msize);

// The area of each of the nelem triangles lnods (3, nelem) in the
// configuration x, into area (nelem).
void tri_areas(int nelem, const imat& lnods, const rmat& x, rvec& area);

// Criterion code 0: triangle e of nelem is marked when erfcrt(e) is 0;
// newele counts the marks.
void mrcrt0(int nelem, const ivec& erfcrt, int& newele, lvec& refele);

// GEOMET: triangle e is marked when the angle between its unit normal and
// that of a neighbour across one of its sides exceeds maxerr (radians); with
// resfac the angle the two normals had on the initial coordinates coord is
// taken off first. Only triangles of at least 4 msize (2 msize for a child)
// are marked, and a marked triangle next to a smaller one is unmarked again
// (the neighbour rule, applied to each side whose neighbour has the lower
// number). Rewrites all nelem marks; newele counts them.
void mrcrt2(int nelem, int npoin, double maxerr, double msize, bool resfac, const imat& lnods, const imat& lside,
            const imat& ldv2sd, const rmat& coora, const rmat& coord, int& newele, lvec& refele);

// CORDAL: triangle e is marked when the largest principal curvature
// estimated from the nodal normals exceeds the curvature whose chordal error
// over the triangle's width is maxerr (a length); with resfac the curvature
// the triangle had on coord, scaled by the square of the ratio of its initial
// to its current size, is added to that limit. The same size test and
// neighbour rule as GEOMET.
void mrcrt3(int nelem, int npoin, double maxerr, double msize, bool resfac, const imat& lnods, const imat& lside,
            const imat& ldv2sd, const rmat& coora, const rmat& coord, int& newele, lvec& refele);

}  // namespace vosk
