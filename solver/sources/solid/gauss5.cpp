// The integration rule of a SOLID set and the Jacobian check of its elements
// (task GAUSSC).
#include "auxil/shape_functions.h"
#include "solid/ele05_db.h"
#include "solid/shape_library.h"

namespace vosk::ele05_db {

void rule5(int ngaus, rvec& posgp, rvec& weigp, rmat& shape, rarr3& deriv) {
  double w[2];
  gaussq(2, posgp.data(), w);  // -a, +a with a the tabulated 0.577350269189626
  if (ngaus == 8) {
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j)
        for (int l = 1; l <= 2; ++l) {
          const int k = 4 * (i - 1) + 2 * (j - 1) + l;
          shape5(deriv.ptr(1, 1, k), shape.ptr(1, k), posgp(i), posgp(j), posgp(l), 8);
          weigp(k) = w[i - 1] * w[j - 1] * w[l - 1];
        }
  } else if (ngaus == 4) {
    // four alternate corners of the eight-point rule
    const double a = posgp(2);
    const double pt[4][3] = {{a, a, a}, {-a, -a, a}, {-a, a, -a}, {a, -a, -a}};
    for (int k = 1; k <= 4; ++k) {
      shape5(deriv.ptr(1, 1, k), shape.ptr(1, k), pt[k - 1][0], pt[k - 1][1], pt[k - 1][2], 8);
      weigp(k) = 2.0;
    }
  }
}

void gauss5(int nelem, int ngaus, const imat& lnods, const rmat& coord, rvec& posgp, rvec& weigp, rmat& shape,
            rarr3& deriv, int& istop) {
  rule5(ngaus, posgp, weigp, shape, deriv);
  double elcod[24], cartd[24];
  for (int e = 1; e <= nelem; ++e) {
    for (int n = 1; n <= 8; ++n)
      for (int i = 1; i <= 3; ++i) elcod[(n - 1) * 3 + i - 1] = coord(i, lnods(n, e));
    for (int g = 1; g <= ngaus; ++g) {
      double det = 0.0;
      int failed = 0;
      jacob5(cartd, deriv.ptr(1, 1, g), det, elcod, 8, e, failed);
      if (failed == 1) {
        istop = 1;
        return;
      }
    }
  }
}

}  // namespace vosk::ele05_db
