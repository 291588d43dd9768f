// The strain-displacement, volume-derivative and hourglass kernels of the
// TSOLAG hexahedra: SOLAG's (solag/geometry18.h, solag/forces18.h), which
// take arrays, under the names of this family. TSOLAG's solid-shell samples
// its transverse shear on the mid-surface only (the form without ALSHF).
#pragma once

#include "auxil/farray.h"
#include "solag/forces18.h"
#include "solag/geometry18.h"

namespace vosk::ele27_db {

using ele18_db::deriv18;

// Local axes, Jacobians and derivatives at the Gauss points and, with
// nfdas (2, 8, 4), at the four mid-surface sampling points, in its layer 1
// (lcas18, its report of a failed element naming lcas27).
inline void lcas27(const deriv18& deriv, const fmat<double, 3, 3>& lb, deriv18& cd, fvec<double, maxgp>& dvol,
                   const fmat<double, 3, 8>& x, int ngaus, bool use_ang, int locax, int ielem, rarr3* nfdas = nullptr,
                   rarr3* jacin = nullptr) {
  ele18_db::lcas18(deriv, lb, cd, dvol, x, ngaus, use_ang, locax, ielem, false, nfdas, jacin, "lcas27");
}

// The B matrix of one point, rows 5 and 6 left out with shell (bmat18).
inline void bmat27(const double* cartd, double* bmat, const double* t, int nnode, bool shell) {
  ele18_db::bmat18(cartd, bmat, t, nnode, shell);
}

// The rows of the assumed transverse shear strains (bsma18, mid-surface form).
inline void bsma27(const double* gas, double* tas, const double* nfdas, double* bs) {
  ele18_db::bsma18(gas, tas, nfdas, false, bs, nullptr);
}

// The volume derivatives of the hexahedron (bsta18).
inline void bsta27(const double* x, int ndime, double* bm) { ele18_db::bsta18(x, ndime, bm); }

// The hourglass stabilisation of one element (sthg18).
inline void sthg27(double* rl, const double* x, double evol, double hgf, double* elemp, const double* bm, double km,
                   double gm, const double* velno) {
  ele18_db::sthg18(rl, x, evol, hgf, elemp, bm, km, gm, velno);
}

}  // namespace vosk::ele27_db
