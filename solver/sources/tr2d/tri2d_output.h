// What the plane triangle sets (TR2D and its twin TTR2D) give the
// post-processor and the restart file.
//
// Mesh block on unit 17 (task WRTPOS), both twins as type 20:
//   M1  20, nelem, set name S30
//   M2  ntype, 1 (point), 3 (nodes), 6 (values a result record)
//   M3  per element: its section's number, the labels of its vertices
//   M4  per element: angle + the set's default angle
// History file (nreqs > 0), on the next history unit, which becomes narch:
//   H1  nreqs, 7, the requested element labels
//   H2  the twin's type (20, 19), set name S30, seven names S5 ("S_xx " ...
//       "S_y  "; axisymmetry "S_rr " ... "S_tt "), only for ntype 1 to 3
//   H3  per output time: the time, then per request stint(1:4), 0, 0, 0
// Result record on unit 16 (task OUTDYN), per element: stint(1:4), EPST,
// VMS; EPST the last internal variable (TTR2D: the sixth, or the last of
// fewer), 0 without any.
//
// Restart block of a set (task DUMPIN on unit 50, read back on unit 51):
//   R1  "ELSET "
//   R2  type word ("TR2D  ", "TTR2D "), set name S30
//   R3  nelem
//   R4  nelem, nreqs, narch (I4), gauss, lside, eulrf (L4), plstr (I4),
//       angdf (R8), swapc, appended (L4): the last two so that a neighbour
//       search after the restart swaps corners as the run would have
//   R5  eside(3, nelem) (I4), empty without elements
//   R6  ngrqs(1:nreqs), only when nreqs > 0
// per element, in list order:
//   R7  numel, matno, lnods(1:6), nvare (I4)
//   R8  area1, angle, cd(18), stint(4), beta(3) (R8), repla (L4); TTR2D
//       adds strpl(1:5) (R8), whose fifth entry carries the pressure from
//       one step to the next
//   R9  gausv(1:nvare), only when nvare > 0
// pwork is not kept: the force loop forms it again before the heat
// residual reads it.
#pragma once

#include <string_view>
#include <vector>

#include "auxil/farray.h"
#include "tr2d/tri2d_db.h"

namespace vosk::tri2d {

// WRTPOS: the set's mesh block and, with requests, its history file and
// header; a request that names no element of the set stops the run.
template <class E>
void mase(const twin& w, int ntype, const tri_set<E>& set, int& narch);

// OUTDYN: with b1 the history records of the requested elements, with b2
// the result records (and with iwrit 1 the listing table).
template <class E>
void outd(const twin& w, bool b1, bool b2, int iwrit, const tri_set<E>& set, double ttime);

// The equivalent (von Mises) stress of stint (xx, yy, xy, zz).
double von_mises(const double* s);

// DUMPIN: the set's restart block on unit 50.
template <class E>
void dump(const twin& w, const tri_set<E>& set);

// RESTAR: R4 to R9 of a set whose R1 to R3 the restart driver has read,
// into a new set named sname; every count, node, position and section read
// is checked before it is used.
template <class E>
void rest(const twin& w, std::string_view sname, tri_set<E>& set);

}  // namespace vosk::tri2d
