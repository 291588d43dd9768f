// Kernels shared by the shells with rotations (the SHELQ quadrilateral, the
// SHREV shell of revolution and the SHELT triangle): the local system of a
// shell point and the automatic nodal systems, the elastic and
// elastic-plastic stress resultants of a section integrated in one piece,
// and the layered integration through the thickness.
//
// They keep no state, allocate nothing in the step loop (nodnor, called at
// input, has two work arrays) and write only their arguments and the report
// units, so the element loops call them freely.
//
// Conventions, frozen here for every caller:
//
// * Generalized strains and resultants of a SHELQ or SHELT point have eight
//   components, in the local Cartesian system (t1, t2, n) of the point that
//   lcasy6 builds:
//     1..3  membrane   e11, e22, 2 e12        N11, N22, N12
//     4..6  bending    k11, k22, 2 k12        M11, M22, M12
//     7..8  shear      g13, g23               Q1, Q2
//   Shear and twist strains (3, 6, 7, 8) are engineering values (twice the
//   tensor entry); resultant 3 and 6 are the tensor entries N12 and M12.
//   SHREV uses one (N, M, Q) or two (N1, N2, M1, M2, Q) in-plane components
//   with the same grouping: membrane, moments, shear.
// * Thickness ratio lambda = ambda(2, g), current over initial thickness:
//   membrane resultants are not scaled with it, bending carries lambda^2 and
//   transverse shear lambda.
// * Section kind matty (third definition code of a SHELL4 section): 0 layers
//   (slayer), 1 one layer with LARGE, 2 one layer (istgp6, radre6 when
//   plastic), 3 orthotropic, 4 general, 5 coupled (istgp6 only).
// * Layered input of slayer (nstre rows a point): rows 1..3 the current
//   metric (C11, C22, C12 with the tensor entry C12; the identity when
//   undeformed), rows 4..5 twice the change of the bending measures 11 and
//   22, row 6 the change of the engineering twist measure (so that the
//   metric at a distance z from the mid-surface is rows 1..3 + z rows 4..6),
//   rows 7..8 the engineering shear strains.
// * Point history ehist(5, g): a resultant section (radre6) reads row 1, the
//   accumulated equivalent plastic strain, and writes rows 2, 4 and 5; a
//   layered section (slayer) adds to rows 1 and 2 (thickness averages of
//   the equivalent plastic strain and stress) and writes 4 and 5. Before a
//   step the caller clears rows 2, 4, 5 (resultant) or 1, 2, 4, 5
//   (layered). Row 3 is never touched.
//
// Layout: arrays are column-major with the index ranges given, the first
// index running fastest; a pointer addresses the first entry.
#pragma once

#include "auxil/farray.h"

namespace vosk {

// ---- local and nodal systems ----

// The local system of a shell point. deriv(nnode, 2): dN/dxi and dN/deta at
// the point; x(3, nnode): the element's nodal coordinates. Writes
// jacin(2, 2) (jacin(i, a) = d xi_a / d x'_i along the local axes t_i),
// j0 = |a1 x a2| and t3 = (a1 x a2)/j0. The local axes follow the global
// axis e_locax (1, 2 or 3): the first (V) along e_k x n, the second (U) its
// projection on the tangent plane; within 1.0E-5 of e_k (the two other
// components of n squared and summed) U = unit(n x e_m), m = 2, 3, 1 for
// k = 1, 2, 3, and V = U x n. The pair is then turned by ang (radians):
// t1 = cos V + sin U, t2 = cos U - sin V.
void lcasy6(const double* deriv, const double* x, double* jacin, double& j0, double* t3, double ang, int locax,
            int nnode);

// Automatic nodal systems of a set of nelem elements of nnode nodes (3, 4
// or 6); lnods(nnode, nelem) internal node numbers, coord(3, .) the initial
// coordinates. Every node whose three angles eule0(1..3, p) are exactly 0
// gets the system of its averaged element normals (the first axis along
// the chord of its boundary neighbours at a boundary node), as Euler angles
// in radians in eule0(1..3, p) and euler(1..3, p). A node that belongs to
// no element of the set, one with given angles and one whose current
// system is already a matrix (euler_holds_matrix) keep theirs.
void nodnor(int nelem, int nnode, const int* lnods, const rmat& coord, rmat& eule0, rmat& euler);

// Element normals and tangents at the nodes: elcod(3, nnode) the element's
// coordinates, deriv(nnode, 2, nnode) the shape derivatives at each node.
// elnor(3, nnode) = x,s x x,t (not normalised); eltan(3, nnode) the chord
// of the two vertices (3, 4 nodes) or of the two mid-side nodes (6 nodes)
// next to a vertex, and the side vector at a mid-side node.
void norelm(int nnode, const double* elcod, double* elnor, double* eltan, const double* deriv);

// Shape functions shape(nnode) and derivatives deriv(nnode, 2) of the 3-,
// 4- and 6-node surface elements at (s, t); another count writes nothing.
void shape2(double* deriv, double s, double t, int nnode, double* shape);

// glvec(1..nrows, lnods(i)) += elvec(1..nrows, i), i = 1..nnode; nglob is the
// leading dimension of glvec (npoin is not used).
void scater(const double* elvec, int nrows, int nnode, double* glvec, int nglob, int npoin, const int* lnods);

// The report of a Gauss point g of element numel whose area weight dvolu
// is not positive (three lines on the listing), and istop = 1. The set-up
// goes on with the next point.
void shell_null_jacobian(int numel, int g, double dvolu, int& istop);

// ---- resultants of a section in one piece ----

// Elastic resultants s(1..8, g) = D e(1..8, g) for g = 1..ngaus (nst the
// leading dimension of s and e), d(15) the section's resultant stiffnesses,
// b(21) the coupling terms of kind 5, lambda = ambda(2, g). A kind outside
// 1..5 leaves s untouched.
void istgp6(int ngaus, int nst, double* s, const double* e, const double* d, const double* ambda, int matty,
            const double* b);

// Elastic-plastic resultants of one point of an isotropic one-layer section
// (matty 1 or 2). stn(8) the elastic strains (total minus strap); with kind
// 1 they are covariant components on the tangents a1, a2 (tgp the
// director), the resultants st(8) contravariant ones on the same base, and
// strap holds covariant components too. amb(2) = (cosine, lambda);
// cmat the stiffnesses of istgp6; prop(17) the plastic constants
// (hardening 1..4, kinematic modulus 5, yield-function constants 6..9,
// stiffnesses in the diagonal basis 10..17). Updates strap(8) and ehist
// (1 when plastic flow occurred; 2, 4, 5 always). A failed return sets
// istop = 1 and leaves strap and ehist(1) as they were; st then holds the
// trial resultants.
void radre6(int matty, const double* a1, const double* a2, const double* amb, const double* tgp, const double* stn,
            double* st, double* strap, double* ehist, const double* cmat, const double* prop, int& istop);

// Return mapping of one resultant vector onto the two-sheet yield surface
// of the Ilyushin type (nn in-plane components, nstre <= 8 in all, the
// shear from nq = 2 nn + 1 on): strsg(nstre) trial in, returned out;
// calfa (0 on entry) the equivalent plastic strain increment; eqvst the
// square of the equivalent stress; conpa(2) the multipliers; stria(nstre)
// the plastic strain increment when calfa > 0. khard is the kinematic
// modulus of the back stress by which the caller shifted the trial (0: none). A failed return writes its
// report to the listing, sets istop = 1 and leaves strsg as it came.
void j2sst9(int nstre, int nn, double yistr, double ishar, double khard, double toler, double f1, double coefn,
            double coefm, double coenm, const double* ddmat, double gkh, const double* pdmat, double zeta,
            double* strsg, double& calfa, double& eqvst, double* conpa, double ambda, double* stria,
            const double* pymat, int& istop);
// The two sheet values of the yield function at the diagonal resultants sgefe.
void j2syie(int nstre, int nn, int nq, double* yield, const double* sgefe, const double* pymat, double coefn,
            double coefm, double coenm, double yistr);
// Their gradients flows(nstre, 2); signo(2) the sheet signs.
void j2sflw(int nstre, int nn, int nq, double* flows, const double* sgefe, const double* pymat, double coefn,
            double coefm, double coenm, const double* signo);
// In place, to and from the diagonal basis of the in-plane components.
void j2sdia(int nn, double* strsg);
void j2scar(int nn, double* strsg);

// ---- layered integration ----

// Through-thickness integration of ngaus points with nlayr (1..5) layers of
// an isotropic material: elstr(nstre, ngaus) in the layered convention,
// strsg(nstre, ngaus) the resultants (rows beyond 8 zero), d(5) the layer
// stiffnesses (C11, C12, C22, G12, G13), prop(17) the hardening (1..4),
// flow-potential (6..11) and yield-function (12..17) coefficients;
// strpl(6, nlayr, ngaus) the layers' plastic strains and equivalent plastic
// strain, stres(5, nlayr, ngaus) their stresses; ambda(2, ngaus); thico the
// initial thickness. With plast false no return is made and strpl and
// ehist(1..2) are not written. A layer metric with a negative eigenvalue or
// a return without convergence writes its report, sets istop = 1 and
// leaves that layer (and, for the metric, the rest of the point) out.
void slayer(int ngaus, int nstre, double* strsg, const double* elstr, const double* d, const double* prop,
            double* strpl, double* stres, const double* ambda, int nlayr, double thico, int& istop, double* ehist,
            int ielem, bool plast);

}  // namespace vosk
