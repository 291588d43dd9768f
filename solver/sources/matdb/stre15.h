// Stress update of one layer of a multi-layered composite BST shell (SHELL5
// sections): each layer is linear elastic with its own 3x3 plane-stress
// matrix, given in the composite's axes.
#pragma once

#include "matdb/bst_cache.h"

namespace vosk {

// mtype: the layer's material type, which must be 5; dstra(3): the strain
// increment (xx, yy, engineering xy) in element axes; gausv: the layer's
// stress, updated in place; prope(9): the layer's matrix column by column
// (ds1 = p1 de1 + p4 de2 + p7 dg, ...; it need not be symmetric); angle: the
// composite's axes from the element's x axis, radians. ielem, ierr, aniso
// and nvare are accepted and not used. Another type writes " matyp " and the
// type on the screen and stops the run (a bad_layer stop of the loop's
// record inside a parallel region).
void stre15(int mtype, const double* dstra, double* gausv, const double* prope, int ielem, int& ierr,
            double angle, bool aniso, int nvare, stress_stop& stop);

}  // namespace vosk
