// The masters of a side of two hanging nodes in the rotation-free shells
// (LBST, NBST): the nodes of the coarser mesh whose sides the two hanging
// nodes lie on, as one quadrilateral.
#pragma once

#include "auxil/farray.h"
#include "mainp/kinc_db.h"

namespace vosk {

// The side's end nodes na, nb hang (iffix -k1, -k2): lna = the two masters
// of na (rows 2, 3 of kinc_db::nndpd), then those of nb in reverse order.
inline void rf_side_masters(const ivec& iffix, int na, int nb, int* lna) {
  const int k1 = -iffix(na), k2 = -iffix(nb);
  lna[0] = kinc_db::nndpd(2, k1);
  lna[1] = kinc_db::nndpd(3, k1);
  lna[2] = kinc_db::nndpd(3, k2);
  lna[3] = kinc_db::nndpd(2, k2);
}

}  // namespace vosk
