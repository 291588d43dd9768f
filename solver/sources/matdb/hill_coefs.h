// Anisotropy coefficients of the Hill yield functions, computed once per
// material while it is read, from the r-values, the yield-strength ratios or
// the coefficients given on the plastic card, into the plastic properties.
//
// Input slots of propp (zero when not given): 8 S90, 9 BIUNI, 10 SXY, 11 S45,
// 12 RM, 13 R0, 14 R45, 15 R90, 16 MHILL (or the first CHILL coefficient).
#pragma once

#include "auxil/farray.h"

namespace vosk::mat_dba {

// Type 1. yieldf = matdef(3), assoc = matdef(8) (1 associated flow), matno
// names the material in the message of a fit without solution.
//   MISES, HILL48: propp(16:21) F, G, H, L, M, N of the yield function and
//     propp(22:27) those of the plastic potential (listed under "Hill Coefs ")
//   HILL79: propp(16) m, propp(17:18) the weights of |s1+s2|^m and |s1-s2|^m
//   HILL90: propp(16) m, propp(17:23) the constants of the function, propp(9)
//     the biaxial strength ratio when it was not given
// Other codes leave propp unchanged.
void cohill(rvec& ppr, int yieldf, int assoc, int matno);

// Type 2 (the BST shell). def(3) is the yield-function code, epr the elastic
// properties (E = epr(1), nu = epr(2)).
//   HILL48: propp(17:19) alfa2, alfa12, alfa3 of
//     f^2 = s11^2 + 2*alfa12*s11*s22 + alfa2*s22^2 + alfa3*s12^2
//     and the derived moduli propp(20:26)
//   HILL79, HILL90: as cohill, the r-values chosen with RM first
// Other codes leave propp unchanged.
void hillco(rvec& ppr, const ivec& def, const rvec& epr);

}  // namespace vosk::mat_dba
