// Stress update of one layer of a BST shell (element type 12, SHELL1
// sections) by the submodel of its material, matdef(8), which the type-2
// reader chose from its submodel table; and the small plane-stress helpers
// used around the BST shell.
//
// Plane-stress vectors are (xx, yy, xy), strains with the engineering
// shear. The arrays are passed as pointers to their first value (a slice of
// a material's property array, a layer's column of an element's history
// array). The elastic constants c(4) = (D11, D12, D22, D33) are the
// material's prope(7:10): ds1 = D11 de1 + D12 de2, ds2 = D12 de1 + D22 de2,
// ds12 = D33 dg12.
//
// History of a layer, gausv(1:nvare), the stress always in element axes:
//   submodels 1, 2            1..3 stress
//   5, 29, 7-family           1..3 stress, 4 effective plastic strain
//   6, 8-family               as above, 5 current yield-curve segment (a real)
//   15, 44, 17-family         1..4 as above, 5..7 back stress (material axes
//                             when the section declares them)
//   30 to 39                  1..3 stress, 4..nvare the user model's values
//
// Everything here is a pure function of its arguments and the caller's
// cache (bst_cache.h): the routines run for every layer of every element in
// every step, inside the element loop's threads, and allocate nothing on
// their normal paths.
#pragma once

#include "auxil/farray.h"
#include "matdb/bst_cache.h"
#include "matdb/mat_dba.h"

namespace vosk {

// The dispatcher. mat: the material of the element's section; dstra(3): the
// layer's strain increment in element axes; gausv(nvare): the layer's
// history, updated in place; ttime: current time; ielem: element label;
// ierr: set to 1 when a return mapping fails (never cleared; the layer then
// keeps its old values); angle: material axes from the element's x axis,
// radians; newmt: true when the section differs from the previous
// element's, cleared by the first return mapping that loads its constants;
// fdlm: the caller's per-element factor (1.0 after a user-defined model);
// aniso: the section declares material axes; cache: the loop's cache.
//
// A submodel without a branch (3, 20 to 24, 27, 28, or outside 1..48) writes
// " Submodel " and the number on the screen at every call and changes
// nothing.
void stre11(const mat_dba::mater& mat, const double* dstra, double* gausv, double ttime, int ielem,
            int& ierr, double angle, bool& newmt, double& fdlm, bool aniso, int nvare,
            stre11_cache& cache);

// Family drivers with hardening by a law (propp(1:3) and the code isohd):
// elastic predictor, end of plasticity at propp(5) < ttime (the trial stress
// is stored, the plastic history kept, newmt left as it is), rotation into
// the material axes when aniso (7- and 17-families), the return mapping and
// the store-back.
//   stre11_5   transversely isotropic Hill 1948              corh48t
//   stre11_7   planar anisotropy by ycrit: 3 corh48, 4 corh79, 6 corb03,
//              other corh90
//   stre11_15  transversely isotropic Hill 1948, kinematic   corh48tk
//   stre11_17  kinematic by ycrit: 3 corh48k, 4 corh79k, other corh90k
void stre11_5(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, bool& newmt,
              double& fdlm, const double* c, const double* propp, int isohd, stre11_cache& cache);
void stre11_7(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double angle,
              bool& newmt, double& fdlm, const double* c, const double* propp, int ycrit,
              bool aniso, int isohd, stre11_cache& cache);
void stre11_15(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, bool& newmt,
               double& fdlm, const double* c, const double* propp, int isohd, stre11_cache& cache);
void stre11_17(const double* dstra, double* gausv, double ttime, int ielem, int& ierr,
               double angle, bool& newmt, double& fdlm, const double* c, const double* propp,
               int ycrit, bool aniso, int isohd, stre11_cache& cache);

// Family drivers with hardening by points: curve(3, npts) the yield curve
// (row 1 plastic strain, row 2 yield stress, row 3 slope to the next point);
// the segment of gausv(5) moves forward by at most one point per call. dtend
// is the end of plasticity, propp(5).
//   stre11_6  transversely isotropic Hill 1948 (corr08_h48 "TRANSV")
//   stre11_8  by ycrit: 3 corr08_h48 "PLANAR", 4 corr08_h79, other corr08_h90;
//             conh90 = (propp(9), propp(18), propp(19)), mhill = propp(16)
void stre11_6(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double dtend,
              const double* c, const rmat& curve, int npts, double rm, double r0, double r45,
              double r90, double young, double poiss, stre11_cache& cache);
void stre11_8(const double* dstra, double* gausv, double ttime, int ielem, int& ierr, double dtend,
              const double* c, const rmat& curve, int npts, double rm, double r0, double r45,
              double r90, double young, double poiss, const double* conh90, double mhill,
              int ycrit, bool aniso, double angle, stre11_cache& cache);

// Elastic predictor: strii = stres + D stran with d(4) = (D11, D12, D22, D33).
inline void pred11(const double* d, const double* stran, const double* stres, double* strii) {
  strii[0] = stres[0] + d[0] * stran[0] + d[1] * stran[1];
  strii[1] = stres[1] + d[1] * stran[0] + d[2] * stran[1];
  strii[2] = stres[2] + d[3] * stran[2];
}

// The 2x2 rotation r (column by column: r11, r21, r12, r22) of the angle:
// r11 = cos, r21 = -sin, r12 = sin, r22 = cos. rotst2(s, r) then gives the
// components of s in axes turned by the angle; the transpose turns them back.
void rotma2(double angle, double* r);

// Equivalent stress of a plane stress for output, by material type and
// yield function (Mises for anything without its own form). For a type-1
// material with a yield function other than Mises or Hill 1948, seq is not
// written.
void seqhill(const mat_dba::mater& mat, double sxx, double syy, double sxy, double& seq);

}  // namespace vosk
