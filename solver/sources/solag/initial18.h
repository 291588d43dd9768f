// The initial state of a SOLAG set: the initial Gauss-point values of an
// initial-conditions block (INIGAU) and the smallest stack thickness of the
// set (COMPUTE_INIMINTHICKNESS).
#pragma once

#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// The block of cards that follows the GAUSSIAN card naming the set, read
// with the tag "INIG18" after the title lines on the listing:
//   ZEROAL [UPDATE]   every element's stint and st2pk cleared and its
//                     internal variables released; plstr 0; with UPDATE
//                     comgv (the set's gauss) false. No end card.
//   INTERN ... ENDINT per element a card with its label (NUMEL or the first
//                     number), then one card per Gauss point: the point (GP
//                     or the first number) and the plastic strains BI11,
//                     BI22, BI33, BI12, BI13, BI23 and EFPST into gausv rows
//                     1 to 7 (by keyword when BI11 is on the card, else
//                     numbers 2 to 8); plstr 0. An element card with
//                     NVARE = n (as the card export writes it) gives
//                     each point instead as one free-format list of its
//                     number and n values, continued over lines by "/",
//                     into gausv rows 1 to n
//   STRESS ... ENDSTR the same with SXX, SYY, SZZ, SXY, SXZ, SYZ into stint
//                     and EFPST into gausv row 7; plstr 1
// Any other card is handed back to the card reader. Elements are found by
// label circularly from the one after the last found; an element without
// internal variables gets gausv (nvare, ngaus) of zeros, nvare the
// section's count, which must be at least 7. iwrit > 0 echoes the values.
void inig18(ele18* heade, int nelem, int ngaus, int iwrit, int& plstr, bool& comgv);

// The smallest total height of the stacks of active hexahedra through the
// set, over the three directions between opposite faces of every element,
// from free face to free face along the face neighbours, at the current
// coordinates; the largest double when no stack is complete. A stack that
// reaches an inactive element (or a face across hanging nodes) is left
// out; one that returns to its first element (a closed ring) counts with
// its length so far.
double computeiniminthickness18(const ele18_set& elset);

}  // namespace vosk::ele18_db
