// The reference geometry of the SOLAG hexahedra: the Gauss rules and the
// element local axes, the Cartesian derivatives along those axes, the
// sampling data of the assumed transverse shear strains of the solid-shell
// form, and the strain-displacement and volume-derivative kernels.
//
// The geometry is total-Lagrangian: gaus18 computes dvol, cartd, jacin,
// nfdas and bmthg once from the reference coordinates (npo_db::coord) and
// the step loop never updates them.
//
// Natural coordinates (s, t, q) = (xi, eta, zeta) and the node order are
// those of shape5: nodes 1 to 4 on the face zeta = -1, 5 to 8 on zeta = +1.
// Strain rows are ordered 11, 22, 33, 12, 13, 23 (engineering shears).
#pragma once

#include <string_view>

#include "auxil/farray.h"
#include "auxil/fmat.h"
#include "auxil/fvec.h"
#include "solag/ele18_db.h"

namespace vosk::ele18_db {

// Natural derivatives of the 8 shape functions at each Gauss point.
using deriv18 = fmat3<double, 8, 3, maxgp>;

// Initial Gauss-point geometry of a set (task GAUSSC): the set's gpc, and
// for every active element not done yet (element gauss false) dvol, cartd,
// jacin and nfdas (solid-shell sets), bmthg (sets with stabl); the stresses
// of those elements are zeroed unless prest points at true. Nothing is done
// when the set's gauss is true. Elements of a set read with CHECK get the
// orientation check of their connectivity first. A non-positive Jacobian
// of a set without local axes sets istop to 1 after the report of jacob5
// (istop is never cleared); the local-axes path stops the run (lcas18).
void gaus18(ele18_set& elset, int& istop, const bool* prest = nullptr);

// Local axes, Jacobians and Cartesian derivatives of one element at its
// ngaus Gauss points, from the reference coordinates x and the natural
// derivatives deriv. t3 is the normal of the element's (xi, eta) plane, t1
// and t2 lie in that plane oriented by the global axis locax (1, 2 or 3;
// any other value takes 3); with use_ang, t1 is turned onto the projection
// of column 1 of lb. Out: cd the derivatives along the local axes, dvol
// the Jacobian determinants (no weight). When given, jacin(2, 2, ngaus)
// receives the in-plane block of the inverse local Jacobians and
// nfdas(2, 8, 4) the derivatives along t3 at the four mid-edge sampling
// points of the assumed shear strains, on the faces zeta = +1 (layer 1)
// and -1 (layer 2) with alshf, on zeta = 0 (layer 1 only) without. A zero
// or negative determinant writes the report of the element, naming
// routine, and stops the run ("null or negative jacobian").
void lcas18(const deriv18& deriv, const fmat<double, 3, 3>& lb, deriv18& cd, fvec<double, maxgp>& dvol,
            const fmat<double, 3, 8>& x, int ngaus, bool use_ang, int locax, int ielem, bool alshf = false,
            rarr3* nfdas = nullptr, rarr3* jacin = nullptr, std::string_view routine = "lcsy18");

// ---- strain-displacement kernels (no state, no allocation: called from
// the parallel force loop) ----

// Total-Lagrangian B matrix of one point: bmat(3, nnode, 6), component k of
// node n in strain row r at bmat[(r-1)*3*nnode + (n-1)*3 + (k-1)], from
// cartd(nnode, 3) (derivatives along the local axes, column-major) and
// t(3, 3) (column i the derivative of the current position along local axis
// i). With shell rows 5 and 6 are not written.
void bmat18(const double* cartd, double* bmat, const double* t, int nnode, bool shell);

// Rows of the assumed transverse shear strains at the four sampling points
// (edges xi = -1, eta = -1, xi = +1, eta = +1). gas and tas (2, 3, 4):
// layer, component, point; nfdas (2, 8, 4): layer, node, point. Mid-surface
// form (alshf false): tas is scaled by 0.25 in place and bs(24, 4) (row
// 3(n-1)+k, point) written. Two-layer form: tas scaled by 0.5 and
// bsa(2, 24, 4) written, the tas term only for the nodes of the layer's
// face (layer 1 nodes 5 to 8, layer 2 nodes 1 to 4). The array of the
// other form is not touched.
void bsma18(const double* gas, double* tas, const double* nfdas, bool alshf, double* bs, double* bsa);

// Uniform-strain volume derivatives of the hexahedron x(3, 8): bm(8, 3),
// bm[(i-1)*8 + (I-1)] = d V / d x_i of node I, for the directions 1 to ndime.
void bsta18(const double* x, int ndime, double* bm);

}  // namespace vosk::ele18_db
