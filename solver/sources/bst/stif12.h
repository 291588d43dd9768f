// The pieces of the critical time increment of a BST set (task INCDLT,
// ele12_db::stif12, declared in ele12_db.h): element rating and critical
// sub-mesh, the element constitutive matrices, the element-by-element
// stiffness product and the power iteration for the largest eigenvalue of
// M^-1 K on the sub-mesh.
//
// Sub-mesh layout: the element marks emark(k) give the sub-mesh position of
// element k of the set (0 outside), the node marks nmark(n) the sub-mesh
// position of node n of the model (0 outside). A vector on the sub-mesh has
// three components per sub-mesh node, x(3*(p-1)+d) for component d of the
// node at position p. Element matrices stiff(18, 18, e) are ordered node by
// node (vertices 1 to 3, then patch nodes 4 to 6), x, y, z each.
#pragma once

#include "auxil/farray.h"
#include "bst/ele12_db.h"

namespace vosk::ele12_db {

// Rates the elements of list(1:nelem) on the coordinates coord and builds the
// sub-mesh: the most critical element of each of the three ratings and every
// element sharing a node with them. nsub and npsub are the sub-mesh element
// and node counts, emark(nelem) and nmark(npoin) the marks (resized here);
// rmax the largest rating of any element (0 when none is positive).
void srse12(int nelem, int npoin, const ele12_list& list, const rmat& coord, int& nsub, ivec& emark, int& npsub,
            ivec& nmark, double& rmax);

// d(6, 6): membrane block h Q' and bending block h^3/12 Q' of the
// plane-stress coefficients q = (Q11, Q12, Q22, Q33) turned by angle.
void dmat12p(rmat& d, const double* q, double h, double angle);

// d(6, 6): membrane block h Dm and bending block h^3 Db of a laminate whose
// matrices dm(3, 3) and db(3, 3) are turned by angle first.
void dmat12c(rmat& d, const rmat& dm, const rmat& db, double h, double angle);

// y = K x on the sub-mesh, element by element.
void proriv(const imat& lnods, const rarr3& stiff, const rvec& x, rvec& y, int nsub, int npsub, const ivec& nmark);

// Power iteration for the largest eigenvalue lambda of M^-1 K (masses one per
// sub-mesh node); deltc becomes min(deltc, 2/sqrt(lambda)). When the
// iteration does not settle within its passes, lambda is taken as three
// times rmax (the largest element rating: a bound from above of the membrane
// eigenvalue of the set's lumped masses), or the last Rayleigh quotient when
// that is larger, and a warning goes to the run log. iwrit 1 writes the
// frequency and the passes to the listing.
void fvonmi(int iwrit, const imat& lnods, const rvec& mass, const rarr3& stiff, double& deltc, int nsub, int npsub,
            const ivec& nmark, double rmax);

// Passes of the power iteration before it gives up (tests lower it to reach
// the fallback).
inline constexpr int fvonmi_default_passes = 1000;
// The factor on 2 / sqrt(lambda) of the power iteration (stif12.cpp).
inline constexpr double step12_margin = 0.92;
inline int fvonmi_max_passes = fvonmi_default_passes;

}  // namespace vosk::ele12_db
